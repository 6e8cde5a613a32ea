// What the program publishes over MQTT, built without side effects: the
// topics under the base topic, the light's state in Home Assistant's JSON
// light format, and the three discovery configurations that make Home
// Assistant show the program as a device with a light, a number (the
// smoothing) and a switch (the black bars).
#ifndef LUMIVEX_MQTTPAYLOADS_H
#define LUMIVEX_MQTTPAYLOADS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace MqttPayloads {

struct LightState
{
    bool on = false;
    int brightness = 0;  // the Brightness slider, 0..255
    int r = 0;           // the Backlight colour (the three hue sliders)
    int g = 0;
    int b = 0;
    int mode = 0;        // 0 Screen, 1 Backlight, 2 Mood lamp
};

// "lumivex/<host name>", the host name's characters that MQTT topics do
// not take ('+', '#', '/', blanks) turned into '_'.
QString defaultBase(const QString &hostName);
// The base topic of the settings: `topic` without slashes at its ends and
// with its wildcards ('+', '#') turned into '_', or the default when that
// leaves nothing.
QString base(const QString &topic, const QString &hostName);

QString availabilityTopic(const QString &base);
QString stateTopic(const QString &base);
QString commandTopic(const QString &base);
QString smoothingTopic(const QString &base);
QString smoothingCommandTopic(const QString &base);
QString blackBarsTopic(const QString &base);
QString blackBarsCommandTopic(const QString &base);
QString profileTopic(const QString &base);
QString profileCommandTopic(const QString &base);

QByteArray state(const LightState &s);
QByteArray smoothing(int ms);
QByteArray blackBars(bool on);

// The three configurations' topics, in the order of discovery().
QStringList discoveryTopics(const QString &id);
// Their payloads: the light, the smoothing's number, the black bars' switch,
// all on one device.
QList<QByteArray> discovery(const QString &id, const QString &base, const QString &version);
// The profiles as a select entity on the same device: its configuration's
// topic, and the payload offering `profiles` (their names, in order).
QString profileDiscoveryTopic(const QString &id);
QByteArray profileDiscovery(const QString &id, const QString &base, const QString &version,
                            const QStringList &profiles);

} // namespace MqttPayloads

#endif
