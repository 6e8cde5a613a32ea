// The outputs as the engine uses them: made by the factory from the settings,
// opened, handed frames of colours. What they send is caught where a device
// would catch it: real UDP sockets on the loopback address for the network
// outputs, real pseudo-terminals for the serial ones. The expected bytes are
// written out here from the protocols' published layouts, apart from the
// builders the outputs use.
#include "../debuglines.h"
#include "../device/testpty.h"
#include "device/abstractserial.h"
#include "outputs/adalightoutput.h"
#include "outputs/ddpoutput.h"
#include "outputs/e131output.h"
#include "outputs/outputfactory.h"
#include "outputs/serialoutput.h"
#include "outputs/wledoutput.h"
#include "settings/choices.h"
#include "settings/settings.h"

#include <QNetworkInterface>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

namespace {

const QString Cid = QStringLiteral("{6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4b}");

// LED i of frame f: every byte tells LED and frame apart, 255 and 0 among them.
QVector<ColorMath::Rgb> colours(int leds, int frame)
{
    QVector<ColorMath::Rgb> c(leds);
    for (int i = 0; i < leds; ++i)
        c[i] = {(i + 3 * frame) & 0xff, (7 * i + 100 + frame) & 0xff, (255 - i) & 0xff};
    return c;
}

// Each LED's bytes in the order the name spells.
QByteArray ordered(const QVector<ColorMath::Rgb> &c, const QString &order)
{
    QByteArray t;
    for (const ColorMath::Rgb &rgb : c)
        for (QChar ch : order)
            t += char(ch == 'R' ? rgb.r : ch == 'G' ? rgb.g : rgb.b);
    return t;
}

void be16(QByteArray &d, int v)
{
    d += char(quint8(v >> 8));
    d += char(quint8(v));
}

// WLED: DRGB up to 490 LEDs, DNRGB parts of 489 beyond.
QList<QByteArray> wled(const QByteArray &t, int timeout)
{
    const int leds = int(t.size() / 3);
    if (leds <= 490)
        return {QByteArray(1, 2) + char(timeout) + t};
    QList<QByteArray> out;
    for (int first = 0; first < leds; first += 489) {
        QByteArray d;
        d += char(4);
        d += char(timeout);
        be16(d, first);
        out << d + t.mid(first * 3, qMin(489, leds - first) * 3);
    }
    return out;
}

// DDP: 1440 bytes of data at most, push on the last datagram, sequence 1..15.
QList<QByteArray> ddp(const QByteArray &t, int &sequence)
{
    QList<QByteArray> out;
    for (int offset = 0; offset < t.size(); offset += 1440) {
        const int length = qMin(1440, int(t.size()) - offset);
        sequence = sequence % 15 + 1;
        QByteArray d;
        d += char(offset + length == t.size() ? 0x41 : 0x40);
        d += char(sequence);
        d += char(0x0B);
        d += char(1);
        be16(d, offset >> 16);
        be16(d, offset & 0xffff);
        be16(d, length);
        out << d + t.mid(offset, length);
    }
    return out;
}

// E1.31-2018 data packets: root layer, framing layer, DMP layer, 170 LEDs per universe.
QList<QByteArray> e131(const QByteArray &t, int universe, const QUuid &cid, QVector<int> &sequences)
{
    QList<QByteArray> out;
    for (int u = 0; u * 510 < t.size(); ++u) {
        const QByteArray dmx = t.mid(u * 510, 510);
        const int length = 126 + int(dmx.size());
        if (sequences.size() <= u)
            sequences.resize(u + 1);
        sequences[u] = (sequences[u] + 1) & 0xff;
        QByteArray d;
        be16(d, 0x0010);
        be16(d, 0);
        d += QByteArray("ASC-E1.17\0\0\0", 12);
        be16(d, 0x7000 | (length - 16));
        d += QByteArray::fromHex("00000004");
        d += cid.toRfc4122();
        be16(d, 0x7000 | (length - 38));
        d += QByteArray::fromHex("00000002");
        d += QByteArray("Lumivex").leftJustified(64, '\0');
        d += char(100);
        be16(d, 0);
        d += char(sequences[u]);
        d += char(0);
        be16(d, universe + u);
        be16(d, 0x7000 | (length - 115));
        d += char(0x02);
        d += char(0xa1);
        be16(d, 0);
        be16(d, 1);
        be16(d, int(dmx.size()) + 1);
        d += char(0);
        out << d + dmx;
    }
    return out;
}

// The far end of a network output: a socket of the test's own on the loopback address.
struct Receiver
{
    QUdpSocket socket;

