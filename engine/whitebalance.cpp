#include "engine/whitebalance.h"

#include <algorithm>

namespace ColorMath {

void applyWhiteBalance(QByteArray &frame, const WhiteBalance &balance)
{
    if (balance.isNone())
        return;
    const int gains[3] = {std::clamp(balance.red, 0, 255), std::clamp(balance.green, 0, 255),
                          std::clamp(balance.blue, 0, 255)};
    for (qsizetype i = 0; i < frame.size(); ++i)
        frame[i] = char(quint8(frame[i]) * gains[i % 3] / 255);
}

} // namespace ColorMath
