// The lamp's life outside the program: the machine sleeping, shutting down
// and waking (logind on the system bus) and the screen locked (the screen
// saver on the session bus), passed on to the light engine. While the lights
// are on a delay lock keeps logind waiting for the dark frame.
#ifndef LUMIVEX_LAMPLIFE_H
#define LUMIVEX_LAMPLIFE_H

#include <QDBusConnection>
#include <QObject>

class LightEngine;
class LockWatcher;
class SleepWatcher;

class LampLife : public QObject
{
    Q_OBJECT

public:
    LampLife(LightEngine *engine, const QDBusConnection &systemBus, const QDBusConnection &sessionBus,
             QObject *parent = nullptr);

private:
    LightEngine *engine;
    SleepWatcher *sleep;
    LockWatcher *lock;
};

#endif
