#include "app/lightscontrol.h"

#include "app/busexport.h"
#include "common/debugline.h"
#include "engine/lightengine.h"
#include "settings/settingstable.h"
#include "views/window.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

const QString LightsControl::ServiceName = QStringLiteral("io.github.lumivex.Lumivex");
const QString LightsControl::ObjectPath = QStringLiteral("/io/github/lumivex/Lumivex");
// Has to equal the "D-Bus Interface" class info in the header: the object is exported under that
// one, while changed() names this one.
const QString LightsControl::InterfaceName = QStringLiteral("io.github.lumivex.Lumivex");

QString LightsControl::stateName(int trayIcon)
{
    switch (trayIcon) {
    case 2:
        return QStringLiteral("on");
    case 3:
        return QStringLiteral("error");
    default:
        // Takes in 1 and every number without a text of its own.
        return QStringLiteral("off");
    }
}

QString LightsControl::modeName(int modeIndex)
{
    switch (modeIndex) {
    case 0:
        return QStringLiteral("lumivex");
    case 1:
        return QStringLiteral("backlight");
    case 2:
        return QStringLiteral("mood-lamp");
    default:
        return QString();
    }
}

LightsControl::LightsControl(LightEngine *engine, QObject *parent)
    : QObject(parent)
    , engine(engine)
    , stateText(stateName(1))
    , modeText(modeName(0))
{
    BusLightsList::registerTypes();
    setTrayIcon(engine->lights().trayIcon);
    setModeIndex(engine->mode());
    connect(engine, &LightEngine::trayIconChanged, this, &LightsControl::setTrayIcon);
    connect(engine, &LightEngine::trayIconChanged, this, &LightsControl::updateLights);
    connect(engine, &LightEngine::lightsChanged, this, &LightsControl::updateLights);
    connect(engine, &LightEngine::modeChanged, this, &LightsControl::setModeIndex);
}

bool LightsControl::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (published || !bus.isConnected())
        return published;
    // Asks for the name without queueing: a second instance simply does not get it.
    if (!bus.registerService(ServiceName))
        return false;
    // Answered by the program itself, so that a wrong value is refused
    // instead of converted and a call never waits for the lights.
    auto *exported = new BusExport(
        this, InterfaceName,
        [this](const QString &property, const QVariant &value) { return profileRefusal(property, value, profiles()); },
        this);
    if (!bus.registerVirtualObject(ObjectPath, exported)) {
        delete exported;
        bus.unregisterService(ServiceName);
        return false;
    }
    published = true;
    return true;
}

QString LightsControl::refusal(const QString &property, const QVariant &value)
{
    const int at = LightsControl::staticMetaObject.indexOfProperty(property.toUtf8().constData());
    if (at < 0)
        return QStringLiteral("No property %1").arg(property);
    const QString why = BusExport::typeRefusal(property, LightsControl::staticMetaObject.property(at).metaType(), value);
    if (!why.isEmpty())
        return why;
    if (property == QLatin1String("Smoothing")) {
        const SettingsTable::Entry &e = SettingsTable::entry(SettingsTable::Smoothing);
        const int ms = value.toInt();
        if (ms < e.low || ms > e.high)
            return QStringLiteral("Smoothing takes %1 to %2 ms, not %3").arg(e.low).arg(e.high).arg(ms);
    }
    return QString();
}

QString LightsControl::profileRefusal(const QString &property, const QVariant &value, const QStringList &profiles)
{
    const QString why = refusal(property, value);
    if (!why.isEmpty())
        return why;
    if (property == QLatin1String("Profile") && !profiles.contains(value.toString()))
        return QStringLiteral("No profile is called \"%1\"; there are: %2")
            .arg(value.toString(), profiles.join(QStringLiteral(", ")));
    return QString();
}

QString LightsControl::profile() const
{
    return window ? window->currentProfile() : QStringLiteral("Default");
}

QStringList LightsControl::profiles() const
{
    return window ? window->profileNames() : QStringList{QStringLiteral("Default")};
}

void LightsControl::setProfile(const QString &name)
{
    if (window)
        window->chooseProfile(name);
}

void LightsControl::profilesChanged()
{
    if (profiles() != toldProfiles) {
        toldProfiles = profiles();
        changed(QStringLiteral("Profiles"), toldProfiles);
    }
    if (profile() != toldProfile) {
        toldProfile = profile();
        changed(QStringLiteral("Profile"), toldProfile);
    }
}

void LightsControl::Toggle()
{
    engine->switchLumivex();
}

void LightsControl::SwitchOn()
{
    engine->on_lumivex();
}

void LightsControl::SwitchOff()
{
    engine->off_lumivex();
}

void LightsControl::NextMode()
{
    engine->switchMode();
}

void LightsControl::Identify(int light, int index)
{
    if (!engine->identify(engine->lightAt(light), index))
        DebugLine().lit("Identify:").num(light).num(index).lit("nothing to show: no such light, or the lights are off").debug();
}

void LightsControl::TestPattern(int light, bool on)
{
    if (!engine->showTestPattern(engine->lightAt(light), on))
        DebugLine().lit("TestPattern:").num(light).boolean(on).lit("nothing to show: no such light, or the lights are off").debug();
}

void LightsControl::setTrayIcon(int trayIcon)
{
    const QString text = stateName(trayIcon);
    if (text == stateText)
        return;
    stateText = text;
    changed(QStringLiteral("State"), text);
}

void LightsControl::setModeIndex(int modeIndex)
{
    const QString text = modeName(modeIndex);
    if (text == modeText)
        return;
    modeText = text;
    changed(QStringLiteral("Mode"), text);
}

void LightsControl::attach(Window *w)
{
    window = w;
    toldSmoothing = smoothing();
    toldBlackBars = blackBars();
    window->onTuningChanged([this] { tuned(); });
    window->onLightsEdited([this] { updateLights(); });
    toldProfile = profile();
    toldProfiles = profiles();
    window->onProfilesChanged([this] { profilesChanged(); });
    updateLights();
}

void LightsControl::updateLights()
{
    // Each light's own state, as the engine keeps it.
    const BusLights list = BusLightsList::of(engine->lightStates());
    if (list == lightsNow)
        return;
    lightsNow = list;
    changed(QStringLiteral("Lights"), QVariant::fromValue(list));
}

int LightsControl::smoothing() const
{
    return window ? window->smoothing() : 0;
}

bool LightsControl::blackBars() const
{
    return window && window->blackBars();
}

void LightsControl::setSmoothing(int ms)
{
    // The bus refuses a value out of range (refusal()); any other caller is
    // kept inside it as the slider would.
    const SettingsTable::Entry &e = SettingsTable::entry(SettingsTable::Smoothing);
    if (window)
        window->setSmoothing(qBound(e.low, ms, e.high));
}

void LightsControl::setBlackBars(bool on)
{
    if (window)
        window->setBlackBars(on);
}

// A control or a script changed one of the two: announce what differs.
void LightsControl::tuned()
{
    if (smoothing() != toldSmoothing) {
        toldSmoothing = smoothing();
        changed(QStringLiteral("Smoothing"), toldSmoothing);
    }
    if (blackBars() != toldBlackBars) {
        toldBlackBars = blackBars();
        changed(QStringLiteral("BlackBars"), toldBlackBars);
    }
}

void LightsControl::changed(const QString &property, const QVariant &value)
{
    if (!published)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    QVariantMap values;
    values.insert(property, value);
    // The standard signal fixes this order: interface, changed properties with their values, names
    // of properties whose value is not sent. The last is empty because the value goes along.
    signal << InterfaceName << values << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
