#include "zones/zonegeometry.h"

namespace ZoneGeometry {

namespace {
// Exact on integers; C++ division truncates toward zero, as the zones want.
int percentOf(int size, int percent)
{
    return static_cast<int>(static_cast<long long>(size) * percent / 100);
}
} // namespace

QRect zoneRect(int screenWidth, int screenHeight, int left, int top, int width, int height)
{
    const int x1 = percentOf(screenWidth, left);
    const int y1 = percentOf(screenHeight, top);
    const int w = percentOf(screenWidth, width);
    const int h = percentOf(screenHeight, height);
    return QRect(QPoint(x1, y1), QPoint(x1 + w - 1, y1 + h - 1));
}

} // namespace ZoneGeometry
