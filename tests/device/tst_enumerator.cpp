// The port lister against the real /dev: links to pseudo-terminals that appear
// and vanish, the lists it delivers, and what it says about a port, busy or
// not, without opening it.
//
// The links carry this process's id so that tests running side by side never
// meet; every link made here is removed again.
#include "device/abstractserial.h"
#include "device/portchoice.h"
#include "device/serialdeviceenumerator.h"
#include "testpty.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

namespace {
QString uniqueName(const QString &suffix)
{
    return QStringLiteral("ttyLvxEnum%1%2").arg(QCoreApplication::applicationPid()).arg(suffix);
}

QStringList lastList(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QStringList() : spy.last().at(0).toStringList();
}

bool isSorted(const QStringList &list)
{
    QStringList sorted = list;
    sorted.sort();
    return sorted == list;
}

// A lock file as another terminal program leaves it; removed on destruction.
class LockFile
{
public:
    LockFile(const QString &device, qint64 pid)
        : path(QStringLiteral("/run/lock/") + SerialDeviceEnumerator::lockFileName(device))
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QByteArray::number(pid) + "\nminicom\nlocalhost\n");
    }
    ~LockFile() { QFile::remove(path); }
    QString path;
};
} // namespace

class TestEnumerator : public QObject
{
    Q_OBJECT

private slots:
    void linksAppearAndVanish()
    {
        SerialDeviceEnumerator lister;
        QSignalSpy spy(&lister, &SerialDeviceEnumerator::hasChanged);
        lister.setEnabled(true);
        // Enabling delivers at once when there is a port at all.
        const QStringList atStart = SerialDeviceEnumerator::devicesAvailable();
        QCOMPARE(spy.count(), atStart.isEmpty() ? 0 : 1);
        QVERIFY(isSorted(atStart));

        TestPty ptyA, ptyB;
        const QString a = uniqueName("a"), b = uniqueName("b");
        // b first: the list is sorted whatever the order of appearance.
        QVERIFY(ptyB.link(b));
        QVERIFY(ptyA.link(a));
        QTRY_VERIFY_WITH_TIMEOUT(lastList(spy).contains(a) && lastList(spy).contains(b), 2000);
        QVERIFY(isSorted(lastList(spy)));
        QVERIFY(lastList(spy).indexOf(a) < lastList(spy).indexOf(b));

        // Links that do not lead straight to a live pseudo-terminal are no ports.
        const QString toNull = QStringLiteral("/dev/") + uniqueName("null");
        const QString chained = QStringLiteral("/dev/") + uniqueName("chain");
        const QString dangling = QStringLiteral("/dev/") + uniqueName("dangling");
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), toNull));
        QVERIFY(QFile::link(ptyA.linkPath, chained));
        QVERIFY(QFile::link(QStringLiteral("/dev/pts/999999"), dangling));
        const QStringList now = SerialDeviceEnumerator::devicesAvailable();
        QFile::remove(toNull);
        QFile::remove(chained);
        QFile::remove(dangling);
        QVERIFY(now.contains(a));
        QVERIFY(!now.contains(QFileInfo(toNull).fileName()));
        QVERIFY(!now.contains(QFileInfo(chained).fileName()));
        QVERIFY(!now.contains(QFileInfo(dangling).fileName()));

        // The link goes: delivered without it.
        ptyA.unlink();
        QTRY_VERIFY_WITH_TIMEOUT(!lastList(spy).contains(a), 10000);
        QVERIFY(lastList(spy).contains(b));

        // The terminal behind a link closes and leaves the link pointing nowhere.
        // (Unless the system hands its number to another program's terminal at
        // once, as tests running side by side do: the link then leads to a live
        // terminal again, and it is one until that one closes.)
        ptyB.pull();
        QVERIFY(QFileInfo(ptyB.linkPath).isSymLink());
        QTRY_VERIFY_WITH_TIMEOUT(!lastList(spy).contains(b) || QFileInfo::exists(ptyB.path), 10000);
    }

    // Other programs' links come and go in /dev all the time on a busy
    // machine (here every 20 ms, links to /dev/null, which are no ports): a
    // port that appears meanwhile is still delivered soon, not only once
    // /dev falls quiet.
    void deliveredWhileDevKeepsChanging()
    {
        SerialDeviceEnumerator lister;
        QSignalSpy spy(&lister, &SerialDeviceEnumerator::hasChanged);
        lister.setEnabled(true);
        const QString churn = QStringLiteral("/dev/") + uniqueName("churn");
        int touches = 0;
        constexpr int ChurnTouches = 250;  // five seconds of it
        QTimer churning;
        churning.setInterval(20);
        connect(&churning, &QTimer::timeout, this, [&] {
            if (++touches >= ChurnTouches) {
                churning.stop();
                QFile::remove(churn);
                return;
            }
            if (touches % 2)
                QFile::link(QStringLiteral("/dev/null"), churn);
            else
                QFile::remove(churn);
        });
        churning.start();
        QTest::qWait(200);

        TestPty pty;
        const QString name = uniqueName("amid");
        QVERIFY(pty.link(name));
        QTRY_VERIFY_WITH_TIMEOUT(lastList(spy).contains(name) || !churning.isActive(), 8000);
        const bool duringChurn = churning.isActive();
        churning.stop();
        QFile::remove(churn);
        QVERIFY2(duringChurn, "the port was delivered only once /dev fell quiet");
        QVERIFY(lastList(spy).contains(name));
    }

    void noDeliveryWithoutChange()
    {
        SerialDeviceEnumerator lister;
        QSignalSpy spy(&lister, &SerialDeviceEnumerator::hasChanged);
        lister.setEnabled(true);
        const int atStart = int(spy.count());
        lister.setEnabled(true);  // already on: nothing new
        QCOMPARE(int(spy.count()), atStart);
        // Other tests may add or remove links meanwhile; every delivery must
        // then differ from the one before it.
        QTest::qWait(2 * SerialDeviceEnumerator::RereadIntervalMs + 200);
        for (int i = 1; i < spy.count(); ++i)
            QVERIFY(spy.at(i).at(0).toStringList() != spy.at(i - 1).at(0).toStringList());
    }

    void detailsOfALink()
    {
        TestPty pty;
        const QString name = uniqueName("d");
        QVERIFY(pty.link(name));
        SerialDeviceEnumerator lister;
        lister.setDeviceName(name);
        QCOMPARE(lister.name(), name);
        QCOMPARE(lister.shortName(), name);
        QCOMPARE(lister.systemPath(), QStringLiteral("/dev/") + name);
        QCOMPARE(lister.locationInfo(), pty.path);
        QCOMPARE(lister.description(), QString());
        QCOMPARE(lister.hardwareID(), QStringList());
        QVERIFY(lister.isExists());
        QVERIFY(!lister.isBusy());

        pty.unlink();
        QVERIFY(!lister.isExists());
    }

    void detailsOfAnAbsentName()
    {
        SerialDeviceEnumerator lister;
        lister.setDeviceName(uniqueName("absent"));
        QCOMPARE(lister.name(), uniqueName("absent"));
        QCOMPARE(lister.systemPath(), QString());
        QCOMPARE(lister.driver(), QString());
        QVERIFY(!lister.isExists());
        QVERIFY(!lister.isBusy());
    }

    // Only looked at, never opened: it may be the machine's console.
    void detailsOfAListedSerialPort()
    {
        const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
        if (ports.isEmpty())
            QSKIP("the system lists no serial port");
        const QSerialPortInfo &info = ports.first();
        SerialDeviceEnumerator lister;
        lister.setDeviceName(info.portName());
        QCOMPARE(lister.name(), info.portName());
        QCOMPARE(lister.shortName(), info.portName());
        QCOMPARE(lister.systemPath(), info.systemLocation());
        QCOMPARE(lister.description(), info.description());
        QCOMPARE(lister.subSystem(), QStringLiteral("tty"));
        QVERIFY(lister.isExists());
    }

    // Busy is read from lock files: our own open port, another program's port,
    // a port reached through its pseudo-terminal's own path, and stale locks.
    void busy()
    {
        TestPty pty;
        const QString name = uniqueName("busy");
        QVERIFY(pty.link(name));
        SerialDeviceEnumerator lister;
        lister.setDeviceName(name);
        QVERIFY(!lister.isBusy());

        {
            AbstractSerial port;
            port.setDeviceName(name);
            QVERIFY(port.open(QIODevice::WriteOnly));
            QVERIFY(lister.isBusy());
            port.close();
            QVERIFY(!lister.isBusy());
        }
        {
            // Another program opened the terminal behind the link directly.
            AbstractSerial port;
            port.setDeviceName(pty.path);
            QVERIFY(port.open(QIODevice::WriteOnly));
            QVERIFY(lister.isBusy());
        }
        QVERIFY(!lister.isBusy());
        {
            // A running process (init) holds a UUCP-style lock.
            LockFile lock(QStringLiteral("/dev/") + name, 1);
            QVERIFY(lister.isBusy());
        }
        {
            // The process that left the lock has ended: the port is free.
            LockFile lock(QStringLiteral("/dev/") + name, 0x7ffffff0);
            QVERIFY(!lister.isBusy());
        }
    }

    void lockFileContents_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("held");
        QTest::newRow("Qt's form, running") << QByteArray("1\nlumivex\nhost\n") << true;
        QTest::newRow("UUCP form, running") << QByteArray("         1\n") << true;
        QTest::newRow("ended process") << QByteArray("2147483632\n") << false;
        QTest::newRow("pid too large") << QByteArray("99999999999\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("garbage") << QByteArray("lock\n") << false;
        QTest::newRow("negative") << QByteArray("-1\n") << false;
    }

    void lockFileContents()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, held);
        QTemporaryFile f;
        QVERIFY(f.open());
        f.write(contents);
        f.flush();
        QCOMPARE(SerialDeviceEnumerator::lockIsHeld(f.fileName()), held);
    }

    // The port a first start offers, from the sorted list of ports: a USB
    // serial adapter before the other ports, otherwise the first port; never
    // one the console is written to.
    void firstStartPort_data()
    {
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QStringList>("console");
        QTest::addColumn<QString>("chosen");
        const QStringList noConsole;
        const QStringList serialConsole{"tty0", "console", "ttyS0"};
        QTest::newRow("nothing listed") << QStringList() << serialConsole << QString();
        QTest::newRow("built-in ports, no console among them")
            << QStringList{"ttyS0", "ttyS1"} << noConsole << "ttyS0";
        QTest::newRow("built-in ports, the first is the console")
            << QStringList{"ttyS0", "ttyS1"} << serialConsole << "ttyS1";
        QTest::newRow("the console alone") << QStringList{"ttyS0"} << serialConsole << QString();
        QTest::newRow("the console's aliases alone")
            << QStringList{"console", "tty0"} << QStringList{"tty0", "console"} << QString();
        QTest::newRow("two consoles listed, a third port")
            << QStringList{"ttyS0", "ttyS1", "ttyS2"} << QStringList{"tty0", "console", "ttyS0", "ttyS1"}
            << "ttyS2";
        QTest::newRow("USB adapter and built-in ports")
            << QStringList{"ttyS0", "ttyS1", "ttyUSB0"} << serialConsole << "ttyUSB0";
        QTest::newRow("ACM adapter and built-in port")
            << QStringList{"ttyACM0", "ttyS0"} << serialConsole << "ttyACM0";
        QTest::newRow("USB adapter only") << QStringList{"ttyUSB3"} << serialConsole << "ttyUSB3";
        QTest::newRow("two adapters: the first listed")
            << QStringList{"ttyACM1", "ttyS0", "ttyUSB0"} << serialConsole << "ttyACM1";
        QTest::newRow("an adapter that is the console is passed over")
            << QStringList{"ttyS0", "ttyUSB0", "ttyUSB1"} << QStringList{"tty0", "console", "ttyUSB0"}
            << "ttyUSB1";
        QTest::newRow("the console adapter, then a built-in port")
            << QStringList{"ttyS0", "ttyUSB0"} << QStringList{"tty0", "console", "ttyUSB0"} << "ttyS0";
        QTest::newRow("link before the console, no adapter")
            << QStringList{"ttyLvx0", "ttyS0"} << serialConsole << "ttyLvx0";
        QTest::newRow("the console before a link, no adapter")
            << QStringList{"ttyLvx0", "ttyS0"} << QStringList{"tty0", "console", "ttyLvx0"} << "ttyS0";
        QTest::newRow("link and built-in port after an adapter")
            << QStringList{"ttyLvx0", "ttyS0", "ttyUSB0"} << serialConsole << "ttyUSB0";
        QTest::newRow("names that only look like adapters")
            << QStringList{"ttyLvx0", "ttyUSB", "ttyUSBx1", "xttyUSB0"} << serialConsole << "ttyLvx0";
    }

    void firstStartPort()
    {
        QFETCH(QStringList, ports);
        QFETCH(QStringList, console);
        QFETCH(QString, chosen);
        QCOMPARE(PortChoice::firstStart(ports, console), chosen);
    }

    // While nobody has chosen a port, the port offered follows the lists as
    // they come: it stays while listed, gives way when it goes (another
    // program's link, gone again), and gives way to an adapter only when no
    // adapter is offered.
    void offerFollowsTheLists_data()
    {
        QTest::addColumn<QList<QStringList>>("lists");
        QTest::addColumn<QStringList>("offers");  // after each list
        using L = QList<QStringList>;
        QTest::newRow("another program's link listed first, then gone")
            << L{{"ttyLvxGone", "ttyS0", "ttyV0"}, {"ttyS0", "ttyV0"}} << QStringList{"ttyLvxGone", "ttyV0"};
        QTest::newRow("a port listed before the offer comes")
            << L{{"ttyS0", "ttyV0"}, {"ttyAB0", "ttyS0", "ttyV0"}} << QStringList{"ttyV0", "ttyV0"};
        QTest::newRow("an adapter comes")
            << L{{"ttyS0", "ttyV0"}, {"ttyS0", "ttyUSB0", "ttyV0"}} << QStringList{"ttyV0", "ttyUSB0"};
        QTest::newRow("another adapter comes before the one offered")
            << L{{"ttyUSB1"}, {"ttyACM0", "ttyUSB1"}} << QStringList{"ttyUSB1", "ttyUSB1"};
        QTest::newRow("the console alone, then a link")
            << L{{"ttyS0"}, {"ttyS0", "ttyV0"}} << QStringList{"", "ttyV0"};
        QTest::newRow("the offer goes, nothing else, and comes back")
            << L{{"ttyS0", "ttyV0"}, {"ttyS0"}, {"ttyS0", "ttyV0"}} << QStringList{"ttyV0", "", "ttyV0"};
        QTest::newRow("links come and go around the offer")
            << L{{"ttyLvx1", "ttyS0", "ttyV0"}, {"ttyLvx1", "ttyLvx2", "ttyS0", "ttyV0"}, {"ttyLvx2", "ttyS0", "ttyV0"},
                 {"ttyS0", "ttyV0"}}
            << QStringList{"ttyLvx1", "ttyLvx1", "ttyLvx2", "ttyV0"};
        QTest::newRow("nothing listed") << L{{}} << QStringList{""};
    }

    void offerFollowsTheLists()
    {
        QFETCH(QList<QStringList>, lists);
        QFETCH(QStringList, offers);
        const QStringList console{"tty0", "console", "ttyS0"};
        QString offered;
        QStringList got;
        for (const QStringList &list : lists)
            got << (offered = PortChoice::follow(offered, list, console));
        QCOMPARE(got, offers);
    }

    // What the console file holds becomes the names a first start passes
    // over, next to the two names that always mean the console. The file is
    // a stand-in for the kernel's, in the same format: names separated by
    // blanks, ended by a newline.
    void consoleNamesFromFile_data()
    {
        QTest::addColumn<QByteArray>("contents");  // null: no file at all
        QTest::addColumn<QStringList>("names");
        const QStringList aliases{"tty0", "console"};
        QTest::newRow("serial console") << QByteArray("ttyS0\n") << aliases + QStringList{"ttyS0"};
        QTest::newRow("virtual terminal and serial")
            << QByteArray("tty0 ttyS0\n") << aliases + QStringList{"ttyS0"};
        QTest::newRow("two serial consoles, odd blanks")
            << QByteArray("  ttyS0\tttyUSB0  \n\n") << aliases + QStringList{"ttyS0", "ttyUSB0"};
        QTest::newRow("empty file") << QByteArray("") << aliases;
        QTest::newRow("no file") << QByteArray() << aliases;
    }

    void consoleNamesFromFile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("active"));
        if (!contents.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        QCOMPARE(PortChoice::consoleNames(path), names);
    }

    // The machine's own console file: whatever it names is never offered.
    // Where it is missing (not Linux) only the two aliases are passed over.
    void realConsoleIsNeverOffered()
    {
        const QStringList console = PortChoice::consoleNames();
        QVERIFY(console.contains(QStringLiteral("tty0")));
        QVERIFY(console.contains(QStringLiteral("console")));
        QFile active(QString::fromLatin1(PortChoice::ConsoleActiveFile));
        if (!active.open(QIODevice::ReadOnly))
            QSKIP("this system has no console file");
        const QStringList named = QString::fromLocal8Bit(active.readAll()).split(
            QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString &name : named) {
            QVERIFY2(console.contains(name), qPrintable(name));
            QCOMPARE(PortChoice::firstStart({name}, console), QString());
            QCOMPARE(PortChoice::firstStart({name, QStringLiteral("ttyLvxOther")}, console),
                     QStringLiteral("ttyLvxOther"));
        }
    }
};

QTEST_GUILESS_MAIN(TestEnumerator)
#include "tst_enumerator.moc"
