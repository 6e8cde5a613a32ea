// WLED's realtime UDP protocols: DRGB for a strip that fits one datagram,
// DNRGB in parts for a longer one.
//
// Pure: no socket, no clock. The builder takes one frame of triplets (three
// bytes per LED, already in the strip's colour order) and fills `out` with
// one datagram per element; the vector and its byte arrays keep their
// capacity, so a frame of the same size allocates nothing.
#ifndef LUMIVEX_WLEDPACKETS_H
#define LUMIVEX_WLEDPACKETS_H

#include <QByteArray>
#include <QVector>

namespace WledPackets {

constexpr quint16 DefaultPort = 21324;
constexpr int DrgbMaxLeds = 490;   // protocol 2: the whole strip in one datagram
constexpr int DnrgbMaxLeds = 489;  // protocol 4: a part of it from a start index
constexpr int MinTimeout = 1;
constexpr int MaxTimeout = 255;    // 255: the controller keeps the frame for good
constexpr int DefaultTimeout = 2;  // seconds until the controller's own effects return

// Up to DrgbMaxLeds LEDs: one datagram 2, timeout, triplets (DRGB). More:
// datagrams of at most DnrgbMaxLeds LEDs, each 4, timeout, the start index
// big-endian, its triplets (DNRGB). Nothing for no LED.
void build(QVector<QByteArray> &out, const QByteArray &triplets, int timeoutSeconds);

} // namespace WledPackets

#endif
