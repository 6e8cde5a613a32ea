// The preview's small picture and the means of zones painted on the picture
// they are sampled from.
#include "engine/paintedmeans.h"
#include "engine/previewpicture.h"
#include "engine/zonemean.h"

#include <QColor>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {
using Rgb = ColorMath::Rgb;

QImage noise(const QSize &size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate();  // the byte above the colours too
    }
    return img;
}

QColor colourOf(const QImage &img, int x, int y)
{
    return QColor(img.pixel(x, y));
}
} // namespace

class TestPreviewPicture : public QObject
{
    Q_OBJECT

private slots:
    // Each zone's mean through the covers equals sampling a picture on which
    // every earlier zone was filled with its colour, as the program once did.
    void paintedMeansAsPainting_data()
    {
        QTest::addColumn<QVector<QRect>>("rects");
        const QSize s(64, 48);
        QTest::newRow("apart") << QVector<QRect>{{0, 0, 20, 10}, {30, 0, 20, 10}, {0, 30, 64, 18}};
        QTest::newRow("a half over a quarter")
            << QVector<QRect>{{0, 0, 32, 24}, {0, 0, 64, 24}, {16, 12, 32, 24}};
        QTest::newRow("nested, the later inside") << QVector<QRect>{{0, 0, 64, 48}, {10, 10, 5, 5}, {8, 8, 20, 20}};
        QTest::newRow("three over one corner")
            << QVector<QRect>{{0, 0, 10, 10}, {5, 5, 10, 10}, {2, 2, 10, 10}, {0, 0, 12, 12}};
        // An empty rectangle averages the whole picture and paints nothing.
        QTest::newRow("an empty zone among them")
            << QVector<QRect>{{0, 0, 30, 30}, {10, 10, 0, 20}, {20, 20, 30, 20}, {5, 5, 0, 0}};
        QTest::newRow("past the edges and outside")
            << QVector<QRect>{{50, 40, 30, 30}, {-10, -10, 30, 30}, {100, 100, 5, 5}, {40, 30, 40, 40}};
        QTest::newRow("the same rectangle twice") << QVector<QRect>{{3, 4, 17, 9}, {3, 4, 17, 9}};
        // Edge zones of 1366 x 768 scaled down: shares of pixels on the seams.
        QTest::newRow("one pixel overlaps")
            << QVector<QRect>{{0, 0, 17, 5}, {16, 0, 17, 5}, {32, 0, 17, 5}, {47, 0, 17, 5}, {0, 4, 7, 44},
                              {57, 4, 7, 44}};
        Q_UNUSED(s);
    }

