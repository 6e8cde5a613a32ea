// The Distributed Display Protocol's data datagrams.
//
// Pure: no socket, no clock. The builder takes one frame of triplets (three
// bytes per LED, already in the strip's colour order) and fills `out` with
// one datagram per element; the vector and its byte arrays keep their
// capacity, so a frame of the same size allocates nothing.
#ifndef LUMIVEX_DDPPACKETS_H
#define LUMIVEX_DDPPACKETS_H

#include <QByteArray>
#include <QVector>

namespace DdpPackets {

constexpr quint16 DefaultPort = 4048;
constexpr int HeaderLength = 10;
constexpr int MaxData = 1440;  // bytes of triplets in one datagram: 480 LEDs

// Datagrams of a 10-byte header and at most MaxData bytes: version 1 (0x40)
// with the push flag (0x01) on the frame's last datagram, a sequence number
// 1 … 15 that wraps past 0, RGB at 8 bits per colour (0x0B), the default
// output (1), the data's offset in bytes and its length, big-endian.
// `sequence` is the number used last (0 before the first datagram) and is
// advanced per datagram. Nothing for no LED.
void build(QVector<QByteArray> &out, const QByteArray &triplets, quint8 &sequence);

} // namespace DdpPackets

#endif
