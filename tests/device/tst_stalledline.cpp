// A device that stops taking bytes while the lights are on (a controller that
// hangs, hardware flow control held): the window keeps answering at once, the
// frames come again when the line moves within five seconds, and after five
// seconds without progress the lights stop in the error state.
//
// The line is a pseudo-terminal whose buffer the test fills up; key presses go
// through an X server of the test's own.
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
#include "../ownxserver.h"
#include "device/abstractserial.h"
#include "device/deviceframe.h"
#include "testpty.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    bool lightsOn() const { return w.engine->state.lightsOn; }
    QString trayTip() const { return w.tray->trayIcon->toolTip(); }
    QAction *onAction() const { return w.tray->onAction; }
    QComboBox *modes() const { return w.mainPanel->modeComboBox; }
    AbstractSerial *port() const { return static_cast<SerialOutput *>(w.engine->output())->port(); }
    QTimer *runTimer() const { return w.engine->runTimer; }
};

namespace {

// The longest time the event loop went without running a 50 ms timer.
class Heartbeat : public QObject
{
public:
    Heartbeat()
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, this, [this] {
            longest = qMax(longest, clock.restart());
        });
        clock.start();
        timer.start();
    }
    qint64 longest = 0;

private:
    QTimer timer;
    QElapsedTimer clock;
};

} // namespace

class TestStalledLine : public QObject
{
    Q_OBJECT

private:
    QString xdotool;

    // The mode hot key, pressed as a user would; true once the combo shows
    // the next mode within `ms`.
    bool modeKeyAnswers(WindowProbe &p, int ms)
    {
        const int before = p.modes()->currentIndex();
        QProcess::startDetached(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+shift+alt+F12")});
        QElapsedTimer clock;
        clock.start();
        while (p.modes()->currentIndex() == before && clock.elapsed() < ms)
            QTest::qWait(10);
        return p.modes()->currentIndex() != before;
    }

private slots:
    void initTestCase()
    {
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            QSKIP("xdotool is not installed");
        previousHandler = qInstallMessageHandler(collect);
    }

    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void stalledLine()
    {
        QTemporaryDir dir;
        const QString startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        TestPty pty;
        const QString name = QStringLiteral("ttyLvxStall%1").arg(QCoreApplication::applicationPid());
        QVERIFY(pty.link(name));
        QFile f(QStringLiteral("settings.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\nChannels=3\nDelay=40\nWorkMode=1\nStartMode=3\nonLumivex=true\n"
                "HotkeyMode=Ctrl+Shift+Alt+F12\nReconnect=false\nComPort=" + name.toUtf8() + "\n");
        f.close();

        Window w;
        WindowProbe p(w);
        QVERIFY(p.lightsOn());
        QVERIFY(!pty.readBytes(4 * 10, 3000).isEmpty());

        // The reader stops for three seconds: the window answers throughout.
        Heartbeat beat;
        QVERIFY(pty.fill() > 0);
        QElapsedTimer stalled;
        stalled.start();
        while (stalled.elapsed() < 3000) {
            QVERIFY2(modeKeyAnswers(p, 1000), "the mode hot key was not answered within a second");
            QTest::qWait(300);
        }
        QVERIFY(p.lightsOn());
        QVERIFY(p.port()->isOpen());

        // It reads again: the junk, whole frames after it, and frames go on.
        QByteArray after;
        QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired() && after.count('x') == 0)
            after += pty.readBytes(1, 100);
        after += pty.readBytes(1 << 20, 1000);
        const QByteArray frames = after.mid(after.lastIndexOf('x') + 1);
        QVERIFY(frames.size() >= 4);
        QCOMPARE(frames.at(0), DeviceFrame::StartByte);
        QCOMPARE(frames.size() % 4, 0);
        QVERIFY(!pty.readBytes(40, 2000).isEmpty());
        QVERIFY(p.lightsOn());
        QCOMPARE(debugLines.filter(QStringLiteral("lost, port closed")).size(), 0);

        // It stops for good: after five seconds the lights stop with the error.
        // (The port is still listed: with Reconnect the lights would try it again.)
        debugLines.clear();
        QVERIFY(pty.fill() > 0);
        stalled.restart();
        QTRY_VERIFY_WITH_TIMEOUT(!p.lightsOn(), 9000);
        QVERIFY2(stalled.elapsed() >= AbstractSerial::StallTimeoutMs - 200, qPrintable(QString::number(stalled.elapsed())));
        QVERIFY(!p.port()->isOpen());
        // The tooltip's first line names the state, the next one why.
        QVERIFY2(p.trayTip().startsWith(QStringLiteral("Error\n")), qPrintable(p.trayTip()));
        QVERIFY(p.onAction()->isEnabled());
        const QStringList lost = debugLines.filter(QStringLiteral("lost, port closed"));
        QCOMPARE(lost.size(), 1);
        QVERIFY2(lost.first().startsWith(QStringLiteral("Serial device  \"%1\" ").arg(name)), qPrintable(lost.first()));
        QTest::qWait(300);
        QVERIFY(!p.runTimer()->isActive());
        QVERIFY2(modeKeyAnswers(p, 1000), "the mode hot key was not answered within a second");
        QVERIFY2(beat.longest < 1000, qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(beat.longest)));
        QDir::setCurrent(startDir);
    }
};

int main(int argc, char **argv)
{
    return OwnXServer::run<TestStalledLine>(argc, argv);
}

#include "tst_stalledline.moc"
