// The wlroots screen copy against the known picture on a real compositor. Run
// inside a sway session by sway_capture_direct.sh (as an ordinary user), at
// scale 1 and at scale 2; on its own it skips when no compositor with screen
// copy is at hand. At scale 2 the viewer paints each of the screen's pixels
// as a 2 x 2 block of the output's, so the copy averaged down to the screen's
// pixels is still exactly the known picture.
#include "capture/capture_wlr.h"
#include "tests/wayland/pattern.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

namespace {

// The first pixel inside `rect` that is not the known picture's (painted
// `shift` pixels further right), or "".
QString firstWrongPixel(const QImage &image, const QRect &rect, int shift = 0)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if ((line[x] & 0xffffff) != (patternAt(x + shift, y) & 0xffffff))
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x).arg(y).arg(line[x] & 0xffffff, 6, 16, QLatin1Char('0'))
                    .arg(patternAt(x + shift, y) & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

} // namespace

class TestCaptureWlr : public QObject
{
    Q_OBJECT

    std::unique_ptr<WlrScreenCapture> capture;
    QRect geometry;

private slots:
    void initTestCase()
    {
        capture = WlrScreenCapture::create();
        if (!capture)
            QSKIP("no Wayland compositor with zwlr_screencopy_manager_v1 (run by sway_capture_direct.sh)");
        geometry = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(!geometry.isEmpty());
        qInfo("screen %dx%d at scale %g", geometry.width(), geometry.height(),
              QGuiApplication::primaryScreen()->devicePixelRatio());
    }

