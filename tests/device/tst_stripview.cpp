// The virtual strip's reading of frames: cutting a byte stream into frames when
// colour bytes may equal the start byte, Adalight frames by their header (built
// here by the program's own Adalight code), noticing a count that does not
// match, and the lines it draws on a terminal and prints elsewhere.
#include "stripview.h"

#include "outputs/adalightframe.h"

#include <QtTest>

#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

Bytes frame(int channels, unsigned char r, unsigned char g, unsigned char b)
{
    Bytes f{0xFF};
    for (int i = 0; i < (channels + 2) / 3; ++i)
        f.insert(f.end(), {r, g, b});
    return f;
}

// An Adalight frame of `leds` LEDs, LED k coloured (k, 255, 'A'): colour bytes
// that look like starts of both kinds.
Bytes adalight(int leds)
{
    QByteArray triplets;
    for (int k = 0; k < leds; ++k)
        triplets.append(char(k & 0xFF)).append(char(0xFF)).append('A');
    QByteArray frame;
    AdalightFrame::build(frame, triplets);
    return Bytes(frame.begin(), frame.end());
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// One read of the strip: its bytes, and whether they came after a quiet spell.
struct Read
{
    Bytes bytes;
    bool afterPause;
};
} // namespace

Q_DECLARE_METATYPE(std::vector<Read>)
Q_DECLARE_METATYPE(Bytes)

class TestStripView : public QObject
{
    Q_OBJECT

    static constexpr auto None = stripview::Kind::None;
    static constexpr auto Plain = stripview::Kind::Plain;
    static constexpr auto Adalight = stripview::Kind::Adalight;

private slots:
    void reading_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<std::vector<Read>>("reads");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("wrongLength");
        QTest::addColumn<Bytes>("last");
        QTest::addColumn<int>("kind");

        const Bytes white = frame(6, 255, 255, 255);
        const Bytes red = frame(6, 255, 0, 0);
        QTest::newRow("one frame") << 6 << std::vector<Read>{{red, true}} << 1 << 0 << red << int(Plain);
        QTest::newRow("255 inside is colour, not a start")
            << 6 << std::vector<Read>{{white, true}, {red, true}} << 2 << 0 << red << int(Plain);
        Bytes two = white;
        two.insert(two.end(), red.begin(), red.end());
        QTest::newRow("two frames in one read") << 6 << std::vector<Read>{{two, true}} << 2 << 0 << red << int(Plain);
        const Bytes head(red.begin(), red.begin() + 3);
        const Bytes tail(red.begin() + 3, red.end());
        QTest::newRow("a frame split over two reads")
            << 6 << std::vector<Read>{{head, true}, {tail, false}} << 1 << 0 << red << int(Plain);
        QTest::newRow("stray bytes: waits for a start byte, notes them")
            << 6 << std::vector<Read>{{Bytes{0, 1, 2}, true}, {red, true}} << 1 << 1 << red << int(Plain);
        // Lumivex sends 4 channels (7 bytes) to a strip of 6 channels (7 bytes): same length, fine;
        // 9 channels (10 bytes) to a strip of 6: every write is too long.
        const Bytes nine = frame(9, 10, 20, 30);
        QTest::newRow("longer frames than the strip's")
            << 6 << std::vector<Read>{{nine, true}, {nine, true}, {nine, true}} << 3 << 2 << Bytes{0xFF, 10, 20, 30, 10, 20, 30} << int(Plain);
        const Bytes one = frame(1, 10, 20, 30);
        QTest::newRow("shorter frames than the strip's")
            << 6 << std::vector<Read>{{one, true}, {one, true}, {one, true}} << 0 << 2 << Bytes{} << int(None);
        QTest::newRow("42 channels") << 42 << std::vector<Read>{{frame(42, 1, 2, 3), true}} << 1 << 0
                                     << frame(42, 1, 2, 3) << int(Plain);

        // A strip along the edges: 2000 LEDs, 6001 bytes, more than one read of the strip takes.
        const Bytes most = frame(6000, 7, 255, 9);
        const Bytes mostHead(most.begin(), most.begin() + 4096);
        const Bytes mostTail(most.begin() + 4096, most.end());
        QTest::newRow("2000 LEDs over two reads")
            << 6000 << std::vector<Read>{{mostHead, true}, {mostTail, false}} << 1 << 0 << most << int(Plain);
        QTest::newRow("300 LEDs, then the same length again")
            << 900 << std::vector<Read>{{frame(900, 1, 2, 3), true}, {frame(900, 4, 5, 6), true}} << 2 << 0
            << frame(900, 4, 5, 6) << int(Plain);

