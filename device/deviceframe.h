// The bytes of one update for the LED controller: the start byte 0xFF, then
// one red, green, blue triplet per three channels (the last triplet is sent
// whole when the channel count is not a multiple of three). No length, no
// checksum, no escaping: a colour component of 255 is the same byte as the
// start byte, and finding frame starts is the controller's business.
#ifndef LUMIVEX_DEVICEFRAME_H
#define LUMIVEX_DEVICEFRAME_H

#include <QByteArray>

namespace DeviceFrame {

constexpr char StartByte = char(0xFF);

// ⌈channels / 3⌉: 1 to 14 for the 1 to 42 channels the panel allows.
int tripletCount(int channels);
int frameLength(int channels);

// Empties `frame` and puts the start byte in.
void start(QByteArray &frame);
// Components are already clamped to 0..255 by the colour correction.
void appendTriplet(QByteArray &frame, int red, int green, int blue);

} // namespace DeviceFrame

#endif
