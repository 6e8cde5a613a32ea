// How many frames a serial line carries, and when the window says that it
// carries fewer than the refresh delay asks for.
#include "device/linerate.h"
#include "settings/choices.h"
#include "settings/settings.h"

#include <QtTest>

class TestLineRate : public QObject
{
    Q_OBJECT

private slots:
    void slowLineFrames_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("edgeLeds");  // 0: the zone layout with `channels`
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("baudRate");  // position in the panel's list
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("frames");  // -1: fast enough, or no note

        const int b300 = 0, b9600 = 5, b115200 = 9;
        const int serial = Choices::OutputSerial, adalight = Choices::OutputAdalight;
        // 901 bytes of 10 bits: 12.8 frames a second, 25 asked for.
        QTest::newRow("300 LEDs at 115200") << serial << 300 << 24 << b115200 << 1 << 0 << 0 << 40 << 12;
        // 906 bytes: still 12.
        QTest::newRow("adalight header") << adalight << 300 << 24 << b115200 << 1 << 0 << 0 << 40 << 12;
        QTest::newRow("14 zones at 115200") << serial << 0 << 42 << b115200 << 1 << 0 << 0 << 40 << -1;
        // 43 bytes of 10 bits at 9600: 22.3 frames a second.
        QTest::newRow("14 zones at 9600, 25 asked") << serial << 0 << 42 << b9600 << 1 << 0 << 0 << 40 << 22;
        QTest::newRow("14 zones at 9600, 20 asked") << serial << 0 << 42 << b9600 << 1 << 0 << 0 << 50 << -1;
        // The channels beyond 14 zones are not sent: 42 and more are the same frame.
        QTest::newRow("channels bounded to 14 zones") << serial << 0 << 300 << b9600 << 1 << 0 << 0 << 40 << 22;
        // 96 bytes of 10 bits at 9600: exactly the 10 frames asked for.
        QTest::newRow("exactly the refresh rate") << adalight << 30 << 24 << b9600 << 1 << 0 << 0 << 100 << -1;
        QTest::newRow("one LED more") << adalight << 31 << 24 << b9600 << 1 << 0 << 0 << 100 << 9;
        // 8 data bits, even parity, 2 stop bits: 12 bits a byte.
        QTest::newRow("8E2") << serial << 300 << 24 << b115200 << 1 << 2 << 1 << 40 << 10;
        // 7 data bits, no parity, 1 stop bit: 9 bits a byte.
        QTest::newRow("7N1") << serial << 300 << 24 << b115200 << 0 << 0 << 0 << 40 << 14;
        // Line settings not chosen count as 8N1.
        QTest::newRow("line not chosen") << serial << 300 << 24 << b115200 << -1 << -1 << -1 << 40 << 12;
        QTest::newRow("2000 LEDs at 300") << serial << 2000 << 24 << b300 << 1 << 0 << 0 << 40 << 0;
        QTest::newRow("no baud rate chosen") << serial << 300 << 24 << -1 << 1 << 0 << 0 << 40 << -1;
        QTest::newRow("wled: no line") << int(Choices::OutputWled) << 300 << 24 << b300 << 1 << 0 << 0 << 40 << -1;
        QTest::newRow("e131: no line") << int(Choices::OutputE131) << 300 << 24 << b300 << 1 << 0 << 0 << 40 << -1;
    }

    void slowLineFrames()
    {
        QFETCH(int, output);
        QFETCH(int, edgeLeds);
        QFETCH(int, channels);
        QFETCH(int, baudRate);
        QFETCH(int, dataBits);
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        QFETCH(int, delay);
        QFETCH(int, frames);

        Settings s;
        s.output = output;
        s.ledEdges = edgeLeds > 0;
        // Spread over the edges as a user would.
        s.ledsTop = edgeLeds / 3;
        s.ledsBottom = edgeLeds / 3;
        s.ledsLeft = (edgeLeds - 2 * (edgeLeds / 3)) / 2;
        s.ledsRight = edgeLeds - s.ledsTop - s.ledsBottom - s.ledsLeft;
        s.channels = channels;
        s.baudRate = baudRate;
        s.dataBits = dataBits;
        s.parity = parity;
        s.stopBits = stopBits;
        s.delay = delay;
        QCOMPARE(s.ledEdges ? s.ledCount() : 0, edgeLeds);
        QCOMPARE(LineRate::slowLineFrames(s), frames);
    }

    void pieces()
    {
        QCOMPARE(LineRate::frameBytes(false, 300), 901);
        QCOMPARE(LineRate::frameBytes(true, 300), 906);
        QCOMPARE(LineRate::bitsPerByte(8, false, 1), 10);
        QCOMPARE(LineRate::bitsPerByte(8, true, 2), 12);
        QCOMPARE(LineRate::framesPerSecond(115200, 10, 901), 12);
        QCOMPARE(LineRate::framesPerSecond(0, 10, 901), 0);
        // 430 bits a frame at 9600 baud: 22.3 frames a second, one per 44.8 ms.
        QVERIFY(LineRate::tooSlow(9600, 10, 43, 44));
        QVERIFY(!LineRate::tooSlow(9600, 10, 43, 45));
        // A delay of 0 counts as 1 ms.
        QCOMPARE(LineRate::tooSlow(921600, 10, 43, 0), LineRate::tooSlow(921600, 10, 43, 1));
    }
};

QTEST_GUILESS_MAIN(TestLineRate)
#include "tst_linerate.moc"
