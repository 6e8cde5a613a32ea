// The screen locked or the screen saver running, as the desktop tells it on
// the session bus: ActiveChanged(b) of org.freedesktop.ScreenSaver (KDE,
// Xfce, LXQt and others) or of org.gnome.ScreenSaver (GNOME). A desktop that
// sends both is heard once.
#ifndef LUMIVEX_LOCKWATCHER_H
#define LUMIVEX_LOCKWATCHER_H

#include <QDBusConnection>
#include <QObject>

class LockWatcher : public QObject
{
    Q_OBJECT

public:
    // Watches `bus`, normally the session bus.
    explicit LockWatcher(const QDBusConnection &bus, QObject *parent = nullptr);

    bool isActive() const { return active; }

signals:
    void activeChanged(bool active);

private slots:
    void screenSaverChanged(bool nowActive);

private:
    QDBusConnection bus;
    bool active = false;
};

#endif
