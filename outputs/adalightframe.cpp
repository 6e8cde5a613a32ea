/*
 * Builds serial LED frames by writing a six-byte header and copying the colour triplets behind it.
 * Both entry points share the range check and the header writer, and an LED count out of range
 * gives empty output.
 */
#include "outputs/adalightframe.h"

#include <cstring>

namespace AdalightFrame {

namespace {

bool fits(int leds)
{
    return leds >= 1 && leds <= MaxLeds;
}

void putHeader(int leds, char *out)
{
    // For 300 LEDs the field holds 299, 0x012B: hi 0x01, lo 0x2B, checksum 0x7F.
    const quint8 hi = quint8((leds - 1) >> 8);
    const quint8 lo = quint8(leds - 1);
    out[0] = 'A';
    out[1] = 'd';
    out[2] = 'a';
    out[3] = char(hi);
    out[4] = char(lo);
    out[5] = char(hi ^ lo ^ 0x55);
}

} // namespace

QByteArray header(int leds)
{
    if (!fits(leds))
        return QByteArray();
    QByteArray h(HeaderLength, Qt::Uninitialized);
    putHeader(leds, h.data());
    return h;
}

void build(QByteArray &frame, const QByteArray &triplets)
{
    // Integer division drops an incomplete last triplet.
    const int leds = int(triplets.size() / 3);
    if (!fits(leds)) {
        frame.resize(0);
        return;
    }
    // resize() keeps the capacity: a frame of the same size allocates nothing.
    frame.resize(HeaderLength + leds * 3);
    putHeader(leds, frame.data());
    memcpy(frame.data() + HeaderLength, triplets.constData(), size_t(leds) * 3);
}

} // namespace AdalightFrame
