#include "settings/settingsstore.h"

#include "common/debugline.h"
#include "settings/choices.h"
#include "settings/profiles.h"
#include "settings/settingscheck.h"
#include "settings/settingstable.h"

#include <QKeySequence>
#include <QSettings>
#include <QUuid>
#include <QVariantList>

#include <algorithm>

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

LightTuning readTuning(const QSettings &settings, Adjustments *adjusted)
{
    LightTuning t;
    t.maxCurrent = readInt(settings, MaxCurrent, adjusted);
    t.ledCurrent = readInt(settings, LedCurrent, adjusted);
    t.outputDelay = readInt(settings, OutputDelayKey, adjusted);
    // Written by hand without quotes, the toolkit reads the three numbers as
    // a list of texts.
    const QString balance = readText(settings, WhiteBalanceKey);
    if (WhiteBalanceText::parse(balance, t.whiteBalance) != WhiteBalanceText::NoProblem)
        noteAdjusted(adjusted, settings, keyName(WhiteBalanceKey), Adjustment::Used::Value,
                     WhiteBalanceText::format(t.whiteBalance));
    return t;
}

// A group holds all of its light's keys; the top level only those that say
// something, so that a file from before them keeps its bytes.
void writeTuning(QSettings &settings, const LightTuning &t, bool group)
{
    const auto put = group ? write : writeUnlessDefault;
    put(settings, MaxCurrent, t.maxCurrent);
    put(settings, LedCurrent, t.ledCurrent);
    put(settings, OutputDelayKey, t.outputDelay);
    put(settings, WhiteBalanceKey, WhiteBalanceText::format(t.whiteBalance));
}

// One light's keys, from where `file` stands: the top level for light 1, the
// light's group for the others. `absentAsFirstStart`: a key that is not
// there has the value of a first start, else the table's default.
LightSettings readLight(QSettings &file, int number, bool absentAsFirstStart, Adjustments *adjusted)
{
    const QSettings &f = file;
    LightSettings l;
    l.number = number;
    l.name = readText(f, number == 1 ? LightName : Name, LightSettings::defaultName(number));
    l.enabled = readBool(f, Enabled, adjusted);

    l.screen = storedItem(f, Screen, Choices::screens(), adjusted);
    // The key's own default is the list's first item, screen 0. Text that
    // names no screen leaves none chosen, as the list shows it; parse()
    // says why.
    ScreenSelection::parse(readText(f, Screen, QStringLiteral("0")), l.screens);
    l.screenName = readText(f, ScreenName).trimmed();

    l.channels = absentAsFirstStart ? readInt(f, Channels, FirstStartChannels, adjusted) : readInt(f, Channels, adjusted);
    for (int r = 0; r < ZoneRows; ++r) {
        for (int c = 0; c < ZoneColumns; ++c) {
            l.zones[std::size_t(r)][std::size_t(c)] =
                absentAsFirstStart ? readZone(f, r, c, firstStartZone(r, c), adjusted) : readZone(f, r, c, adjusted);
        }
    }

    l.ledEdges = readWord(f, LedLayoutKey, Choices::ledLayouts(), adjusted) == 1;
    l.ledsTop = readInt(f, LedsTop, adjusted);
    l.ledsRight = readInt(f, LedsRight, adjusted);
    l.ledsBottom = readInt(f, LedsBottom, adjusted);
    l.ledsLeft = readInt(f, LedsLeft, adjusted);
    l.ledBottomGap = readInt(f, LedBottomGap, adjusted);
    l.ledStart = readWord(f, LedStart, Choices::ledStarts(), adjusted);
    l.ledDirection = readWord(f, LedDirection, Choices::ledDirections(), adjusted);
    l.ledDepth = readInt(f, LedDepth, adjusted);

    l.comPort = readText(f, ComPort, QString());
    l.baudRate = storedItem(f, BaudRate, Choices::baudRates(), adjusted);
    l.dataBits = storedItem(f, DataBits, Choices::dataBits(), adjusted);
    l.stopBits = storedItem(f, StopBits, Choices::stopBits(), adjusted);
    l.parity = storedItem(f, Parity, Choices::parities(), adjusted);
    l.flowControl = storedItem(f, FlowControl, Choices::flowControls(), adjusted);
    l.dtr = readBool(f, DTR, adjusted);
    l.rts = readBool(f, RTS, adjusted);

    l.output = readWord(f, Output, Choices::outputs(), adjusted);
    l.outputHost = readText(f, OutputHost).trimmed();
    l.outputPort = readInt(f, OutputPort, adjusted);
    l.wledTimeout = readInt(f, WledTimeout, adjusted);
    l.e131Universe = readInt(f, E131Universe, adjusted);
    l.colorOrder = readWord(f, ColorOrderKey, Choices::colorOrders(), adjusted);
    // Two decimals, as the spin box shows it.
    l.gamma = readDouble(f, Gamma, 0.5, 3.0, 2, adjusted);

    // The source's identity on E1.31 is made once: a file that chose that
    // output without one gets it now, so every later start sends the same.
    // A first start stores nothing; a group is there because it was stored.
    // One the file holds but that is no identity is told and left to the
    // user's next Apply, as every other value.
    const QUuid cid(readText(f, E131Cid));
    if (!cid.isNull()) {
        l.e131Cid = cid.toString(QUuid::WithoutBraces);
    } else {
        l.e131Cid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!writtenText(f, keyName(E131Cid)).isEmpty()) {
            noteAdjusted(adjusted, f, keyName(E131Cid), Adjustment::Used::Value, l.e131Cid);
        } else if (l.output == Choices::OutputE131 && (number > 1 || !absentAsFirstStart)) {
            write(file, E131Cid, l.e131Cid);
            file.sync();
        }
    }
    l.tuning = readTuning(f, adjusted);
    return l;
}


