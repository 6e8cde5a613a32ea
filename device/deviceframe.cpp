#include "device/deviceframe.h"

namespace DeviceFrame {

int tripletCount(int channels)
{
    return channels > 0 ? (channels + 2) / 3 : 0;
}

int frameLength(int channels)
{
    return 1 + 3 * tripletCount(channels);
}

void start(QByteArray &frame)
{
    // resize(0) keeps the buffer's capacity: building a frame allocates nothing.
    frame.resize(0);
    frame.append(StartByte);
}

void appendTriplet(QByteArray &frame, int red, int green, int blue)
{
    frame.append(char(quint8(red)));
    frame.append(char(quint8(green)));
    frame.append(char(quint8(blue)));
}

} // namespace DeviceFrame
