#include "engine/whitebalance.h"

#include <algorithm>

namespace ColorMath {

void applyWhiteBalance(QByteArray &frame, const WhiteBalance &balance)
{
    if (balance.isNone())
        return;
    const int gains[3] = {std::clamp(balance.red, 0, 255), std::clamp(balance.green, 0, 255),
                          std::clamp(balance.blue, 0, 255)};
    char *bytes = frame.data();
    const qsizetype size = frame.size();
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3) {
        bytes[i] = char(quint8(bytes[i]) * gains[0] / 255);
        bytes[i + 1] = char(quint8(bytes[i + 1]) * gains[1] / 255);
        bytes[i + 2] = char(quint8(bytes[i + 2]) * gains[2] / 255);
    }
    for (int c = 0; i < size; ++i, ++c)
        bytes[i] = char(quint8(bytes[i]) * gains[c] / 255);
}

} // namespace ColorMath
