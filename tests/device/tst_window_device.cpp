// The device link inside the real window: the hardware panel, the reports that
// opening writes, the frames that reach a real pseudo-terminal, a device that
// goes away while the lights are on, and the port combo as ports come and go.
//
// Ports are pseudo-terminals of this test linked into /dev under names that
// carry the process id, so the window lists them as it would any port. The
// saved port names none of the machine's ports: nothing but the test's own
// terminals is ever opened.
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
#include "device/abstractserial.h"
#include "device/deviceframe.h"
#include "device/serialdeviceenumerator.h"
#include "testpty.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSerialPort>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QSettings>
#include <QtTest>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    bool lightsOn() const { return w.engine->state.lightsOn; }
    QAction *onAction() const { return w.tray->onAction; }
    QAction *offAction() const { return w.tray->offAction; }
    QString trayTip() const { return w.tray->trayIcon->toolTip(); }
    QComboBox *ports() const { return w.hardware->portComboBox; }
    QComboBox *baud() const { return w.hardware->baudRateComboBox; }
    QComboBox *dataBits() const { return w.hardware->dataBitsComboBox; }
    QComboBox *parity() const { return w.hardware->parityComboBox; }
    QComboBox *stopBits() const { return w.hardware->stopBitsComboBox; }
    QComboBox *flow() const { return w.hardware->flowControlComboBox; }
    QCheckBox *dtr() const { return w.hardware->dtrCheckBox; }
    QCheckBox *rts() const { return w.hardware->rtsCheckBox; }
    QGroupBox *hardware() const { return w.hardware->groupBox(); }
    QComboBox *modes() const { return w.mainPanel->modeComboBox; }
    QSpinBox *delay() const { return w.advanced->delaySpinBox; }
    QSpinBox *channels() const { return w.advanced->channelsSpinBox; }
    QTimer *runTimer() const { return w.engine->runTimer; }
    AbstractSerial *port() const { return static_cast<SerialOutput *>(w.engine->output())->port(); }

    void open() { w.engine->openOutput(); }
    void close() { w.engine->closeOutput(); }
    void on() { w.engine->on_lumivex(); }
    void off() { w.engine->off_lumivex(); }
    void save() { w.saveSettings(); }
    void send(const QByteArray &frame)
    {
        if (!static_cast<SerialOutput *>(w.engine->output())->write(frame))
            w.engine->applyLights(RunControl::portLost(w.engine->lights()));
    }
};

namespace {

QString uniqueName(const QString &suffix)
{
    return QStringLiteral("ttyLvxWin%1%2").arg(QCoreApplication::applicationPid()).arg(suffix);
}

QStringList items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Tests running side by side link pseudo-terminals of their own into /dev
// ("ttyLvx…") and take them away at any time; comparing lists that hold
// them would race with those tests. Our own links and the machine's ports stay.
QStringList withoutOtherTestsPorts(const QStringList &names)
{
    const QString mine = uniqueName(QString());
    QStringList out;
    for (const QString &name : names)
        if (!name.startsWith(QLatin1String("ttyLvx")) || name.startsWith(mine))
            out << name;
    return out;
}

// The lines from the first that starts with `first` on.
QStringList from(const QStringList &lines, const QString &first)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(first))
            return lines.mid(i);
    }
    return {};
}

QStringList report(const QString &heading, const QString &name, const QString &baud, const QString &dataBits,
                   const QString &parity, const QString &stopBits, const QString &flow)
{
    return {
        heading + QLatin1Char(' '),
        QStringLiteral("Device name            :  \"%1\" ").arg(name),
        QStringLiteral("Baud rate              :  \"%1\" ").arg(baud),
        QStringLiteral("Data bits              :  \"%1\" ").arg(dataBits),
        QStringLiteral("Parity                 :  \"%1\" ").arg(parity),
        QStringLiteral("Stop bits              :  \"%1\" ").arg(stopBits),
        QStringLiteral("Flow                   :  \"%1\" ").arg(flow),
        QStringLiteral("Char timeout, msec     :  0 "),
    };
}

} // namespace

