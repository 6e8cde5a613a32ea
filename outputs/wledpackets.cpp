/*
 * Packs one frame of triplets into WLED datagrams, choosing the layout by LED count and reusing
 * the caller's buffers.
 */
#include "outputs/wledpackets.h"

#include <QtGlobal>

#include <cstring>

namespace WledPackets {

void build(QVector<QByteArray> &out, const QByteArray &triplets, int timeoutSeconds)
{
    const int leds = int(triplets.size() / 3);
    const char timeout = char(quint8(qBound(MinTimeout, timeoutSeconds, MaxTimeout)));
    if (leds == 0) {
        out.resize(0);
        return;
    }
    // 490 LEDs make 2 + 1470 = 1472 bytes, the most UDP over IPv4 carries in a 1500-byte Ethernet
    // frame.
    if (leds <= DrgbMaxLeds) {
        out.resize(1);
        QByteArray &d = out[0];
        d.resize(2 + leds * 3);
        d[0] = 2;
        d[1] = timeout;
        memcpy(d.data() + 2, triplets.constData(), size_t(leds) * 3);
        return;
    }
    // Rounded up so a remainder gets its own part: 500 LEDs give 2 parts, the second with first =
    // 489 (bytes 0x01, 0xE9) and 11 LEDs.
    const int parts = (leds + DnrgbMaxLeds - 1) / DnrgbMaxLeds;
    out.resize(parts);
    for (int p = 0; p < parts; ++p) {
        const int first = p * DnrgbMaxLeds;
        const int count = qMin(DnrgbMaxLeds, leds - first);
        QByteArray &d = out[p];
        d.resize(4 + count * 3);
        d[0] = 4;
        d[1] = timeout;
        d[2] = char(quint8(first >> 8));
        d[3] = char(quint8(first));
        memcpy(d.data() + 4, triplets.constData() + first * 3, size_t(count) * 3);
    }
}

} // namespace WledPackets
