// The frame of Adalight-style firmware on a serial line: the magic word
// "Ada", the LED count less one as a big-endian 16-bit number, a checksum
// byte (hi XOR lo XOR 0x55), then one triplet per LED. The header lets the
// firmware find the start of a frame even though colour bytes take every
// value, 0xFF included.
#ifndef LUMIVEX_ADALIGHTFRAME_H
#define LUMIVEX_ADALIGHTFRAME_H

#include <QByteArray>

namespace AdalightFrame {

constexpr int HeaderLength = 6;
// The count field holds N − 1 in 16 bits.
constexpr int MaxLeds = 65536;

// The header for `leds` LEDs (1 … MaxLeds); empty for any other count.
QByteArray header(int leds);

// Header and triplets into `frame` (its capacity is kept from frame to
// frame). `triplets` holds three bytes per LED, already in the strip's
// colour order; `frame` is emptied for no LED at all.
void build(QByteArray &frame, const QByteArray &triplets);

} // namespace AdalightFrame

#endif
