// Areas of a light over several screens: their pieces on each screen, the
// mean made of the pieces' sums, and the screen that holds most of an area.
#include "capture/spanareas.h"
#include "capture/zonesum.h"

#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

using SpanAreas::Part;

Q_DECLARE_METATYPE(QVector<Part>)
Q_DECLARE_METATYPE(QVector<SpanAreas::Sum>)

namespace {

// In span coordinates. Side by side with different heights: a 40 × 30
// screen and a 20 × 10 one to its right, level with its top.
const QVector<QRect> SideBySide{QRect(0, 0, 40, 30), QRect(40, 0, 20, 10)};
// Stacked: a 20 × 10 screen centred above a 40 × 30 one.
const QVector<QRect> Stacked{QRect(10, 0, 20, 10), QRect(0, 10, 40, 30)};
// Two mirrored monitors: the same pixels twice.
const QVector<QRect> Mirrored{QRect(0, 0, 40, 30), QRect(0, 0, 40, 30)};

} // namespace

class TestSpanAreas : public QObject
{
    Q_OBJECT

private slots:
    void split_data()
    {
        QTest::addColumn<QVector<QRect>>("screens");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QVector<Part>>("parts");

        QTest::newRow("wholly on the first screen")
            << SideBySide << QRect(2, 3, 10, 5) << QVector<Part>{{0, QRect(2, 3, 10, 5), QRect(2, 3, 10, 5)}};
        QTest::newRow("wholly on the second, in its own coordinates")
            << SideBySide << QRect(45, 2, 10, 5) << QVector<Part>{{1, QRect(45, 2, 10, 5), QRect(5, 2, 10, 5)}};
        QTest::newRow("across the seam")
            << SideBySide << QRect(35, 0, 10, 4)
            << QVector<Part>{{0, QRect(35, 0, 5, 4), QRect(35, 0, 5, 4)}, {1, QRect(40, 0, 5, 4), QRect(0, 0, 5, 4)}};
        QTest::newRow("across the seam, partly below the smaller screen")
            << SideBySide << QRect(36, 6, 10, 10)
            << QVector<Part>{{0, QRect(36, 6, 4, 10), QRect(36, 6, 4, 10)}, {1, QRect(40, 6, 6, 4), QRect(0, 6, 6, 4)}};
        QTest::newRow("wholly off-screen, below the smaller screen")
            << SideBySide << QRect(45, 15, 10, 10) << QVector<Part>{};
        QTest::newRow("wholly outside the span") << SideBySide << QRect(100, 100, 5, 5) << QVector<Part>{};
        QTest::newRow("stacked, across the top seam")
            << Stacked << QRect(5, 5, 10, 10)
            << QVector<Part>{{0, QRect(10, 5, 5, 5), QRect(0, 5, 5, 5)}, {1, QRect(5, 10, 10, 5), QRect(5, 0, 10, 5)}};
        QTest::newRow("stacked, beside the upper screen") << Stacked << QRect(0, 0, 10, 10) << QVector<Part>{};
        QTest::newRow("an empty area is the whole span")
            << SideBySide << QRect()
            << QVector<Part>{{0, QRect(0, 0, 40, 30), QRect(0, 0, 40, 30)}, {1, QRect(40, 0, 20, 10), QRect(0, 0, 20, 10)}};
        QTest::newRow("mirrored: each pixel once, on the first")
            << Mirrored << QRect(1, 1, 4, 4) << QVector<Part>{{0, QRect(1, 1, 4, 4), QRect(1, 1, 4, 4)}};
        QTest::newRow("no screens") << QVector<QRect>{} << QRect(0, 0, 5, 5) << QVector<Part>{};
    }

    void split()
    {
        QFETCH(QVector<QRect>, screens);
        QFETCH(QRect, area);
        QFETCH(QVector<Part>, parts);
        QCOMPARE(SpanAreas::split(area, screens), parts);
    }

