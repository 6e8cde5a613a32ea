// Whether a serial line can carry the frames the refresh delay asks for.
//
// Each byte on the line costs a start bit, its data bits, a parity bit if
// the line has one and its stop bits; a frame is its header (the 0xFF start
// byte, or Adalight's six bytes) and one triplet per LED. A line slower than
// the refresh keeps working at the rate it carries (the frames that do not
// fit are dropped), and the window says so beside the baud rate.
#ifndef LUMIVEX_LINERATE_H
#define LUMIVEX_LINERATE_H

#include <QtGlobal>

struct Settings;

namespace LineRate {

// The bytes of one frame for `leds` LEDs: 1 + 3·leds, or 6 + 3·leds with
// Adalight's header.
int frameBytes(bool adalight, int leds);
// 1 start bit + data bits + parity bit (if any) + stop bits.
int bitsPerByte(int dataBits, bool parity, int stopBits);
// Whole frames per second the line carries (rounded down).
int framesPerSecond(qint64 baud, int bitsPerByte, int frameBytes);
// Whether the line carries fewer frames than one per `delayMs`.
bool tooSlow(qint64 baud, int bitsPerByte, int frameBytes, int delayMs);

// The LEDs the serial outputs send with these settings: one per LED along
// the edges, else the zones the channels fill (1 to 14, as the engine
// bounds them).
int serialLeds(const Settings &s);
// The frames per second the chosen line carries when that is fewer than the
// refresh delay asks for; -1 when it keeps up, when the output is no serial
// line, or when no baud rate is chosen (the port then keeps its own). A
// line setting not chosen counts as 8 data bits, no parity, 1 stop bit.
int slowLineFrames(const Settings &s);

} // namespace LineRate

#endif
