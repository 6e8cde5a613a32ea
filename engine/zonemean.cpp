#include "engine/zonemean.h"

#include <cstdint>

namespace ZoneMean {

namespace {

// The sums run once per zone and frame over up to a whole screen, so they are
// built for speed: this file at -O3 (see CMakeLists.txt) so the straight loop
// is vectorised, and on x86-64 twice, for AVX2 and for any processor, the
// loader picking the one this machine runs.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define LUMIVEX_SUM_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef LUMIVEX_SUM_CLONES
#define LUMIVEX_SUM_CLONES
#endif

struct Sums
{
    uint64_t r = 0, g = 0, b = 0;
};

// Rows fetched ahead of the one being summed. The pixels usually come from
// another process (the X server wrote them into shared memory, often on the
// other core), and a zone's rows are short pieces of long screen rows, which
// the processor's own prefetching hardly follows: asking for a few rows ahead
// keeps several transfers going at once. The fetch is marked non-temporal:
// the sums read each pixel once, and while the window is hidden nothing else
// reads them, so lines that do not linger in this core's caches are cheaper
// for the server to overwrite on the next frame.
constexpr int RowsAhead = 4;
constexpr qsizetype CacheLine = 64;

// Per-component sums of `height` rows of `width` pixels 0xAARRGGBB starting at
// `first`, rows `stride` bytes apart. A row holds far fewer than 2^24 pixels,
// so 32-bit sums per row cannot overflow.
LUMIVEX_SUM_CLONES
Sums sumArea(const uchar *first, qsizetype stride, int width, int height)
{
    Sums s;
    const qsizetype rowBytes = qsizetype(width) * 4;
    for (int y = 0; y < height; ++y) {
        if (y + RowsAhead < height) {
            const uchar *ahead = first + (y + RowsAhead) * stride;
            for (qsizetype o = 0; o < rowBytes; o += CacheLine)
                __builtin_prefetch(ahead + o, 0, 0);
        }
        const auto *px = reinterpret_cast<const uint32_t *>(first + y * stride);
        uint32_t sr = 0, sg = 0, sb = 0;
        for (int i = 0; i < width; ++i) {
            const uint32_t p = px[i];
            sr += (p >> 16) & 0xFFu;
            sg += (p >> 8) & 0xFFu;
            sb += p & 0xFFu;
        }
        s.r += sr;
        s.g += sg;
        s.b += sb;
    }
    return s;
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

    const qsizetype stride = image.bytesPerLine();
    const uchar *first = image.constBits() + area.top() * stride + qsizetype(area.left()) * 4;
    const Sums s = sumArea(first, stride, area.width(), area.height());
    const uint64_t n = uint64_t(area.width()) * uint64_t(area.height());
    return {int(s.r / n), int(s.g / n), int(s.b / n)};
}

} // namespace ZoneMean