    void wholeScreen()
    {
        QImage out;
        QVERIFY(capture->grabScreen(0, geometry, out));
        QCOMPARE(out.size(), geometry.size());
        QCOMPARE(out.format(), QImage::Format_RGB32);
        QCOMPARE(firstWrongPixel(out, out.rect()), QString());
        // Opaque, like the other captures give it.
        QCOMPARE(qAlpha(out.pixel(0, 0)), 255);
        QCOMPARE(qAlpha(out.pixel(out.width() - 1, out.height() - 1)), 255);
        QCOMPARE(capture->lastBatchSize(), 1);
        const QByteArray scale = qgetenv("LUMIVEX_EXPECT_SCALE");
        if (!scale.isEmpty())
            QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), scale.toDouble());
    }

    void rectsTogether_data()
    {
        QTest::addColumn<QVector<QRect>>("rects");
        QTest::addColumn<int>("frames");
        const int w = geometry.width(), h = geometry.height();
        QVector<QRect> edges;
        for (int i = 0; i < 5; ++i)
            edges << QRect(i * w / 5, 0, w / 5, h / 10) << QRect(i * w / 5, h - h / 10, w / 5, h / 10);
        edges << QRect(0, h / 10, w / 10, 4 * h / 10) << QRect(0, h / 2, w / 10, 4 * h / 10)
              << QRect(w - w / 10, h / 10, w / 10, 4 * h / 10) << QRect(w - w / 10, h / 2, w / 10, 4 * h / 10);
        // Top and bottom rows merge into full-width copies, the sides into columns.
        QTest::newRow("14 edge zones") << edges << 4;
        QTest::newRow("single pixels in the corners")
            << QVector<QRect>{QRect(0, 0, 1, 1), QRect(w - 1, 0, 1, 1), QRect(0, h - 1, 1, 1), QRect(w - 1, h - 1, 1, 1)}
            << 4;
        QTest::newRow("overlapping") << QVector<QRect>{QRect(100, 100, 300, 200), QRect(250, 150, 300, 200)} << 2;
        QTest::newRow("past the edges, clipped")
            << QVector<QRect>{QRect(w - 50, h - 40, 200, 200), QRect(-30, -20, 100, 60)} << 2;
        QTest::newRow("odd sizes") << QVector<QRect>{QRect(3, 7, w / 6 + 13, 1), QRect(w / 2 + 41, 17, 1, h / 2 + 7)}
                                    << 2;
        QTest::newRow("the whole screen as a rectangle") << QVector<QRect>{QRect(0, 0, w, h)} << 1;
    }
    void rectsTogether()
    {
        QFETCH(QVector<QRect>, rects);
        QFETCH(int, frames);
        QImage out;
        QVERIFY(capture->grabRects(0, geometry, rects, out));
        QCOMPARE(out.size(), geometry.size());
        // One frame per region, all asked for in one batch.
        QCOMPARE(capture->lastBatchSize(), frames);
        for (const QRect &r : rects)
            QCOMPARE(firstWrongPixel(out, r & QRect(QPoint(0, 0), geometry.size())), QString());
    }

    void copiesAskedInAdvance()
    {
        const int w = geometry.width(), h = geometry.height();
        const QVector<QRect> a{QRect(0, 0, w / 5, h / 10), QRect(w - w / 5, h - h / 6, w / 5, h / 6)};
        const QVector<QRect> b{QRect(10, 10, 50, 50)};
        QImage out;
        QVERIFY(capture->grabRects(0, geometry, a, out));
        QVERIFY(capture->grabRects(0, geometry, a, out)); // soon after: asks for the next in advance
        QVERIFY(capture->grabRects(0, geometry, a, out));
        QVERIFY(capture->lastGrabPrefetched());
        for (const QRect &r : a)
            QCOMPARE(firstWrongPixel(out, r), QString());
        // Other rectangles: the copy in advance does not fit, a fresh one is taken.
        QVERIFY(capture->grabRects(0, geometry, b, out));
        QVERIFY(!capture->lastGrabPrefetched());
        QCOMPARE(firstWrongPixel(out, b.first()), QString());
        // Too old: taken afresh.
        QVERIFY(capture->grabRects(0, geometry, b, out));
        QTest::qWait(WlrScreenCapture::PrefetchLifetimeMs * 2);
        QVERIFY(capture->grabRects(0, geometry, b, out));
        QVERIFY(!capture->lastGrabPrefetched());
        QCOMPARE(firstWrongPixel(out, b.first()), QString());
        // Turned off: never.
        capture->setPrefetch(false);
        QVERIFY(capture->grabRects(0, geometry, a, out));
        QVERIFY(capture->grabRects(0, geometry, a, out));
        QVERIFY(!capture->lastGrabPrefetched());
        capture->setPrefetch(true);
    }

    // Two outputs, each with a picture of its own (the second's shifted by
    // LUMIVEX_SECOND_SHIFT, named HEADLESS-2): each screen's copy is its own
    // output's, whole and in rectangles; grabs that alternate between the
    // screens each take the copy asked for in advance for that screen; and
    // the picture of one screen stays good while the other is copied. Run
    // by sway_capture_direct.sh once it has added the second output.
    void twoOutputs()
    {
        const QByteArray shiftText = qgetenv("LUMIVEX_SECOND_SHIFT");
        if (shiftText.isEmpty())
            QSKIP("one output (sway_capture_direct.sh adds a second one)");
        const QList<QScreen *> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        struct Shown
        {
            int number;
            QRect geometry;
            int shift;
        };
        QVector<Shown> shown;
        for (int i = 0; i < screens.size(); ++i)
            shown.append({i, screens[i]->geometry(),
                          screens[i]->name() == QLatin1String("HEADLESS-2") ? shiftText.toInt() : 0});
        for (const Shown &s : shown)
            qInfo("screen %d %s at %d,%d %dx%d shifted by %d", s.number, qPrintable(screens[s.number]->name()),
                  s.geometry.x(), s.geometry.y(), s.geometry.width(), s.geometry.height(), s.shift);
        QVERIFY(shown[0].shift != shown[1].shift);
        QVERIFY(shown[0].geometry.size() != shown[1].geometry.size());

        for (const Shown &s : shown) {
            QImage out;
            QVERIFY(capture->grabScreen(s.number, s.geometry, out));
            QCOMPARE(out.size(), s.geometry.size());
            QCOMPARE(firstWrongPixel(out, out.rect(), s.shift), QString());
        }

        capture->setPrefetch(true);
        QImage pictures[2];
        for (int round = 0; round < 4; ++round) {
            for (int k = 0; k < 2; ++k) {
                const Shown &s = shown[k];
                const int w = s.geometry.width(), h = s.geometry.height();
                const QVector<QRect> rects{QRect(0, 0, w, h / 10), QRect(w - w / 10, h / 4, w / 10, h / 2),
                                           QRect(w / 3, h - 7, 5, 7)};
                QVERIFY(capture->grabRects(s.number, s.geometry, rects, pictures[k]));
                QCOMPARE(pictures[k].size(), s.geometry.size());
                if (round >= 2)
                    QVERIFY2(capture->lastGrabPrefetched(), qPrintable(QString::number(k)));
                for (const QRect &r : rects)
                    QCOMPARE(firstWrongPixel(pictures[k], r, s.shift), QString());
            }
            // The first screen's picture after the second's grab: still its own.
            const int w = shown[0].geometry.width(), h = shown[0].geometry.height();
            QCOMPARE(firstWrongPixel(pictures[0], QRect(0, 0, w, h / 10), shown[0].shift), QString());
        }
    }

    void noScreenNoPicture()
    {
        QImage out(10, 10, QImage::Format_RGB32);
        QVERIFY(!capture->grabScreen(0, QRect(), out));
        QVERIFY(out.isNull());
    }
};

QTEST_MAIN(TestCaptureWlr)
#include "tst_capture_wlr.moc"