// A profile's values from where `file` stands (its group); a key the group
// lacks has the value of `absent` (the Default profile's).
ProfileValues readProfileValues(QSettings &file, const ProfileValues &absent, Adjustments *adjusted)
{
    const QSettings &f = file;
    ProfileValues v;
    v.workMode = readInt(f, WorkMode, absent.workMode, adjusted);
    v.brightness = readInt(f, Brightness, absent.brightness, adjusted);
    v.saturation = readInt(f, Saturation, absent.saturation, adjusted);
    v.red = readInt(f, Red, absent.red, adjusted);
    v.green = readInt(f, Green, absent.green, adjusted);
    v.blue = readInt(f, Blue, absent.blue, adjusted);
    v.threshold = readInt(f, Threshold, absent.threshold, adjusted);
    v.smoothing = readInt(f, Smoothing, absent.smoothing, adjusted);
    v.blackBars = f.contains(keyName(BlackBars)) ? readBool(f, BlackBars, adjusted) : absent.blackBars;
    v.delay = readInt(f, Delay, absent.delay, adjusted);
    for (int n = 1; n <= ProfileValues::Lights; ++n) {
        if (n > 1)
            file.beginGroup(lightGroup(n));
        const std::size_t i = std::size_t(n - 1);
        v.gamma[i] = f.contains(keyName(Gamma)) ? readDouble(f, Gamma, 0.5, 3.0, 2, adjusted) : absent.gamma[i];
        if (n > 1)
            file.endGroup();
    }
    return v;
}

// Light `number`'s gamma in a profile's group: Gamma for light 1, LightN/Gamma for the others.
void writeProfileGamma(QSettings &file, int number, double gamma)
{
    if (number > 1)
        file.beginGroup(lightGroup(number));
    write(file, Gamma, gamma);
    if (number > 1)
        file.endGroup();
}

