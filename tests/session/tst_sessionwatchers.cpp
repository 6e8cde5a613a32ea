// Sleep, shutdown and the screen lock, as logind and the screen savers tell
// them. logind cannot run on this machine and no screen saver runs here, so
// both are stand-ins of the test's own on a private dbus-daemon: a logind
// that hands out a pipe for every Inhibit() call (the lock is given back when
// every copy of the pipe's write end is closed) and emits the Prepare
// signals, and screen savers that emit ActiveChanged.
#include "session/lockwatcher.h"
#include "session/sleepwatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

class FakeLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    struct Call
    {
        QStringList args;
        int readEnd;
    };
    QVector<Call> calls;

    ~FakeLogind() override
    {
        for (const Call &c : calls)
            close(c.readEnd);
    }

    // Whether the lock of call `i` is still held by somebody.
    bool held(int i) const
    {
        pollfd p{calls[i].readEnd, POLLIN, 0};
        // The write end closed everywhere: the read end reports end of file.
        return poll(&p, 1, 0) == 0;
    }

public slots:
    Q_SCRIPTABLE QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why,
                                                 const QString &mode)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return QDBusUnixFileDescriptor();
        calls.append({{what, who, why, mode}, fds[0]});
        QDBusUnixFileDescriptor handed(fds[1]);  // a copy travels to the caller
        close(fds[1]);
        return handed;
    }
};

class TestSessionWatchers : public QObject
{
    Q_OBJECT

    QProcess daemon;
    QString address;
    int connections = 0;

    QDBusConnection connect()
    {
        return QDBusConnection::connectToBus(address, QStringLiteral("c%1").arg(++connections));
    }

    void emitSignal(QDBusConnection &from, const QString &path, const QString &interface, const QString &name,
                    bool value)
    {
        QDBusMessage s = QDBusMessage::createSignal(path, interface, name);
        s << value;
        QVERIFY(from.send(s));
    }

private slots:
    void initTestCase()
    {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        QVERIFY2(daemon.waitForStarted(), "dbus-daemon is needed");
        QTRY_VERIFY_WITH_TIMEOUT(daemon.canReadLine(), 10000);
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
    }

    void cleanupTestCase()
    {
        daemon.terminate();
        daemon.waitForFinished(5000);
    }

    void sleepAndWake()
    {
        QDBusConnection logindBus = connect();
        FakeLogind logind;
        QVERIFY(logindBus.registerObject(SleepWatcher::Path, &logind, QDBusConnection::ExportScriptableSlots));
        QVERIFY(logindBus.registerService(SleepWatcher::Service));

        SleepWatcher watcher(connect());
        QVERIFY(watcher.isAvailable());
        QSignalSpy sleeping(&watcher, &SleepWatcher::sleeping);
        QSignalSpy woken(&watcher, &SleepWatcher::woken);

        // The lights on: one delay lock for sleep, however often it is asked for.
        watcher.setHolding(true);
        watcher.setHolding(true);
        QTRY_VERIFY(watcher.isHolding());
        QCOMPARE(logind.calls.size(), 1);
        QCOMPARE(logind.calls[0].args.mid(0, 2), (QStringList{"sleep", "Lumivex"}));
        QCOMPARE(logind.calls[0].args[3], QStringLiteral("delay"));
        QVERIFY(logind.held(0));

        emitSignal(logindBus, SleepWatcher::Path, SleepWatcher::Interface, QStringLiteral("PrepareForSleep"), true);
        QTRY_COMPARE(sleeping.size(), 1);
        QVERIFY(logind.held(0));  // until the owner is done
        watcher.setHolding(false);
        QTRY_VERIFY(!logind.held(0));

        emitSignal(logindBus, SleepWatcher::Path, SleepWatcher::Interface, QStringLiteral("PrepareForSleep"), false);
        QTRY_COMPARE(woken.size(), 1);
        watcher.setHolding(true);
        QTRY_VERIFY(watcher.isHolding());
        QCOMPARE(logind.calls.size(), 2);

        // Shutting down darkens too; its end (false) is never sent by logind,
        // and would mean nothing.
        emitSignal(logindBus, SleepWatcher::Path, SleepWatcher::Interface, QStringLiteral("PrepareForShutdown"), true);
        QTRY_COMPARE(sleeping.size(), 2);
        emitSignal(logindBus, SleepWatcher::Path, SleepWatcher::Interface, QStringLiteral("PrepareForShutdown"), false);
        QTest::qWait(200);
        QCOMPARE(woken.size(), 1);

        // Signals from somebody who is not logind are not heard.
        QDBusConnection other = connect();
        emitSignal(other, SleepWatcher::Path, SleepWatcher::Interface, QStringLiteral("PrepareForSleep"), true);
        QTest::qWait(200);
        QCOMPARE(sleeping.size(), 2);

        logindBus.unregisterService(SleepWatcher::Service);
    }

    // The lights go off while logind is still answering: the lock that
    // arrives is given back at once.
    void lockNotWantedWhenItArrives()
    {
        QDBusConnection logindBus = connect();
        FakeLogind logind;
        QVERIFY(logindBus.registerObject(SleepWatcher::Path, &logind, QDBusConnection::ExportScriptableSlots));
        QVERIFY(logindBus.registerService(SleepWatcher::Service));
        SleepWatcher watcher(connect());
        watcher.setHolding(true);
        watcher.setHolding(false);
        QTRY_COMPARE(logind.calls.size(), 1);
        QTRY_VERIFY(!logind.held(0));
        QVERIFY(!watcher.isHolding());
        logindBus.unregisterService(SleepWatcher::Service);
    }

    void noLogind()
    {
        QTest::ignoreMessage(QtDebugMsg, "No logind on the system bus: sleep and shutdown are not watched ");
        SleepWatcher watcher(connect());
        QVERIFY(!watcher.isAvailable());
        watcher.setHolding(true);  // asks nobody, and does not fail
        QVERIFY(!watcher.isHolding());

        QTest::ignoreMessage(QtDebugMsg, "No logind on the system bus: sleep and shutdown are not watched ");
        SleepWatcher noBus(QDBusConnection(QStringLiteral("no such connection")));
        QVERIFY(!noBus.isAvailable());
    }

    void screenLocked_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::newRow("freedesktop") << "/org/freedesktop/ScreenSaver" << "org.freedesktop.ScreenSaver";
        QTest::newRow("freedesktop, short path") << "/ScreenSaver" << "org.freedesktop.ScreenSaver";
        QTest::newRow("GNOME") << "/org/gnome/ScreenSaver" << "org.gnome.ScreenSaver";
    }

    void screenLocked()
    {
        QFETCH(QString, path);
        QFETCH(QString, interface);
        QDBusConnection saverBus = connect();
        LockWatcher watcher(connect());
        QSignalSpy changed(&watcher, &LockWatcher::activeChanged);

        emitSignal(saverBus, path, interface, QStringLiteral("ActiveChanged"), true);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toBool(), true);
        QVERIFY(watcher.isActive());
        // GNOME may say it on both interfaces: heard once.
        emitSignal(saverBus, QStringLiteral("/org/freedesktop/ScreenSaver"),
                   QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), true);
        emitSignal(saverBus, path, interface, QStringLiteral("ActiveChanged"), false);
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(changed[1][0].toBool(), false);
        QVERIFY(!watcher.isActive());
    }
};

QTEST_GUILESS_MAIN(TestSessionWatchers)
#include "tst_sessionwatchers.moc"
