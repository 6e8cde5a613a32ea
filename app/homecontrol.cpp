#include "app/homecontrol.h"

#include "common/debugline.h"
#include "engine/lightengine.h"
#include "engine/runcontrol.h"
#include "homeauto/mqttcommand.h"
#include "homeauto/mqttpayloads.h"
#include "homeauto/mqttsecret.h"
#include "views/mqttbox.h"
#include "views/window.h"

#include <QCoreApplication>
#include <QHostInfo>

namespace MP = MqttPayloads;

HomeControl::HomeControl(Window *window, QObject *parent)
    : QObject(parent)
    , window(window)
    , engine(window->lightEngine())
    , mqtt(new MqttLink(this))
{
    coalesce.setSingleShot(true);
    coalesce.setInterval(0);
    connect(&coalesce, &QTimer::timeout, this, [this] { publishState(false); });

    connect(mqtt, &MqttLink::connected, this, &HomeControl::connected);
    connect(mqtt, &MqttLink::message, this, &HomeControl::received);
    connect(mqtt, &MqttLink::statusChanged, window, &Window::showMqttStatus);
    connect(mqtt, &MqttLink::passwordSourceChanged, this,
            [window](const QString &text) { window->mqttBox()->showPasswordSource(text); });

    connect(engine, &LightEngine::trayIconChanged, this, &HomeControl::changed);
    connect(engine, &LightEngine::modeChanged, this, &HomeControl::changed);
    window->onTuningChanged([this] { changed(); });
    window->onAdvancedApplied([this] { applied(); });
    window->onProfilesChanged([this] { profilesChanged(); });
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &HomeControl::quitting);
}

MqttConfig HomeControl::configured() const
{
    const Settings &s = window->currentSettings();
    MqttConfig c;
    c.host = s.mqttHost;
    c.port = MqttStatus::port(s.mqttPort, s.mqttTls);
    c.tls = s.mqttTls;
    c.caFile = s.mqttCaFile;
    c.user = s.mqttUser;
    c.passwordFile = s.mqttPasswordFile;
    c.clientId = s.mqttId;
    c.willTopic = MP::availabilityTopic(MP::base(s.mqttTopic, QHostInfo::localHostName()));
    return c;
}

void HomeControl::start()
{
    const Settings &s = window->currentSettings();
    base = MP::base(s.mqttTopic, QHostInfo::localHostName());
    id = s.mqttId;
    discovery = s.mqttDiscovery;
    window->showMqttStatus(QString());
    window->mqttBox()->showPasswordSource(QString());
    toldState.clear();
    mqtt->start(configured());
}

void HomeControl::restart()
{
    // The old base hears that the program has gone from it.
    mqtt->stop(MP::availabilityTopic(base), QByteArrayLiteral("offline"));
    start();
}

void HomeControl::applied()
{
    const Settings &s = window->currentSettings();
    const QString typed = window->mqttBox()->takePassword();
    if (!typed.isEmpty() && !s.mqttUser.isEmpty() && !s.mqttHost.isEmpty()) {
        MqttSecret::write(s.mqttUser, s.mqttHost, typed, this, [this](const QString &error) {
            if (!error.isEmpty()) {
                DebugLine().lit(QStringLiteral("MQTT: the password could not be kept in the secret store:")).str(error).debug();
                window->mqttBox()->showPasswordSource(
                    QCoreApplication::translate("Window", "Password: not kept, no secret store answers (%1); name a password file").arg(error));
            }
            restart();
        });
        return;
    }
    const bool same = configured() == mqtt->config() && discovery == s.mqttDiscovery
        && base == MP::base(s.mqttTopic, QHostInfo::localHostName());
    if (!same)
        restart();
}

void HomeControl::connected()
{
    mqtt->publish(MP::availabilityTopic(base), QByteArrayLiteral("online"), true);
    announce();
    mqtt->subscribe(MP::commandTopic(base));
    mqtt->subscribe(MP::smoothingCommandTopic(base));
    mqtt->subscribe(MP::blackBarsCommandTopic(base));
    mqtt->subscribe(MP::profileCommandTopic(base));
    // Home Assistant says "online" there when it starts again: it then wants the discovery anew.
    mqtt->subscribe(QStringLiteral("homeassistant/status"));
    publishState(true);
}

void HomeControl::announce()
{
    const QStringList topics = MP::discoveryTopics(id);
    const QList<QByteArray> payloads = MP::discovery(id, base, QStringLiteral(LUMIVEX_VERSION));
    // With discovery off, empty retained payloads take the configurations away.
    for (int i = 0; i < topics.size(); ++i)
        mqtt->publish(topics.at(i), discovery ? payloads.at(i) : QByteArray(), true);
    announceProfiles();
}

