#include "engine/zonemean.h"

#include <cstdint>

namespace ZoneMean {

namespace {
// One row: per-component sums of `count` pixels 0xAARRGGBB. A row holds far
// fewer than 2^24 pixels, so 32-bit sums cannot overflow here; the straight
// loop lets the compiler vectorise it.
inline void sumRow(const uint32_t *px, int count, uint64_t &r, uint64_t &g, uint64_t &b)
{
    uint32_t sr = 0, sg = 0, sb = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t p = px[i];
        sr += (p >> 16) & 0xFFu;
        sg += (p >> 8) & 0xFFu;
        sb += p & 0xFFu;
    }
    r += sr;
    g += sg;
    b += sb;
}

bool directFormat(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32;
}
} // namespace

ColorMath::Rgb mean(const QImage &image, const QRect &rect)
{
    if (image.isNull())
        return {};
    if (!directFormat(image.format()))
        return mean(image.convertToFormat(QImage::Format_RGB32), rect);

    const QRect area = rect.isEmpty() ? image.rect() : (rect & image.rect());
    if (area.isEmpty())
        return {};

    uint64_t r = 0, g = 0, b = 0;
    const int left = area.left();
    const int width = area.width();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        sumRow(row + left, width, r, g, b);
    }
    const uint64_t n = uint64_t(width) * uint64_t(area.height());
    return {int(r / n), int(g / n), int(b / n)};
}

} // namespace ZoneMean
