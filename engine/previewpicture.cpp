#include "engine/previewpicture.h"

#include "engine/previewgrid.h"
#include "engine/zonemean.h"

#include <QColor>
#include <QPainter>

#include <cstdint>
#include <vector>

namespace PreviewPicture {

QSize fitted(const QSize &screen, const QSize &view)
{
    if (screen.isEmpty())
        return QSize();
    QSize s = view.isEmpty() ? screen : screen.scaled(view, Qt::KeepAspectRatio);
    s = s.boundedTo(screen);
    return s.expandedTo(QSize(1, 1));
}

void downscale(const QImage &screen, const QSize &size, QImage &out)
{
    if (screen.isNull() || size.isEmpty()) {
        out = QImage();
        return;
    }
    if (screen.format() != QImage::Format_RGB32 && screen.format() != QImage::Format_ARGB32) {
        downscale(screen.convertToFormat(QImage::Format_RGB32), size, out);
        return;
    }
    if (out.size() != size || out.format() != QImage::Format_RGB32 || !out.isDetached())
        out = QImage(size, QImage::Format_RGB32);
    if (out.isNull())
        return;
    const int sw = screen.width(), sh = screen.height();
    const int w = size.width(), h = size.height();
    // The first source column of each small column; the last entry is the width.
    std::vector<int> firstColumn(static_cast<std::size_t>(w) + 1);
    for (int x = 0; x <= w; ++x)
        firstColumn[std::size_t(x)] = int(qint64(x) * sw / w);
    // Sums of one small row's block of source rows; a block holds far fewer
    // than 2^24 pixels, so 32 bits per component suffice.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        const int from = int(qint64(y) * sh / h), to = int(qint64(y + 1) * sh / h);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int row = from; row < to; ++row) {
            const auto *px = reinterpret_cast<const std::uint32_t *>(screen.constScanLine(row));
            std::uint32_t *s = sums.data();
            for (int x = 0; x < w; ++x, s += 3) {
                std::uint32_t r = 0, g = 0, b = 0;
                const int end = firstColumn[std::size_t(x) + 1];
                for (int c = firstColumn[std::size_t(x)]; c < end; ++c) {
                    const std::uint32_t p = px[c];
                    r += (p >> 16) & 0xFFu;
                    g += (p >> 8) & 0xFFu;
                    b += p & 0xFFu;
                }
                s[0] += r;
                s[1] += g;
                s[2] += b;
            }
        }
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const std::uint32_t rows = std::uint32_t(to - from);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t n = std::uint32_t(firstColumn[std::size_t(x) + 1] - firstColumn[std::size_t(x)]) * rows;
            const std::uint32_t *s = &sums[std::size_t(x) * 3];
            line[x] = n ? qRgb(int(s[0] / n), int(s[1] / n), int(s[2] / n)) : qRgb(0, 0, 0);
        }
    }
}

QRect scaledRect(const QRect &rect, const QSize &from, const QSize &to)
{
    if (rect.isEmpty() || from.isEmpty() || to.isEmpty())
        return QRect();
    const QRect clipped = rect & QRect(QPoint(0, 0), from);
    if (clipped.isEmpty())
        return QRect();
    const auto down = [](qint64 v, int a, int b) { return int(v * b / a); };
    const auto up = [](qint64 v, int a, int b) { return int((v * b + a - 1) / a); };
    const int left = down(clipped.left(), from.width(), to.width());
    const int top = down(clipped.top(), from.height(), to.height());
    const int right = up(qint64(clipped.left()) + clipped.width(), from.width(), to.width());
    const int bottom = up(qint64(clipped.top()) + clipped.height(), from.height(), to.height());
    return QRect(left, top, qMax(1, right - left), qMax(1, bottom - top));
}

ColorMath::Rgb outlineFor(ColorMath::Rgb fill)
{
    // Rec. 601 luma, in thousandths.
    const int luma = 299 * fill.r + 587 * fill.g + 114 * fill.b;
    return luma >= 128 * 1000 ? ColorMath::Rgb{0, 0, 0} : ColorMath::Rgb{255, 255, 255};
}

void drawAreas(QImage &picture, const QVector<QRect> &areas, const QVector<ColorMath::Rgb> *fills)
{
    if (picture.isNull())
        return;
    QPainter painter(&picture);
    for (int n = 0; n < areas.size(); ++n) {
        const QRect a = areas[n] & picture.rect();
        if (a.isEmpty())
            continue;
        ColorMath::Rgb inside;
        if (fills && n < fills->size()) {
            inside = (*fills)[n];
            painter.fillRect(a, QColor(inside.r, inside.g, inside.b));
        } else {
            inside = ZoneMean::mean(picture, a);
        }
        const ColorMath::Rgb line = outlineFor(inside);
        const QColor pen(line.r, line.g, line.b);
        // One pixel along each edge, inside the area.
        painter.fillRect(QRect(a.left(), a.top(), a.width(), 1), pen);
        painter.fillRect(QRect(a.left(), a.bottom(), a.width(), 1), pen);
        painter.fillRect(QRect(a.left(), a.top(), 1, a.height()), pen);
        painter.fillRect(QRect(a.right(), a.top(), 1, a.height()), pen);
    }
}

void drawGrid(QImage &picture, int stepPercent)
{
    if (picture.isNull() || stepPercent <= 0)
        return;
    const int width = picture.width(), height = picture.height();
    QPainter painter(&picture);
    const QColor black(0, 0, 0);
    for (int x : PreviewGrid::lines(width, stepPercent))
        painter.fillRect(QRect(x, 0, 1, height), black);
    for (int y : PreviewGrid::lines(height, stepPercent))
        painter.fillRect(QRect(0, y, width, 1), black);
}

} // namespace PreviewPicture
