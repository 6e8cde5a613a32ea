// A WLED controller, reached by its realtime UDP protocols (DRGB for up to
// 490 LEDs, DNRGB in parts beyond). The timeout tells the controller when to
// go back to its own effects if the frames stop.
#ifndef LUMIVEX_WLEDOUTPUT_H
#define LUMIVEX_WLEDOUTPUT_H

#include "outputs/udpoutput.h"

class WledOutput : public UdpOutput
{
    Q_OBJECT

public:
    using UdpOutput::UdpOutput;

protected:
    QString protocolName() const override { return QStringLiteral("WLED"); }
    quint16 defaultPort() const override;
    void configure(const LightSettings &settings) override;
    QVariantList configuration(const LightSettings &settings) const override;
    void build(const QByteArray &triplets, QVector<QByteArray> &datagrams) override;

private:
    int timeoutSeconds = 2;
};

#endif