    void paintedMeansAsPainting()
    {
        QFETCH(QVector<QRect>, rects);
        const QSize size(64, 48);
        const QImage screen = noise(size, 7);
        QVector<Rgb> colours;
        QRandomGenerator random(11);
        for (int i = 0; i < rects.size(); ++i)
            colours.append({int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256))});

        QImage painted = screen.copy();
        const QVector<PaintedMeans::Cover> covers = PaintedMeans::covers(rects.constData(), int(rects.size()), size);
        QCOMPARE(covers.size(), rects.size());
        for (int n = 0; n < rects.size(); ++n) {
            const Rgb want = ZoneMean::mean(painted, rects[n]);
            const Rgb got = PaintedMeans::mean(covers[n], PaintedMeans::openSums(screen, covers[n].open), colours);
            QVERIFY2(got == want, qPrintable(QStringLiteral("zone %1: %2 %3 %4, expected %5 %6 %7")
                                                 .arg(n).arg(got.r).arg(got.g).arg(got.b)
                                                 .arg(want.r).arg(want.g).arg(want.b)));
            // Zones nothing earlier covers keep their plain mean.
            if (!covers[n].overlapped())
                QVERIFY(ZoneMean::mean(screen, rects[n]) == want);
            QPainter(&painted).fillRect(rects[n], QColor(colours[n].r, colours[n].g, colours[n].b));
        }
    }

    void fitted_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("wide screen, wide view") << QSize(1920, 1080) << QSize(400, 300) << QSize(400, 225);
        QTest::newRow("wide screen, tall view") << QSize(1920, 1080) << QSize(200, 400) << QSize(200, 112);
        QTest::newRow("never larger than the screen") << QSize(320, 200) << QSize(800, 600) << QSize(320, 200);
        QTest::newRow("a thin screen keeps a pixel") << QSize(4000, 2) << QSize(100, 100) << QSize(100, 1);
        QTest::newRow("no view: the screen") << QSize(640, 480) << QSize() << QSize(640, 480);
        QTest::newRow("no screen") << QSize() << QSize(400, 300) << QSize();
    }

    void fitted()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, view);
        QFETCH(QSize, expected);
        QCOMPARE(PreviewPicture::fitted(screen, view), expected);
    }

    // Every small pixel is the exact mean of its block, whatever the byte
    // above the colours; blocks of uneven size where the sizes do not divide.
    void downscaleAverages_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("by 4") << QSize(64, 32) << QSize(16, 8);
        QTest::newRow("uneven blocks") << QSize(37, 23) << QSize(5, 4);
        QTest::newRow("same size") << QSize(9, 7) << QSize(9, 7);
        QTest::newRow("to one pixel") << QSize(30, 20) << QSize(1, 1);
        QTest::newRow("one row") << QSize(50, 1) << QSize(7, 1);
    }

    void downscaleAverages()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        const QImage screen = noise(from, 3);
        QImage out;
        PreviewPicture::downscale(screen, to, out);
        QCOMPARE(out.size(), to);
        QCOMPARE(out.format(), QImage::Format_RGB32);
        for (int y = 0; y < to.height(); ++y) {
            for (int x = 0; x < to.width(); ++x) {
                const int x0 = x * from.width() / to.width(), x1 = (x + 1) * from.width() / to.width();
                const int y0 = y * from.height() / to.height(), y1 = (y + 1) * from.height() / to.height();
                const Rgb want = ZoneMean::mean(screen, QRect(x0, y0, x1 - x0, y1 - y0));
                const QRgb got = out.pixel(x, y);
                QCOMPARE(qAlpha(got), 255);
                QVERIFY2(qRed(got) == want.r && qGreen(got) == want.g && qBlue(got) == want.b,
                         qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
            }
        }
        // Reused: the same memory next time.
        const uchar *bits = out.constBits();
        PreviewPicture::downscale(screen, to, out);
        QCOMPARE(out.constBits(), bits);
    }

    void scaledRect_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("expected");
        // 1920 x 1080 onto 480 x 270: a quarter each way.
        QTest::newRow("on the blocks") << QRect(0, 0, 480, 108) << QRect(0, 0, 120, 27);
        QTest::newRow("between blocks: every pixel touched") << QRect(2, 2, 5, 5) << QRect(0, 0, 2, 2);
        QTest::newRow("one screen pixel: one small pixel") << QRect(1919, 1079, 1, 1) << QRect(479, 269, 1, 1);
        QTest::newRow("past the edge, clipped") << QRect(1800, 1000, 400, 400) << QRect(450, 250, 30, 20);
        QTest::newRow("outside") << QRect(2000, 0, 10, 10) << QRect();
        QTest::newRow("empty") << QRect(10, 10, 0, 5) << QRect();
    }

    void scaledRect()
    {
        QFETCH(QRect, rect);
        QFETCH(QRect, expected);
        QCOMPARE(PreviewPicture::scaledRect(rect, QSize(1920, 1080), QSize(480, 270)), expected);
    }

    void outlineContrasts_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("black");
        QTest::newRow("white") << 255 << 255 << 255 << true;
        QTest::newRow("black") << 0 << 0 << 0 << false;
        QTest::newRow("pure blue is dark") << 0 << 0 << 255 << false;
        QTest::newRow("pure green is light") << 0 << 255 << 0 << true;
        QTest::newRow("mid grey") << 128 << 128 << 128 << true;
        QTest::newRow("just below mid grey") << 127 << 127 << 127 << false;
    }

    void outlineContrasts()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(bool, black);
        const Rgb line = PreviewPicture::outlineFor({r, g, b});
        QVERIFY(line == (black ? Rgb{0, 0, 0} : Rgb{255, 255, 255}));
    }

    // Filled areas side by side in one colour are told apart by their
    // outlines: the edge pixels of each area are the outline, the inside the
    // fill; a later area covers an earlier one, outline included.
    void outlinedAreas()
    {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(qRgb(30, 30, 30));
        const QVector<QRect> areas{{0, 0, 10, 5}, {10, 0, 10, 5}, {20, 0, 10, 5}, {25, 2, 10, 10}};
        const QVector<Rgb> fills{{250, 250, 250}, {250, 250, 250}, {250, 250, 250}, {10, 10, 80}};
        PreviewPicture::drawAreas(picture, areas, &fills);
        const QColor fill(250, 250, 250), black(0, 0, 0), white(255, 255, 255);
        for (int n = 0; n < 2; ++n) {
            const QRect a = areas[n];
            QCOMPARE(colourOf(picture, a.left(), a.top() + 2), black);
            QCOMPARE(colourOf(picture, a.right(), a.top() + 2), black);
            QCOMPARE(colourOf(picture, a.left() + 4, a.top()), black);
            QCOMPARE(colourOf(picture, a.left() + 4, a.bottom()), black);
            QCOMPARE(colourOf(picture, a.left() + 4, a.top() + 2), fill);
        }
        // The dark last area over the third: white outline, its own fill.
        QCOMPARE(colourOf(picture, 25, 5), white);
        QCOMPARE(colourOf(picture, 30, 5), QColor(10, 10, 80));
        QCOMPARE(colourOf(picture, 27, 3), QColor(10, 10, 80));
        QCOMPARE(colourOf(picture, 22, 2), fill);
        // Outside every area the picture stays.
        QCOMPARE(colourOf(picture, 5, 15), QColor(30, 30, 30));
    }

    // Unfilled (the lights off): outlined in the colour that stands out from
    // the picture under the area, the inside untouched.
    void outlinesWithoutFills()
    {
        QImage picture(30, 10, QImage::Format_RGB32);
        picture.fill(qRgb(240, 240, 240));
        QPainter(&picture).fillRect(QRect(15, 0, 15, 10), QColor(5, 5, 5));
        PreviewPicture::drawAreas(picture, {{0, 0, 15, 10}, {15, 0, 15, 10}}, nullptr);
        QCOMPARE(colourOf(picture, 0, 5), QColor(0, 0, 0));
        QCOMPARE(colourOf(picture, 7, 5), QColor(240, 240, 240));
        QCOMPARE(colourOf(picture, 29, 5), QColor(255, 255, 255));
        QCOMPARE(colourOf(picture, 22, 5), QColor(5, 5, 5));
    }
};

QTEST_GUILESS_MAIN(TestPreviewPicture)
#include "tst_previewpicture.moc"