    bool bind(quint16 port = 0)
    {
        if (!socket.bind(QHostAddress::LocalHost, port))
            return false;
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 20);
        return true;
    }
    quint16 port() const { return socket.localPort(); }

    // What arrives until `count` datagrams are in or `ms` have passed.
    QList<QByteArray> take(int count, int ms = 5000)
    {
        QList<QByteArray> got;
        QDeadlineTimer deadline(ms);
        while (got.size() < count && !deadline.hasExpired()) {
            while (socket.hasPendingDatagrams()) {
                QByteArray d(int(socket.pendingDatagramSize()), Qt::Uninitialized);
                d.resize(int(socket.readDatagram(d.data(), d.size())));
                got << d;
            }
            if (got.size() < count) {
                // The output may answer from the event loop (a name looked up).
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                socket.waitForReadyRead(20);
            }
        }
        return got;
    }
};

Settings networkSettings(int output, const QString &host, int port)
{
    Settings s;
    s.output = output;
    s.outputHost = host;
    s.outputPort = port;
    s.wledTimeout = 7;
    s.e131Universe = 7;
    s.e131Cid = Cid;
    return s;
}

// A loopback port with nothing behind it: bound a moment, then let go.
quint16 closedPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

} // namespace

class TestOutputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(collect); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    void init() { debugLines.clear(); }

    void factory_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("serialPort");
        QTest::newRow("serial") << int(Choices::OutputSerial) << "SerialOutput" << true;
        QTest::newRow("adalight") << int(Choices::OutputAdalight) << "AdalightOutput" << true;
        QTest::newRow("wled") << int(Choices::OutputWled) << "WledOutput" << false;
        QTest::newRow("ddp") << int(Choices::OutputDdp) << "DdpOutput" << false;
        QTest::newRow("e131") << int(Choices::OutputE131) << "E131Output" << false;
        QTest::newRow("none") << -1 << "SerialOutput" << true;
        QTest::newRow("past the list") << 5 << "SerialOutput" << true;
    }

    void factory()
    {
        QFETCH(int, output);
        QFETCH(QString, className);
        QFETCH(bool, serialPort);
        const std::unique_ptr<LightOutput> made = OutputFactory::create(output);
        QCOMPARE(QString::fromLatin1(made->metaObject()->className()), className);
        QCOMPARE(OutputFactory::usesSerialPort(output), serialPort);
        QCOMPARE(made->settleMs(), serialPort ? SerialOutput::SettleMs : 0);
    }

    // Three frames in a row, each caught datagram for datagram: the split,
    // the start indexes, the push flag, the sequence numbers running on from
    // frame to frame, the universes, the identity and the colour order.
    void networkFrames_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("leds");
        QTest::addColumn<QString>("order");
        QTest::newRow("wled DRGB 10 LEDs") << int(Choices::OutputWled) << 10 << "RGB";
        QTest::newRow("wled DRGB 10 LEDs GRB") << int(Choices::OutputWled) << 10 << "GRB";
        QTest::newRow("wled DNRGB 600 LEDs BGR") << int(Choices::OutputWled) << 600 << "BGR";
        // More than a frame may carry: the first 2000 go.
        QTest::newRow("wled 2100 LEDs") << int(Choices::OutputWled) << 2100 << "RGB";
        QTest::newRow("ddp 10 LEDs") << int(Choices::OutputDdp) << 10 << "RGB";
        QTest::newRow("ddp 600 LEDs GRB") << int(Choices::OutputDdp) << 600 << "GRB";
        QTest::newRow("e131 200 LEDs") << int(Choices::OutputE131) << 200 << "RGB";
        QTest::newRow("e131 200 LEDs BGR") << int(Choices::OutputE131) << 200 << "BGR";
    }

    void networkFrames()
    {
        QFETCH(int, output);
        QFETCH(int, leds);
        QFETCH(QString, order);
        Receiver receiver;
        QVERIFY(receiver.bind());
        Settings s = networkSettings(output, QStringLiteral("127.0.0.1"), receiver.port());
        s.colorOrder = Choices::colorOrders().indexOf(order);
        QVERIFY(s.colorOrder >= 0);

        const std::unique_ptr<LightOutput> out = OutputFactory::create(output);
        QSignalSpy lost(out.get(), &LightOutput::lost);
        QVERIFY(out->open(s));
        QVERIFY(out->isOpen());
        QCOMPARE(out->failure(), QString());

        int ddpSequence = 0;
        QVector<int> e131Sequences;
        for (int frame = 0; frame < 3; ++frame) {
            const QVector<ColorMath::Rgb> c = colours(leds, frame);
            const QByteArray t = ordered(c.mid(0, 2000), order);
            QList<QByteArray> expected;
            if (output == Choices::OutputWled)
                expected = wled(t, 7);
            else if (output == Choices::OutputDdp)
                expected = ddp(t, ddpSequence);
            else
                expected = e131(t, 7, QUuid::fromString(Cid), e131Sequences);

            QVERIFY(out->send(c));
            const QList<QByteArray> got = receiver.take(int(expected.size()));
            QCOMPARE(got.size(), expected.size());
            for (int i = 0; i < got.size(); ++i)
                QVERIFY2(got[i] == expected[i],
                         qPrintable(QStringLiteral("frame %1, datagram %2 of %3 bytes (expected %4)")
                                        .arg(frame).arg(i).arg(got[i].size()).arg(expected[i].size())));
            QCOMPARE(out->lastFrame(), expected.join());
        }
        QCOMPARE(lost.count(), 0);
        receiver.socket.waitForReadyRead(50);
        QVERIFY(!receiver.socket.hasPendingDatagrams());
        out->close();
        QVERIFY(!out->isOpen());
        QVERIFY(!out->send(colours(leds, 0)));
    }

    // Port 0 stands for the protocol's own port; another port is used as it is.
    void defaultPort_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("port");
        QTest::newRow("wled") << int(Choices::OutputWled) << 21324;
        QTest::newRow("ddp") << int(Choices::OutputDdp) << 4048;
        QTest::newRow("e131") << int(Choices::OutputE131) << 5568;
    }

    void defaultPort()
    {
        QFETCH(int, output);
        QFETCH(int, port);
        const std::unique_ptr<LightOutput> made = OutputFactory::create(output);
        auto *out = qobject_cast<UdpOutput *>(made.get());
        QVERIFY(out);
        QVERIFY(out->open(networkSettings(output, QStringLiteral("127.0.0.1"), 0)));
        QCOMPARE(out->destination(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(int(out->destinationPort()), port);
        // Where the default port is free here, the frame is seen arriving on it.
        Receiver receiver;
        if (receiver.bind(quint16(port))) {
            QVERIFY(out->send(colours(3, 0)));
            QCOMPARE(receiver.take(1).size(), 1);
        }
        out->close();

        QVERIFY(out->open(networkSettings(output, QStringLiteral("127.0.0.1"), 6454)));
        QCOMPARE(int(out->destinationPort()), 6454);
    }

    // A name is looked up without waiting: frames are dropped until its
    // address is known, then arrive.
    void hostByName()
    {
        Receiver receiver;
        QVERIFY(receiver.bind());
        WledOutput out;
        QSignalSpy lost(&out, &LightOutput::lost);
        QVERIFY(out.open(networkSettings(Choices::OutputWled, QStringLiteral("localhost"), receiver.port())));
        QVERIFY(out.isOpen());
        QList<QByteArray> got;
        QDeadlineTimer deadline(10000);
        while (got.isEmpty() && !deadline.hasExpired()) {
            QVERIFY(out.send(colours(4, 0)));
            got = receiver.take(1, 50);
        }
        QCOMPARE(got.value(0), wled(ordered(colours(4, 0), "RGB"), 7).value(0));
        QCOMPARE(out.destination(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(lost.count(), 0);
    }

    // WLED and DDP need a host. E1.31 without one sends each universe to its
    // multicast group; the test only asks where it would send, and sends nothing.
    void noHost_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("failure");
        QTest::newRow("wled") << int(Choices::OutputWled) << "No host is set for the WLED output.";
        QTest::newRow("ddp") << int(Choices::OutputDdp) << "No host is set for the DDP output.";
        QTest::newRow("e131") << int(Choices::OutputE131) << "";
    }

    void noHost()
    {
        QFETCH(int, output);
        QFETCH(QString, failure);
        const std::unique_ptr<LightOutput> made = OutputFactory::create(output);
        auto *out = qobject_cast<UdpOutput *>(made.get());
        Settings s = networkSettings(output, QStringLiteral("  "), 0);
        s.e131Universe = 300;
        QCOMPARE(out->open(s), failure.isEmpty());
        QCOMPARE(out->isOpen(), failure.isEmpty());
        QCOMPARE(out->failure(), failure);
        QCOMPARE(debugLines.size(), 1);
        if (failure.isEmpty()) {
            QCOMPARE(out->destination(0), QHostAddress(QStringLiteral("239.255.1.44")));
            QCOMPARE(out->destination(1), QHostAddress(QStringLiteral("239.255.1.45")));
            QCOMPARE(int(out->destinationPort()), 5568);
        } else {
            QVERIFY(!out->send(colours(3, 0)));
        }
    }

    // Datagrams to a loopback port where nothing listens: the system may
    // answer each with "port unreachable", which must not stop the lights.
    void refusedDatagrams_data()
    {
        QTest::addColumn<int>("output");
        QTest::newRow("wled") << int(Choices::OutputWled);
        QTest::newRow("ddp") << int(Choices::OutputDdp);
        QTest::newRow("e131") << int(Choices::OutputE131);
    }

    void refusedDatagrams()
    {
        QFETCH(int, output);
        const std::unique_ptr<LightOutput> out = OutputFactory::create(output);
        QSignalSpy lost(out.get(), &LightOutput::lost);
        QVERIFY(out->open(networkSettings(output, QStringLiteral("127.0.0.1"), closedPort())));
        for (int frame = 0; frame < 5; ++frame) {
            QVERIFY(out->send(colours(600, frame)));
            QTest::qWait(20);
        }
        QVERIFY(out->isOpen());
        QCOMPARE(lost.count(), 0);
        QCOMPARE(out->failure(), QString());
    }

    // The name of a reserved top-level domain that never resolves. Asked only
    // with no network at all (ctest's tst_outputs_unresolvable runs this
    // function under `unshare --net`), so that no question leaves the machine.
    void unresolvableHost()
    {
        if (qEnvironmentVariableIsEmpty("LUMIVEX_NO_NETWORK"))
            QSKIP("runs without any network, as tst_outputs_unresolvable");
        for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
            QVERIFY2(!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack),
                     qPrintable(i.name() + QStringLiteral(" is up")));
        }
        WledOutput out;
        QSignalSpy lost(&out, &LightOutput::lost);
        QVERIFY(out.open(networkSettings(Choices::OutputWled, QStringLiteral("lumivex.invalid"), 0)));
        QVERIFY(out.isOpen());
        debugLines.clear();
        QVERIFY(out.send(colours(3, 0)));  // dropped: no address yet
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 20000);
        QVERIFY(!out.isOpen());
        QCOMPARE(out.failure(), QStringLiteral("The host lumivex.invalid could not be found."));
        QCOMPARE(debugLines.size(), 1);
        QVERIFY2(debugLines[0].contains(QStringLiteral("\"lumivex.invalid\"")), qPrintable(debugLines[0]));
        QVERIFY(!out.send(colours(3, 0)));
        QTest::qWait(50);
        QCOMPARE(lost.count(), 1);
    }

    // The serial outputs on a real line, with their colour order and frame.
    void serialFrames_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("leds");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("serial RGB") << int(Choices::OutputSerial) << 3 << "RGB" << QByteArray::fromHex("ff");
        QTest::newRow("serial GRB") << int(Choices::OutputSerial) << 14 << "GRB" << QByteArray::fromHex("ff");
        // N − 1 = 2: hi 0, lo 2, checksum 0 ^ 2 ^ 0x55.
        QTest::newRow("adalight BGR 3 LEDs")
            << int(Choices::OutputAdalight) << 3 << "BGR" << QByteArray::fromHex("416461000257");
        // N − 1 = 299 = 0x012B: checksum 0x01 ^ 0x2B ^ 0x55 = 0x7F.
        QTest::newRow("adalight GRB 300 LEDs")
            << int(Choices::OutputAdalight) << 300 << "GRB" << QByteArray::fromHex("416461012b7f");
    }

    void serialFrames()
    {
        QFETCH(int, output);
        QFETCH(int, leds);
        QFETCH(QString, order);
        QFETCH(QByteArray, header);
        TestPty pty;
        QVERIFY(pty.isValid());
        Settings s;
        s.currentPort = pty.path;
        s.colorOrder = Choices::colorOrders().indexOf(order);
        const std::unique_ptr<LightOutput> out = OutputFactory::create(output);
        QVERIFY(out->open(s));
        for (int frame = 0; frame < 2; ++frame) {
            const QVector<ColorMath::Rgb> c = colours(leds, frame);
            const QByteArray expected = header + ordered(c, order);
            QVERIFY(out->send(c));
            QCOMPARE(out->lastFrame(), expected);
            QCOMPARE(pty.readBytes(int(expected.size())), expected);
        }
        out->close();
        QVERIFY(!out->isOpen());
    }

    // The last frame before quitting: flush() gives up after its time while
    // the line takes nothing, and hands the frame over once it moves again.
    void flushWaitsForTheLine()
    {
        TestPty pty;
        Settings s;
        s.currentPort = pty.path;
        SerialOutput out;
        QVERIFY(out.open(s));
        const int junk = pty.fill();
        QVERIFY(junk > 0);
        const QVector<ColorMath::Rgb> c = colours(100, 0);
        QVERIFY(out.send(c));
        QVERIFY(out.port()->bytesPending() > 0);
        out.flush(100);
        QVERIFY(out.port()->bytesPending() > 0);
        QVERIFY(out.isOpen());

        // The far end reads the junk again, without the event loop running:
        // only flush() can pass the frame on now.
        QByteArray read;
        QDeadlineTimer deadline(5000);
        while (read.size() < junk && !deadline.hasExpired()) {
            read += pty.drain();
            QThread::msleep(2);
        }
        QCOMPARE(read.left(junk), QByteArray(junk, 'x'));
        out.flush(5000);
        QCOMPARE(out.port()->bytesPending(), qint64(0));
        // The system may have taken the frame's first bytes before the line stopped.
        const QByteArray frame = out.lastFrame();
        read = read.mid(junk);
        QCOMPARE(read + pty.readBytes(int(frame.size() - read.size())), frame);
    }
};

QTEST_GUILESS_MAIN(TestOutputs)
#include "tst_outputs.moc"
