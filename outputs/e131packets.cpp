#include "outputs/e131packets.h"

#include <QtGlobal>

#include <cstring>

namespace E131Packets {

namespace {

// "ASC-E1.17" and three zero bytes: the ACN packet identifier.
const char AcnIdentifier[12] = {0x41, 0x53, 0x43, 0x2d, 0x45, 0x31, 0x2e, 0x31, 0x37, 0x00, 0x00, 0x00};
const char SourceName[] = "Lumivex";

void put16(char *at, int v)
{
    at[0] = char(quint8(v >> 8));
    at[1] = char(quint8(v));
}

void put32(char *at, quint32 v)
{
    at[0] = char(quint8(v >> 24));
    at[1] = char(quint8(v >> 16));
    at[2] = char(quint8(v >> 8));
    at[3] = char(quint8(v));
}

// A PDU's flags (0x7) and length: from `start` to the packet's end.
void putFlagsLength(char *packet, int start, int total)
{
    put16(packet + start, 0x7000 | (total - start));
}

} // namespace

int universeCount(int leds)
{
    return leds > 0 ? (leds + LedsPerUniverse - 1) / LedsPerUniverse : 0;
}

quint32 multicastGroup(int universe)
{
    return (239u << 24) | (255u << 16) | quint32(quint16(universe));
}

void build(QVector<QByteArray> &out, const QByteArray &triplets, int firstUniverse,
           const QUuid &cid, QVector<quint8> &sequences)
{
    const int leds = int(triplets.size() / 3);
    int universes = universeCount(leds);
    if (firstUniverse < MinUniverse)
        universes = 0;
    else
        universes = qMin(universes, MaxUniverse - firstUniverse + 1);
    out.resize(qMax(0, universes));
    if (sequences.size() < universes)
        sequences.resize(universes);  // new entries are zero
    const QByteArray cidBytes = cid.toRfc4122();

    for (int u = 0; u < universes; ++u) {
        const int first = u * LedsPerUniverse;
        const int slotCount = qMin(LedsPerUniverse, leds - first) * 3;
        const int total = HeaderLength + slotCount;
        QByteArray &d = out[u];
        d.resize(total);
        char *p = d.data();
        memset(p, 0, HeaderLength);
        // Root layer
        put16(p + 0, 0x0010);   // preamble size
        put16(p + 2, 0x0000);   // post-amble size
        memcpy(p + 4, AcnIdentifier, sizeof AcnIdentifier);
        putFlagsLength(p, 16, total);
        put32(p + 18, 0x00000004);  // VECTOR_ROOT_E131_DATA
        memcpy(p + 22, cidBytes.constData(), 16);
        // Framing layer
        putFlagsLength(p, 38, total);
        put32(p + 40, 0x00000002);  // VECTOR_E131_DATA_PACKET
        memcpy(p + 44, SourceName, sizeof SourceName);  // rest of the 64 bytes stay zero
        p[108] = char(Priority);
        put16(p + 109, 0);          // synchronisation address: none
        sequences[u] = quint8(sequences[u] + 1);
        p[111] = char(sequences[u]);
        p[112] = 0;                 // options
        put16(p + 113, firstUniverse + u);
        // DMP layer
        putFlagsLength(p, 115, total);
        p[117] = 0x02;              // VECTOR_DMP_SET_PROPERTY
        p[118] = char(0xa1);        // address and data type
        put16(p + 119, 0x0000);     // first property address
        put16(p + 121, 0x0001);     // address increment
        put16(p + 123, slotCount + 1);  // property values, the start code included
        p[125] = 0;                 // start code
        memcpy(p + HeaderLength, triplets.constData() + first * 3, size_t(slotCount));
    }
}

} // namespace E131Packets
