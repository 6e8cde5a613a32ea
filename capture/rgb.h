// A colour of three components 0 to 255 in the order red, green, blue: what
// the sums of a captured picture give and what the colour correction takes.
// Defined here, below the engine, so that every capture averages with the same
// sums (capture/zonesum.h) without depending on the engine.
#ifndef LUMIVEX_RGB_H
#define LUMIVEX_RGB_H

namespace ColorMath {

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;

    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb &o) const { return !(*this == o); }
};

} // namespace ColorMath

#endif
