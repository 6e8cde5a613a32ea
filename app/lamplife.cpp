#include "app/lamplife.h"

#include "engine/lightengine.h"
#include "session/lockwatcher.h"
#include "session/sleepwatcher.h"

LampLife::LampLife(LightEngine *engine, const QDBusConnection &systemBus, const QDBusConnection &sessionBus,
                   QObject *parent)
    : QObject(parent)
    , engine(engine)
    , sleep(new SleepWatcher(systemBus, this))
    , lock(new LockWatcher(sessionBus, this))
{
    // The lock is held exactly while the lights are on; the menu's two
    // actions follow every switch, whatever made it. "Off lumivex" is
    // offered exactly while they are on; the engine's own flag changes only
    // after the menu has been told.
    connect(engine, &LightEngine::actionsChanged, this, [this](bool, bool offEnabled) {
        sleep->setHolding(offEnabled);
    });
    sleep->setHolding(engine->lightsOn());

    connect(sleep, &SleepWatcher::sleeping, this, [this] {
        this->engine->sleepNow();
        // Dark and closed: logind may go on.
        sleep->setHolding(false);
    });
    connect(sleep, &SleepWatcher::woken, this, [this] {
        this->engine->wake();
        sleep->setHolding(this->engine->lightsOn());
    });
    connect(lock, &LockWatcher::activeChanged, engine, &LightEngine::setScreenLocked);
}
