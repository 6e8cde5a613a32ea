/*
 * Turns logind's two announcements into sleeping() and woken(), and keeps a delay lock as an open
 * file descriptor. Taking the lock is asynchronous: setHolding() records the wish and sends the
 * call, and lockAnswered() stores the descriptor if the wish still stands.
 */
#include "session/sleepwatcher.h"

#include "common/debugline.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

const QString SleepWatcher::Service = QStringLiteral("org.freedesktop.login1");
const QString SleepWatcher::Path = QStringLiteral("/org/freedesktop/login1");
const QString SleepWatcher::Interface = QStringLiteral("org.freedesktop.login1.Manager");

SleepWatcher::SleepWatcher(const QDBusConnection &systemBus, QObject *parent)
    : QObject(parent), bus(systemBus)
{
    // Asked once, here: a logind that registers later goes unnoticed. The connection is tested
    // first because bus.interface() is null without one.
    available = bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(Service).value();
    if (!available) {
        DebugLine().lit(QStringLiteral("No logind on the system bus: sleep and shutdown are not watched")).debug();
        return;
    }
    bus.connect(Service, Path, Interface, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    bus.connect(Service, Path, Interface, QStringLiteral("PrepareForShutdown"), this,
                SLOT(prepareForShutdown(bool)));
}

void SleepWatcher::setHolding(bool hold)
{
    // Recorded before any return, as lockAnswered() reads it. On, off, on during one request sends
    // a single call, and its answer is kept.
    wanted = hold;
    if (!available)
        return;
    if (!hold) {
        // Closing our copy of the descriptor is what gives the lock back.
        lock = QDBusUnixFileDescriptor();
        return;
    }
    if (lock.isValid() || pending)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Lumivex")
         << QStringLiteral("Darkening the LED strip before the machine sleeps") << QStringLiteral("delay");
    pending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, &SleepWatcher::lockAnswered);
}

void SleepWatcher::lockAnswered(QDBusPendingCallWatcher *call)
{
    // Cleared on failure too, so the next setHolding(true) can ask again. The watcher is still
    // emitting finished, hence deleteLater() and not delete.
    pending = nullptr;
    call->deleteLater();
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
    if (reply.isError()) {
        DebugLine().lit(QStringLiteral("logind refused the sleep delay lock:")).str(reply.error().message()).debug();
        return;
    }
    // The lights went off while logind was answering: the lock is not wanted.
    if (wanted)
        lock = reply.value();
}

void SleepWatcher::prepareForSleep(bool start)
{
    if (start)
        emit sleeping();
    else
        emit woken();
}

void SleepWatcher::prepareForShutdown(bool start)
{
    // A cancelled shutdown (false) emits nothing, not even woken().
    if (start)
        emit sleeping();
}
