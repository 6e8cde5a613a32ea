#include "outputs/wledoutput.h"

#include "outputs/wledpackets.h"
#include "settings/settings.h"

quint16 WledOutput::defaultPort() const
{
    return WledPackets::DefaultPort;
}

QVariantList WledOutput::configuration(const LightSettings &settings) const
{
    return {settings.wledTimeout};
}

void WledOutput::configure(const LightSettings &settings)
{
    timeoutSeconds = qBound(WledPackets::MinTimeout, settings.wledTimeout, WledPackets::MaxTimeout);
}

void WledOutput::build(const QByteArray &triplets, QVector<QByteArray> &datagrams)
{
    WledPackets::build(datagrams, triplets, timeoutSeconds);
}
