// Exact zone means on pictures whose every pixel is known.
#include "engine/zonemean.h"

#include <QPainter>
#include <QtTest>

using ColorMath::Rgb;

// Lets Rgb travel in a QVariant, which the data tables' addColumn and QFETCH rely on; it has to
// stand at global scope, ahead of their first use.
Q_DECLARE_METATYPE(ColorMath::Rgb)

namespace QTest {
// QCOMPARE picks this specialisation to print both colours when they differ, so it must be
// declared before the first comparison of two Rgb values.
template<>
char *toString(const Rgb &c)
{
    // QTest releases the returned text with delete[], hence a qstrdup copy and not a pointer into
    // the temporary QByteArray.
    return qstrdup(QByteArray::number(c.r) + ", " + QByteArray::number(c.g) + ", " + QByteArray::number(c.b));
}
} // namespace QTest

namespace {
// Four quadrants of a 40 × 20 picture:
//   top-left (200, 100, 50)   top-right (0, 0, 255)
//   bottom-left (10, 20, 30)  bottom-right (255, 255, 255)
QImage quadrants(QImage::Format format = QImage::Format_RGB32)
{
    // Painted in one format and converted at the end, so each format under test starts from the
    // same opaque pixels.
    QImage img(40, 20, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 20, 10, QColor(200, 100, 50));
    p.fillRect(20, 0, 20, 10, QColor(0, 0, 255));
    p.fillRect(0, 10, 20, 10, QColor(10, 20, 30));
    p.fillRect(20, 10, 20, 10, QColor(255, 255, 255));
    // Painting has to be finished before the picture is converted and handed out.
    p.end();
    return img.convertToFormat(format);
}
} // namespace

class TestZoneMean : public QObject
{
    Q_OBJECT

private slots:
    void quadrantPicture_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<Rgb>("expected");

        QTest::newRow("top-left") << QRect(0, 0, 20, 10) << Rgb{200, 100, 50};
        QTest::newRow("top-right") << QRect(20, 0, 20, 10) << Rgb{0, 0, 255};
        QTest::newRow("bottom-left") << QRect(0, 10, 20, 10) << Rgb{10, 20, 30};
        QTest::newRow("bottom-right") << QRect(20, 10, 20, 10) << Rgb{255, 255, 255};
        QTest::newRow("one pixel") << QRect(39, 19, 1, 1) << Rgb{255, 255, 255};
        // (465, 375, 590) / 4 = (116.25, 93.75, 147.5): truncated, not rounded.
        QTest::newRow("straddling all four") << QRect(10, 5, 20, 10) << Rgb{116, 93, 147};
        // Left column of the top-right quadrant and right half of the top-left:
        // 10 px of each: ((2000 + 0) / 20, (1000 + 0) / 20, (500 + 2550) / 20).
        QTest::newRow("two quadrants") << QRect(10, 0, 20, 10) << Rgb{100, 50, 152};
        // An empty rect selects the whole picture and its position is ignored. The quadrants are
        // equally large, so the mean is again (465, 375, 590) / 4.
        QTest::newRow("width 0: whole picture") << QRect(5, 5, 0, 4) << Rgb{116, 93, 147};
        QTest::newRow("height 0: whole picture") << QRect(5, 5, 4, 0) << Rgb{116, 93, 147};
        // QRect counts both corner points as inside: the width is 20 - 30 + 1 = -9, the height 4.
        QTest::newRow("negative width: whole picture") << QRect(QPoint(30, 5), QPoint(20, 8)) << Rgb{116, 93, 147};
        QTest::newRow("null rect: whole picture") << QRect() << Rgb{116, 93, 147};
        // Columns 30 to 39 remain. The sum is divided by the 100 pixels left, not by the 1000
        // asked for, which would turn blue into 25.
        QTest::newRow("past the right edge: clipped") << QRect(30, 0, 100, 10) << Rgb{0, 0, 255};
        // Ends at column 19 and row 9, so clipping leaves exactly the top-left quadrant.
        QTest::newRow("past the top-left corner: clipped") << QRect(-50, -50, 70, 60) << Rgb{200, 100, 50};
        QTest::newRow("larger than the picture") << QRect(-5, -5, 100, 100) << Rgb{116, 93, 147};
        // Column 40 is the first one outside. A rect that has a size but loses it all to clipping
        // gives black, unlike an empty rect.
        QTest::newRow("entirely right of it: black") << QRect(40, 0, 10, 10) << Rgb{0, 0, 0};
        QTest::newRow("entirely below it: black") << QRect(0, 20, 10, 10) << Rgb{0, 0, 0};
        QTest::newRow("entirely above-left: black") << QRect(-20, -20, 10, 10) << Rgb{0, 0, 0};
    }

    void quadrantPicture()
    {
        QFETCH(QRect, rect);
        QFETCH(Rgb, expected);
        QCOMPARE(ZoneMean::mean(quadrants(), rect), expected);
    }

    void otherFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
        QTest::newRow("ARGB32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("RGB888") << int(QImage::Format_RGB888);
        QTest::newRow("RGBA8888") << int(QImage::Format_RGBA8888);
    }

    void otherFormats()
    {
        QFETCH(int, format);
        const QImage img = quadrants(QImage::Format(format));
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE(ZoneMean::mean(img, QRect(10, 5, 20, 10)), (Rgb{116, 93, 147}));
        // Pure blue exposes swapped channels: reading red for blue would give (255, 0, 0).
        QCOMPARE(ZoneMean::mean(img, QRect(20, 0, 20, 10)), (Rgb{0, 0, 255}));
    }

    void alphaIgnored()
    {
        QImage img(4, 1, QImage::Format_ARGB32);
        // With alpha 0, multiplying by alpha would give black; the stored colour must come back
        // unchanged.
        img.fill(qRgba(100, 50, 25, 0));
        QCOMPARE(ZoneMean::mean(img, QRect()), (Rgb{100, 50, 25}));
    }

    void nullPictureIsBlack()
    {
        QCOMPARE(ZoneMean::mean(QImage(), QRect(0, 0, 10, 10)), (Rgb{0, 0, 0}));
        // An empty rect means the whole picture, but here that holds no pixels to divide by, and
        // black is expected.
        QCOMPARE(ZoneMean::mean(QImage(), QRect()), (Rgb{0, 0, 0}));
    }

    void largeWhiteScreenDoesNotOverflow()
    {
        // 3840 × 2160 × 255 is above 2^31: the sums must be wide enough.
        QImage img(3840, 2160, QImage::Format_RGB32);
        img.fill(qRgb(255, 254, 253));
        QCOMPARE(ZoneMean::mean(img, QRect()), (Rgb{255, 254, 253}));
    }

    void oddPixelOutTruncates()
    {
        // 9 pixels of 0 and one of 255 on red: 25.5 becomes 25.
        QImage img(10, 1, QImage::Format_RGB32);
        img.fill(qRgb(0, 9, 0));
        // Green is 9 × 9 / 10 = 8.1 and blue 19 / 10 = 1.9, so each channel is cut down, to 8 and
        // 1.
        img.setPixel(3, 0, qRgb(255, 0, 19));
        QCOMPARE(ZoneMean::mean(img, QRect()), (Rgb{25, 8, 1}));
    }
};

// Filling rectangles on a QImage needs no application object.
QTEST_APPLESS_MAIN(TestZoneMean)
#include "tst_zonemean.moc"
