// Switching the lights fast and choosing a mode, through real key presses on
// an X server of the test's own, with a pseudo-terminal as the port: the
// second after an opening never runs inside another, the lights end as the
// last switch left them, one chain of runs feeds the line, a held hot key
// switches once, and a mode chosen while the lights are on without a chain
// starts one.
#include "views/window.h"
#include "engine/lightengine.h"
#include "outputs/serialoutput.h"
#include "views/advancedpanel.h"
#include "views/areapanel.h"
#include "views/colorspanel.h"
#include "views/hardwarepanel.h"
#include "views/mainpanel.h"
#include "views/tray.h"

#include "../debuglines.h"
#include "../device/testpty.h"
#include "../ownxserver.h"
#include "device/abstractserial.h"
#include "device/deviceframe.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    bool lightsOn() const { return w.engine->state.lightsOn; }
    bool settling() const { return w.engine->settling; }
    int deepestSettle() const { return w.engine->deepestSettle; }
    int openings() const { return w.engine->openings; }
    QComboBox *modes() const { return w.mainPanel->modeComboBox; }
    QTimer *runTimer() const { return w.engine->runTimer; }
    AbstractSerial *port() const { return static_cast<SerialOutput *>(w.engine->output())->port(); }
};

namespace {

// Whole frames of `length` bytes in `bytes`, each led by the start byte.
int wholeFrames(const QByteArray &bytes, int length)
{
    if (bytes.size() % length != 0)
        return -1;
    for (int at = 0; at < bytes.size(); at += length) {
        if (bytes.at(at) != DeviceFrame::StartByte)
            return -1;
    }
    return int(bytes.size() / length);
}

} // namespace

class TestSwitching : public QObject
{
    Q_OBJECT

private:
    QString startDir;
    QString xdotool;

