// Areas of a light that spans several screens. The layout's rectangles are
// made in the span (the smallest rectangle holding the light's screens,
// zones/screenspan.h); each screen is captured on its own, so an area is
// summed as its parts on each screen, and the parts' sums make its mean. The
// span's pixels on no screen (beside a smaller monitor, around stacked ones)
// count for nothing: an area's mean is the exact mean of its pixels on a
// screen, and an area on no screen is black.
#ifndef LUMIVEX_SPANAREAS_H
#define LUMIVEX_SPANAREAS_H

#include "capture/rgb.h"
#include "capture/zonesum.h"

#include <QRect>
#include <QVector>

#include <cstdint>

namespace SpanAreas {

// One piece of an area, wholly on one screen.
struct Part
{
    int screen = -1;  // place in the list of screens given
    QRect inSpan;     // in the span's coordinates
    QRect onScreen;   // the same pixels in the screen's own (its top-left at 0, 0)

    bool operator==(const Part &o) const
    {
        return screen == o.screen && inSpan == o.inSpan && onScreen == o.onScreen;
    }
};

// The pieces of `area` on `screens` (their rectangles in the span's
// coordinates), screen by screen in their order; a screen's pieces go left
// to right, top to bottom. Every pixel of the area that lies on a screen is
// in exactly one piece: where screens overlap (mirrored monitors) it belongs
// to the first of them. An empty area stands for the whole span, as an
// empty zone stands for the whole screen. None for an area on no screen.
QVector<Part> split(const QRect &area, const QVector<QRect> &screens);

// What one piece (or several) adds up to: the sums per component and how
// many pixels they are of.
struct Sum
{
    ZoneSum::Sums sums;
    std::uint64_t pixels = 0;

    Sum &operator+=(const Sum &o)
    {
        sums.r += o.sums.r;
        sums.g += o.sums.g;
        sums.b += o.sums.b;
        pixels += o.pixels;
        return *this;
    }
};

// The mean of all the pixels summed, each component truncated, as one
// rectangle's mean is (capture/zonesum.h); black for no pixel.
ColorMath::Rgb mean(const Sum &total);
ColorMath::Rgb mean(const QVector<Sum> &parts);

// The screen holding most of `area` (an empty one: of the whole span), as
// its place in `screens`; the lowest of equal ones; -1 for an area on no
// screen. An area's black bars are that screen's.
int mostOf(const QRect &area, const QVector<QRect> &screens);

} // namespace SpanAreas

#endif
