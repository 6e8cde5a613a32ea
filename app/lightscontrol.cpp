#include "app/lightscontrol.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

const QString LightsControl::ServiceName = QStringLiteral("io.github.lumivex.Lumivex");
const QString LightsControl::ObjectPath = QStringLiteral("/io/github/lumivex/Lumivex");
const QString LightsControl::InterfaceName = QStringLiteral("io.github.lumivex.Lumivex");

QString LightsControl::stateName(int trayIcon)
{
    switch (trayIcon) {
    case 2:
        return QStringLiteral("on");
    case 3:
        return QStringLiteral("error");
    default:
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

LightsControl::LightsControl(QObject *window)
    : QObject(window)
    , window(window)
    , stateText(stateName(1))
    , modeText(modeName(0))
{
}

bool LightsControl::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (published || !bus.isConnected())
        return published;
    // Asks for the name without queueing: a second instance simply does not get it.
    if (!bus.registerService(ServiceName))
        return false;
    if (!bus.registerObject(ObjectPath, this,
                            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllProperties)) {
        bus.unregisterService(ServiceName);
        return false;
    }
    published = true;
    return true;
}

void LightsControl::Toggle()
{
    QMetaObject::invokeMethod(window, "switchLumivex");
}

void LightsControl::SwitchOn()
{
    QMetaObject::invokeMethod(window, "on_lumivex");
}

void LightsControl::SwitchOff()
{
    QMetaObject::invokeMethod(window, "off_lumivex");
}

void LightsControl::NextMode()
{
    QMetaObject::invokeMethod(window, "switchMode");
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

void LightsControl::changed(const QString &property, const QString &value)
{
    if (!published)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    QVariantMap values;
    values.insert(property, value);
    signal << InterfaceName << values << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
