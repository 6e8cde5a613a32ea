// The virtual strip's reading of frames: cutting a byte stream into frames when
// colour bytes may equal the start byte, noticing a channel count that does
// not match, and the line it draws.
#include "stripview.h"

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

private slots:
    void reading_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<std::vector<Read>>("reads");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("wrongLength");
        QTest::addColumn<Bytes>("last");

        const Bytes white = frame(6, 255, 255, 255);
        const Bytes red = frame(6, 255, 0, 0);
        QTest::newRow("one frame") << 6 << std::vector<Read>{{red, true}} << 1 << 0 << red;
        QTest::newRow("255 inside is colour, not a start")
            << 6 << std::vector<Read>{{white, true}, {red, true}} << 2 << 0 << red;
        Bytes two = white;
        two.insert(two.end(), red.begin(), red.end());
        QTest::newRow("two frames in one read") << 6 << std::vector<Read>{{two, true}} << 2 << 0 << red;
        const Bytes head(red.begin(), red.begin() + 3);
        const Bytes tail(red.begin() + 3, red.end());
        QTest::newRow("a frame split over two reads")
            << 6 << std::vector<Read>{{head, true}, {tail, false}} << 1 << 0 << red;
        QTest::newRow("stray bytes: waits for a start byte, notes them")
            << 6 << std::vector<Read>{{Bytes{0, 1, 2}, true}, {red, true}} << 1 << 1 << red;
        // Lumivex sends 4 channels (7 bytes) to a strip of 6 channels (7 bytes): same length, fine;
        // 9 channels (10 bytes) to a strip of 6: every write is too long.
        const Bytes nine = frame(9, 10, 20, 30);
        QTest::newRow("longer frames than the strip's")
            << 6 << std::vector<Read>{{nine, true}, {nine, true}, {nine, true}} << 3 << 2 << Bytes{0xFF, 10, 20, 30, 10, 20, 30};
        const Bytes one = frame(1, 10, 20, 30);
        QTest::newRow("shorter frames than the strip's")
            << 6 << std::vector<Read>{{one, true}, {one, true}, {one, true}} << 0 << 2 << Bytes{};
        QTest::newRow("42 channels") << 42 << std::vector<Read>{{frame(42, 1, 2, 3), true}} << 1 << 0
                                     << frame(42, 1, 2, 3);
    }

    void reading()
    {
        QFETCH(int, channels);
        QFETCH(std::vector<Read>, reads);
        QFETCH(int, frames);
        QFETCH(int, wrongLength);
        QFETCH(Bytes, last);

        stripview::FrameReader reader(channels);
        for (const Read &r : reads)
            reader.feed(r.bytes.data(), r.bytes.size(), r.afterPause);
        QCOMPARE(int(reader.frames()), frames);
        QCOMPARE(int(reader.wrongLength()), wrongLength);
        QCOMPARE(reader.lastFrame(), last);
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

    void line()
    {
        const Bytes f{0xFF, 255, 0, 0, 0, 128, 255};
        QCOMPARE(stripview::renderLine(f, 7, 23.8095, 0),
                 std::string("\x1b[48;2;255;0;0m  \x1b[48;2;0;128;255m  \x1b[0m   23.81 fps"));
        QCOMPARE(stripview::renderLine(Bytes{}, 7, 0, 0), std::string("    0.00 fps"));
        QCOMPARE(stripview::renderLine(f, 7, 25, 10),
                 std::string("\x1b[48;2;255;0;0m  \x1b[48;2;0;128;255m  \x1b[0m   25.00 fps  (got 10 bytes, frames here are 7)"));
    }
};

QTEST_APPLESS_MAIN(TestStripView)
#include "tst_stripview.moc"