    // Screens overlapping only in part: the pieces still hold every pixel
    // of the area on a screen exactly once.
    void overlappingScreensCountEachPixelOnce()
    {
        const QVector<QRect> screens{QRect(0, 0, 30, 20), QRect(20, 10, 30, 20)};
        const QRect area(10, 5, 30, 20);
        QImage counted(60, 40, QImage::Format_Grayscale8);
        counted.fill(0);
        for (const Part &p : SpanAreas::split(area, screens)) {
            QVERIFY(screens.at(p.screen).contains(p.inSpan));
            QCOMPARE(p.onScreen, p.inSpan.translated(-screens.at(p.screen).topLeft()));
            for (int y = p.inSpan.top(); y <= p.inSpan.bottom(); ++y) {
                for (int x = p.inSpan.left(); x <= p.inSpan.right(); ++x)
                    counted.scanLine(y)[x]++;
            }
        }
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                const bool onScreen = area.contains(x, y) && (screens[0].contains(x, y) || screens[1].contains(x, y));
                QCOMPARE(int(counted.scanLine(y)[x]), onScreen ? 1 : 0);
            }
        }
    }

    // The mean of an area from the sums of its pieces, each piece summed in
    // its own screen's picture, against the mean of the area's pixels that
    // lie on a screen worked out pixel by pixel over the span.
    void meanOfThePiecesIsTheMeanOfThePixelsOnAScreen_data()
    {
        QTest::addColumn<QVector<QRect>>("screens");
        QTest::addColumn<QRect>("area");
        QTest::newRow("side by side, across the seam") << SideBySide << QRect(30, 2, 20, 20);
        QTest::newRow("side by side, mostly off-screen") << SideBySide << QRect(39, 9, 21, 21);
        QTest::newRow("stacked, across the seam") << Stacked << QRect(0, 5, 40, 10);
        QTest::newRow("the whole span") << Stacked << QRect();
        QTest::newRow("wholly off-screen: black") << SideBySide << QRect(42, 12, 10, 10);
        QTest::newRow("a single pixel") << SideBySide << QRect(40, 0, 1, 1);
    }

    void meanOfThePiecesIsTheMeanOfThePixelsOnAScreen()
    {
        QFETCH(QVector<QRect>, screens);
        QFETCH(QRect, area);

        // Each screen's picture, noise of a fixed seed.
        QRandomGenerator random(27);
        QVector<QImage> pictures;
        for (const QRect &s : screens) {
            QImage picture(s.size(), QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, 0xff000000u | random.bounded(0x1000000u));
            }
            pictures << picture;
        }

        QVector<SpanAreas::Sum> sums;
        for (const Part &p : SpanAreas::split(area, screens)) {
            const QImage &picture = pictures.at(p.screen);
            SpanAreas::Sum sum;
            sum.sums = ZoneSum::sumArea(picture.constScanLine(p.onScreen.top()) + 4 * p.onScreen.left(),
                                        picture.bytesPerLine(), p.onScreen.width(), p.onScreen.height());
            sum.pixels = std::uint64_t(p.onScreen.width()) * std::uint64_t(p.onScreen.height());
            sums << sum;
        }

        const QRect wanted = area.isEmpty() ? (screens[0] | screens[1]) : area;
        std::uint64_t r = 0, g = 0, b = 0, n = 0;
        for (int y = wanted.top(); y <= wanted.bottom(); ++y) {
            for (int x = wanted.left(); x <= wanted.right(); ++x) {
                for (int s = 0; s < screens.size(); ++s) {
                    if (!screens[s].contains(x, y))
                        continue;
                    const QRgb c = pictures[s].pixel(x - screens[s].left(), y - screens[s].top());
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                    ++n;
                    break;
                }
            }
        }
        const ColorMath::Rgb expected =
            n == 0 ? ColorMath::Rgb{} : ColorMath::Rgb{int(r / n), int(g / n), int(b / n)};
        const ColorMath::Rgb got = SpanAreas::mean(sums);
        QCOMPARE(got.r, expected.r);
        QCOMPARE(got.g, expected.g);
        QCOMPARE(got.b, expected.b);
    }

    void meanOfSums_data()
    {
        QTest::addColumn<QVector<SpanAreas::Sum>>("sums");
        QTest::addColumn<QList<int>>("rgb");
        // 2 pixels of (10, 20, 30) and 6 of (50, 60, 70): (40, 50, 60).
        QTest::newRow("weighted by pixels")
            << QVector<SpanAreas::Sum>{{{20, 40, 60}, 2}, {{300, 360, 420}, 6}} << QList<int>{40, 50, 60};
        // 255 + 0 + 0 over 3 pixels: 85; 256 over 3: 85.33 truncated.
        QTest::newRow("truncated") << QVector<SpanAreas::Sum>{{{255, 256, 2}, 3}} << QList<int>{85, 85, 0};
        QTest::newRow("no pixel: black") << QVector<SpanAreas::Sum>{} << QList<int>{0, 0, 0};
        QTest::newRow("pieces without pixels") << QVector<SpanAreas::Sum>{{{0, 0, 0}, 0}, {{0, 0, 0}, 0}}
                                               << QList<int>{0, 0, 0};
        // A whole 8K screen of white.
        const std::uint64_t pixels = 7680ull * 4320ull;
        QTest::newRow("large sums") << QVector<SpanAreas::Sum>{{{255 * pixels, 0, 128 * pixels}, pixels}}
                                    << QList<int>{255, 0, 128};
    }

    void meanOfSums()
    {
        QFETCH(QVector<SpanAreas::Sum>, sums);
        QFETCH(QList<int>, rgb);
        const ColorMath::Rgb m = SpanAreas::mean(sums);
        QCOMPARE((QList<int>{m.r, m.g, m.b}), rgb);
    }

    void mostOf_data()
    {
        QTest::addColumn<QVector<QRect>>("screens");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("screen");

        QTest::newRow("wholly on the second") << SideBySide << QRect(45, 2, 5, 5) << 1;
        QTest::newRow("across the seam, most on the first") << SideBySide << QRect(34, 0, 10, 5) << 0;
        QTest::newRow("across the seam, most on the second") << SideBySide << QRect(38, 0, 10, 5) << 1;
        QTest::newRow("even across the seam: the lower index") << SideBySide << QRect(35, 0, 10, 5) << 0;
        // 5 columns on each side, but the smaller screen ends at row 10.
        QTest::newRow("even in width, not in pixels") << SideBySide << QRect(35, 0, 10, 20) << 0;
        QTest::newRow("stacked, most below") << Stacked << QRect(10, 6, 10, 10) << 1;
        QTest::newRow("stacked, even: the lower index") << Stacked << QRect(10, 5, 10, 10) << 0;
        QTest::newRow("wholly off-screen") << SideBySide << QRect(45, 15, 5, 5) << -1;
        QTest::newRow("the whole span: the larger screen") << SideBySide << QRect() << 0;
        QTest::newRow("mirrored: the first") << Mirrored << QRect(1, 1, 4, 4) << 0;
        QTest::newRow("no screens") << QVector<QRect>{} << QRect(0, 0, 4, 4) << -1;
    }

    void mostOf()
    {
        QFETCH(QVector<QRect>, screens);
        QFETCH(QRect, area);
        QFETCH(int, screen);
        QCOMPARE(SpanAreas::mostOf(area, screens), screen);
    }
};

QTEST_MAIN(TestSpanAreas)
#include "tst_spanareas.moc"