        // Adalight frames carry their length: read whatever the strip's count.
        const Bytes ada3 = adalight(3);
        const Bytes ada300 = adalight(300);
        QCOMPARE(Bytes(ada300.begin(), ada300.begin() + 6), (Bytes{'A', 'd', 'a', 0x01, 0x2B, 0x7F}));
        QTest::newRow("Adalight, as many LEDs as the strip")
            << 900 << std::vector<Read>{{ada300, true}, {ada300, true}} << 2 << 0 << ada300 << int(Adalight);
        QTest::newRow("Adalight, fewer LEDs than the strip")
            << 24 << std::vector<Read>{{ada3, true}} << 1 << 0 << ada3 << int(Adalight);
        const Bytes adaHead(ada300.begin(), ada300.begin() + 4);
        const Bytes adaTail(ada300.begin() + 4, ada300.end());
        QTest::newRow("Adalight header split over two reads")
            << 900 << std::vector<Read>{{adaHead, true}, {adaTail, false}} << 1 << 0 << ada300 << int(Adalight);
        QTest::newRow("Adalight and plain frames in turn")
            << 6 << std::vector<Read>{{ada3, true}, {red, true}, {ada3, true}} << 3 << 0 << ada3 << int(Adalight);
        QTest::newRow("two Adalight frames in one read")
            << 6 << std::vector<Read>{{join({adalight(2), ada3}), true}} << 2 << 0 << ada3 << int(Adalight);
        Bytes badSum = ada3;
        badSum[5] ^= 1;
        QTest::newRow("wrong checksum: no frame, noted")
            << 6 << std::vector<Read>{{badSum, true}, {red, true}} << 1 << 1 << red << int(Plain);
        // 2001 LEDs: N - 1 = 2000 = 0x07D0, checksum 0x07 ^ 0xD0 ^ 0x55.
        Bytes tooMany{'A', 'd', 'a', 0x07, 0xD0, 0x07 ^ 0xD0 ^ 0x55};
        tooMany.resize(6 + 3 * 2001, 1);
        QTest::newRow("more LEDs than a strip has: no frame")
            << 6 << std::vector<Read>{{tooMany, true}, {red, true}} << 1 << 1 << red << int(Plain);
        const Bytes torn(ada3.begin(), ada3.end() - 1);
        QTest::newRow("torn Adalight frame")
            << 6 << std::vector<Read>{{torn, true}, {ada3, true}, {torn, true}, {red, true}} << 2 << 2 << red
            << int(Plain);
        // A start that is not one ("Ad", then something else): colour bytes
        // may follow, so nothing more of that write is taken as a frame.
        QTest::newRow("broken header: the rest of the write is skipped")
            << 6 << std::vector<Read>{{join({Bytes{'A', 'd', 'x'}, red}), true}, {red, true}} << 1 << 1 << red
            << int(Plain);
    }

    void reading()
    {
        QFETCH(int, channels);
        QFETCH(std::vector<Read>, reads);
        QFETCH(int, frames);
        QFETCH(int, wrongLength);
        QFETCH(Bytes, last);
        QFETCH(int, kind);

        stripview::FrameReader reader(channels);
        int completed = 0;
        for (const Read &r : reads)
            completed += reader.feed(r.bytes.data(), r.bytes.size(), r.afterPause);
        QCOMPARE(completed, frames);
        QCOMPARE(int(reader.frames()), frames);
        QCOMPARE(int(reader.wrongLength()), wrongLength);
        QCOMPARE(reader.lastFrame(), last);
        QCOMPARE(int(reader.lastKind()), kind);
        const std::size_t header = kind == int(Adalight) ? 6 : kind == int(Plain) ? 1 : 0;
        QCOMPARE(reader.lastColours(), last.size() > header ? Bytes(last.begin() + long(header), last.end()) : Bytes{});
    }

    void rate()
    {
        stripview::RateMeter meter;
        QCOMPARE(meter.rate(0.0), 0.0);
        for (int i = 0; i <= 25; ++i)
            meter.frame(10.0 + i * 0.04);
        QCOMPARE(qRound(meter.rate(11.0) * 100), 2500);
        // No frame for more than a second: the strip shows 0.
        QCOMPARE(meter.rate(12.5), 0.0);
    }

    // On a terminal: two cells a LED beside the status while it fits, else
    // one cell a LED in rows as wide as the terminal and the status below.
    void terminalLines_data()
    {
        QTest::addColumn<Bytes>("colours");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("stripLeds");
        QTest::addColumn<int>("wrongWrite");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("lines");

        const QString red = QStringLiteral("\x1b[48;2;255;0;0m");
        const QString blue = QStringLiteral("\x1b[48;2;0;128;255m");
        const QString end = QStringLiteral("\x1b[0m");
        const Bytes two{255, 0, 0, 0, 128, 255};
        QTest::newRow("two LEDs in one line")
            << two << int(Plain) << 2 << 0 << 80 << QStringList{red + "  " + blue + "  " + end + "   25.00 fps  2 LEDs"};
        QTest::newRow("no frame yet") << Bytes{} << int(None) << 2 << 0 << 80 << QStringList{"   25.00 fps"};
        QTest::newRow("a write of the wrong length")
            << two << int(Plain) << 2 << 10 << 80
            << QStringList{red + "  " + blue + "  " + end + "   25.00 fps  2 LEDs  (got 10 bytes, frames here are 7)"};
        QTest::newRow("Adalight with another count than the strip's")
            << two << int(Adalight) << 8 << 0 << 80
            << QStringList{red + "  " + blue + "  " + end + "   25.00 fps  2 LEDs (Adalight)  (the strip has 8)"};
        Bytes five;
        for (int k = 0; k < 5; ++k)
            five.insert(five.end(), {255, 0, 0});
        // Too wide for 3 columns in one line: rows of 2, 2 and 1 cells of one
        // blank, the last column left free.
        const QString cell = red + " ";
        QTest::newRow("rows as wide as the terminal")
            << five << int(Plain) << 5 << 0 << 3
            << QStringList{cell + cell + end, cell + cell + end, cell + end, " 25.00 fps  5 LEDs"};
        // 300 LEDs on 80 columns: three rows of 79, one of 63.
        Bytes many;
        for (int k = 0; k < 300; ++k)
            many.insert(many.end(), {255, 0, 0});
        QStringList rows;
        for (int n : {79, 79, 79, 63})
            rows << cell.repeated(n) + end;
        rows << QStringLiteral(" 25.00 fps  300 LEDs");
        QTest::newRow("300 LEDs") << many << int(Plain) << 300 << 0 << 80 << rows;
    }

    void terminalLines()
    {
        QFETCH(Bytes, colours);
        QFETCH(int, kind);
        QFETCH(int, stripLeds);
        QFETCH(int, wrongWrite);
        QFETCH(int, columns);
        QFETCH(QStringList, lines);

        stripview::Status status;
        status.rate = 25;
        status.leds = int(colours.size() / 3);
        status.kind = stripview::Kind(kind);
        status.stripLeds = stripLeds;
        status.frameLength = std::size_t(1 + 3 * stripLeds);
        status.wrongWrite = std::size_t(wrongWrite);
        QStringList got;
        for (const std::string &line : stripview::renderLines(colours, status, columns))
            got << QString::fromStdString(line);
        QCOMPARE(got, lines);
    }

    // Into a pipe: plain text, equal neighbours once with their count.
    void reportLines()
    {
        stripview::Status status;
        status.rate = 0;
        status.stripLeds = 300;
        status.frameLength = 901;
        QCOMPARE(stripview::reportLine(Bytes{}, status), std::string("0.00 frames/s  no frame yet"));

        Bytes halves;
        for (int k = 0; k < 300; ++k)
            halves.insert(halves.end(), {Bytes::value_type(k < 150 ? 255 : 0), Bytes::value_type(k < 150 ? 0 : 255), 0});
        status.rate = 24.98;
        status.leds = 300;
        status.kind = Adalight;
        QCOMPARE(stripview::reportLine(halves, status),
                 std::string("24.98 frames/s  300 LEDs (Adalight): ff0000*150 00ff00*150"));

        status.kind = Plain;
        status.leds = 3;
        status.stripLeds = 3;
        status.frameLength = 10;
        status.wrongWrite = 13;
        QCOMPARE(stripview::reportLine(Bytes{1, 2, 3, 4, 5, 6, 1, 2, 3}, status),
                 std::string("24.98 frames/s  3 LEDs  (got 13 bytes, frames here are 10): 010203 040506 010203"));
    }

    // What the reader knows goes into the status as it is.
    void statusFromReader()
    {
        stripview::FrameReader reader(900);
        const Bytes ada = adalight(12);
        reader.feed(ada.data(), ada.size(), true);
        const stripview::Status s = stripview::statusOf(reader, 12.5);
        QCOMPARE(s.rate, 12.5);
        QCOMPARE(s.leds, 12);
        QCOMPARE(s.kind, Adalight);
        QCOMPARE(s.stripLeds, 300);
        QCOMPARE(s.frameLength, std::size_t(901));
        QCOMPARE(s.wrongWrite, std::size_t(0));
    }
};

QTEST_APPLESS_MAIN(TestStripView)
#include "tst_stripview.moc"
