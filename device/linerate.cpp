/*
 * Works out whether a serial line can keep up with the refresh delay. slowLineFrames turns the
 * settings into a frame size in bytes and a cost in bits per byte, lets tooSlow compare them with
 * the baud rate, and asks framesPerSecond for a number only when the line falls short. The helpers
 * take plain numbers and keep no state.
 */
#include "device/linerate.h"

#include "device/deviceframe.h"
#include "device/serialnames.h"
#include "settings/choices.h"
#include "settings/settings.h"

namespace LineRate {

int frameBytes(bool adalight, int leds)
{
    // A negative LED count is taken as 0, which leaves the header alone.
    return (adalight ? 6 : 1) + 3 * qMax(0, leds);
}

int bitsPerByte(int dataBits, bool parity, int stopBits)
{
    return 1 + dataBits + (parity ? 1 : 0) + stopBits;
}

int framesPerSecond(qint64 baud, int bitsPerByte, int frameBytes)
{
    const qint64 frameBits = qint64(bitsPerByte) * frameBytes;
    if (baud <= 0 || frameBits <= 0)
        return 0;
    return int(baud / frameBits);
}

bool tooSlow(qint64 baud, int bitsPerByte, int frameBytes, int delayMs)
{
    // baud / frameBits < 1000 / delay, kept in integers so that a line that
    // carries exactly the refresh rate counts as fast enough.
    const qint64 frameBits = qint64(bitsPerByte) * frameBytes;
    // A delay of 0 or less counts as 1 ms. With 115200 baud, 10 bits per byte, 186 bytes and 10
    // ms, 1152000 < 1860000 holds, so the line is too slow; framesPerSecond then gives 61.
    return baud * qMax(1, delayMs) < 1000 * frameBits;
}

int serialLeds(const Settings &s)
{
    if (s.ledEdges)
        return s.ledCount();
    return qBound(1, DeviceFrame::tripletCount(s.channels), int(Settings::ZoneCount));
}

int slowLineFrames(const Settings &s)
{
    if (s.output != Choices::OutputSerial && s.output != Choices::OutputAdalight)
        return -1;
    qint32 baud = 0;
    if (!SerialNames::baudRateAt(s.baudRate, &baud))
        return -1;
    QSerialPort::DataBits data = QSerialPort::Data8;
    SerialNames::dataBitsAt(s.dataBits, &data);
    QSerialPort::Parity parity = QSerialPort::NoParity;
    SerialNames::parityAt(s.parity, &parity);
    QSerialPort::StopBits stop = QSerialPort::OneStop;
    SerialNames::stopBitsAt(s.stopBits, &stop);

    const int bits = bitsPerByte(int(data), parity != QSerialPort::NoParity, stop == QSerialPort::TwoStop ? 2 : 1);
    const int bytes = frameBytes(s.output == Choices::OutputAdalight, serialLeds(s));
    if (!tooSlow(baud, bits, bytes, s.delay))
        return -1;
    return framesPerSecond(baud, bits, bytes);
}

} // namespace LineRate