// Every key of a profile's group but its Name. The gamma of a light number
// no light has is written once it says something.
void writeProfileValues(QSettings &file, const ProfileValues &v, const Settings &s)
{
    write(file, WorkMode, v.workMode);
    write(file, Brightness, v.brightness);
    write(file, Saturation, v.saturation);
    write(file, Red, v.red);
    write(file, Green, v.green);
    write(file, Blue, v.blue);
    write(file, Threshold, v.threshold);
    write(file, Smoothing, v.smoothing);
    write(file, BlackBars, v.blackBars);
    write(file, Delay, v.delay);
    for (int n = 1; n <= ProfileValues::Lights; ++n) {
        const double gamma = v.gamma[std::size_t(n - 1)];
        const QString key = n == 1 ? keyName(Gamma) : lightGroup(n) + QLatin1Char('/') + keyName(Gamma);
        if (n == 1 || s.light(n) || gamma != 1.0 || file.contains(key))
            writeProfileGamma(file, n, gamma);
    }
}

// The numbers of the groups `numberOf` names (lights, profiles), in order;
// a group that names one there is none of is told once and left as it is.
QVector<int> numberedGroups(const QSettings &file, int (*numberOf)(const QString &), const QString &ignored)
{
    QVector<int> numbers;
    const QStringList groups = file.childGroups();
    for (const QString &group : groups) {
        const int n = numberOf(group);
        if (n > 0)
            numbers << n;
        else if (n < 0)
            DebugLine().lit(QStringLiteral("Settings group")).str(group).lit(ignored).debug();
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The [Profile_<n>] groups: each with a Name not taken by one before it
// (Default's included) is a profile; the others are told once and left as
// they are.
void readProfiles(QSettings &file, Settings &s, Adjustments *adjusted)
{
    const ProfileValues defaults = s.profiles.list.first().values;
    const QVector<int> numbers =
        numberedGroups(file, profileOfGroup, QStringLiteral("ignored: profiles 2 to 32 have groups"));
    for (int n : numbers) {
        file.beginGroup(profileGroup(n));
        const QString name = file.contains(keyName(Name)) ? readText(file, Name).trimmed() : QString();
        if (name.isEmpty()) {
            DebugLine().lit(QStringLiteral("Settings group")).str(profileGroup(n))
                .lit(QStringLiteral("ignored: it has no Name")).debug();
            s.profiles.groupsTaken << n;
        } else if (Profiles::find(s, name) >= 0) {
            DebugLine().lit(QStringLiteral("Settings group")).str(profileGroup(n))
                .lit(QStringLiteral("ignored: the name")).str(name).lit(QStringLiteral("is taken")).debug();
            s.profiles.groupsTaken << n;
        } else {
            s.profiles.list.append({name, n, readProfileValues(file, defaults, adjusted)});
        }
        file.endGroup();
    }

    if (file.contains(keyName(ProfileKey))) {
        const QString wanted = readText(file, ProfileKey).trimmed();
        const int at = Profiles::find(s, wanted);
        if (at < 0)
            noteAdjusted(adjusted, file, keyName(ProfileKey), Adjustment::Used::Value, Profiles::current(s));
        else
            Profiles::switchTo(s, wanted);
    }

    if (file.contains(keyName(ProfileRulesKey))) {
        QStringList bad;
        s.profileRules = ProfileRules::parse(readText(file, ProfileRulesKey), &bad);
        QVector<ProfileRule> dropped;
        s.profileRules.keepNaming(Profiles::names(s), &dropped);
        for (const ProfileRule &rule : dropped)
            bad << rule.application + QLatin1Char('=') + rule.profile;
        if (adjusted) {
            for (const QString &pair : bad)
                adjusted->append({keyName(ProfileRulesKey), pair, Adjustment::Used::None, QString()});
        }
    }
}

} // namespace

LightSettings SettingsStore::firstStartLight(int number)
{
    // A settings object without a file has no key: every value is what a
    // first start gives.
    QSettings blank(QString(), QSettings::IniFormat);
    return readLight(blank, number, true, nullptr);
}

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

    s.brightness = readInt(*settings, Brightness, adjusted);
    s.saturation = readInt(*settings, Saturation, adjusted);
    s.red = readInt(*settings, Red, adjusted);
    s.green = readInt(*settings, Green, adjusted);
    s.blue = readInt(*settings, Blue, adjusted);
    s.threshold = readInt(*settings, Threshold, adjusted);

    s.onLumivex = readBool(*settings, OnLumivex, adjusted);
    s.delay = readInt(*settings, Delay, adjusted);

    s.viewZoneOnPreview = readBool(*settings, ViewZoneOnPreview, adjusted);
    s.viewGridOnPreview = readBool(*settings, ViewGridOnPreview, adjusted);
    s.stepGrid = readInt(*settings, StepGrid, adjusted);

    s.hotkey = hotKey(*settings, Hotkey, adjusted);
    s.hotkeyMode = hotKey(*settings, HotkeyMode, adjusted);
    s.hotkeyProfile = hotKey(*settings, HotkeyProfile, adjusted);

    s.smoothing = readInt(*settings, Smoothing, adjusted);
    s.blackBars = readBool(*settings, BlackBars, adjusted);
    s.darkWhenOff = readBool(*settings, DarkWhenOff, adjusted);
    s.darkWhenLocked = readBool(*settings, DarkWhenLocked, adjusted);
    s.reconnect = readBool(*settings, Reconnect, adjusted);

    // Light 1 is the top-level keys: a file that holds some of them takes
    // the table's defaults for the others, as it always has.
    static_cast<LightSettings &>(s) = readLight(*settings, 1, firstStart, adjusted);
    // The others are groups, each read by the same functions from inside
    // it. A key a group lacks is what a first start has.
    const QVector<int> numbers =
        numberedGroups(*settings, lightOfGroup, QStringLiteral("ignored: lights 2 to 8 have groups"));
    for (int n : numbers) {
        settings->beginGroup(lightGroup(n));
        s.lights << readLight(*settings, n, true, adjusted);
        settings->endGroup();
    }

    s.mqttHost = readText(*settings, MqttHost).trimmed();
    s.mqttPort = readInt(*settings, MqttPort, adjusted);
    s.mqttTls = readBool(*settings, MqttTls, adjusted);
    s.mqttCaFile = readText(*settings, MqttCaFile).trimmed();
    s.mqttUser = readText(*settings, MqttUser);
    s.mqttTopic = readText(*settings, MqttTopic).trimmed();
    s.mqttDiscovery = readBool(*settings, MqttDiscovery, adjusted);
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
    // The top-level values are the Default profile's; the current one's
    // take their place.
    s.profiles.list.first().values = Profiles::valuesOf(s);
    readProfiles(*settings, s, adjusted);

    // A fixed start mode (or none at all) overrides the stored mode of the
    // current profile; "Last mode" keeps it.
    if (s.startMode <= Choices::LastFixedStartMode)
        s.workMode = s.startMode;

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

// Light 1's keys that older files do not have are written only once they
// say something: a file of light 1 alone saves to the same bytes as before.
void SettingsStore::writeLightPart(const LightSettings &l, int parts)
{
    const bool group = l.number > 1;
    if (group)
        settings->beginGroup(lightGroup(l.number));
    const auto writeNew = [this, group](Key key, const QVariant &value, const QVariant &unsaid) {
        if (group || value != unsaid || settings->contains(entry(key).name))
            write(*settings, key, value);
    };
    if (parts & (AdvancedPart | ZonePart)) {
        writeNew(group ? Name : LightName, l.name, LightSettings::defaultName(l.number));
        writeNew(Enabled, l.enabled, true);
    }
    if (parts & AdvancedPart) {
        // The screen of the window's list, or what the file said when the
        // list shows none (every screen, a list, a screen not there now).
        write(*settings, Screen, l.screenSelection().text());
        writeNew(ScreenName, l.screenName, QString());
        write(*settings, Channels, l.channels);
        // The port in use, or the chosen one while it is unplugged.
        write(*settings, ComPort, l.currentPort.isEmpty() ? l.comPort : l.currentPort);
        write(*settings, BaudRate, Choices::textAt(Choices::baudRates(), l.baudRate));
        write(*settings, DataBits, Choices::textAt(Choices::dataBits(), l.dataBits));
        write(*settings, StopBits, Choices::textAt(Choices::stopBits(), l.stopBits));
        write(*settings, Parity, Choices::textAt(Choices::parities(), l.parity));
        write(*settings, FlowControl, Choices::textAt(Choices::flowControls(), l.flowControl));
        write(*settings, DTR, l.dtr);
        write(*settings, RTS, l.rts);
        write(*settings, Output, Choices::outputs().value(l.output));
        write(*settings, OutputHost, l.outputHost);
        write(*settings, OutputPort, l.outputPort);
        write(*settings, WledTimeout, l.wledTimeout);
        write(*settings, E131Universe, l.e131Universe);
        write(*settings, E131Cid, l.e131Cid);
        write(*settings, ColorOrderKey, Choices::colorOrders().value(l.colorOrder));
        writeTuning(*settings, l.tuning, group);
    }
    if (parts & ZonePart) {
        for (int r = 0; r < ZoneRows; ++r) {
            for (int c = 0; c < ZoneColumns; ++c)
                writeZone(*settings, r, c, l.zones[std::size_t(r)][std::size_t(c)]);
        }
        write(*settings, LedLayoutKey, Choices::ledLayouts().value(l.ledEdges ? 1 : 0));
        write(*settings, LedsTop, l.ledsTop);
        write(*settings, LedsRight, l.ledsRight);
        write(*settings, LedsBottom, l.ledsBottom);
        write(*settings, LedsLeft, l.ledsLeft);
        write(*settings, LedBottomGap, l.ledBottomGap);
        write(*settings, LedStart, Choices::ledStarts().value(l.ledStart));
        write(*settings, LedDirection, Choices::ledDirections().value(l.ledDirection));
        write(*settings, LedDepth, l.ledDepth);
    }
    if (parts & GammaPart)
        write(*settings, Gamma, l.gamma);
    if (group)
        settings->endGroup();
}

void SettingsStore::saveColours(const Settings &s, int light)
{
    DebugLine().lit(QStringLiteral(" save color settings")).debug();
    const bool inProfile = enterProfile(s);
    write(*settings, WorkMode, s.workMode);
    write(*settings, Brightness, s.brightness);
    write(*settings, Saturation, s.saturation);
    write(*settings, Red, s.red);
    write(*settings, Green, s.green);
    write(*settings, Blue, s.blue);
    write(*settings, Threshold, s.threshold);
    write(*settings, Smoothing, s.smoothing);
    if (const LightSettings *l = s.light(light)) {
        if (inProfile)
            writeProfileGamma(*settings, l->number, l->gamma);
        else
            writeLightPart(*l, GammaPart);
    }
    leaveProfile(inProfile);
    store();
}

// Only stores: the delay, channels, screen and port are read live by the
// parts that use them; the start options and hot keys act at the next start.
void SettingsStore::saveAdvanced(const Settings &s, int light)
{
    DebugLine().lit(QStringLiteral(" save settings")).debug();
    write(*settings, OnLumivex, s.onLumivex);
    write(*settings, StartMode, s.startMode);
    const bool inProfile = enterProfile(s);
    write(*settings, Delay, s.delay);
    leaveProfile(inProfile);
    write(*settings, Hotkey, s.hotkey);
    write(*settings, HotkeyMode, s.hotkeyMode);
    writeUnlessDefault(*settings, HotkeyProfile, s.hotkeyProfile);
    write(*settings, DarkWhenOff, s.darkWhenOff);
    write(*settings, DarkWhenLocked, s.darkWhenLocked);
    write(*settings, Reconnect, s.reconnect);
    if (const LightSettings *l = s.light(light))
        writeLightPart(*l, AdvancedPart);
    // The broker's keys once one is named (or they are in the file): a file
    // from before them saves to the same bytes.
    writeUnlessDefault(*settings, MqttHost, s.mqttHost);
    writeUnlessDefault(*settings, MqttPort, s.mqttPort);
    writeUnlessDefault(*settings, MqttTls, s.mqttTls);
    writeUnlessDefault(*settings, MqttCaFile, s.mqttCaFile);
    writeUnlessDefault(*settings, MqttUser, s.mqttUser);
    writeUnlessDefault(*settings, MqttTopic, s.mqttTopic);
    writeUnlessDefault(*settings, MqttDiscovery, s.mqttDiscovery);
    writeUnlessDefault(*settings, MqttPasswordFile, s.mqttPasswordFile);
    if (!s.mqttHost.isEmpty() || settings->contains(keyName(MqttId)))
        write(*settings, MqttId, s.mqttId);
    store();
}

void SettingsStore::saveZones(const Settings &s, int light)
{
    DebugLine().lit(QStringLiteral(" save zone settings ")).debug();
    write(*settings, ViewZoneOnPreview, s.viewZoneOnPreview);
    write(*settings, ViewGridOnPreview, s.viewGridOnPreview);
    write(*settings, StepGrid, s.stepGrid);
    const bool inProfile = enterProfile(s);
    write(*settings, BlackBars, s.blackBars);
    leaveProfile(inProfile);
    if (const LightSettings *l = s.light(light))
        writeLightPart(*l, ZonePart);
    store();
}

void SettingsStore::saveLight(const Settings &s, int light)
{
    const LightSettings *l = s.light(light);
    if (!l)
        return;
    DebugLine().lit(QStringLiteral(" save light")).num(light).debug();
    writeLightPart(*l, AdvancedPart | ZonePart | GammaPart);
    store();
}

void SettingsStore::removeLight(int light)
{
    if (light < 2 || light > Settings::MaxLights)
        return;
    DebugLine().lit(QStringLiteral(" remove light")).num(light).debug();
    settings->remove(lightGroup(light));
    store();
}

bool SettingsStore::enterProfile(const Settings &s)
{
    const Profile *p = s.profiles.list.size() > s.profiles.current && s.profiles.current >= 0
        ? &s.profiles.list.at(s.profiles.current) : nullptr;
    if (!p || p->isDefault())
        return false;
    settings->beginGroup(profileGroup(p->group));
    return true;
}

void SettingsStore::leaveProfile(bool entered)
{
    if (entered)
        settings->endGroup();
}

void SettingsStore::saveProfiles(const Settings &s, const QString &chosen)
{
    DebugLine().lit(QStringLiteral(" save profiles")).debug();
    const QString current = Profiles::find(s, chosen) >= 0 ? chosen : Profiles::current(s);
    writeUnlessDefault(*settings, ProfileKey, current);
    // The groups of profiles removed; the groups that hold none stay.
    const QStringList groups = settings->childGroups();
    for (const QString &group : groups) {
        const int n = profileOfGroup(group);
        if (n <= 0 || s.profiles.groupsTaken.contains(n))
            continue;
        bool kept = false;
        for (const Profile &p : s.profiles.list)
            kept = kept || p.group == n;
        if (!kept)
            settings->remove(group);
    }
    for (int i = 0; i < s.profiles.list.size(); ++i) {
        const Profile &p = s.profiles.list.at(i);
        if (p.isDefault())
            continue;
        settings->beginGroup(profileGroup(p.group));
        write(*settings, Name, p.name);
        writeProfileValues(*settings, i == s.profiles.current ? Profiles::valuesOf(s) : p.values, s);
        settings->endGroup();
    }
    store();
}

void SettingsStore::saveProfileRules(const Settings &s)
{
    DebugLine().lit(QStringLiteral(" save profile rules")).debug();
    writeUnlessDefault(*settings, ProfileRulesKey, s.profileRules.format());
    store();
}
