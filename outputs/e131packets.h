// Streaming ACN (ANSI E1.31-2018) data packets, one per universe of 170 LEDs.
//
// Pure: no socket, no clock. The builder takes one frame of triplets (three
// bytes per LED, already in the strip's colour order) and fills `out` with
// one datagram per element; the vector and its byte arrays keep their
// capacity, so a frame of the same size allocates nothing.
#ifndef LUMIVEX_E131PACKETS_H
#define LUMIVEX_E131PACKETS_H

#include <QByteArray>
#include <QUuid>
#include <QVector>

namespace E131Packets {

constexpr quint16 DefaultPort = 5568;
constexpr int LedsPerUniverse = 170;  // 510 of a universe's 512 slots
constexpr int HeaderLength = 126;     // root, framing and DMP layers with the start code
constexpr int MinUniverse = 1;
constexpr int MaxUniverse = 63999;
constexpr int Priority = 100;

// How many universes `leds` LEDs take.
int universeCount(int leds);

// The multicast group of a universe, 239.255.hi.lo, as a host-order IPv4 address.
quint32 multicastGroup(int universe);

// One data packet per universe from `firstUniverse` on (source name
// "Lumivex", priority 100, no synchronisation address, no options, start
// code 0), the last one only as long as its LEDs need. `sequences` holds the
// last sequence number of each universe of the frame (grown with zeros when
// shorter) and is advanced per packet. Universes past MaxUniverse are left out.
void build(QVector<QByteArray> &out, const QByteArray &triplets, int firstUniverse,
           const QUuid &cid, QVector<quint8> &sequences);

} // namespace E131Packets

#endif
