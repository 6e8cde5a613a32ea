// How a zone's percentages become a pixel rectangle on its screen.
#ifndef LUMIVEX_ZONEGEOMETRY_H
#define LUMIVEX_ZONEGEOMETRY_H

#include "zones/ledlayout.h"

#include <QRect>

namespace ZoneGeometry {

// The rectangle at (W × left / 100, H × top / 100) of size W × width / 100 by
// H × height / 100, each quotient truncated toward zero. Not clipped: a zone
// may reach past the screen, and a width or height of 0 gives an empty
// rectangle (x2 = x1 - 1 or y2 = y1 - 1).
QRect zoneRect(int screenWidth, int screenHeight, int left, int top, int width, int height);

// The screen edge nearest to the centre of `zone` on a screen of
// `screenWidth` × `screenHeight` pixels, measured in pixels. On a tie the
// first of top, right, bottom, left wins (a zone in the middle of a square
// screen is a top one). A centre beyond an edge counts as nearest to it.
LedLayout::Side nearestSide(const QRect &zone, int screenWidth, int screenHeight);

// Geometry of screen `screenNumber` in the virtual desktop; a null rectangle
// for a number the desktop does not know.
QRect screenGeometry(int screenNumber);

} // namespace ZoneGeometry

#endif
