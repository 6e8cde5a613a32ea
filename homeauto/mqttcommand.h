// The commands that come over MQTT, decoded without side effects: the JSON
// light command of Home Assistant on <base>/set, and the plain values of
// <base>/smoothing/set and <base>/blackbars/set.
//
// A command that is no JSON object, or longer than MaxBytes, gives nothing.
// Fields that are unknown or out of range are left out, each with a short
// note for the one debug line; the known fields in range still apply.
#ifndef LUMIVEX_MQTTCOMMAND_H
#define LUMIVEX_MQTTCOMMAND_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace MqttCommand {

constexpr int MaxBytes = 64 * 1024;

struct Colour
{
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Colour &o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Light
{
    std::optional<bool> on;
    std::optional<int> brightness;  // 0..255
    std::optional<int> mode;        // 0 Screen, 1 Backlight, 2 Mood lamp
    std::optional<Colour> colour;
    // One note per part left out; the whole command when `rejected`.
    QStringList ignored;
    bool rejected = false;  // not JSON, not an object, or too long

    bool isEmpty() const { return !on && !brightness && !mode && !colour; }
};

// The light modes as Home Assistant's effects, in the order of the modes.
QStringList effectNames();

Light decodeLight(const QByteArray &payload);

// A number of milliseconds 0..2000 (an integral JSON number or plain text);
// nothing, with the reason in `why`, for anything else.
std::optional<int> decodeSmoothing(const QByteArray &payload, QString *why);
// "ON" or "OFF".
std::optional<bool> decodeSwitch(const QByteArray &payload, QString *why);

} // namespace MqttCommand

#endif
