// The white balance of a strip: each channel times its value / 255, rounded
// down, on frames of three bytes an LED in the order red, green, blue (after
// gamma, before smoothing and the colour order).
#ifndef LUMIVEX_WHITEBALANCE_H
#define LUMIVEX_WHITEBALANCE_H

#include "settings/lighttuning.h"

#include <QByteArray>

namespace ColorMath {

// Values outside 0 … 255 are taken as the nearer end. A last partial
// triplet is balanced as far as it goes.
void applyWhiteBalance(QByteArray &frame, const WhiteBalance &balance);

} // namespace ColorMath

#endif
