// The machine going to sleep, shutting down and waking, as logind tells it on
// the system bus (org.freedesktop.login1.Manager: PrepareForSleep(b),
// PrepareForShutdown(b)).
//
// While the lights are on the program holds a "delay" inhibitor lock for
// sleep: logind then waits (a few seconds at most) until the lock is given
// back, which leaves time to send one dark frame and close the port. The
// owner calls setHolding(false) once that is done.
//
// Without logind on the bus nothing happens; one debug line says so.
#ifndef LUMIVEX_SLEEPWATCHER_H
#define LUMIVEX_SLEEPWATCHER_H

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

class QDBusPendingCallWatcher;

class SleepWatcher : public QObject
{
    Q_OBJECT

public:
    static const QString Service;
    static const QString Path;
    static const QString Interface;

    // Watches `bus`, normally the system bus.
    explicit SleepWatcher(const QDBusConnection &bus, QObject *parent = nullptr);

    bool isAvailable() const { return available; }

    // Takes the delay lock (asking logind, which answers later) or gives it
    // back. Asking again while a request is under way asks nothing more.
    void setHolding(bool hold);
    bool isHolding() const { return lock.isValid(); }
    bool wantsLock() const { return wanted; }

signals:
    // The machine is about to sleep or shut down: go dark now.
    void sleeping();
    // The machine woke from sleep.
    void woken();

private slots:
    void prepareForSleep(bool start);
    void prepareForShutdown(bool start);

private:
    void lockAnswered(QDBusPendingCallWatcher *call);

    QDBusConnection bus;
    bool available = false;
    bool wanted = false;
    QDBusPendingCallWatcher *pending = nullptr;
    QDBusUnixFileDescriptor lock;
};

#endif
