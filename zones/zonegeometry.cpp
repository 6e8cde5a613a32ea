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

LedLayout::Side nearestSide(const QRect &zone, int screenWidth, int screenHeight)
{
    // Twice the centre, so that halves stay integers.
    const long long cx2 = 2LL * zone.x() + zone.width();
    const long long cy2 = 2LL * zone.y() + zone.height();
    const long long distances[4] = {cy2, 2LL * screenWidth - cx2, 2LL * screenHeight - cy2, cx2};
    static const LedLayout::Side order[4] = {LedLayout::Side::Top, LedLayout::Side::Right,
                                             LedLayout::Side::Bottom, LedLayout::Side::Left};
    int best = 0;
    for (int i = 1; i < 4; ++i) {
        if (distances[i] < distances[best])
            best = i;
    }
    return order[best];
}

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
