// The main window as a whole: its tabs and tray, and the refresh loop driven
// through its real slots against a real pseudo-terminal.
//
// The port combo normally lists only ports found in /dev; here the test puts
// the path of its own pseudo-terminal into the combo (a seam: the serial layer
// opens a full path just as well), so no /dev link is needed.
#include "views/window.h"
#include "settings/choices.h"
#include "engine/lightengine.h"
#include "outputs/serialoutput.h"
#include "views/advancedpanel.h"
#include "views/areapanel.h"
#include "views/colorspanel.h"
#include "views/hardwarepanel.h"
#include "views/mainpanel.h"
#include "views/mqttbox.h"
#include "views/tray.h"

#include "device/abstractserial.h"
#include "tests/device/testpty.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>


class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    bool lightsOn() const { return w.engine->state.lightsOn; }
    void setLightsOn(bool on) { w.engine->state.lightsOn = on; }
    QAction *onAction() const { return w.tray->onAction; }
    QAction *offAction() const { return w.tray->offAction; }
    QAction *settingsAction() const { return w.tray->settingsAction; }
    QAction *quitAction() const { return w.tray->quitAction; }
    QSystemTrayIcon *trayIcon() const { return w.tray->trayIcon; }
    QMenu *trayMenu() const { return w.tray->trayIconMenu; }
    QTabWidget *tabs() const { return w.tabWidget; }
    QComboBox *modes() const { return w.mainPanel->modeComboBox; }
    QComboBox *ports() const { return w.hardware->portComboBox; }
    QSpinBox *delay() const { return w.advanced->delaySpinBox; }
    QLabel *rate() const { return w.advanced->rateLabel; }
    QGroupBox *hardwareBox() const { return w.hardware->groupBox(); }
    QGroupBox *outputBox() const { return w.advanced->outputGroupBox(); }
    QGroupBox *advancedBox() const { return w.advanced->groupBox(); }
    QGroupBox *mqttBox() const { return w.mqtt->groupBox(); }
    QWidget *applyButton() const { return w.applyButton; }
    QLabel *applyMessage() const { return w.findChild<QLabel *>(QStringLiteral("applyMessageLabel")); }
    QComboBox *outputs() const { return w.advanced->outputComboBox; }
    QSpinBox *channels() const { return w.advanced->channelsSpinBox; }
    AreaPanel *area() const { return w.area; }
    AbstractSerial *port() const { return static_cast<SerialOutput *>(w.engine->output())->port(); }

    void on() { w.engine->on_lumivex(); }
    void off() { w.engine->off_lumivex(); }
    void activate(QSystemTrayIcon::ActivationReason r) { w.tray->iconActivated(r); }
    void setIcon(int i) { w.tray->setIcon(i); }
};

