/*
 * Folds the ActiveChanged signals of two interfaces into one flag and passes on only its changes.
 * The flag starts false; the bus is not asked for the present state.
 */
#include "session/lockwatcher.h"

LockWatcher::LockWatcher(const QDBusConnection &sessionBus, QObject *parent)
    : QObject(parent), bus(sessionBus)
{
    if (!bus.isConnected())
        return;
    // Any sender, any path: screen savers publish under several object paths
    // (/ScreenSaver, /org/freedesktop/ScreenSaver, /org/gnome/ScreenSaver).
    for (const QString &interface : {QStringLiteral("org.freedesktop.ScreenSaver"),
                                     QStringLiteral("org.gnome.ScreenSaver")}) {
        bus.connect(QString(), QString(), interface, QStringLiteral("ActiveChanged"), this,
                    SLOT(screenSaverChanged(bool)));
    }
}

void LockWatcher::screenSaverChanged(bool nowActive)
{
    if (nowActive == active)
        return;
    // Set before the signal goes out, so a slot calling isActive() reads the new state.
    active = nowActive;
    emit activeChanged(active);
}
