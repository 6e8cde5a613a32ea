#include "engine/colormath.h"

namespace ColorMath {

namespace {
// 64-bit throughout: a hand-edited zone brightness may be any int, and
// Bri × zb must not overflow on its way to the clamp. C++ division truncates
// toward zero, which is what every step wants.
using i64 = long long;

i64 saturated(i64 c, int saturation)
{
    return c * (128 + saturation) / 128;
}
} // namespace

int thresholdClamp(long long v, int threshold)
{
    if (v > 255)
        return 255;
    if (v < threshold)
        return 0;
    return static_cast<int>(v);
}

Rgb correctZone(Rgb average, const Sliders &s, int zoneBrightness)
{
    const i64 l0 = (i64(average.r) + average.g + average.b) / 3;
    const i64 r1 = saturated(average.r, s.saturation);
    const i64 g1 = saturated(average.g, s.saturation);
    const i64 b1 = saturated(average.b, s.saturation);
    const i64 d = (r1 + g1 + b1) / 3 - l0;

    // The hue gain and the compensation are truncated together, so a small
    // component may land on 0 instead of -1.
    const i64 r2 = (r1 * s.red - d * 128) / 128;
    const i64 g2 = (g1 * s.green - d * 128) / 128;
    const i64 b2 = (b1 * s.blue - d * 128) / 128;

    // Darkening amount M = 255 - Bri × zb / 100; the brightness step keeps
    // (255 - M) / 255 of each component.
    const i64 m = (25500 - i64(s.brightness) * zoneBrightness) / 100;
    const i64 keep = 255 - m;

    return {thresholdClamp(r2 * keep / 255, s.threshold),
            thresholdClamp(g2 * keep / 255, s.threshold),
            thresholdClamp(b2 * keep / 255, s.threshold)};
}

Rgb correctPlain(Rgb base, const Sliders &s)
{
    const auto one = [&s](int c) {
        return thresholdClamp(saturated(c, s.saturation) * s.brightness / 255, s.threshold);
    };
    return {one(base.r), one(base.g), one(base.b)};
}

} // namespace ColorMath
