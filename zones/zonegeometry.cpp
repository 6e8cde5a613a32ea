#include "zones/zonegeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace ZoneGeometry {

namespace {
// Exact on integers; C++ division truncates toward zero, as the zones want.
long long percentOf(int size, int percent)
{
    return static_cast<long long>(size) * percent / 100;
}

// Values typed into the settings file by hand may be anything; keep the
// corners far inside int so that nothing downstream (intersections, widths)
// can overflow. No real screen comes near these bounds.
int bounded(long long v)
{
    constexpr long long limit = 1 << 28;
    return static_cast<int>(v < -limit ? -limit : (v > limit ? limit : v));
}
} // namespace

QRect zoneRect(int screenWidth, int screenHeight, int left, int top, int width, int height)
{
    const long long x1 = percentOf(screenWidth, left);
    const long long y1 = percentOf(screenHeight, top);
    const long long w = percentOf(screenWidth, width);
    const long long h = percentOf(screenHeight, height);
    return QRect(QPoint(bounded(x1), bounded(y1)), QPoint(bounded(x1 + w - 1), bounded(y1 + h - 1)));
}

QRect screenGeometry(int screenNumber)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screenNumber < 0 || screenNumber >= screens.size())
        return QRect();
    return screens.at(screenNumber)->geometry();
}

} // namespace ZoneGeometry
