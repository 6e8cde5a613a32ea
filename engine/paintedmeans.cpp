#include "engine/paintedmeans.h"

#include "engine/zonecache.h"

#include <QRegion>

namespace PaintedMeans {

namespace {
qint64 pixelsOf(const QRegion &region)
{
    qint64 n = 0;
    for (const QRect &r : region)
        n += qint64(r.width()) * r.height();
    return n;
}
} // namespace

QVector<Cover> covers(const QRect *rects, int count, const QSize &size)
{
    const QRect screen(QPoint(0, 0), size);
    QVector<Cover> out(qMax(0, count));
    for (int n = 0; n < count; ++n) {
        Cover &c = out[n];
        const QRect area = ZoneCache::sampledArea(rects[n], size);
        if (area.isEmpty())
            continue;
        c.pixels = qint64(area.width()) * area.height();
        QRegion left(area);
        // The latest painting wins: walk back from the zone before this one.
        for (int k = n - 1; k >= 0 && !left.isEmpty(); --k) {
            // A fill of an empty rectangle paints nothing.
            const QRect filled = rects[k].isEmpty() ? QRect() : (rects[k] & screen);
            if (filled.isEmpty())
                continue;
            const QRegion part = left.intersected(filled);
            if (part.isEmpty())
                continue;
            c.under.append({k, pixelsOf(part)});
            left -= filled;
        }
        c.open.reserve(int(left.rectCount()));
        for (const QRect &r : left)
            c.open.append(r);
    }
    return out;
}

ZoneSum::Sums openSums(const QImage &picture, const QVector<QRect> &open)
{
    ZoneSum::Sums total;
    if (picture.isNull())
        return total;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        return openSums(picture.convertToFormat(QImage::Format_RGB32), open);
    const QRect inside = picture.rect();
    for (const QRect &o : open) {
        const QRect r = o & inside;
        if (r.isEmpty())
            continue;
        const ZoneSum::Sums s = ZoneSum::sumArea(picture.constBits() + qsizetype(r.top()) * picture.bytesPerLine()
                                                     + qsizetype(r.left()) * 4,
                                                 picture.bytesPerLine(), r.width(), r.height());
        total.r += s.r;
        total.g += s.g;
        total.b += s.b;
    }
    return total;
}

ColorMath::Rgb mean(const Cover &cover, const ZoneSum::Sums &open, const QVector<ColorMath::Rgb> &colours)
{
    if (cover.pixels <= 0)
        return {};
    std::uint64_t r = open.r, g = open.g, b = open.b;
    for (const auto &u : cover.under) {
        const ColorMath::Rgb &c = colours[u.first];
        r += std::uint64_t(c.r) * std::uint64_t(u.second);
        g += std::uint64_t(c.g) * std::uint64_t(u.second);
        b += std::uint64_t(c.b) * std::uint64_t(u.second);
    }
    const auto n = std::uint64_t(cover.pixels);
    return {int(r / n), int(g / n), int(b / n)};
}

} // namespace PaintedMeans
