// What each light is doing, as the bus property "Lights" tells it (an array
// of name and state) and as the tray sums it up: the tray shows "on" while
// any light is lit and its error picture while any enabled light has failed.
#ifndef LUMIVEX_LIGHTSTATES_H
#define LUMIVEX_LIGHTSTATES_H

#include <QString>
#include <QVector>

#include <functional>

struct LightSettings;

namespace LightStates {

enum class State { Off, On, Error, Disabled };

struct Light
{
    QString name;
    State state = State::Off;
    QString reason;  // why it failed (a window text); empty unless in error

    bool operator==(const Light &o) const { return name == o.name && state == o.state && reason == o.reason; }
    bool operator!=(const Light &o) const { return !(*this == o); }
};

// "off", "on", "error", "disabled": the bus's words, never translated.
QString stateText(State state);
// The state of a word; false for any other text.
bool parseState(const QString &text, State &out);

// A light's state from what is known of it: a light not enabled is
// disabled whatever else holds; a failed one is in error while the lights
// are switched on; a lit one is on.
State stateOf(bool enabled, bool failed, bool lit);

// What the engine knows of one light now.
struct Fate
{
    bool lit = false;     // its frames go out
    bool failed = false;  // its output or its screen failed
    QString reason;       // why, a window text
};

// The list the bus and the tray tell: each of `lights` (light 1 first) by
// its name ("Light N" for none) with the state of its fate, `fateOf(number)`.
// A light's reason is kept only while it is in error.
QVector<Light> listOf(const QVector<const LightSettings *> &lights, const std::function<Fate(int number)> &fateOf);

bool anyOn(const QVector<Light> &lights);
bool anyError(const QVector<Light> &lights);

// The tooltip's lines for the failed lights: "Light 2: <reason>", one line
// each, in the order given; empty with none failed.
QString failures(const QVector<Light> &lights);

} // namespace LightStates

#endif
