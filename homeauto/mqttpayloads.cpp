#include "homeauto/mqttpayloads.h"

#include "homeauto/mqttcommand.h"
#include "settings/settingstable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace MqttPayloads {

QString defaultBase(const QString &hostName)
{
    QString name = hostName.trimmed();
    for (QChar &c : name) {
        if (c == QLatin1Char('+') || c == QLatin1Char('#') || c == QLatin1Char('/') || c.isSpace() || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    if (name.isEmpty())
        name = QStringLiteral("localhost");
    return QStringLiteral("lumivex/") + name;
}

QString base(const QString &topic, const QString &hostName)
{
    QString t = topic.trimmed();
    while (t.startsWith(QLatin1Char('/')))
        t.remove(0, 1);
    while (t.endsWith(QLatin1Char('/')))
        t.chop(1);
    // A topic to publish on holds no wildcards.
    for (QChar &c : t) {
        if (c == QLatin1Char('+') || c == QLatin1Char('#') || c.unicode() == 0)
            c = QLatin1Char('_');
    }
    return t.isEmpty() ? defaultBase(hostName) : t;
}

QString availabilityTopic(const QString &base) { return base + QStringLiteral("/availability"); }
QString stateTopic(const QString &base) { return base + QStringLiteral("/state"); }
QString commandTopic(const QString &base) { return base + QStringLiteral("/set"); }
QString smoothingTopic(const QString &base) { return base + QStringLiteral("/smoothing"); }
QString smoothingCommandTopic(const QString &base) { return base + QStringLiteral("/smoothing/set"); }
QString blackBarsTopic(const QString &base) { return base + QStringLiteral("/blackbars"); }
QString blackBarsCommandTopic(const QString &base) { return base + QStringLiteral("/blackbars/set"); }

QString profileTopic(const QString &base) { return base + QStringLiteral("/profile"); }
QString profileCommandTopic(const QString &base) { return base + QStringLiteral("/profile/set"); }

QByteArray state(const LightState &s)
{
    QJsonObject colour{{QStringLiteral("r"), s.r}, {QStringLiteral("g"), s.g}, {QStringLiteral("b"), s.b}};
    QJsonObject o{
        {QStringLiteral("state"), s.on ? QStringLiteral("ON") : QStringLiteral("OFF")},
        {QStringLiteral("brightness"), s.brightness},
        {QStringLiteral("color_mode"), QStringLiteral("rgb")},
        {QStringLiteral("color"), colour},
    };
    const QStringList effects = MqttCommand::effectNames();
    if (s.mode >= 0 && s.mode < effects.size())
        o.insert(QStringLiteral("effect"), effects.at(s.mode));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray smoothing(int ms)
{
    return QByteArray::number(ms);
}

QByteArray blackBars(bool on)
{
    return on ? QByteArrayLiteral("ON") : QByteArrayLiteral("OFF");
}

QStringList discoveryTopics(const QString &id)
{
    return {QStringLiteral("homeassistant/light/%1/config").arg(id),
            QStringLiteral("homeassistant/number/%1_smoothing/config").arg(id),
            QStringLiteral("homeassistant/switch/%1_blackbars/config").arg(id)};
}

namespace {
QJsonObject deviceOf(const QString &id, const QString &version)
{
    return QJsonObject{
        {QStringLiteral("identifiers"), QJsonArray{id}},
        {QStringLiteral("name"), QStringLiteral("Lumivex")},
        {QStringLiteral("model"), QStringLiteral("Lumivex ambient light")},
        {QStringLiteral("sw_version"), version},
    };
}
} // namespace

QString profileDiscoveryTopic(const QString &id)
{
    return QStringLiteral("homeassistant/select/%1_profile/config").arg(id);
}

QByteArray profileDiscovery(const QString &id, const QString &base, const QString &version,
                            const QStringList &profiles)
{
    const QJsonObject select{
        {QStringLiteral("name"), QStringLiteral("Profile")},
        {QStringLiteral("unique_id"), id + QStringLiteral("_profile")},
        {QStringLiteral("command_topic"), profileCommandTopic(base)},
        {QStringLiteral("state_topic"), profileTopic(base)},
        {QStringLiteral("availability_topic"), availabilityTopic(base)},
        {QStringLiteral("options"), QJsonArray::fromStringList(profiles)},
        {QStringLiteral("device"), deviceOf(id, version)},
    };
    return QJsonDocument(select).toJson(QJsonDocument::Compact);
}

QList<QByteArray> discovery(const QString &id, const QString &base, const QString &version)
{
    const QJsonObject device = deviceOf(id, version);
    const QString availability = availabilityTopic(base);
    const SettingsTable::Entry &smoothingRange = SettingsTable::entry(SettingsTable::Smoothing);

    QJsonArray effects;
    for (const QString &e : MqttCommand::effectNames())
        effects.append(e);
    // The light is the device's main part: it takes the device's name.
    const QJsonObject light{
        {QStringLiteral("name"), QJsonValue::Null},
        {QStringLiteral("unique_id"), id},
        {QStringLiteral("schema"), QStringLiteral("json")},
        {QStringLiteral("command_topic"), commandTopic(base)},
        {QStringLiteral("state_topic"), stateTopic(base)},
        {QStringLiteral("availability_topic"), availability},
        {QStringLiteral("brightness"), true},
        {QStringLiteral("brightness_scale"), 255},
        {QStringLiteral("supported_color_modes"), QJsonArray{QStringLiteral("rgb")}},
        {QStringLiteral("effect"), true},
        {QStringLiteral("effect_list"), effects},
        {QStringLiteral("device"), device},
    };
    const QJsonObject number{
        {QStringLiteral("name"), QStringLiteral("Smoothing")},
        {QStringLiteral("unique_id"), id + QStringLiteral("_smoothing")},
        {QStringLiteral("command_topic"), smoothingCommandTopic(base)},
        {QStringLiteral("state_topic"), smoothingTopic(base)},
        {QStringLiteral("availability_topic"), availability},
        {QStringLiteral("min"), smoothingRange.low},
        {QStringLiteral("max"), smoothingRange.high},
        {QStringLiteral("step"), 1},
        {QStringLiteral("unit_of_measurement"), QStringLiteral("ms")},
        {QStringLiteral("device"), device},
    };
    const QJsonObject bars{
        {QStringLiteral("name"), QStringLiteral("Black bars")},
        {QStringLiteral("unique_id"), id + QStringLiteral("_blackbars")},
        {QStringLiteral("command_topic"), blackBarsCommandTopic(base)},
        {QStringLiteral("state_topic"), blackBarsTopic(base)},
        {QStringLiteral("availability_topic"), availability},
        {QStringLiteral("payload_on"), QStringLiteral("ON")},
        {QStringLiteral("payload_off"), QStringLiteral("OFF")},
        {QStringLiteral("device"), device},
    };
    return {QJsonDocument(light).toJson(QJsonDocument::Compact), QJsonDocument(number).toJson(QJsonDocument::Compact),
            QJsonDocument(bars).toJson(QJsonDocument::Compact)};
}

} // namespace MqttPayloads
