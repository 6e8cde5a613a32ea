#include "settings/settingsstore.h"

#include "common/debugline.h"
#include "settings/choices.h"
#include "settings/settingscheck.h"
#include "settings/settingstable.h"

#include <QSettings>
#include <QUuid>
#include <QVariantList>

using namespace SettingsTable;

namespace {

// The position of the stored text among `items`; none if no item has it. The
// keys without a default of their own fall back to the list's first item,
// which a list shows before anything is loaded.
int storedItem(const QSettings &settings, Key key, const QStringList &items)
{
    return Choices::find(items, readText(settings, key, items.value(0)));
}

} // namespace

SettingsStore::SettingsStore(const QString &fileName, QObject *parent)
    : QObject(parent)
    , settings(new QSettings(fileName, QSettings::IniFormat))
{
    DebugLine().lit(QStringLiteral("Settings file: ")).str(settings->fileName()).debug();
}

SettingsStore::~SettingsStore()
{
    delete settings;
}

QString SettingsStore::fileName() const
{
    return settings->fileName();
}

Settings SettingsStore::load()
{
    DebugLine().lit(QStringLiteral(" load settings ")).debug();
    // A first start shows zones along the edges and a triplet for each, so
    // that the strip follows the screen before anything is typed in; like
    // every other value they reach the file only when a tab is applied.
    const bool firstStart = isFirstStart(*settings);

    Settings s;
    s.workMode = readInt(*settings, WorkMode);
    s.startMode = readInt(*settings, StartMode);
    // A fixed start mode (or none at all) overrides the stored mode; "Last
    // mode" keeps it.
    if (s.startMode <= Choices::LastFixedStartMode)
        s.workMode = s.startMode;

    s.brightness = readInt(*settings, Brightness);
    s.saturation = readInt(*settings, Saturation);
    s.red = readInt(*settings, Red);
    s.green = readInt(*settings, Green);
    s.blue = readInt(*settings, Blue);
    s.threshold = readInt(*settings, Threshold);

    s.onLumivex = readBool(*settings, OnLumivex);
    s.delay = readInt(*settings, Delay);
    s.channels = firstStart ? FirstStartChannels : readInt(*settings, Channels);

    s.viewZoneOnPreview = readBool(*settings, ViewZoneOnPreview);
    s.viewGridOnPreview = readBool(*settings, ViewGridOnPreview);
    s.stepGrid = readInt(*settings, StepGrid);

    s.hotkey = readText(*settings, Hotkey);
    s.hotkeyMode = readText(*settings, HotkeyMode);

    for (int r = 0; r < ZoneRows; ++r) {
        for (int c = 0; c < ZoneColumns; ++c)
            s.zones[std::size_t(r)][std::size_t(c)] = firstStart ? firstStartZone(r, c) : readZone(*settings, r, c);
    }

    s.comPort = readText(*settings, ComPort, QString());
    s.baudRate = storedItem(*settings, BaudRate, Choices::baudRates());
    s.dataBits = storedItem(*settings, DataBits, Choices::dataBits());
    s.stopBits = storedItem(*settings, StopBits, Choices::stopBits());
    s.parity = storedItem(*settings, Parity, Choices::parities());
    s.flowControl = storedItem(*settings, FlowControl, Choices::flowControls());
    s.screen = storedItem(*settings, Screen, Choices::screens());

    s.dtr = readBool(*settings, DTR);
    s.rts = readBool(*settings, RTS);

    s.smoothing = readInt(*settings, Smoothing);
    // Two decimals, as the spin box shows it.
    s.gamma = qRound(readDouble(*settings, Gamma, 0.5, 3.0) * 100) / 100.0;
    s.blackBars = readBool(*settings, BlackBars);

    s.ledEdges = readWord(*settings, LedLayoutKey, Choices::ledLayouts()) == 1;
    s.ledsTop = readInt(*settings, LedsTop);
    s.ledsRight = readInt(*settings, LedsRight);
    s.ledsBottom = readInt(*settings, LedsBottom);
    s.ledsLeft = readInt(*settings, LedsLeft);
    s.ledBottomGap = readInt(*settings, LedBottomGap);
    s.ledStart = readWord(*settings, LedStart, Choices::ledStarts());
    s.ledDirection = readWord(*settings, LedDirection, Choices::ledDirections());
    s.ledDepth = readInt(*settings, LedDepth);

    s.output = readWord(*settings, Output, Choices::outputs());
    s.outputHost = readText(*settings, OutputHost).trimmed();
    s.outputPort = readInt(*settings, OutputPort);
    s.wledTimeout = readInt(*settings, WledTimeout);
    s.e131Universe = readInt(*settings, E131Universe);
    s.colorOrder = readWord(*settings, ColorOrderKey, Choices::colorOrders());
    s.darkWhenOff = readBool(*settings, DarkWhenOff);
    s.darkWhenLocked = readBool(*settings, DarkWhenLocked);
    s.reconnect = readBool(*settings, Reconnect);

    // The source's identity on E1.31 is made once: a file that chose that
    // output without one gets it now, so every later start sends the same.
    const QUuid cid(readText(*settings, E131Cid));
    if (!cid.isNull()) {
        s.e131Cid = cid.toString(QUuid::WithoutBraces);
    } else {
        s.e131Cid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (s.output == Choices::OutputE131 && !firstStart) {
            write(*settings, E131Cid, s.e131Cid);
            settings->sync();
        }
    }

    s.mqttHost = readText(*settings, MqttHost).trimmed();
    s.mqttPort = readInt(*settings, MqttPort);
    s.mqttTls = readBool(*settings, MqttTls);
    s.mqttCaFile = readText(*settings, MqttCaFile).trimmed();
    s.mqttUser = readText(*settings, MqttUser);
    s.mqttTopic = readText(*settings, MqttTopic).trimmed();
    s.mqttDiscovery = readBool(*settings, MqttDiscovery);
    s.mqttPasswordFile = readText(*settings, MqttPasswordFile).trimmed();
    // The identity Home Assistant knows the program by is made once, like
    // the E1.31 one, and kept as soon as a broker is named.
    s.mqttId = readText(*settings, MqttId).trimmed();
    if (s.mqttId.isEmpty()) {
        s.mqttId = QStringLiteral("lumivex_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (!s.mqttHost.isEmpty() && !firstStart) {
            write(*settings, MqttId, s.mqttId);
            settings->sync();
        }
    }

    // A file that cannot be read leaves the defaults. The user hears of it
    // once the tray icon is up, and the first save goes through a fresh
    // settings object, since this one keeps its error for good.
    if (settings->status() == QSettings::AccessError) {
        problemOnLoad = SettingsCheck::diagnose(settings->fileName(), true);
        stale = true;
    }

    DebugLine().lit(QStringLiteral("end load settings ")).debug();
    return s;
}

