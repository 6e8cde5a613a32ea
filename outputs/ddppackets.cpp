/*
 * Splits one frame of triplets into DDP datagrams, each with its own header and byte offset, and
 * advances the caller's sequence number for each.
 */
#include "outputs/ddppackets.h"

#include <QtGlobal>

#include <cstring>

namespace DdpPackets {

void build(QVector<QByteArray> &out, const QByteArray &triplets, quint8 &sequence)
{
    const int bytes = int(triplets.size() / 3) * 3;
    // Rounds up: 500 LEDs are 1500 bytes, so two datagrams carry 1440 and 60.
    const int parts = (bytes + MaxData - 1) / MaxData;
    out.resize(parts);
    for (int p = 0; p < parts; ++p) {
        const int offset = p * MaxData;
        const int length = qMin(MaxData, bytes - offset);
        // 0 gives 1, 14 gives 15, and 15 goes back to 1.
        sequence = quint8(sequence % 15 + 1);
        QByteArray &d = out[p];
        d.resize(HeaderLength + length);
        d[0] = char(p == parts - 1 ? 0x41 : 0x40);
        d[1] = char(sequence);
        d[2] = char(0x0B);
        d[3] = 1;
        d[4] = char(quint8(offset >> 24));
        d[5] = char(quint8(offset >> 16));
        d[6] = char(quint8(offset >> 8));
        d[7] = char(quint8(offset));
        d[8] = char(quint8(length >> 8));
        d[9] = char(quint8(length));
        memcpy(d.data() + HeaderLength, triplets.constData() + offset, size_t(length));
    }
}

} // namespace DdpPackets
