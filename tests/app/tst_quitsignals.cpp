// Ending from outside: SIGTERM, SIGINT and SIGHUP sent to a process of the
// test's own end its event loop with 0 and run what comes after it (where
// the program sends its dark frame); a second signal while that runs ends the
// process at once; a SIGHUP ignored from the start stays ignored; and the
// toolkit's quit request ends the loop although a shown window refuses to
// close (the program's window only hides while its tray icon is there).
#include "app/quitsignals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

// The process the tests signal: it says "ready" once its loop runs, and
// "ending", then "ended" after a four-second wait, on the way out, as the
// program waits for its dark frame to be written.
int child(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QuitSignals quitSignals(&app);
    QTimer::singleShot(0, &app, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
        std::puts("ending");
        std::fflush(stdout);
        QEventLoop wait;
        QTimer::singleShot(4000, &wait, &QEventLoop::quit);
        wait.exec();
        std::puts("ended");
        std::fflush(stdout);
    });
    return app.exec();
}

bool waitForLine(QProcess &p, const QByteArray &line)
{
    QByteArray seen;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        seen += p.readAllStandardOutput();
        if (seen.split('\n').contains(line))
            return true;
        if (!p.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    return false;
}

// A window that will not close. The program's window hides and refuses while
// the tray icon is there, and the toolkit then gives up quitting whenever
// another of its windows (the tray icon's own) is still shown after it.
class Refusing : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

class TestQuitSignals : public QObject
{
    Q_OBJECT

    void startChild(QProcess &p)
    {
        p.setProgram(QCoreApplication::applicationFilePath());
        p.setArguments({QStringLiteral("--child")});
        p.start();
        QVERIFY(p.waitForStarted());
        QVERIFY2(waitForLine(p, "ready"), "the child did not start its loop");
    }

private slots:
    void endsAsQuit_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("SIGTERM") << int(SIGTERM) << QStringLiteral("SIGTERM");
        QTest::newRow("SIGINT") << int(SIGINT) << QStringLiteral("SIGINT");
        QTest::newRow("SIGHUP") << int(SIGHUP) << QStringLiteral("SIGHUP");
    }
    void endsAsQuit()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QProcess p;
        startChild(p);
        ::kill(pid_t(p.processId()), number);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray("ending\nended\n"));
        const QString log = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(log.contains(QStringLiteral("Quit on signal ") + name), qPrintable(log));
    }

    void secondSignalEndsAtOnce_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("TERM, TERM") << int(SIGTERM) << int(SIGTERM);
        QTest::newRow("INT, INT (Ctrl+C twice)") << int(SIGINT) << int(SIGINT);
        QTest::newRow("HUP, TERM") << int(SIGHUP) << int(SIGTERM);
    }
    void secondSignalEndsAtOnce()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QProcess p;
        startChild(p);
        ::kill(pid_t(p.processId()), first);
        QVERIFY2(waitForLine(p, "ending"), "the first signal did not end the loop");
        ::kill(pid_t(p.processId()), second);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QVERIFY2(!p.readAllStandardOutput().contains("ended"), "the second signal waited for the end");
    }

    void hangupIgnoredFromTheStartStaysIgnored()
    {
        QProcess p;
        p.setChildProcessModifier([] { std::signal(SIGHUP, SIG_IGN); });
        startChild(p);
        ::kill(pid_t(p.processId()), SIGHUP);
        QVERIFY2(!p.waitForFinished(1000), "SIGHUP ended a process started with it ignored (nohup)");
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    // QCoreApplication::quit() is what "&Quit" calls; a session manager's
    // "die" reaches the toolkit as the Quit event sent to the application.
    void quitRequestEndsDespiteARefusingWindow_data()
    {
        QTest::addColumn<bool>("sessionDie");
        QTest::newRow("quit()") << false;
        QTest::newRow("session manager's die") << true;
    }
    void quitRequestEndsDespiteARefusingWindow()
    {
        QFETCH(bool, sessionDie);
        Refusing window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *quitSignals = new QuitSignals(qApp);
        bool aboutToQuit = false;
        QMetaObject::Connection seen =
            connect(qApp, &QCoreApplication::aboutToQuit, this, [&aboutToQuit] { aboutToQuit = true; });
        QTimer::singleShot(0, qApp, [sessionDie] {
            if (sessionDie) {
                QEvent die(QEvent::Quit);
                QCoreApplication::sendEvent(qApp, &die);
            } else {
                QCoreApplication::quit();
            }
        });
        // Without an end the loop would run on: this ends it with another code.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
        guard.start(10000);
        const int rc = QCoreApplication::exec();
        disconnect(seen);
        delete quitSignals;
        QCOMPARE(rc, 0);
        QVERIFY(aboutToQuit);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QApplication app(argc, argv);
    TestQuitSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitsignals.moc"
