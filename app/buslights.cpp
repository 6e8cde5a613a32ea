#include "app/buslights.h"

#include <QDBusArgument>
#include <QDBusMetaType>

QDBusArgument &operator<<(QDBusArgument &argument, const BusLight &light)
{
    argument.beginStructure();
    argument << light.name << light.state;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, BusLight &light)
{
    argument.beginStructure();
    argument >> light.name >> light.state;
    argument.endStructure();
    return argument;
}

namespace BusLightsList {

BusLights of(const QVector<LightStates::Light> &lights)
{
    BusLights list;
    for (const LightStates::Light &l : lights)
        list.append({l.name, LightStates::stateText(l.state)});
    return list;
}

void registerTypes()
{
    qDBusRegisterMetaType<BusLight>();
    qDBusRegisterMetaType<BusLights>();
}

} // namespace BusLightsList
