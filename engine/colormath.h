// The colour corrections of the three light modes. Pure integer maths: every
// division is exact and truncated toward zero as a whole expression, and only
// the final value is clamped, by thresholdClamp().
#ifndef LUMIVEX_COLORMATH_H
#define LUMIVEX_COLORMATH_H

#include "capture/rgb.h"

namespace ColorMath {

// The six sliders of the "Colors settings" panel, 0..255 each.
struct Sliders
{
    int brightness = 192;
    int saturation = 96;
    int red = 128;
    int green = 128;
    int blue = 128;
    int threshold = 0;
};

// 255 above 255, 0 below the threshold, otherwise v. The last step of every
// correction, so stray intermediate values never reach the strip.
int thresholdClamp(long long v, int threshold);

// Screen-following mode: the zone's average colour through saturation (with
// the rise of the average taken back out), the hue gains and the brightness
// scaled by the zone's own brightness in percent.
Rgb correctZone(Rgb average, const Sliders &s, int zoneBrightness);

// Backlight and mood lamp: saturation only brightens, then the brightness;
// no hue gain and no zone brightness.
Rgb correctPlain(Rgb base, const Sliders &s);

} // namespace ColorMath

#endif
