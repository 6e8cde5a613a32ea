/*
 * Works out from the platform's name and a question on the session bus which kind of tray holds
 * the icon, and which clicks toggle the lights there. detect() gathers the facts, kindFor()
 * applies the rule to them without asking anything itself, and togglesLights() takes the resulting
 * kind.
 */
#include "views/trayhost.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>

namespace TrayHost {

namespace {
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
}

Kind kindFor(const QString &platformName, bool statusNotifierHostRegistered)
{
    if (platformName.startsWith(QLatin1String("wayland")) || statusNotifierHostRegistered)
        return Kind::StatusNotifier;
    return Kind::XEmbed;
}

bool statusNotifierHostRegistered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Looking for the watcher first means that no property call goes to a name nobody holds.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(WatcherService))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(WatcherService, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    // Blocks for at most 2000 ms. A timeout comes back as an error message, which the next check
    // counts as no host.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Get answers with the property wrapped in a D-Bus variant, hence the two steps down to the
    // boolean.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

Kind detect()
{
    const QString platform = QGuiApplication::platformName();
    // Settled before the bus is asked, which spares a Wayland session the wait; kindFor() would
    // give the same answer.
    if (platform.startsWith(QLatin1String("wayland")))
        return Kind::StatusNotifier;
    return kindFor(platform, statusNotifierHostRegistered());
}

bool togglesLights(Kind kind, QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick)
        return true;
    return kind == Kind::StatusNotifier && reason == QSystemTrayIcon::Trigger;
}

} // namespace TrayHost
