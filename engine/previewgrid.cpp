/*
 * Turns a percentage into pixel positions: size 1920 at 7 percent gives 0, 134, 268 and so on to
 * 1876.
 */
#include "engine/previewgrid.h"

namespace PreviewGrid {

QVector<int> lines(int size, int stepPercent)
{
    QVector<int> at;
    if (size <= 0)
        return at;
    // Widened before multiplying, so the product cannot overflow an int.
    const long long step = static_cast<long long>(size) * stepPercent / 100;
    if (step <= 0) {
        at.append(0);
        return at;
    }
    for (long long x = 0; x < size; x += step)
        at.append(static_cast<int>(x));
    return at;
}

} // namespace PreviewGrid
