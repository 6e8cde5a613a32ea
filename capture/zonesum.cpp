#include "capture/zonesum.h"

#include <algorithm>

namespace ZoneSum {

namespace {

// The sums run once per zone and frame over up to a whole screen, so they are
// built for speed: this file at -O3 (see CMakeLists.txt) so the straight loop
// is vectorised, and on x86-64 ELF systems twice, for AVX2 and for any
// processor, the loader picking the one this machine runs (Windows executables
// have no such loader support, and get the one for any processor).
#if defined(__x86_64__) && defined(__ELF__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define LUMIVEX_SUM_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef LUMIVEX_SUM_CLONES
#define LUMIVEX_SUM_CLONES
#endif

// Rows fetched ahead of the one being summed. The pixels usually come from
// another process (the X server wrote them into shared memory, often on the
// other core), and a zone's rows are short pieces of long screen rows, which
// the processor's own prefetching hardly follows: asking for a few rows ahead
// keeps several transfers going at once. The fetch is marked non-temporal:
// the sums read each pixel once, and while the window is hidden nothing else
// reads them, so lines that do not linger in this core's caches are cheaper
// for the server to overwrite on the next frame.
constexpr int RowsAhead = 4;
constexpr std::ptrdiff_t CacheLine = 64;

} // namespace

// A row holds far fewer than 2^24 pixels, so 32-bit sums per row cannot overflow.
LUMIVEX_SUM_CLONES
Sums sumArea(const unsigned char *first, std::ptrdiff_t stride, int width, int height)
{
    Sums s;
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        if (y + RowsAhead < height) {
            const unsigned char *ahead = first + (y + RowsAhead) * stride;
            for (std::ptrdiff_t o = 0; o < rowBytes; o += CacheLine)
                __builtin_prefetch(ahead + o, 0, 0);
        }
        const auto *px = reinterpret_cast<const std::uint32_t *>(first + y * stride);
        std::uint32_t sr = 0, sg = 0, sb = 0;
        for (int i = 0; i < width; ++i) {
            const std::uint32_t p = px[i];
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

ColorMath::Rgb mean(const Pixels &pixels, const Area &area)
{
    if (!pixels.bits || pixels.width <= 0 || pixels.height <= 0)
        return {};
    long long left = 0, top = 0, right = pixels.width, bottom = pixels.height;
    if (area.width > 0 && area.height > 0) {
        left = std::max<long long>(left, area.left);
        top = std::max<long long>(top, area.top);
        right = std::min<long long>(right, (long long)area.left + area.width);
        bottom = std::min<long long>(bottom, (long long)area.top + area.height);
        if (left >= right || top >= bottom)
            return {};
    }
    const int width = int(right - left);
    const int height = int(bottom - top);
    const unsigned char *first = pixels.bits + top * pixels.stride + left * 4;
    const Sums s = sumArea(first, pixels.stride, width, height);
    const std::uint64_t n = std::uint64_t(width) * std::uint64_t(height);
    return {int(s.r / n), int(s.g / n), int(s.b / n)};
}

} // namespace ZoneSum