void SettingsStore::tellLoadProblem()
{
    if (problemOnLoad != 0)
        tell(true, problemOnLoad);
}

// Every save ends here: the values go to the file at once, and a file that
// cannot take them is told once.
void SettingsStore::store()
{
    if (stale) {
        // The old object answers every later sync with its first error, so a
        // fresh one takes over, carrying every value the old one holds.
        const QString name = settings->fileName();
        const QStringList keys = settings->allKeys();
        QVariantList values;
        for (const QString &key : keys)
            values << settings->value(key);
        delete settings;
        settings = new QSettings(name, QSettings::IniFormat);
        for (int i = 0; i < keys.size(); ++i)
            settings->setValue(keys.at(i), values.at(i));
    }
    settings->sync();
    if (settings->status() != QSettings::AccessError) {
        stale = false;
        problemTold = false;
        return;
    }
    stale = true;
    tell(false, SettingsCheck::diagnose(settings->fileName(), false));
}

void SettingsStore::tell(bool reading, int problem)
{
    if (problemTold)
        return;
    problemTold = true;
    emit this->problem(reading, problem, settings->fileName());
}

void SettingsStore::saveColours(const Settings &s)
{
    DebugLine().lit(QStringLiteral(" save color settings")).debug();
    write(*settings, WorkMode, s.workMode);
    write(*settings, Brightness, s.brightness);
    write(*settings, Saturation, s.saturation);
    write(*settings, Red, s.red);
    write(*settings, Green, s.green);
    write(*settings, Blue, s.blue);
    write(*settings, Threshold, s.threshold);
    write(*settings, Smoothing, s.smoothing);
    write(*settings, Gamma, s.gamma);
    store();
}

