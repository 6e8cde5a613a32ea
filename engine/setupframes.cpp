#include "engine/setupframes.h"

#include "engine/colormath.h"
#include "zones/zonegeometry.h"

#include <algorithm>

namespace SetupFrames {

namespace {

void put(QByteArray &frame, int led, ColorMath::Rgb c)
{
    frame[3 * led] = char(c.r);
    frame[3 * led + 1] = char(c.g);
    frame[3 * led + 2] = char(c.b);
}

} // namespace

ColorMath::Rgb sideColour(LedLayout::Side side)
{
    switch (side) {
    case LedLayout::Side::Top: return {255, 0, 0};
    case LedLayout::Side::Right: return {0, 255, 0};
    case LedLayout::Side::Bottom: return {0, 0, 255};
    case LedLayout::Side::Left: return {255, 255, 0};
    }
    return {};
}

QByteArray testPattern(const QVector<LedLayout::Side> &sides, int whites)
{
    QByteArray frame(3 * sides.size(), '\0');
    const int white = std::clamp(whites, 0, StartWhiteCount);
    for (int i = 0; i < sides.size(); ++i) {
        const int w = i < white ? StartWhites[i] : -1;
        put(frame, i, w >= 0 ? ColorMath::Rgb{w, w, w} : sideColour(sides[i]));
    }
    return frame;
}

QByteArray edgesTestPattern(const LedLayout::Edges &edges)
{
    return testPattern(LedLayout::sides(edges), StartWhiteCount);
}

QByteArray zonesTestPattern(const QVector<QRect> &zones, int screenWidth, int screenHeight)
{
    QVector<LedLayout::Side> sides;
    sides.reserve(zones.size());
    for (const QRect &zone : zones)
        sides.append(ZoneGeometry::nearestSide(zone, screenWidth, screenHeight));
    return testPattern(sides, 1);
}

QByteArray identify(int count, int index, int brightness, int zoneBrightness)
{
    if (count <= 0 || index < 0 || index >= count)
        return QByteArray();
    ColorMath::Sliders neutral;
    neutral.brightness = brightness;
    neutral.saturation = 0;
    neutral.red = neutral.green = neutral.blue = 128;
    neutral.threshold = 0;
    QByteArray frame(3 * count, '\0');
    put(frame, index, ColorMath::correctZone({255, 255, 255}, neutral, zoneBrightness));
    return frame;
}

} // namespace SetupFrames