    // Keys through the X server, as a user types them; the event loop runs
    // meanwhile, so the window sees every press as it comes.
    bool press(const QStringList &args, int timeoutMs = 120000)
    {
        QProcess p;
        p.start(xdotool, args);
        if (!p.waitForStarted())
            return false;
        QDeadlineTimer deadline(timeoutMs);
        while (p.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(10);
        return p.state() == QProcess::NotRunning && p.exitCode() == 0;
    }

    void writeSettings(const QString &portName, const QByteArray &more)
    {
        QFile f(QStringLiteral("settings.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\nChannels=3\nDelay=40\nHotkey=Ctrl+Shift+Alt+F11\nHotkeyMode=Ctrl+Shift+Alt+F12\nComPort=");
        f.write(portName.toUtf8());
        f.write("\n" + more);
    }

private slots:
    void initTestCase()
    {
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            QSKIP("xdotool is not installed");
        startDir = QDir::currentPath();
        previousHandler = qInstallMessageHandler(collect);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(previousHandler);
        QDir::setCurrent(startDir);
    }

    void init() { debugLines.clear(); }

    // 301 presses of the on/off hot key while the port opens, again and
    // again: one wait at a time, one opening per wait, and afterwards the
    // lights on (the last switch) with one chain feeding the line.
    void quickSwitchesNeverNest()
    {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        TestPty pty;
        const QString name = QStringLiteral("ttyLvxSw%1").arg(QCoreApplication::applicationPid());
        QVERIFY(pty.link(name));
        writeSettings(name, "WorkMode=1\n");
        Window w;
        WindowProbe p(w);

        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("4")};
        for (int i = 0; i < 301; ++i)
            keys << QStringLiteral("ctrl+shift+alt+F11");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(press(keys));
        const qint64 typing = clock.elapsed();
        QTRY_VERIFY_WITH_TIMEOUT(!p.settling(), 3000);

        QVERIFY(p.lightsOn());
        QVERIFY(p.port()->isOpen());
        QCOMPARE(p.deepestSettle(), 1);
        // Each opening waits its second, and no opening happens inside a wait.
        QVERIFY2(p.openings() >= 1 && p.openings() <= typing / 1000 + 2,
                 qPrintable(QStringLiteral("%1 openings in %2 ms").arg(p.openings()).arg(typing)));
        QCOMPARE(int(debugLines.filter(QStringLiteral(" open in ")).size()), p.openings());

        // One chain: a run every 40 ms plus its time, about 25 frames a second
        // (two chains would give twice as many).
        pty.drain();
        QTest::qWait(3000);
        const QByteArray bytes = pty.drain();
        const int frames = wholeFrames(bytes, 4);
        QVERIFY2(frames >= 20 && frames <= 95, qPrintable(QString::number(frames)));

        // And once more: off, and the port is released after the last run.
        QVERIFY(press({QStringLiteral("key"), QStringLiteral("ctrl+shift+alt+F11")}));
        QTRY_VERIFY(!p.lightsOn());
        QTRY_VERIFY(!p.port()->isOpen());
    }

    // Switches during the wait are held back, and the last one wins: on, off
    // and on again within the second ends on, with the port opened once.
    void lastSwitchDuringTheWaitWins_data()
    {
        QTest::addColumn<int>("presses");  // after the one that switches on
        QTest::addColumn<bool>("endsOn");
        QTest::newRow("off, on") << 2 << true;
        QTest::newRow("off") << 1 << false;
        QTest::newRow("off, on, off") << 3 << false;
    }

    void lastSwitchDuringTheWaitWins()
    {
        QFETCH(int, presses);
        QFETCH(bool, endsOn);
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        TestPty pty;
        const QString name = QStringLiteral("ttyLvxSwW%1").arg(QCoreApplication::applicationPid());
        QVERIFY(pty.link(name));
        writeSettings(name, "WorkMode=1\n");
        Window w;
        WindowProbe p(w);

        // The first press switches on; the others come 100 ms apart, within
        // the second that follows the opening.
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")};
        for (int i = 0; i <= presses; ++i)
            keys << QStringLiteral("ctrl+shift+alt+F11");
        QVERIFY(press(keys));
        QTRY_VERIFY_WITH_TIMEOUT(!p.settling(), 3000);
        QTest::qWait(300);
        QCOMPARE(p.lightsOn(), endsOn);
        QCOMPARE(p.openings(), 1);
        QCOMPARE(p.deepestSettle(), 1);
        if (!endsOn)
            QTRY_VERIFY(!p.port()->isOpen());
    }

    // Held down for two seconds with the server repeating the key: one switch.
    void heldHotKeySwitchesOnce()
    {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        // The port names nothing: switching on fails at once, no wait.
        writeSettings(QStringLiteral("ttyLumivexAbsent"), "WorkMode=1\n");
        Window w;
        WindowProbe p(w);
        QCOMPARE(QProcess::execute(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("on")}), 0);
        QVERIFY(press({QStringLiteral("keydown"), QStringLiteral("ctrl+shift+alt+F11")}));
        QTest::qWait(2000);
        QVERIFY(press({QStringLiteral("keyup"), QStringLiteral("ctrl+shift+alt+F11")}));
        QTest::qWait(300);
        // Switched on once; the failed opening then stops the lights, so any
        // repeat would have switched them on again and opened once more.
        QCOMPARE(debugLines.filter(QStringLiteral("Error opened serial device ")).size(), 1);
    }

    // The mode combo has no mode (WorkMode out of range) and the lights come
    // on at start: one frame, no chain. The mode hot key then starts the
    // chain, at the normal rate, and a second press does not add another.
    void modeChosenStartsTheChain()
    {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        TestPty pty;
        const QString name = QStringLiteral("ttyLvxSwM%1").arg(QCoreApplication::applicationPid());
        QVERIFY(pty.link(name));
        writeSettings(name, "WorkMode=7\nStartMode=3\nonLumivex=true\n");
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.modes()->currentIndex(), -1);
        QVERIFY(p.lightsOn());
        QTest::qWait(500);
        QVERIFY(!p.runTimer()->isActive());
        pty.drain();
        QTest::qWait(500);
        QVERIFY(pty.drain().isEmpty());

        QVERIFY(press({QStringLiteral("key"), QStringLiteral("ctrl+shift+alt+F12")}));
        QTRY_COMPARE(p.modes()->currentIndex(), 0);
        QVERIFY(press({QStringLiteral("key"), QStringLiteral("ctrl+shift+alt+F12")}));
        QTRY_COMPARE(p.modes()->currentIndex(), 1);
        pty.drain();
        QTest::qWait(3000);
        const int frames = wholeFrames(pty.drain(), 4);
        QVERIFY2(frames >= 20 && frames <= 95, qPrintable(QString::number(frames)));
    }
};

int main(int argc, char **argv)
{
    return OwnXServer::run<TestSwitching>(argc, argv);
}

#include "tst_switching.moc"