// Only stores: the delay, channels, screen and port are read live by the
// parts that use them; the start options and hot keys act at the next start.
void SettingsStore::saveAdvanced(const Settings &s)
{
    DebugLine().lit(QStringLiteral(" save settings")).debug();
    write(*settings, OnLumivex, s.onLumivex);
    write(*settings, StartMode, s.startMode);
    // The screen list's items are the numbers themselves.
    write(*settings, Screen, s.screen >= 0 ? QString::number(s.screen) : QString());
    write(*settings, Delay, s.delay);
    write(*settings, Channels, s.channels);
    write(*settings, Hotkey, s.hotkey);
    write(*settings, HotkeyMode, s.hotkeyMode);
    // The port in use, or the chosen one while it is unplugged.
    write(*settings, ComPort, s.currentPort.isEmpty() ? s.comPort : s.currentPort);
    write(*settings, BaudRate, Choices::textAt(Choices::baudRates(), s.baudRate));
    write(*settings, DataBits, Choices::textAt(Choices::dataBits(), s.dataBits));
    write(*settings, StopBits, Choices::textAt(Choices::stopBits(), s.stopBits));
    write(*settings, Parity, Choices::textAt(Choices::parities(), s.parity));
    write(*settings, FlowControl, Choices::textAt(Choices::flowControls(), s.flowControl));
    write(*settings, DTR, s.dtr);
    write(*settings, RTS, s.rts);
    write(*settings, Output, Choices::outputs().value(s.output));
    write(*settings, OutputHost, s.outputHost);
    write(*settings, OutputPort, s.outputPort);
    write(*settings, WledTimeout, s.wledTimeout);
    write(*settings, E131Universe, s.e131Universe);
    write(*settings, E131Cid, s.e131Cid);
    write(*settings, ColorOrderKey, Choices::colorOrders().value(s.colorOrder));
    write(*settings, DarkWhenOff, s.darkWhenOff);
    write(*settings, DarkWhenLocked, s.darkWhenLocked);
    write(*settings, Reconnect, s.reconnect);
    write(*settings, MqttHost, s.mqttHost);
    write(*settings, MqttPort, s.mqttPort);
    write(*settings, MqttTls, s.mqttTls);
    write(*settings, MqttCaFile, s.mqttCaFile);
    write(*settings, MqttUser, s.mqttUser);
    write(*settings, MqttTopic, s.mqttTopic);
    write(*settings, MqttDiscovery, s.mqttDiscovery);
    write(*settings, MqttPasswordFile, s.mqttPasswordFile);
    write(*settings, MqttId, s.mqttId);
    store();
}

void SettingsStore::saveZones(const Settings &s)
{
    DebugLine().lit(QStringLiteral(" save zone settings ")).debug();
    for (int r = 0; r < ZoneRows; ++r) {
        for (int c = 0; c < ZoneColumns; ++c)
            writeZone(*settings, r, c, s.zones[std::size_t(r)][std::size_t(c)]);
    }
    write(*settings, ViewZoneOnPreview, s.viewZoneOnPreview);
    write(*settings, ViewGridOnPreview, s.viewGridOnPreview);
    write(*settings, StepGrid, s.stepGrid);
    write(*settings, BlackBars, s.blackBars);
    write(*settings, LedLayoutKey, Choices::ledLayouts().value(s.ledEdges ? 1 : 0));
    write(*settings, LedsTop, s.ledsTop);
    write(*settings, LedsRight, s.ledsRight);
    write(*settings, LedsBottom, s.ledsBottom);
    write(*settings, LedsLeft, s.ledsLeft);
    write(*settings, LedBottomGap, s.ledBottomGap);
    write(*settings, LedStart, Choices::ledStarts().value(s.ledStart));
    write(*settings, LedDirection, Choices::ledDirections().value(s.ledDirection));
    write(*settings, LedDepth, s.ledDepth);
    store();
}
