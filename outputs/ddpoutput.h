// A controller that speaks the Distributed Display Protocol: the frame in
// datagrams of at most 480 LEDs, shown when the last one (pushed) arrives.
#ifndef LUMIVEX_DDPOUTPUT_H
#define LUMIVEX_DDPOUTPUT_H

#include "outputs/udpoutput.h"

class DdpOutput : public UdpOutput
{
    Q_OBJECT

public:
    using UdpOutput::UdpOutput;

protected:
    QString protocolName() const override { return QStringLiteral("DDP"); }
    quint16 defaultPort() const override;
    void configure(const LightSettings &) override {}
    void build(const QByteArray &triplets, QVector<QByteArray> &datagrams) override;

private:
    // Runs on over the output's life, openings included: a receiver sees one
    // stream from this program.
    quint8 sequence = 0;
};

#endif
