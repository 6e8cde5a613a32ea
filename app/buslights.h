// The bus property "Lights": each light's name and state, D-Bus type a(ss),
// the states "off", "on", "error" and "disabled" (engine/lightstates.h).
#ifndef LUMIVEX_BUSLIGHTS_H
#define LUMIVEX_BUSLIGHTS_H

#include "engine/lightstates.h"

#include <QList>
#include <QMetaType>
#include <QString>

class QDBusArgument;

struct BusLight
{
    QString name;
    QString state;

    bool operator==(const BusLight &o) const { return name == o.name && state == o.state; }
    bool operator!=(const BusLight &o) const { return !(*this == o); }
};
using BusLights = QList<BusLight>;

Q_DECLARE_METATYPE(BusLight)

QDBusArgument &operator<<(QDBusArgument &argument, const BusLight &light);
const QDBusArgument &operator>>(const QDBusArgument &argument, BusLight &light);

namespace BusLightsList {

// The list as the bus carries it, in the lights' order.
BusLights of(const QVector<LightStates::Light> &lights);
// Makes both types known to the bus; before the object is published.
void registerTypes();

} // namespace BusLightsList

#endif
