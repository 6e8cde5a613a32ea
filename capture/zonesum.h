// The sums behind a zone's average colour, free of the toolkit so that every
// capture (the X server's, the Windows desktop's) is averaged by the same code.
//
// Pixels are 32-bit words 0xAARRGGBB in the machine's byte order (blue first in
// memory on little-endian machines): the layout of the toolkit's RGB32 and
// ARGB32 pictures and of a Windows 32-bit DIB section. The top byte is ignored.
#ifndef LUMIVEX_ZONESUM_H
#define LUMIVEX_ZONESUM_H

#include "capture/rgb.h"

#include <cstddef>
#include <cstdint>

namespace ZoneSum {

// Rows of pixels in memory: `height` rows of `width` pixels, the first at
// `bits`, each `stride` bytes after the one before.
struct Pixels
{
    const unsigned char *bits = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

// A rectangle in the picture's pixels, as left, top, width and height.
struct Area
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Sums
{
    std::uint64_t r = 0, g = 0, b = 0;
};

// Per-component sums of `height` rows of `width` pixels starting at `first`.
Sums sumArea(const unsigned char *first, std::ptrdiff_t stride, int width, int height);

// Sum per component over the part of `area` inside the picture, divided by the
// pixel count and truncated. An area without width or height stands for the
// whole picture; an area with no pixel in the picture, or no picture, gives
// black. Allocates nothing.
ColorMath::Rgb mean(const Pixels &pixels, const Area &area);

} // namespace ZoneSum

#endif
