// How a zone's percentages become a pixel rectangle on its screen.
#ifndef LUMIVEX_ZONEGEOMETRY_H
#define LUMIVEX_ZONEGEOMETRY_H

#include <QRect>

namespace ZoneGeometry {

// The rectangle at (W × left / 100, H × top / 100) of size W × width / 100 by
// H × height / 100, each quotient truncated toward zero. Not clipped: a zone
// may reach past the screen, and a width or height of 0 gives an empty
// rectangle (x2 = x1 - 1 or y2 = y1 - 1).
QRect zoneRect(int screenWidth, int screenHeight, int left, int top, int width, int height);

// Geometry of screen `screenNumber` in the virtual desktop; a null rectangle
// for a number the desktop does not know.
QRect screenGeometry(int screenNumber);

} // namespace ZoneGeometry

#endif
