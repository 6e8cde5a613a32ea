// Streaming ACN (E1.31): one data packet per universe of 170 LEDs, from the
// first universe the settings name on. With a host the packets go to it;
// without one each goes to its universe's multicast group, where any
// receiver that listens to that universe takes it.
#ifndef LUMIVEX_E131OUTPUT_H
#define LUMIVEX_E131OUTPUT_H

#include "outputs/udpoutput.h"

#include <QUuid>

class E131Output : public UdpOutput
{
    Q_OBJECT

public:
    using UdpOutput::UdpOutput;

    QUuid cid() const { return sourceCid; }

protected:
    QString protocolName() const override { return QStringLiteral("E1.31"); }
    quint16 defaultPort() const override;
    void configure(const LightSettings &settings) override;
    QVariantList configuration(const LightSettings &settings) const override;
    void build(const QByteArray &triplets, QVector<QByteArray> &datagrams) override;
    bool needsHost() const override { return false; }
    QHostAddress groupAddress(int index) const override;

private:
    int firstUniverse = 1;
    QUuid sourceCid;
    // A receiver drops packets whose number goes back a little, so the
    // numbers run on over the output's life, openings included.
    QVector<quint8> sequences;
};

#endif