namespace {

// Lets the event loop run for `ms` milliseconds.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Backlight frames with the default colours and 24 channels: FF and eight triplets of 168.
int countFrames(const QByteArray &bytes)
{
    return int(bytes.count(char(0xFF)));
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString startDir;

    void writeSettings(const QStringList &lines)
    {
        QFile f(dir.filePath(QStringLiteral("settings.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\n");
        for (const QString &l : lines)
            f.write(l.toUtf8() + '\n');
    }

    // Switches the lights on in Backlight mode on the test's own pseudo-terminal.
    void switchOnBacklight(WindowProbe &p, TestPty &pty, int delay)
    {
        p.ports()->addItem(pty.path);
        p.ports()->setCurrentIndex(p.ports()->count() - 1);
        p.modes()->setCurrentIndex(1);
        p.delay()->setValue(delay);
        p.on();
        QVERIFY(p.port()->isOpen());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }

    void cleanupTestCase() { QDir::setCurrent(startDir); }

    void init()
    {
        // A port name that does not exist: nothing real is ever opened.
        writeSettings({QStringLiteral("ComPort=ttyLumivexAbsent"), QStringLiteral("Channels=24"),
                       QStringLiteral("WorkMode=1")});
    }

    void buildsTabsTrayAndTitle()
    {
        Window w;
        WindowProbe p(w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Lumivex"));
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(p.tabs()->count(), 3);
        QCOMPARE(p.tabs()->tabText(0), QStringLiteral("Main"));
        QCOMPARE(p.tabs()->tabText(1), QStringLiteral("Area"));
        QCOMPARE(p.tabs()->tabText(2), QStringLiteral("Advanced"));
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("versionLabel"))->text().endsWith(QStringLiteral(" v.1.1.2")));
        QCOMPARE(p.modes()->count(), 3);
        QCOMPARE(p.modes()->itemText(2), QStringLiteral("Mood lamp"));

        const QList<QAction *> menu = p.trayMenu()->actions();
        QCOMPARE(menu.size(), 7);
        QCOMPARE(menu[0]->text(), QStringLiteral("On lumivex"));
        QCOMPARE(menu[1]->text(), QStringLiteral("Off lumivex"));
        QVERIFY(menu[2]->isSeparator());
        QCOMPARE(menu[3]->text(), QStringLiteral("Profile"));
        QVERIFY(menu[3]->menu());
        QCOMPARE(menu[4]->text(), QStringLiteral("&Settings"));
        QVERIFY(menu[5]->isSeparator());
        QCOMPARE(menu[6]->text(), QStringLiteral("&Quit"));
        // A file without profiles: "Default" alone, checked.
        const QList<QAction *> profiles = menu[3]->menu()->actions();
        QCOMPARE(profiles.size(), 1);
        QCOMPARE(profiles[0]->text(), QStringLiteral("Default"));
        QVERIFY(profiles[0]->isChecked());
        QVERIFY(p.trayIcon()->isVisible());

        // Lights off at start: only "On lumivex" is offered.
        QVERIFY(!p.lightsOn());
        QVERIFY(p.onAction()->isEnabled());
        QVERIFY(!p.offAction()->isEnabled());
        QVERIFY(p.settingsAction()->isEnabled());
        QVERIFY(p.quitAction()->isEnabled());
        QCOMPARE(p.trayIcon()->toolTip(), QStringLiteral("Off"));
    }

    // The MQTT connection's line: in the box and as the tooltip's last line;
    // gone again with MQTT off.
    void mqttStatusInTooltipAndBox()
    {
        Window w;
        WindowProbe p(w);
        const QString line = QStringLiteral("MQTT: not connected to broker.lan:1883: not authorised");
        w.showMqttStatus(line);
        QCOMPARE(p.trayIcon()->toolTip(), QStringLiteral("Off\n") + line);
        QCOMPARE(w.mqttBox()->statusLabel->text(), line);
        w.showMqttStatus(QString());
        QCOMPARE(p.trayIcon()->toolTip(), QStringLiteral("Off"));
        QCOMPARE(w.mqttBox()->statusLabel->text(), QStringLiteral("MQTT: off"));
    }

    void slotTableInItsOrder()
    {
        // The hot keys and the bus reach the lights through these slots of
        // the light engine, the hot keys by their signatures; the window
        // keeps one slot of its own, the profile hot key's.
        QCOMPARE(Window::staticMetaObject.methodCount() - Window::staticMetaObject.methodOffset(), 1);
        QCOMPARE(QByteArray(Window::staticMetaObject.method(Window::staticMetaObject.methodOffset()).methodSignature()),
                 QByteArray("nextProfile()"));
        const QMetaObject &mo = LightEngine::staticMetaObject;
        QCOMPARE(QByteArray(mo.className()), QByteArray("LightEngine"));
        QStringList declared;
        for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
            if (mo.method(i).methodType() == QMetaMethod::Slot)
                declared << QString::fromLatin1(mo.method(i).methodSignature());
        }
        const QStringList expected = {
            "on_lumivex()", "off_lumivex()", "switchLumivex()", "switchMode()", "setMode(int)",
            "shootScreen()", "backLight()", "moodLamp()", "zoneRecalc()",
        };
        QCOMPARE(declared, expected);
    }

    void iconStates_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("off") << 1 << "Off" << true;
        QTest::newRow("on") << 2 << "On" << true;
        QTest::newRow("error") << 3 << "Error" << true;
        QTest::newRow("unknown clears") << 7 << "" << false;
    }

