#include "engine/screensource.h"

#include "capture/zonesum.h"

#include <array>

namespace {

// The bands along the edges of a picture of `size` that `bars` cover: top,
// bottom, left, right (empty where there are none).
std::array<QRect, 4> bandsOf(const QSize &size, const BlackBars::Bars &bars)
{
    return {QRect(0, 0, size.width(), bars.rows), QRect(0, size.height() - bars.rows, size.width(), bars.rows),
            QRect(0, 0, bars.columns, size.height()),
            QRect(size.width() - bars.columns, 0, bars.columns, size.height())};
}

} // namespace

void ScreenSource::begin(int number, const QRect &geometry)
{
    screen = number;
    screenGeometry = geometry;
    areas.clear();
}

int ScreenSource::addArea(const QRect &onScreen)
{
    if (!areas.empty() && areas.back() == onScreen)
        return int(areas.size()) - 1;
    areas.push_back(onScreen);
    return int(areas.size()) - 1;
}

void ScreenSource::look(ScreenCapture &capture, bool shown, bool blackBars, qint64 nowMs)
{
    const QSize sz = size();
    ZoneCache::watchedAreas(areas.data(), int(areas.size()), sz, shown, watched);
    // Drawing on the bars in use is the picture growing back into them, which
    // counts at once; the lines elsewhere are read on a clock instead (see
    // readBars()), so a film moving across them costs no report per frame.
    if (blackBars && !shown) {
        for (const QRect &band : bandsOf(sz, usedBars)) {
            if (!band.isEmpty())
                watched.append(band);
        }
    }
    capture.watchAreas(screen, screenGeometry, watched);
    drawn = capture.changes(screen, screenGeometry);
    readBars(capture, blackBars, nowMs);
}

void ScreenSource::readBars(ScreenCapture &capture, bool blackBars, qint64 now)
{
    if (!blackBars) {
        barsTracker.reset();
        barLinesRead = false;
        usedBars = BlackBars::Bars();
        return;
    }
    const QRect &g = screenGeometry;
    BlackBars::decidingAreas(g.width(), g.height(), barAreas);

    // Drawing on the bars in use may be the picture growing back into them,
    // which takes effect at once: the lines are read in this run. Elsewhere
    // the lines can only bring new bars, which count after a second anyway:
    // they are read every BarsReadIntervalMs while anything is drawn, and
    // every BarsSafetyMs besides. They are not watched themselves: a film's
    // middle crosses them all the time, and watching them would cost a
    // report and a capture per run. Bars that appear or change are drawing
    // on the edges, where the zones and LEDs are watched.
    const QRect whole(QPoint(0, 0), g.size());
    const std::array<QRect, 4> usedBands = bandsOf(g.size(), usedBars);
    bool onBars = drawn.everything && usedBars != BlackBars::Bars();
    for (const QRect &c : drawn.rects) {
        const QRect d = c & whole;
        for (const QRect &b : usedBands)
            onBars = onBars || (!b.isEmpty() && b.intersects(d));
    }
    const bool unknown = !barLinesRead || barLines.width != g.width() || barLines.height != g.height();
    drawnSinceRead = drawnSinceRead || drawn.everything || !drawn.rects.isEmpty();
    const qint64 since = lastLinesReadMs < 0 ? BarsSafetyMs : now - lastLinesReadMs;
    const bool due = (drawnSinceRead && since >= BarsReadIntervalMs) || since >= BarsSafetyMs;
    if (unknown || onBars || due) {
        // Only the pieces that decide; the picture is read at once, before
        // the areas' grab reuses the capture's memory.
        if (capture.grabRects(screen, g, barAreas, grabImage)) {
            BlackBars::readLines(grabImage, barLines);
            seenBars = BlackBars::detect(barLines);
            barLinesRead = true;
            drawnSinceRead = false;
            lastLinesReadMs = now;
        } else {
            barLinesRead = false;
        }
    }
    usedBars = barsTracker.update(seenBars, now);
}

const ZoneCache::Plan &ScreenSource::plan(qint64 nowMs)
{
    lastPlan = cache.plan(screen, screenGeometry, areas.data(), int(areas.size()), drawn, nowMs);
    return lastPlan;
}

bool ScreenSource::grab(ScreenCapture &capture)
{
    const int count = int(areas.size());
    bool grabbed = true;
    if (lastPlan.any()) {
        // Only the pixels of the areas to sum again are needed. The picture
        // may be the capture's own memory: it is only read here.
        grabList.clear();
        for (int n = 0; n < count; ++n) {
            if (lastPlan.needs(n))
                grabList.append(areas[std::size_t(n)]);
        }
        ZoneCache::joinNeighbours(grabList);
        grabbed = capture.grabRects(screen, screenGeometry, grabList, grabImage);
    }
    if (sums.size() < areas.size())
        sums.resize(areas.size());
    // A failed grab leaves no picture: every area black, as without a cache.
    for (int n = 0; n < count; ++n) {
        if (!lastPlan.needs(n) && grabbed)
            continue;
        sums[std::size_t(n)] = sumOf(grabImage, areas[std::size_t(n)]);
        cache.store(n, SpanAreas::mean(sums[std::size_t(n)]));
    }
    if (!grabbed)
        cache.drop();
    return grabbed;
}

SpanAreas::Sum ScreenSource::sumOf(const QImage &image, const QRect &rect)
{
    SpanAreas::Sum s;
    if (image.isNull())
        return s;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return sumOf(image.convertToFormat(QImage::Format_RGB32), rect);
    const QRect r = rect & image.rect();
    if (r.isEmpty())
        return s;
    const unsigned char *first = image.constBits() + std::ptrdiff_t(r.top()) * image.bytesPerLine() + 4 * r.left();
    s.sums = ZoneSum::sumArea(first, image.bytesPerLine(), r.width(), r.height());
    s.pixels = std::uint64_t(r.width()) * std::uint64_t(r.height());
    return s;
}
