// The port layer against real pseudo-terminals: what a frame looks like when it
// arrives, which values a pseudo-terminal takes, how opening fails, and what
// happens when the far end goes away under an open port.
#include "device/abstractserial.h"
#include "device/deviceframe.h"
#include "testpty.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(QList<QList<int>>)

class TestSerialPort : public QObject
{
    Q_OBJECT

private slots:
    // Frames of every length the panel allows arrive byte for byte; a colour
    // component of 255 goes as the byte 0xFF with nothing added.
    void framesArriveByteExact_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("length");
        QTest::newRow("1 channel") << 1 << 4;
        QTest::newRow("4 channels") << 4 << 7;
        QTest::newRow("25 channels") << 25 << 28;
        QTest::newRow("42 channels") << 42 << 43;
    }

    void framesArriveByteExact()
    {
        QFETCH(int, channels);
        QFETCH(int, length);
        TestPty pty;
        QVERIFY(pty.isValid());
        AbstractSerial port;
        port.setDeviceName(pty.path);
        QVERIFY(port.open(QIODevice::WriteOnly));

        QByteArray frame;
        QByteArray expected(1, char(0xFF));
        DeviceFrame::start(frame);
        for (int k = 0; k < DeviceFrame::tripletCount(channels); ++k) {
            // Every value a component can take somewhere, 255 and 0 among them.
            const int r = 255 - k, g = (k * 37) % 256, b = k % 2 ? 255 : 0;
            DeviceFrame::appendTriplet(frame, r, g, b);
            expected += char(r);
            expected += char(g);
            expected += char(b);
        }
        QCOMPARE(frame.size(), length);
        QCOMPARE(frame, expected);

        for (int i = 0; i < 3; ++i) {
            QCOMPARE(port.write(frame), qint64(length));
            QTRY_COMPARE(port.bytesPending(), qint64(0));
        }
        QCOMPARE(pty.readBytes(3 * length), frame + frame + frame);
    }

    // A write returns at once; a frame that comes while the line has not yet
    // taken the one before is dropped whole, never queued or cut.
    void frameDroppedWhileThePreviousIsPending()
    {
        TestPty pty;
        AbstractSerial port;
        port.setDeviceName(pty.path);
        QVERIFY(port.open(QIODevice::WriteOnly));
        const QByteArray first = QByteArray::fromHex("ff010203");
        const QByteArray second = QByteArray::fromHex("ff040506");
        // The reader has stopped and the line is full.
        const int junk = pty.fill();
        QVERIFY(junk > 0);
        QCOMPARE(port.write(first), qint64(4));
        QCOMPARE(port.bytesPending(), qint64(4));  // handed over, not yet on the line
        QCOMPARE(port.write(second), qint64(0));
        // It reads again: the junk, then the first frame whole.
        QCOMPARE(pty.readBytes(junk + 4), QByteArray(junk, 'x') + first);
        QTRY_COMPARE(port.bytesPending(), qint64(0));
        QCOMPARE(port.write(second), qint64(4));
        QCOMPARE(pty.readBytes(4), second);
        QTest::qWait(50);
        QVERIFY(pty.drain().isEmpty());
    }

    // Much more than the line takes at once still arrives whole and in order.
    void longWriteArrivesWhole()
    {
        TestPty pty;
        AbstractSerial port;
        port.setDeviceName(pty.path);
        QVERIFY(port.open(QIODevice::WriteOnly));
        QByteArray data;
        for (int i = 0; i < 1500; ++i)
            data += char(i % 256);
        QCOMPARE(port.write(data), qint64(data.size()));
        QCOMPARE(pty.readBytes(data.size()), data);
    }

    void settersRefuseWhileClosed()
    {
        TestPty pty;
        AbstractSerial port;
        port.setDeviceName(pty.path);
        QVERIFY(!port.isOpen());
        QVERIFY(!port.setBaudRate(115200));
        QVERIFY(!port.setDataBits(QSerialPort::Data8));
        QVERIFY(!port.setParity(QSerialPort::NoParity));
        QVERIFY(!port.setStopBits(QSerialPort::OneStop));
        QVERIFY(!port.setFlowControl("Disable"));
        QCOMPARE(port.write("x"), qint64(-1));
        QCOMPARE(port.openModeName(), QStringLiteral("NotOpen"));
    }

    // What a pseudo-terminal takes and refuses; a refused value leaves the
    // previous one in force.
    void pseudoTerminalParameters()
    {
        TestPty pty;
        AbstractSerial port;
        port.setDeviceName(pty.path);
        QVERIFY(port.open(QIODevice::WriteOnly));
        QCOMPARE(port.openModeName(), QStringLiteral("WriteOnly"));
        QCOMPARE(port.dataBitsName(), QStringLiteral("8 bit"));
        QCOMPARE(port.parityName(), QStringLiteral("None"));
        QCOMPARE(port.flowControlName(), QStringLiteral("Disable"));

        QVERIFY(port.setBaudRate(921600));
        QCOMPARE(port.baudRateName(), QStringLiteral("921600 baud"));
        QVERIFY(!port.setDataBits(QSerialPort::Data7));
        QCOMPARE(port.dataBitsName(), QStringLiteral("8 bit"));
        QVERIFY(!port.setParity(QSerialPort::EvenParity));
        QCOMPARE(port.parityName(), QStringLiteral("None"));
        QVERIFY(port.setParity(QSerialPort::OddParity));
        QCOMPARE(port.parityName(), QStringLiteral("Odd"));
        QVERIFY(port.setStopBits(QSerialPort::TwoStop));
        QCOMPARE(port.stopBitsName(), QStringLiteral("2"));
        QVERIFY(port.setFlowControl("Xon/Xoff"));
        QCOMPARE(port.flowControlName(), QStringLiteral("Xon/Xoff"));
        QVERIFY(port.setFlowControl("Hardware"));
        QCOMPARE(port.flowControlName(), QStringLiteral("Hardware"));
        QVERIFY(!port.setFlowControl(""));
        QVERIFY(!port.setFlowControl("X-On/X-Off"));
        QCOMPARE(port.flowControlName(), QStringLiteral("Hardware"));
        QVERIFY(!port.setDtr(true));
        QVERIFY(!port.setRts(true));
        QCOMPARE(port.charIntervalTimeout(), 0);

        // Refusals leave the line usable.
        QVERIFY(port.setFlowControl("Disable"));
        QCOMPARE(port.write(QByteArray::fromHex("ff010203")), qint64(4));
        QCOMPARE(pty.readBytes(4), QByteArray::fromHex("ff010203"));
    }

    void openFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no name") << "";
        QTest::newRow("absent port") << "ttyLumivexAbsent";
        QTest::newRow("absent path") << "/dev/lumivex-absent";
    }

    void openFails()
    {
        QFETCH(QString, name);
        AbstractSerial port;
        port.setDeviceName(name);
        QVERIFY(!port.open(QIODevice::WriteOnly));
        QVERIFY(!port.isOpen());
        QCOMPARE(port.deviceName(), name);
    }

    void heldPortCannotBeOpenedTwice()
    {
        TestPty pty;
        AbstractSerial first, second;
        first.setDeviceName(pty.path);
        second.setDeviceName(pty.path);
        QVERIFY(first.open(QIODevice::WriteOnly));
        QVERIFY(!second.open(QIODevice::WriteOnly));
        // The name cannot change under an open port.
        first.setDeviceName("ttyLumivexOther");
        QCOMPARE(first.deviceName(), pty.path);
        first.close();
        QVERIFY(second.open(QIODevice::WriteOnly));
    }

    // A controller that takes nothing (its driver hung, the strip stopped):
    // once the line's buffer is full, writes return at once and drop their
    // frames, and after five seconds without progress the port closes and
    // says so once.
    void stalledLineIsLostAfterFiveSeconds()
    {
        TestPty pty;
        AbstractSerial port;
        port.setDeviceName(pty.path);
        QSignalSpy gone(&port, &AbstractSerial::deviceGone);
        QVERIFY(port.open(QIODevice::WriteOnly));
        QVERIFY(pty.fill() > 0);
        const QByteArray frame(43, char(0xFF));
        QElapsedTimer clock;
        clock.start();
        qint64 longestWrite = 0;
        int handed = 0;
        while (port.isOpen() && clock.elapsed() < 20000) {
            QElapsedTimer one;
            one.start();
            handed += port.write(frame) > 0;
            longestWrite = qMax(longestWrite, one.elapsed());
            QTest::qWait(20);
        }
        QVERIFY(!port.isOpen());
        QVERIFY2(clock.elapsed() >= AbstractSerial::StallTimeoutMs - 100, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(longestWrite < 500, qPrintable(QString::number(longestWrite)));
        QCOMPARE(handed, 1);  // the first frame; every later one found it pending
        QCOMPARE(gone.count(), 1);
        QVERIFY2(gone.at(0).at(0).toString().contains(QStringLiteral("5000 ms")),
                 qPrintable(gone.at(0).at(0).toString()));
    }

    // The reader stops for less than five seconds: nothing is lost but the
    // frames that came meanwhile, and the line carries whole frames again.
    void stalledLineResumes()
    {
        TestPty pty;
        AbstractSerial port;
        port.setDeviceName(pty.path);
        QSignalSpy gone(&port, &AbstractSerial::deviceGone);
        QVERIFY(port.open(QIODevice::WriteOnly));
        const int junk = pty.fill();
        const QByteArray frame = QByteArray::fromHex("ff112233");
        QCOMPARE(port.write(frame), qint64(4));
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(100);
            QCOMPARE(port.write(QByteArray::fromHex("ff000000")), qint64(0));
        }
        QVERIFY(port.isOpen());
        QByteArray arrived = pty.readBytes(junk + 4, 3000);
        QCOMPARE(arrived.size(), junk + 4);
        QCOMPARE(arrived.right(4), frame);
        QTRY_COMPARE(port.bytesPending(), qint64(0));
        QCOMPARE(port.write(frame), qint64(4));
        QCOMPARE(pty.readBytes(4), frame);
        QTest::qWait(AbstractSerial::StallTimeoutMs + 500);
        QVERIFY(port.isOpen());
        QCOMPARE(gone.count(), 0);
    }

    // The far end goes while the port is open: the next write fails, the port
    // closes itself and says so once, and Qt's serial port does not go on
    // reporting the error (on Linux it would, tens of thousands of times a
    // second, for as long as the port stays open).
    void farEndGone()
    {
        TestPty pty;
        AbstractSerial port;
        port.setDeviceName(pty.path);
        QSignalSpy gone(&port, &AbstractSerial::deviceGone);
        QVERIFY(port.open(QIODevice::WriteOnly));
        auto *qtPort = port.findChild<QSerialPort *>();
        QVERIFY(qtPort);
        QSignalSpy qtErrors(qtPort, &QSerialPort::errorOccurred);

        QCOMPARE(port.write(QByteArray::fromHex("ff000000")), qint64(4));
        QTRY_COMPARE(port.bytesPending(), qint64(0));
        pty.pull();
        port.write(QByteArray::fromHex("ff000000"));
        QTRY_VERIFY(!port.isOpen());
        QCOMPARE(gone.count(), 1);
        QVERIFY(!gone.at(0).at(0).toString().isEmpty());

        QTest::qWait(300);
        QCOMPARE(gone.count(), 1);
        QVERIFY2(qtErrors.count() < 10, qPrintable(QString::number(qtErrors.count())));
        // Later writes find the port closed and write nothing.
        QCOMPARE(port.write(QByteArray::fromHex("ff000000")), qint64(-1));
        QCOMPARE(gone.count(), 1);

        // A fresh opening reports a new loss again.
        TestPty again;
        port.setDeviceName(again.path);
        QVERIFY(port.open(QIODevice::WriteOnly));
        again.pull();
        port.write(QByteArray::fromHex("ff000000"));
        QTRY_COMPARE(gone.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
