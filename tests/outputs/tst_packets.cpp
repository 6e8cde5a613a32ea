// The bytes of every output's frame against the published formats: colour
// order, the Adalight header, WLED's DRGB and DNRGB, DDP's chunks and E1.31's
// layers.
#include "outputs/adalightframe.h"
#include "outputs/colororder.h"
#include "outputs/ddppackets.h"
#include "outputs/e131packets.h"
#include "outputs/wledpackets.h"

#include <QtTest>

namespace {

// LED i has the colour (i, i + 1, i + 2) modulo 256: every byte tells where it came from.
QByteArray triplets(int leds)
{
    QByteArray t;
    for (int i = 0; i < leds; ++i) {
        // The cast wraps, so LED 254 gives fe ff 00. LEDs 256 apart share their bytes.
        t.append(char(quint8(i)));
        t.append(char(quint8(i + 1)));
        t.append(char(quint8(i + 2)));
    }
    return t;
}

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

int be16(const QByteArray &d, int at)
{
    // char may be signed: without the casts a byte such as 0xff would widen to -1 and spoil the
    // upper bits. Bytes 01 2c give 300.
    return (quint8(d[at]) << 8) | quint8(d[at + 1]);
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and the ending _data, so
// the two must be renamed together.
class TestPackets : public QObject
{
    Q_OBJECT

private slots:
    void colorOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");  // of red 1, green 2, blue 3
        QTest::newRow("RGB") << "RGB" << hex("010203");
        QTest::newRow("GRB") << "GRB" << hex("020103");
        QTest::newRow("BRG") << "BRG" << hex("030102");
        QTest::newRow("RBG") << "RBG" << hex("010302");
        QTest::newRow("GBR") << "GBR" << hex("020301");
        QTest::newRow("BGR") << "BGR" << hex("030201");
    }

    void colorOrder()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        ColorOrder::Order order = ColorOrder::RGB;
        QVERIFY(ColorOrder::parse(name, order));
        QCOMPARE(ColorOrder::name(order), name);
        char out[3];
        ColorOrder::put(order, 1, 2, 3, out);
        // The array has no terminating zero, so the length must be given.
        QCOMPARE(QByteArray(out, 3), bytes);
    }

    void colorOrderRefusesOtherWords()
    {
        // The order starts at BGR so that the last comparison shows a refused word leaves the
        // caller's value as it was.
        ColorOrder::Order order = ColorOrder::BGR;
        QVERIFY(!ColorOrder::parse(QStringLiteral("rgb"), order));
        QVERIFY(!ColorOrder::parse(QStringLiteral("RGBW"), order));
        QCOMPARE(order, ColorOrder::BGR);
    }

    void adalight_data()
    {
        QTest::addColumn<int>("leds");
        QTest::addColumn<QByteArray>("header");
        // hi, lo = N − 1; checksum hi ^ lo ^ 0x55.
        QTest::newRow("1 LED") << 1 << hex("416461000055");
        // N − 1 = 255 = 0x00ff: checksum 0x00 ^ 0xff ^ 0x55 = 0xaa.
        QTest::newRow("256 LEDs") << 256 << hex("41646100ffaa");
        QTest::newRow("300 LEDs") << 300 << hex("416461012b7f");
        // N − 1 = 1999 = 0x07cf: checksum 0x07 ^ 0xcf ^ 0x55 = 0x9d.
        QTest::newRow("2000 LEDs") << 2000 << hex("41646107cf9d");
        // N − 1 has no value to send for an empty strip, so neither header nor frame is expected.
        QTest::newRow("none") << 0 << QByteArray();
    }

    void adalight()
    {
        QFETCH(int, leds);
        QFETCH(QByteArray, header);
        QCOMPARE(AdalightFrame::header(leds), header);
        // The old content must be replaced, not appended to, and with 0 LEDs it must be gone too.
        QByteArray frame("left over");
        AdalightFrame::build(frame, triplets(leds));
        QCOMPARE(frame, leds ? header + triplets(leds) : QByteArray());
    }

    void wled_data()
    {
        QTest::addColumn<int>("leds");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QVector<QByteArray>>("expected");
        QTest::newRow("DRGB, 3 LEDs") << 3 << 2 << QVector<QByteArray>{hex("0202") + triplets(3)};
        // 490 LEDs are the most DRGB takes here: 2 + 490 * 3 = 1472 bytes, what a 1500-byte
        // Ethernet packet leaves after the IPv4 and UDP headers.
        QTest::newRow("DRGB, 490 LEDs, never time out") << 490 << 255
            << QVector<QByteArray>{hex("02ff") + triplets(490)};
        // 491 = 489 + 2; the second part starts at 489 = 0x01e9.
        QTest::newRow("DNRGB, 491 LEDs") << 491 << 2
            << QVector<QByteArray>{hex("04020000") + triplets(489), hex("040201e9") + triplets(491).mid(489 * 3)};
        // The start index counts LEDs, not bytes; the second part holds the remaining 111.
        QTest::newRow("DNRGB, 600 LEDs") << 600 << 5
            << QVector<QByteArray>{hex("04050000") + triplets(489), hex("040501e9") + triplets(600).mid(489 * 3)};
        QTest::newRow("timeout below 1 is 1") << 1 << 0 << QVector<QByteArray>{hex("0201") + triplets(1)};
        QTest::newRow("timeout above 255 is 255") << 1 << 999 << QVector<QByteArray>{hex("02ff") + triplets(1)};
        QTest::newRow("no LED, no datagram") << 0 << 2 << QVector<QByteArray>{};
    }

