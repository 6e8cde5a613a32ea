#include "settings/settingsstore.h"

#include "common/debugline.h"
#include "settings/choices.h"
#include "settings/settingscheck.h"
#include "settings/settingstable.h"

#include <QKeySequence>
#include <QSettings>
#include <QUuid>
#include <QVariantList>

using namespace SettingsTable;

namespace {

// The position of the stored text among `items`; none if no item has it. The
// keys without a default of their own fall back to the list's first item,
// which a list shows before anything is loaded.
int storedItem(const QSettings &settings, Key key, const QStringList &items, Adjustments *adjusted)
{
    const int at = Choices::find(items, readText(settings, key, items.value(0)));
    // An empty text is what saving writes for no item.
    if (at < 0 && !writtenText(settings, keyName(key)).isEmpty())
        noteAdjusted(adjusted, settings, keyName(key), Adjustment::Used::None);
    return at;
}

// Whether a hot key's text names a key to grab: "Banana+Q" names none, and
// neither does a text of modifiers alone ("Ctrl+Alt").
bool namesAKey(const QString &text)
{
    const QKeySequence sequence(text);
    if (sequence.isEmpty())
        return false;
    switch (sequence[0].key()) {
    case Qt::Key_unknown:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
        return false;
    default:
        return true;
    }
}

// A hot key's text, kept as written; one that names no key is noted, and no
// key is grabbed for it. An empty text asks for no key.
QString hotKey(const QSettings &settings, Key key, Adjustments *adjusted)
{
    const QString text = readText(settings, key);
    const QString written = writtenText(settings, keyName(key));
    if (settings.contains(keyName(key)) && !written.isEmpty() && (text != written || !namesAKey(text)))
        noteAdjusted(adjusted, settings, keyName(key), Adjustment::Used::None);
    return text;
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
    adjustedOnLoad.clear();
    Adjustments *const adjusted = &adjustedOnLoad;
    s.workMode = readInt(*settings, WorkMode, adjusted);
    s.startMode = readInt(*settings, StartMode, adjusted);
    // A fixed start mode (or none at all) overrides the stored mode; "Last
    // mode" keeps it.
    if (s.startMode <= Choices::LastFixedStartMode)
        s.workMode = s.startMode;

    s.brightness = readInt(*settings, Brightness, adjusted);
    s.saturation = readInt(*settings, Saturation, adjusted);
    s.red = readInt(*settings, Red, adjusted);
    s.green = readInt(*settings, Green, adjusted);
    s.blue = readInt(*settings, Blue, adjusted);
    s.threshold = readInt(*settings, Threshold, adjusted);

    s.onLumivex = readBool(*settings, OnLumivex, adjusted);
    s.delay = readInt(*settings, Delay, adjusted);
    s.channels = firstStart ? FirstStartChannels : readInt(*settings, Channels, adjusted);

    s.viewZoneOnPreview = readBool(*settings, ViewZoneOnPreview, adjusted);
    s.viewGridOnPreview = readBool(*settings, ViewGridOnPreview, adjusted);
    s.stepGrid = readInt(*settings, StepGrid, adjusted);

    s.hotkey = hotKey(*settings, Hotkey, adjusted);
    s.hotkeyMode = hotKey(*settings, HotkeyMode, adjusted);

    for (int r = 0; r < ZoneRows; ++r) {
        for (int c = 0; c < ZoneColumns; ++c)
            s.zones[std::size_t(r)][std::size_t(c)] =
                firstStart ? firstStartZone(r, c) : readZone(*settings, r, c, adjusted);
    }

    s.comPort = readText(*settings, ComPort, QString());
    s.baudRate = storedItem(*settings, BaudRate, Choices::baudRates(), adjusted);
    s.dataBits = storedItem(*settings, DataBits, Choices::dataBits(), adjusted);
    s.stopBits = storedItem(*settings, StopBits, Choices::stopBits(), adjusted);
    s.parity = storedItem(*settings, Parity, Choices::parities(), adjusted);
    s.flowControl = storedItem(*settings, FlowControl, Choices::flowControls(), adjusted);
    s.screen = storedItem(*settings, Screen, Choices::screens(), adjusted);

    s.dtr = readBool(*settings, DTR, adjusted);
    s.rts = readBool(*settings, RTS, adjusted);

    s.smoothing = readInt(*settings, Smoothing, adjusted);
    // Two decimals, as the spin box shows it.
    s.gamma = readDouble(*settings, Gamma, 0.5, 3.0, 2, adjusted);
    s.blackBars = readBool(*settings, BlackBars, adjusted);

    s.ledEdges = readWord(*settings, LedLayoutKey, Choices::ledLayouts(), adjusted) == 1;
    s.ledsTop = readInt(*settings, LedsTop, adjusted);
    s.ledsRight = readInt(*settings, LedsRight, adjusted);
    s.ledsBottom = readInt(*settings, LedsBottom, adjusted);
    s.ledsLeft = readInt(*settings, LedsLeft, adjusted);
    s.ledBottomGap = readInt(*settings, LedBottomGap, adjusted);
    s.ledStart = readWord(*settings, LedStart, Choices::ledStarts(), adjusted);
    s.ledDirection = readWord(*settings, LedDirection, Choices::ledDirections(), adjusted);
    s.ledDepth = readInt(*settings, LedDepth, adjusted);

    s.output = readWord(*settings, Output, Choices::outputs(), adjusted);
    s.outputHost = readText(*settings, OutputHost).trimmed();
    s.outputPort = readInt(*settings, OutputPort, adjusted);
    s.wledTimeout = readInt(*settings, WledTimeout, adjusted);
    s.e131Universe = readInt(*settings, E131Universe, adjusted);
    s.colorOrder = readWord(*settings, ColorOrderKey, Choices::colorOrders(), adjusted);
    s.darkWhenOff = readBool(*settings, DarkWhenOff, adjusted);
    s.darkWhenLocked = readBool(*settings, DarkWhenLocked, adjusted);
    s.reconnect = readBool(*settings, Reconnect, adjusted);

    // The source's identity on E1.31 is made once: a file that chose that
    // output without one gets it now, so every later start sends the same.
    // One the file holds but that is no identity is told and left to the
    // user's next Apply, as every other value.
    const QString cidText = readText(*settings, E131Cid);
    const QUuid cid(cidText);
    if (!cid.isNull()) {
        s.e131Cid = cid.toString(QUuid::WithoutBraces);
    } else {
        s.e131Cid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!writtenText(*settings, keyName(E131Cid)).isEmpty())
            noteAdjusted(adjusted, *settings, keyName(E131Cid), Adjustment::Used::Value, s.e131Cid);
        else if (s.output == Choices::OutputE131 && !firstStart) {
            write(*settings, E131Cid, s.e131Cid);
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

    for (const Adjustment &a : adjustedOnLoad)
        AdjustmentReport::debugLine(a).debug();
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
