#include "engine/lightstates.h"

#include "settings/settings.h"

#include <QCoreApplication>
#include <QStringList>

namespace LightStates {

QString stateText(State state)
{
    switch (state) {
    case State::Off:
        return QStringLiteral("off");
    case State::On:
        return QStringLiteral("on");
    case State::Error:
        return QStringLiteral("error");
    case State::Disabled:
        return QStringLiteral("disabled");
    }
    return QStringLiteral("off");
}

bool parseState(const QString &text, State &out)
{
    for (State s : {State::Off, State::On, State::Error, State::Disabled}) {
        if (text == stateText(s)) {
            out = s;
            return true;
        }
    }
    return false;
}

State stateOf(bool enabled, bool failed, bool lit)
{
    if (!enabled)
        return State::Disabled;
    if (failed)
        return State::Error;
    return lit ? State::On : State::Off;
}

QVector<Light> listOf(const QVector<const LightSettings *> &lights, const std::function<Fate(int number)> &fateOf)
{
    QVector<Light> list;
    for (const LightSettings *l : lights) {
        const Fate fate = fateOf ? fateOf(l->number) : Fate();
        Light entry;
        entry.name = l->name.isEmpty() ? LightSettings::defaultName(l->number) : l->name;
        entry.state = stateOf(l->enabled, fate.failed, fate.lit);
        if (entry.state == State::Error)
            entry.reason = fate.reason;
        list << entry;
    }
    return list;
}

bool anyOn(const QVector<Light> &lights)
{
    for (const Light &l : lights) {
        if (l.state == State::On)
            return true;
    }
    return false;
}

bool anyError(const QVector<Light> &lights)
{
    for (const Light &l : lights) {
        if (l.state == State::Error)
            return true;
    }
    return false;
}

QString failures(const QVector<Light> &lights)
{
    QStringList lines;
    for (const Light &l : lights) {
        if (l.state == State::Error)
            lines << QCoreApplication::translate("Window", "%1: %2").arg(l.name, l.reason);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace LightStates
