#include "outputs/e131output.h"

#include "outputs/e131packets.h"
#include "settings/settings.h"

quint16 E131Output::defaultPort() const
{
    return E131Packets::DefaultPort;
}

QVariantList E131Output::configuration(const LightSettings &settings) const
{
    return {settings.e131Universe, settings.e131Cid};
}

void E131Output::configure(const LightSettings &settings)
{
    const int universe = qBound(E131Packets::MinUniverse, settings.e131Universe, E131Packets::MaxUniverse);
    if (universe != firstUniverse)
        sequences.clear();  // other universes, other streams
    firstUniverse = universe;
    // The settings make the identity once and keep it; one that cannot be
    // read still needs a source that stays the same while the output lives.
    const QUuid stored = QUuid::fromString(settings.e131Cid);
    if (!stored.isNull())
        sourceCid = stored;
    else if (sourceCid.isNull())
        sourceCid = QUuid::createUuid();
}

void E131Output::build(const QByteArray &triplets, QVector<QByteArray> &datagrams)
{
    E131Packets::build(datagrams, triplets, firstUniverse, sourceCid, sequences);
}

QHostAddress E131Output::groupAddress(int index) const
{
    return QHostAddress(E131Packets::multicastGroup(firstUniverse + index));
}