class TestWindowDevice : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString startDir;
    Window *window = nullptr;
    TestPty pty;
    QString portName;

    // Waits until the window lists `name` and makes it the chosen port.
    bool choose(WindowProbe &p, const QString &name)
    {
        QDeadlineTimer listed(3000);
        while (p.ports()->findText(name) < 0 && !listed.hasExpired())
            QTest::qWait(20);
        if (p.ports()->findText(name) < 0)
            return false;
        p.ports()->setCurrentIndex(p.ports()->findText(name));
        return p.ports()->currentText() == name;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QFile f(QStringLiteral("settings.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A saved port that does not exist: the machine's own ports are never current.
        f.write("[General]\nComPort=ttyLumivexAbsent\nChannels=24\nWorkMode=1\nDelay=40\n");
        f.close();
        previousHandler = qInstallMessageHandler(collect);

        QVERIFY(pty.isValid());
        portName = uniqueName("main");
        QVERIFY(pty.link(portName));
        window = new Window;
        WindowProbe p(*window);
        QVERIFY(choose(p, portName));
    }

    void cleanupTestCase()
    {
        delete window;
        qInstallMessageHandler(previousHandler);
        QDir::setCurrent(startDir);
    }

    void init()
    {
        debugLines.clear();
        pty.resetLine();
    }

    void cleanup()
    {
        WindowProbe p(*window);
        p.close();
        p.off();
    }

    void hardwarePanel()
    {
        WindowProbe p(*window);
        QCOMPARE(p.hardware()->title(), QStringLiteral("Hardware settings"));
        QCOMPARE(items(p.baud()), QStringList({"300", "600", "1.200", "2.400", "4.800", "9.600", "19.200", "38.400",
                                               "57.600", "115.200", "230.400", "460.800", "921.600"}));
        QCOMPARE(items(p.dataBits()), QStringList({"7 bits", "8 bits"}));
        QCOMPARE(items(p.stopBits()), QStringList({"1 bit", "2 bits"}));
        QCOMPARE(items(p.parity()), QStringList({"None", "Odd", "Even", "Mark", "Space"}));
        QCOMPARE(items(p.flow()), QStringList({"None", "Hardware", "X-On/X-Off"}));
        QVERIFY(p.dtr()->text().isEmpty());
        QVERIFY(p.rts()->text().isEmpty());
        for (int i = 0; i < p.ports()->count(); ++i)
            QVERIFY(!p.ports()->itemIcon(i).isNull());

        auto *grid = qobject_cast<QGridLayout *>(p.hardware()->layout());
        QVERIFY(grid);
        // The last row is the note on a line too slow for the frames.
        QCOMPARE(grid->rowCount(), 6);
        QCOMPARE(grid->columnCount(), 4);
        const auto labelAt = [grid](int row, int column) {
            auto *label = qobject_cast<QLabel *>(grid->itemAtPosition(row, column)->widget());
            return label ? label->text() : QString();
        };
        QCOMPARE(labelAt(0, 0), QStringLiteral("Port:"));
        QCOMPARE(labelAt(1, 0), QStringLiteral("Baud Rate"));
        QCOMPARE(labelAt(2, 0), QStringLiteral("Data Bits"));
        QCOMPARE(labelAt(3, 0), QStringLiteral("Stop Bits"));
        QCOMPARE(labelAt(4, 0), QStringLiteral("Parity"));
        QCOMPARE(labelAt(1, 2), QStringLiteral("Flow Control"));
        QCOMPARE(labelAt(2, 2), QStringLiteral("RTS"));
        QCOMPARE(labelAt(3, 2), QStringLiteral("DTR"));
        QCOMPARE(grid->itemAtPosition(0, 3)->widget(), p.ports());  // the port combo spans three columns
        QCOMPARE(grid->itemAtPosition(1, 1)->widget(), p.baud());
        QCOMPARE(grid->itemAtPosition(2, 1)->widget(), p.dataBits());
        QCOMPARE(grid->itemAtPosition(3, 1)->widget(), p.stopBits());
        QCOMPARE(grid->itemAtPosition(4, 1)->widget(), p.parity());
        QCOMPARE(grid->itemAtPosition(1, 3)->widget(), p.flow());
        QCOMPARE(grid->itemAtPosition(2, 3)->widget(), p.rts());
        QCOMPARE(grid->itemAtPosition(3, 3)->widget(), p.dtr());
        QVERIFY(grid->itemAtPosition(1, 2)->alignment() & Qt::AlignRight);
    }

    // Opening writes the "Serial device" line, the default report, one line
    // per refused value, and the new report; DTR and RTS (which a
    // pseudo-terminal refuses) give no line. Then it waits a second.
    void reportsAfterOpening_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("flow");
        QTest::addColumn<bool>("lines");  // DTR and RTS ticked
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("now");  // baud, data bits, parity, stop bits, flow after setting

        QTest::newRow("everything accepted") << 9 << 1 << 0 << 0 << 0 << false << QStringList()
                                             << QStringList({"115200 baud", "8 bit", "None", "1", "Disable"});
        QTest::newRow("X-On/X-Off, odd, two stop bits")
            << 12 << 1 << 1 << 1 << 2 << false << QStringList()
            << QStringList({"921600 baud", "8 bit", "Odd", "2", "Xon/Xoff"});
        QTest::newRow("hardware flow, DTR and RTS refused silently")
            << 0 << 1 << 0 << 0 << 1 << true << QStringList()
            << QStringList({"300 baud", "8 bit", "None", "1", "Hardware"});
        QTest::newRow("7 bits and even parity refused")
            << 9 << 0 << 2 << 0 << 0 << false
            << QStringList({R"(Set data bits  DataBits( "7" )  error. )", R"(Set parity  Parity( "Even" )  error. )"})
            << QStringList({"115200 baud", "8 bit", "None", "1", "Disable"});
        // No current item: that parameter is not set and keeps the port's value.
        QTest::newRow("no baud rate chosen") << -1 << 1 << -1 << -1 << 0 << false << QStringList()
                                             << QStringList({"9600 baud", "8 bit", "None", "1", "Disable"});
        QTest::newRow("no flow chosen") << 9 << 1 << 0 << 0 << -1 << false
                                        << QStringList({R"(Set flow  ""  error. )"})
                                        << QStringList({"115200 baud", "8 bit", "None", "1", "Disable"});
    }

    void reportsAfterOpening()
    {
        QFETCH(int, baud);
        QFETCH(int, dataBits);
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        QFETCH(int, flow);
        QFETCH(bool, lines);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, now);

        WindowProbe p(*window);
        p.baud()->setCurrentIndex(baud);
        p.dataBits()->setCurrentIndex(dataBits);
        p.parity()->setCurrentIndex(parity);
        p.stopBits()->setCurrentIndex(stopBits);
        p.flow()->setCurrentIndex(flow);
        p.dtr()->setChecked(lines);
        p.rts()->setChecked(lines);

        QElapsedTimer waited;
        waited.start();
        p.open();
        QVERIFY(waited.elapsed() >= 990);
        QVERIFY(p.port()->isOpen());

        QStringList expected;
        expected << QStringLiteral("Serial device  \"%1\"  open in  OpenMode( \"WriteOnly\" ) ").arg(portName);
        // A freshly opened pseudo-terminal: 9600 baud, 8 data bits, no parity, one stop bit, no flow control.
        expected << report("= Default parameters =", portName, "9600 baud", "8 bit", "None", "1", "Disable");
        expected << errors;
        expected << report("= New parameters =", portName, now[0], now[1], now[2], now[3], now[4]);
        // Port dumps from other tests' links may come in between; the opening's own lines are in one piece.
        QCOMPARE(from(debugLines, "Serial device ").mid(0, expected.size()), expected);

        // Opening an open port does nothing at all.
        debugLines.clear();
        p.open();
        QVERIFY(from(debugLines, "Serial device ").isEmpty());
        p.close();
        QVERIFY(!p.port()->isOpen());
    }

    void openFails_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("tip");  // how the tooltip's second line starts
        QTest::newRow("no port chosen") << "none" << "No port is chosen";
        QTest::newRow("port gone before opening") << "absent" << "Port /dev/lumivex-absent does not exist (any more)";
        QTest::newRow("port held by another program") << "busy" << "Another program holds port ";
    }

    // A failed opening writes one line naming the port and shows the error
    // with the reason, and nothing else: the lights stay as the caller set them.
    void openFails()
    {
        QFETCH(QString, how);
        QFETCH(QString, tip);
        WindowProbe p(*window);
        QString expectedName;
        AbstractSerial other;
        if (how == "none") {
            p.ports()->setCurrentIndex(-1);
        } else if (how == "absent") {
            // A seam: an item that names no port, opened before any list can take it out.
            p.ports()->addItem(QStringLiteral("/dev/lumivex-absent"));
            p.ports()->setCurrentIndex(p.ports()->count() - 1);
            expectedName = QStringLiteral("/dev/lumivex-absent");
        } else {
            other.setDeviceName(portName);
            QVERIFY(other.open(QIODevice::WriteOnly));
            p.ports()->setCurrentIndex(p.ports()->findText(portName));
            expectedName = portName;
        }
        p.open();
        if (how == "absent")
            p.ports()->removeItem(p.ports()->count() - 1);
        QVERIFY(!p.port()->isOpen());
        QVERIFY2(p.trayTip().startsWith(QStringLiteral("Error\n") + tip), qPrintable(p.trayTip()));
        QStringList mine = from(debugLines, "Error opened serial device ");
        QVERIFY(!mine.isEmpty());
        QCOMPARE(mine.first(), QStringLiteral("Error opened serial device  \"%1\" ").arg(expectedName));
        QVERIFY(from(debugLines, "= Default parameters =").isEmpty());

        p.ports()->setCurrentIndex(p.ports()->findText(portName));
    }

    // sendFrame() hands the whole frame over, byte for byte.
    void framesThroughTheWindow_data()
    {
        QTest::addColumn<int>("channels");
        QTest::newRow("1") << 1;
        QTest::newRow("4") << 4;
        QTest::newRow("25") << 25;
        QTest::newRow("42") << 42;
    }

    void framesThroughTheWindow()
    {
        QFETCH(int, channels);
        WindowProbe p(*window);
        p.baud()->setCurrentIndex(9);
        p.dataBits()->setCurrentIndex(1);
        p.flow()->setCurrentIndex(0);
        p.open();
        QVERIFY(p.port()->isOpen());
        pty.drain();

        QByteArray frame;
        DeviceFrame::start(frame);
        for (int k = 0; k < DeviceFrame::tripletCount(channels); ++k)
            DeviceFrame::appendTriplet(frame, 255, k * 18, 255 - k);
        p.send(frame);
        QTRY_COMPARE(p.port()->bytesPending(), qint64(0));
        p.send(frame);
        QCOMPARE(pty.readBytes(2 * frame.size()), frame + frame);

        // A producer's own run: every frame 1 + 3N bytes, the start byte first.
        p.channels()->setValue(channels);
        p.modes()->setCurrentIndex(1);
        p.delay()->setValue(10);
        p.on();
        QTest::qWait(200);
        p.off();
        QTRY_VERIFY_WITH_TIMEOUT(!p.port()->isOpen(), 2000);
        const QByteArray run = pty.drain();
        const int length = DeviceFrame::frameLength(channels);
        QVERIFY(run.size() >= 3 * length);
        QCOMPARE(run.size() % length, 0);
        for (int at = 0; at < run.size(); at += length)
            QCOMPARE(run.at(at), DeviceFrame::StartByte);
    }

    // The far end goes while the lights are on: the port closes at once, the
    // lights stop in the error state, one line names the port, and nothing is
    // written or retried after that.
    void deviceGoneWhileLightsOn()
    {
        TestPty line;
        const QString name = uniqueName("gone");
        QVERIFY(line.link(name));
        WindowProbe p(*window);
        QVERIFY(choose(p, name));
        p.modes()->setCurrentIndex(1);
        p.channels()->setValue(24);
        p.delay()->setValue(40);
        p.on();
        QVERIFY(p.port()->isOpen());
        QVERIFY(!line.readBytes(3 * 25, 2000).isEmpty());
        auto *qtPort = p.port()->findChild<QSerialPort *>();
        QVERIFY(qtPort);
        QSignalSpy qtErrors(qtPort, &QSerialPort::errorOccurred);
        QSignalSpy written(qtPort, &QSerialPort::bytesWritten);

        debugLines.clear();
        line.pull();
        // Within one frame.
        QTRY_VERIFY_WITH_TIMEOUT(!p.lightsOn(), 500);
        QVERIFY(!p.port()->isOpen());
        // The terminal has gone with its far end; the link points nowhere.
        // The lights wait for the port (Reconnect is on by default), and say so first.
        QCOMPARE(p.trayTip(), QStringLiteral("Error\nThe lights come back when %1 returns.\n"
                                             "Port %1 does not exist (any more): plug the device in or "
                                             "choose another port.").arg(name));
        QVERIFY(p.onAction()->isEnabled());
        QVERIFY(!p.offAction()->isEnabled());
        const QStringList lost = debugLines.filter(QStringLiteral("lost, port closed"));
        QCOMPARE(lost.size(), 1);
        QVERIFY(lost.first().startsWith(QStringLiteral("Serial device  \"%1\" ").arg(name)));

        const int writesAtStop = int(written.count());
        QTest::qWait(300);
        QVERIFY(!p.runTimer()->isActive());
        QCOMPARE(int(written.count()), writesAtStop);
        QVERIFY2(qtErrors.count() < 10, qPrintable(QString::number(qtErrors.count())));
        QCOMPARE(debugLines.filter(QStringLiteral("lost, port closed")).size(), 1);

        // Switching on again with a working port brings the lights back.
        QVERIFY(choose(p, portName));
        pty.drain();
        p.on();
        QVERIFY(p.lightsOn());
        QCOMPARE(p.trayTip(), QStringLiteral("On"));
        QVERIFY(!pty.readBytes(25, 2000).isEmpty());
        p.off();
        QTRY_VERIFY_WITH_TIMEOUT(!p.port()->isOpen(), 2000);
    }

    // Each list is dumped; the combo offers exactly the ports present, keeps
    // the chosen one, has none current while it is away, and takes it back.
    void portComboFollowsTheLists()
    {
        WindowProbe p(*window);
        QVERIFY(choose(p, portName));
        p.open();  // our own open port is dumped as busy
        QVERIFY(p.port()->isOpen());

        TestPty extra;
        const QString extraName = uniqueName("extra");
        debugLines.clear();
        QVERIFY(extra.link(extraName));
        QTRY_VERIFY_WITH_TIMEOUT(p.ports()->findText(extraName) >= 0, 2000);
        QCOMPARE(p.ports()->currentText(), portName);
        QTRY_COMPARE_WITH_TIMEOUT(withoutOtherTestsPorts(items(p.ports())),
                                  withoutOtherTestsPorts(SerialDeviceEnumerator::devicesAvailable()), 5000);

        // The dump: the list, then an "info about" line and sixteen details per port.
        const QStringList dump = from(debugLines, "\n ===> All devices:  (");
        QVERIFY(!dump.isEmpty());
        QVERIFY(dump.first().contains(QStringLiteral("\"%1\"").arg(extraName)));
        const QStringList mine = from(dump, QStringLiteral("\n <<< info about:  \"%1\"  >>> ").arg(portName));
        QVERIFY(mine.size() >= 17);
        QCOMPARE(mine.at(1), QStringLiteral("-> description  :  \"\" "));
        QCOMPARE(mine.at(4), QStringLiteral("-> hardwareID   :  () "));
        QCOMPARE(mine.at(9), QStringLiteral("-> shortName    :  \"%1\" ").arg(portName));
        QCOMPARE(mine.at(11), QStringLiteral("-> systemPath   :  \"/dev/%1\" ").arg(portName));
        QCOMPARE(mine.at(15), QStringLiteral("-> is exists    :  true "));
        QCOMPARE(mine.at(16), QStringLiteral("-> is busy      :  true "));
        const QStringList theirs = from(dump, QStringLiteral("\n <<< info about:  \"%1\"  >>> ").arg(extraName));
        QVERIFY(theirs.size() >= 17);
        QCOMPARE(theirs.at(16), QStringLiteral("-> is busy      :  false "));
        p.close();

        // The chosen port vanishes: no current item, nothing else chosen instead.
        QVERIFY(choose(p, extraName));
        extra.unlink();
        QTRY_VERIFY_WITH_TIMEOUT(p.ports()->findText(extraName) < 0, 2000);
        QCOMPARE(p.ports()->currentIndex(), -1);
        QTRY_COMPARE_WITH_TIMEOUT(withoutOtherTestsPorts(items(p.ports())),
                                  withoutOtherTestsPorts(SerialDeviceEnumerator::devicesAvailable()), 5000);

        // Another port comes and goes meanwhile: still none current.
        TestPty passing;
        QVERIFY(passing.link(uniqueName("passing")));
        QTRY_VERIFY_WITH_TIMEOUT(p.ports()->findText(uniqueName("passing")) >= 0, 2000);
        QCOMPARE(p.ports()->currentIndex(), -1);

        // It comes back: current again.
        QVERIFY(extra.link(extraName));
        QTRY_VERIFY_WITH_TIMEOUT(p.ports()->currentText() == extraName, 2000);
        passing.unlink();
        QTRY_VERIFY_WITH_TIMEOUT(p.ports()->findText(uniqueName("passing")) < 0, 2000);
        QCOMPARE(p.ports()->currentText(), extraName);

        extra.unlink();
        QVERIFY(choose(p, portName));
    }

    // A saved port that is absent leaves no current item, and no list that
    // comes later makes another port current: the program never wanders onto
    // a port nobody chose (such as the machine's console).
    void absentSavedPortStaysUnchosen()
    {
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.ports()->currentIndex(), -1);
        // Saving meanwhile keeps the saved port's name.
        p.save();
        QCOMPARE(QSettings(QStringLiteral("settings.ini"), QSettings::IniFormat)
                     .value(QStringLiteral("ComPort")).toString(),
                 QStringLiteral("ttyLumivexAbsent"));
        TestPty later;
        QVERIFY(later.link(uniqueName("later")));
        QTRY_VERIFY_WITH_TIMEOUT(p.ports()->findText(uniqueName("later")) >= 0, 2000);
        QCOMPARE(p.ports()->currentIndex(), -1);
        later.unlink();
        QTRY_VERIFY_WITH_TIMEOUT(p.ports()->findText(uniqueName("later")) < 0, 2000);
        QCOMPARE(p.ports()->currentIndex(), -1);
    }

    // The saved port plugged in after the start becomes current.
    void savedPortPluggedInLater()
    {
        const QString name = uniqueName("saved");
        QSettings(QStringLiteral("settings.ini"), QSettings::IniFormat)
            .setValue(QStringLiteral("ComPort"), name);
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.ports()->currentIndex(), -1);
        TestPty saved;
        QVERIFY(saved.link(name));
        QTRY_COMPARE_WITH_TIMEOUT(p.ports()->currentText(), name, 2000);
        saved.unlink();
        QTRY_COMPARE_WITH_TIMEOUT(p.ports()->currentIndex(), -1, 2000);
        QSettings(QStringLiteral("settings.ini"), QSettings::IniFormat)
            .setValue(QStringLiteral("ComPort"), QStringLiteral("ttyLumivexAbsent"));
    }
};

QTEST_MAIN(TestWindowDevice)
#include "tst_window_device.moc"
