// The frames that help set a strip up by looking at it: a test pattern that
// shows where the strip begins, which way it runs and which LEDs sit on which
// edge, and one LED (or zone) lit alone. Pure: three bytes per LED, red,
// green, blue, before any gamma, smoothing or colour order.
#ifndef LUMIVEX_SETUPFRAMES_H
#define LUMIVEX_SETUPFRAMES_H

#include "capture/rgb.h"
#include "zones/ledlayout.h"

#include <QByteArray>
#include <QRect>
#include <QVector>

namespace SetupFrames {

// The whites at the start of the pattern: the first LED full, then each
// dimmer than the one before. Far enough apart and above black that even
// the steepest gamma curve (3.0) keeps them apart and lit (64 becomes 4).
constexpr int StartWhites[] = {255, 192, 128, 64};
constexpr int StartWhiteCount = 4;

// Top red, right green, bottom blue, left yellow, each at full value.
ColorMath::Rgb sideColour(LedLayout::Side side);

// One triplet per entry of `sides` in its side's colour, except the first
// `whites` entries (at most StartWhiteCount), which take StartWhites.
QByteArray testPattern(const QVector<LedLayout::Side> &sides, int whites);

// The strip along the edges, in the order of the wire: the first LED white
// and the next three fading, the rest in their edge's colour.
QByteArray edgesTestPattern(const LedLayout::Edges &edges);

// The zone table: each zone (its rectangle on a screen of `screenWidth` ×
// `screenHeight`) in the colour of the edge its centre is nearest to
// (ZoneGeometry::nearestSide), zone 0 white.
QByteArray zonesTestPattern(const QVector<QRect> &zones, int screenWidth, int screenHeight);

// `count` LEDs (or zones), all black but `index`, which is white at the
// brightness slider's `brightness` scaled by the zone's own brightness in
// percent, as the screen mode's correction scales white with neutral
// saturation and hue. An index outside 0 … count − 1 gives no frame (empty):
// there is nothing to show, and showing one LED ends.
QByteArray identify(int count, int index, int brightness, int zoneBrightness = 100);

} // namespace SetupFrames

#endif
