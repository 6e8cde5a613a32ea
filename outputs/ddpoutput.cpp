/*
 * Hands frames to the DDP packet builder, keeping the sequence number between frames.
 */
#include "outputs/ddpoutput.h"

#include "outputs/ddppackets.h"

quint16 DdpOutput::defaultPort() const
{
    return DdpPackets::DefaultPort;
}

void DdpOutput::build(const QByteArray &triplets, QVector<QByteArray> &datagrams)
{
    DdpPackets::build(datagrams, triplets, sequence);
}
