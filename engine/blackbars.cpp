/*
 * Finds black bars around a picture from three sampled columns and three sampled rows. readLines()
 * copies these lines, detect() measures their dark ends, Tracker::update() steadies the result
 * over time and inner() cuts the bars off a rectangle. decidingAreas() names the parts of the
 * lines that can affect detection, so it must keep to the same positions and limits.
 */
#include "engine/blackbars.h"

#include <algorithm>

namespace BlackBars {

namespace {

bool dark(QRgb p)
{
    return qRed(p) <= DarkLimit && qGreen(p) <= DarkLimit && qBlue(p) <= DarkLimit;
}

// How many entries from the start (or the end) are dark on all three lines.
int darkRun(const std::array<QVector<QRgb>, 3> &lines, int length, bool fromEnd)
{
    for (int i = 0; i < length; ++i) {
        const int at = fromEnd ? length - 1 - i : i;
        for (const QVector<QRgb> &line : lines) {
            // An entry beyond a line's end counts as not dark, so the empty lines of an unreadable
            // picture give a run of 0 and thus no bars.
            if (at >= line.size() || !dark(line[at]))
                return i;
        }
    }
    return length;
}

// Both sides within 2 … 35 % of `extent`: the smaller of the two; else none.
int pair(int first, int second, int extent)
{
    const auto fits = [extent](int n) {
        return qint64(n) * 100 >= qint64(MinPercent) * extent && qint64(n) * 100 <= qint64(MaxPercent) * extent;
    };
    // Taking the smaller side avoids cutting into the picture: runs of 130 and 140 give 130. A
    // wholly dark picture exceeds the upper limit and gives 0.
    return fits(first) && fits(second) ? std::min(first, second) : 0;
}

} // namespace

std::array<int, 3> columnPositions(int width)
{
    return {width / 4, width / 2, width * 3 / 4};
}

std::array<int, 3> rowPositions(int height)
{
    return {height / 4, height / 2, height * 3 / 4};
}

void readLines(const QImage &picture, Lines &lines)
{
    lines.width = picture.width();
    lines.height = picture.height();
    const auto xs = columnPositions(lines.width);
    const auto ys = rowPositions(lines.height);
    // The pixels are read as QRgb below, which needs 32 bits each; other pictures leave the lines
    // empty.
    const bool ok = picture.depth() == 32 && !picture.isNull();
    for (size_t k = 0; k < 3; ++k) {
        QVector<QRgb> &column = lines.columns[k];
        QVector<QRgb> &row = lines.rows[k];
        column.resize(ok ? lines.height : 0);
        row.resize(ok ? lines.width : 0);
        if (!ok)
            continue;
        for (int y = 0; y < lines.height; ++y)
            column[y] = reinterpret_cast<const QRgb *>(picture.constScanLine(y))[xs[k]];
        const auto *scan = reinterpret_cast<const QRgb *>(picture.constScanLine(ys[k]));
        std::copy(scan, scan + lines.width, row.begin());
    }
}

Bars detect(const Lines &lines)
{
    Bars bars;
    if (lines.width <= 0 || lines.height <= 0)
        return bars;
    // Bars at the top and bottom are measured down the columns, those at the sides along the rows.
    bars.rows = pair(darkRun(lines.columns, lines.height, false),
                     darkRun(lines.columns, lines.height, true), lines.height);
    bars.columns = pair(darkRun(lines.rows, lines.width, false),
                        darkRun(lines.rows, lines.width, true), lines.width);
    return bars;
}

void decidingAreas(int width, int height, QVector<QRect> &out)
{
    out.clear();
    if (width <= 0 || height <= 0)
        return;
    // The longest accepted run plus one more entry settles the outcome, and rounding is covered
    // too. At 35 %, a height of 1080 gives 378 + 2 = 380 rows.
    const int down = std::min(height, int(qint64(height) * MaxPercent / 100) + 2);
    const int across = std::min(width, int(qint64(width) * MaxPercent / 100) + 2);
    for (int x : columnPositions(width)) {
        out.append(QRect(x, 0, 1, down));
        out.append(QRect(x, height - down, 1, down));
    }
    for (int y : rowPositions(height)) {
        out.append(QRect(0, y, across, 1));
        out.append(QRect(width - across, y, across, 1));
    }
}

QRect inner(const QRect &screen, const Bars &bars)
{
    return screen.adjusted(bars.columns, bars.rows, -bars.columns, -bars.rows);
}

Bars Tracker::update(const Bars &seen, qint64 nowMs)
{
    // Shrinking is taken at once, axis by axis; growing waits.
    Bars next = used;
    // With 100 rows in use and 60 seen, 60 applies at once, so picture content is not cut off
    // while the other axis waits.
    next.rows = std::min(next.rows, seen.rows);
    next.columns = std::min(next.columns, seen.columns);

    // Equality here means that neither axis wants to grow, so a pending wait is dropped.
    if (seen == next) {
        waitingSince = -1;
    } else if (waitingSince < 0 || seen != waiting) {
        // A differing sighting restarts the wait; bars grow only after the same values have been
        // seen for SettleMs. Times must not be negative, as -1 marks that nothing is waiting.
        waiting = seen;
        waitingSince = nowMs;
    } else if (nowMs - waitingSince >= SettleMs) {
        next = seen;
        waitingSince = -1;
    }
    used = next;
    return used;
}

void Tracker::reset()
{
    // With no bars in use, the next ones seen must settle again before they apply.
    used = Bars();
    waiting = Bars();
    waitingSince = -1;
}

} // namespace BlackBars