    void wled()
    {
        QFETCH(int, leds);
        QFETCH(int, timeout);
        QFETCH(QVector<QByteArray>, expected);
        // Three old entries are more than any row expects, so one left behind would fail the
        // comparison.
        QVector<QByteArray> out{QByteArray("stale"), QByteArray("stale"), QByteArray("stale")};
        WledPackets::build(out, triplets(leds), timeout);
        QCOMPARE(out, expected);
    }

    void ddp()
    {
        // 600 LEDs = 1800 bytes: 1440 at offset 0, then 360 at 1440 with push.
        QVector<QByteArray> out;
        // The counter holds the last number used and is raised before each datagram: from 13 the
        // two parts get 14 and 15, and the next frame meets the wrap.
        quint8 sequence = 13;
        const QByteArray data = triplets(600);
        DdpPackets::build(out, data, sequence);
        QCOMPARE(out.size(), 2);
        // The offset takes four bytes and counts bytes of colour data; the literal is split where
        // the two-byte length begins, 0x05a0 = 1440.
        QCOMPARE(out[0].left(10), hex("400e0b0100000000" "05a0"));
        QCOMPARE(out[1].left(10), hex("410f0b01000005a0" "0168"));
        QCOMPARE(out[0].mid(10) + out[1].mid(10), data);
        // 15 wraps to 1, never to 0.
        DdpPackets::build(out, triplets(3), sequence);
        QCOMPARE(out, QVector<QByteArray>{hex("41010b0100000000" "0009") + triplets(3)});
        QCOMPARE(sequence, quint8(1));
        // A frame of exactly one datagram's worth: push on it.
        sequence = 0;
        // 480 * 3 = 1440, so no empty second datagram may follow.
        DdpPackets::build(out, triplets(480), sequence);
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].left(10), hex("41010b0100000000" "05a0"));
        DdpPackets::build(out, QByteArray(), sequence);
        QVERIFY(out.isEmpty());
    }

    void e131()
    {
        // 171 LEDs: 170 in universe 7, one in universe 8.
        const QUuid cid = QUuid::fromString(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"));
        const QByteArray data = triplets(171);
        QVector<QByteArray> out;
        QVector<quint8> sequences;
        // The empty list grows to one counter per universe, and each first packet carries 1, as
        // checked at byte 111 below.
        E131Packets::build(out, data, 7, cid, sequences);
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].size(), 126 + 510);
        QCOMPARE(out[1].size(), 126 + 3);

        for (int u = 0; u < 2; ++u) {
            const QByteArray &p = out[u];
            const int total = p.size();
            QCOMPARE(p.left(16), hex("00100000" "4153432d45312e3137000000"));
            // Each layer's length runs from its own length field to the end of the packet, below
            // the flag nibble 7. For the first packet: 636 − 16 = 620 = 0x026c, so the field is
            // 0x726c.
            QCOMPARE(be16(p, 16), 0x7000 | (total - 16));
            QCOMPARE(p.mid(18, 4), hex("00000004"));
            QCOMPARE(p.mid(22, 16), cid.toRfc4122());
            QCOMPARE(be16(p, 38), 0x7000 | (total - 38));
            QCOMPARE(p.mid(40, 4), hex("00000002"));
            QCOMPARE(p.mid(44, 64), QByteArray("Lumivex") + QByteArray(64 - 7, '\0'));
            QCOMPARE(quint8(p[108]), quint8(100));
            QCOMPARE(be16(p, 109), 0);
            QCOMPARE(quint8(p[111]), quint8(1));
            QCOMPARE(quint8(p[112]), quint8(0));
            QCOMPARE(be16(p, 113), 7 + u);
            QCOMPARE(be16(p, 115), 0x7000 | (total - 115));
            QCOMPARE(p.mid(117, 6), hex("02a100000001"));
            // The count includes the start code at byte 125, so it is one more than the colour
            // bytes: 511 and 4.
            QCOMPARE(be16(p, 123), total - 125);
            QCOMPARE(quint8(p[125]), quint8(0));
        }
        QCOMPARE(out[0].mid(126) + out[1].mid(126), data);

        // Each universe counts its own packets, wrapping at 256.
        sequences = {255, 41};
        // The counters are raised before use: 255 goes to 0 and 41 to 42, independently of each
        // other.
        E131Packets::build(out, data, 7, cid, sequences);
        QCOMPARE(quint8(out[0][111]), quint8(0));
        QCOMPARE(quint8(out[1][111]), quint8(42));
    }

    void e131Universes()
    {
        QCOMPARE(E131Packets::universeCount(0), 0);
        QCOMPARE(E131Packets::universeCount(170), 1);
        // Rounded up: eleven universes hold 1870 LEDs, and the other 130 need a twelfth.
        QCOMPARE(E131Packets::universeCount(2000), 12);
        QCOMPARE(E131Packets::multicastGroup(1), quint32(0xefff0001));
        // The group is 239.255 followed by the universe's high and low byte: 300 = 0x012c gives
        // 239.255.1.44.
        QCOMPARE(E131Packets::multicastGroup(300), quint32(0xefff012c));
        QCOMPARE(E131Packets::multicastGroup(63999), quint32(0xeffff9ff));
        // Universes past 63999 do not exist.
        QVector<QByteArray> out;
        QVector<quint8> sequences;
        // 400 LEDs would fill three universes, but only the first has a valid number; the rest of
        // the colours are dropped.
        E131Packets::build(out, triplets(400), 63999, QUuid::createUuid(), sequences);
        QCOMPARE(out.size(), 1);
        QCOMPARE(be16(out[0], 113), 63999);
    }
};

// No application object is created, so a test that needs an event loop cannot be added here
// without another main macro.
QTEST_APPLESS_MAIN(TestPackets)
#include "tst_packets.moc"