    void iconStates()
    {
        QFETCH(int, index);
        QFETCH(QString, tip);
        QFETCH(bool, hasIcon);
        Window w;
        WindowProbe p(w);
        p.setIcon(index);
        QCOMPARE(p.trayIcon()->toolTip(), tip);
        QCOMPARE(!p.trayIcon()->icon().isNull(), hasIcon);
    }

    void closeHidesWhileTrayIsShown()
    {
        Window w;
        w.setVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.close();
        QVERIFY(w.isHidden());
    }

    void switchingOnWithNoDeviceEndsInError()
    {
        Window w;
        WindowProbe p(w);
        p.on(); // the port "ttyLumivexAbsent" cannot be opened
        QVERIFY(!p.port()->isOpen());
        QVERIFY(!p.lightsOn());
        // The stored port is named, with what to do about it.
        QCOMPARE(p.trayIcon()->toolTip(), QStringLiteral("Error\nPort ttyLumivexAbsent does not exist (any more): "
                                                         "plug the device in or choose another port."));
        QVERIFY(p.onAction()->isEnabled());
        QVERIFY(!p.offAction()->isEnabled());
        // Nothing was sent: no rate.
        QCOMPARE(p.rate()->text(), QString());
    }

    void framesFlowAndOneMoreAfterOff_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark when off") << true;
        QTest::newRow("as the controller last was") << false;
    }

    void framesFlowAndOneMoreAfterOff()
    {
        QFETCH(bool, dark);
        writeSettings({QStringLiteral("ComPort=ttyLumivexAbsent"), QStringLiteral("Channels=24"),
                       QStringLiteral("WorkMode=1"),
                       QStringLiteral("DarkWhenOff=") + (dark ? "true" : "false")});
        TestPty pty;
        QVERIFY(pty.isValid());
        Window w;
        WindowProbe p(w);
        switchOnBacklight(p, pty, 40);
        QCOMPARE(p.trayIcon()->toolTip(), QStringLiteral("On"));
        QVERIFY(!p.onAction()->isEnabled());
        QVERIFY(p.offAction()->isEnabled());

        runFor(500);
        // Frames are handed to the port and go out from the event loop: none
        // may be on its way when the count is taken.
        QTRY_COMPARE(p.port()->bytesPending(), qint64(0));
        const QByteArray running = pty.drain();
        QVERIFY2(countFrames(running) >= 5, qPrintable(QString::number(countFrames(running))));
        QCOMPARE(running.size() % 25, 0);
        const QByteArray backlight = QByteArray(1, char(0xFF)) + QByteArray(24, char(168));
        QCOMPARE(running.left(25), backlight);

        // Off: the pending run still sends exactly one frame; with DarkWhenOff
        // one black frame of the same length follows, then the port closes.
        p.off();
        QCOMPARE(p.trayIcon()->toolTip(), QStringLiteral("Off"));
        QTRY_VERIFY_WITH_TIMEOUT(!p.port()->isOpen(), 2000);
        runFor(300);
        const QByteArray after = pty.drain();
        const QByteArray black = QByteArray(1, char(0xFF)) + QByteArray(24, char(0));
        QCOMPARE(after, dark ? backlight + black : backlight);
    }

    void oneChainUnderQuickOffOn()
    {
        TestPty pty;
        Window w;
        WindowProbe p(w);
        switchOnBacklight(p, pty, 100);
        runFor(300);
        pty.drain();

        // Off and on again before the pending run fires: the port is still
        // open, the new run starts at once, and the old pending run must not
        // start a second chain beside it.
        p.off();
        p.on();
        runFor(2000);
        const int frames = countFrames(pty.drain());
        // One chain at 100 ms gives about 20 frames in 2 s; two chains about 40.
        QVERIFY2(frames >= 12 && frames <= 26, qPrintable(QString::number(frames)));
    }

    void oneChainWhenAPendingRunFiresDuringTheOpenWait()
    {
        TestPty pty;
        Window w;
        WindowProbe p(w);
        switchOnBacklight(p, pty, 100);
        runFor(150);

        // The port goes away between runs while a run is pending (as when the
        // device vanishes), then the user switches on again: the pending run
        // fires inside the one-second wait of opening.
        p.port()->close();
        p.setLightsOn(false);
        p.on();
        QVERIFY(p.port()->isOpen());
        pty.drain();
        runFor(2000);
        const int frames = countFrames(pty.drain());
        QVERIFY2(frames >= 12 && frames <= 26, qPrintable(QString::number(frames)));
    }

    void doubleClickToggles()
    {
        TestPty pty;
        Window w;
        WindowProbe p(w);
        p.ports()->addItem(pty.path);
        p.ports()->setCurrentIndex(p.ports()->count() - 1);
        p.activate(QSystemTrayIcon::Trigger);
        QVERIFY(!p.lightsOn());
        p.activate(QSystemTrayIcon::DoubleClick);
        QVERIFY(p.lightsOn());
        p.activate(QSystemTrayIcon::Context);
        QVERIFY(p.lightsOn());
        p.activate(QSystemTrayIcon::DoubleClick);
        QVERIFY(!p.lightsOn());
        QTRY_VERIFY_WITH_TIMEOUT(!p.port()->isOpen(), 2000);
    }

    void modeChangeTakesEffectAfterThePendingRun()
    {
        TestPty pty;
        Window w;
        WindowProbe p(w);
        switchOnBacklight(p, pty, 200);
        runFor(50);
        pty.drain();
        // Switch to the mood lamp: the pending run is still a backlight run.
        p.modes()->setCurrentIndex(2);
        QByteArray pending;
        QTRY_VERIFY_WITH_TIMEOUT((pending += pty.drain()).size() >= 25, 1000);
        QCOMPARE(pending.left(25), QByteArray(1, char(0xFF)) + QByteArray(24, char(168)));
        runFor(450);
        const QByteArray later = pty.drain();
        QVERIFY(!later.isEmpty());
        // Mood-lamp frames start from black and creep: never the backlight grey.
        QVERIFY(!later.contains(QByteArray(3, char(168))));
    }

    // The Advanced tab: the output beside the serial line, then the other
    // settings beside the MQTT box, and "Apply", with the strip's box at the
    // right of them all; the window, with its tallest tab, fits the screen.
    void advancedTabAndWindowFit()
    {
        Window w;
        WindowProbe p(w);
        QWidget *page = p.tabs()->widget(2);
        auto *columns = qobject_cast<QHBoxLayout *>(page->layout());
        QVERIFY(columns);
        QCOMPARE(columns->itemAt(1)->widget(), page->findChild<QWidget *>(QStringLiteral("stripGroupBox")));
        QVERIFY(columns->itemAt(1)->widget());
        auto *column = qobject_cast<QVBoxLayout *>(columns->itemAt(0)->layout());
        QVERIFY(column);
        auto *link = qobject_cast<QHBoxLayout *>(column->itemAt(0)->layout());
        QVERIFY(link);
        QCOMPARE(link->itemAt(0)->widget(), static_cast<QWidget *>(p.hardwareBox()));
        QCOMPARE(link->itemAt(1)->widget(), static_cast<QWidget *>(p.outputBox()));
        auto *tune = qobject_cast<QHBoxLayout *>(column->itemAt(1)->layout());
        QVERIFY(tune);
        QCOMPARE(tune->itemAt(0)->widget(), static_cast<QWidget *>(p.advancedBox()));
        QCOMPARE(tune->itemAt(1)->widget(), static_cast<QWidget *>(p.mqttBox()));
        QCOMPARE(column->itemAt(2)->widget(), p.applyButton());

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect screen = w.screen()->availableGeometry();
        const QSize least = w.minimumSizeHint();
        QVERIFY2(least.width() <= screen.width() && least.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    }

    // The network outputs show fields of their own: the window grows as far
    // as they need, and returns to its size when they go again, whether it
    // had the size it opened with or one the user gave it.
    void sizeReturnsWhenOutputFieldsGo_data()
    {
        QTest::addColumn<int>("grownBy");  // what the user added to the opening size
        QTest::newRow("as it opened") << 0;
        QTest::newRow("made larger by the user") << 60;
    }

    void sizeReturnsWhenOutputFieldsGo()
    {
        QFETCH(int, grownBy);
        Window w;
        WindowProbe p(w);
        p.tabs()->setCurrentIndex(2);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (grownBy > 0) {
            const QSize larger = w.size() + QSize(grownBy, grownBy);
            w.resize(larger);
            QTRY_COMPARE(w.size(), larger);
        }
        QTest::qWait(100);
        const QSize start = w.size();
        const QList<int> turns = {Choices::OutputWled, Choices::OutputSerial, Choices::OutputE131,
                                  Choices::OutputAdalight, Choices::OutputDdp, Choices::OutputWled,
                                  Choices::OutputSerial};
        for (int output : turns) {
            p.outputs()->setCurrentIndex(output);
            QTest::qWait(50);
            // Never smaller than the fields need.
            const QSize least = w.minimumSizeHint();
            QVERIFY2(w.width() >= least.width() && w.height() >= least.height(),
                     qPrintable(QStringLiteral("output %1: %2 x %3 for %4 x %5").arg(output).arg(w.width())
                                    .arg(w.height()).arg(least.width()).arg(least.height())));
        }
        QTRY_COMPARE(w.size(), start);
    }

    // "Apply" says that it applied, and the message goes with the next change.
    void applySaysItApplied()
    {
        Window w;
        WindowProbe p(w);
        p.tabs()->setCurrentIndex(2);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QLabel *message = p.applyMessage();
        QVERIFY(message);
        QVERIFY(message->text().isEmpty());
        const QRect applyAt = p.applyButton()->geometry();
        QTest::mouseClick(p.applyButton(), Qt::LeftButton);
        QCOMPARE(message->text(), QStringLiteral("Applied."));
        QVERIFY(message->isVisible());
        QVERIFY(QFile::exists(QStringLiteral("settings.ini")));
        // Its place was kept: the button did not move.
        QCOMPARE(p.applyButton()->geometry(), applyAt);
        p.delay()->setValue(p.delay()->value() + 1);
        QVERIFY(message->text().isEmpty());
    }

    // Along the edges the channel count means nothing: its field stands
    // disabled, from the file and after the Area tab's "Apply".
    void channelsDisabledAlongTheEdges()
    {
        writeSettings({QStringLiteral("ComPort=ttyLumivexAbsent"), QStringLiteral("Channels=24"),
                       QStringLiteral("LedLayout=edges"), QStringLiteral("LedsTop=10")});
        {
            Window w;
            WindowProbe p(w);
            QVERIFY(!p.channels()->isEnabled());
            QVERIFY(!p.channels()->toolTip().isEmpty());
            p.area()->zoneLayoutRadioButton->click();
            // Not before the layout is applied.
            QVERIFY(!p.channels()->isEnabled());
            QTest::mouseClick(p.area()->zoneApplyButton, Qt::LeftButton);
            QVERIFY(p.channels()->isEnabled());
            QVERIFY(p.channels()->toolTip().isEmpty());
            p.area()->edgeLayoutRadioButton->click();
            QTest::mouseClick(p.area()->zoneApplyButton, Qt::LeftButton);
            QVERIFY(!p.channels()->isEnabled());
        }
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