void HomeControl::announceProfiles()
{
    announcedProfiles = window->profileNames();
    const QByteArray payload = discovery
        ? MP::profileDiscovery(id, base, QStringLiteral(LUMIVEX_VERSION), announcedProfiles) : QByteArray();
    mqtt->publish(MP::profileDiscoveryTopic(id), payload, true);
}

// A switch is published as the state; a new list of names is announced
// anew, so that Home Assistant offers them.
void HomeControl::profilesChanged()
{
    if (!mqtt->isConnected())
        return;
    if (discovery && window->profileNames() != announcedProfiles)
        announceProfiles();
    changed();
}

void HomeControl::changed()
{
    if (mqtt->isConnected() && !coalesce.isActive())
        coalesce.start();
}

void HomeControl::publishState(bool always)
{
    if (!mqtt->isConnected())
        return;
    const Settings &s = window->currentSettings();
    MP::LightState light;
    light.on = engine->lightsOn();
    light.brightness = s.brightness;
    light.r = s.red;
    light.g = s.green;
    light.b = s.blue;
    light.mode = engine->mode();
    const QByteArray state = MP::state(light);
    const QByteArray smoothing = MP::smoothing(s.smoothing);
    const QByteArray bars = MP::blackBars(s.blackBars);
    const QByteArray profile = window->currentProfile().toUtf8();
    if (always || state != toldState)
        mqtt->publish(MP::stateTopic(base), state, true);
    if (always || smoothing != toldSmoothing)
        mqtt->publish(MP::smoothingTopic(base), smoothing, true);
    if (always || bars != toldBlackBars)
        mqtt->publish(MP::blackBarsTopic(base), bars, true);
    toldState = state;
    toldSmoothing = smoothing;
    if (always || profile != toldProfile)
        mqtt->publish(MP::profileTopic(base), profile, true);
    toldBlackBars = bars;
    toldProfile = profile;
}

void HomeControl::received(const QString &topic, const QByteArray &payload)
{
    QString why;
    if (topic == MP::commandTopic(base)) {
        lightCommand(payload);
    } else if (topic == MP::smoothingCommandTopic(base)) {
        if (const auto ms = MqttCommand::decodeSmoothing(payload, &why))
            window->setSmoothing(*ms);
        else
            DebugLine().lit(QStringLiteral("MQTT command ignored:")).str(topic).lit(why).debug();
    } else if (topic == MP::blackBarsCommandTopic(base)) {
        if (const auto on = MqttCommand::decodeSwitch(payload, &why))
            window->setBlackBars(*on);
        else
            DebugLine().lit(QStringLiteral("MQTT command ignored:")).str(topic).lit(why).debug();
    } else if (topic == MP::profileCommandTopic(base)) {
        const QString name = QString::fromUtf8(payload).trimmed();
        if (!window->chooseProfile(name))
            DebugLine().lit(QStringLiteral("MQTT command ignored:")).str(topic)
                .lit(QStringLiteral("no profile is called")).str(name).debug();
    } else if (topic == QLatin1String("homeassistant/status")) {
        if (payload == "online" && discovery)
            announce();
    }
    // A command that changes nothing is answered with the state all the same.
    changed();
}

void HomeControl::lightCommand(const QByteArray &payload)
{
    const MqttCommand::Light c = MqttCommand::decodeLight(payload);
    if (!c.ignored.isEmpty()) {
        DebugLine()
            .lit(c.rejected ? QStringLiteral("MQTT command ignored:") : QStringLiteral("MQTT command, parts ignored:"))
            .str(MP::commandTopic(base))
            .lit(c.ignored.join(QStringLiteral("; ")))
            .debug();
    }
    if (c.colour)
        window->setBacklightColour(c.colour->r, c.colour->g, c.colour->b);
    if (c.brightness)
        window->setBrightness(*c.brightness);
    // A colour asks for the Backlight, unless the effect says otherwise.
    if (c.mode)
        engine->setMode(*c.mode);
    else if (c.colour)
        engine->setMode(RunControl::ModeBacklight);
    if (c.on) {
        if (*c.on)
            engine->on_lumivex();
        else
            engine->off_lumivex();
    }
}

void HomeControl::quitting()
{
    mqtt->stop(MP::availabilityTopic(base), QByteArrayLiteral("offline"));
}
