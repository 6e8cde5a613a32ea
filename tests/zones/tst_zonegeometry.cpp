// A zone's percentages into its pixel rectangle.
#include "zones/zonegeometry.h"

#include <QtTest>

#include <climits>

Q_DECLARE_METATYPE(LedLayout::Side)

class TestZoneGeometry : public QObject
{
    Q_OBJECT

private slots:
    // Many rows give two corner points because QRect's right and bottom are inclusive, which puts
    // the -1 of the calculation in plain sight: 0 + 683 - 1 = 682 in the first row.
    void zoneRect_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QList<int>>("zone"); // left, top, width, height in percent
        QTest::addColumn<QRect>("expected");

        // 768 × 90 / 100 = 691.2, 1366 × 50 / 100 = 683, 768 × 10 / 100 = 76.8.
        QTest::newRow("1366 x 768 example") << QSize(1366, 768) << QList<int>{0, 90, 50, 10}
                                            << QRect(QPoint(0, 691), QPoint(682, 766));
        QTest::newRow("whole screen") << QSize(1920, 1080) << QList<int>{0, 0, 100, 100}
                                      << QRect(0, 0, 1920, 1080);
        // Left is 1920 · 10 / 100 = 192, and right is 192 + 0 - 1 = 191; the height still counts,
        // 108 + 216 - 1 = 323.
        QTest::newRow("width 0: empty, x2 = x1 - 1") << QSize(1920, 1080) << QList<int>{10, 10, 0, 20}
                                                     << QRect(QPoint(192, 108), QPoint(191, 323));
        QTest::newRow("height 0: empty, y2 = y1 - 1") << QSize(1920, 1080) << QList<int>{10, 10, 20, 0}
                                                      << QRect(QPoint(192, 108), QPoint(575, 107));
        // 1728 + 384 - 1 = 2111, past the last column, 1919. Cutting to the screen is left to
        // whoever uses the rectangle.
        QTest::newRow("past the right edge: not clipped") << QSize(1920, 1080) << QList<int>{90, 0, 20, 10}
                                                          << QRect(QPoint(1728, 0), QPoint(2111, 107));
        QTest::newRow("up to 200 percent") << QSize(1920, 1080) << QList<int>{200, 200, 200, 200}
                                           << QRect(3840, 2160, 3840, 2160);
        // Right edges come from the width: 33 % and 33 % leave pixel 900 out
        // before the zone at 66 % (901.56 truncated).
        QTest::newRow("truncation leaves a gap") << QSize(1366, 768) << QList<int>{33, 0, 33, 10}
                                                 << QRect(QPoint(450, 0), QPoint(899, 75));
        // 901 + 464 - 1 = 1364: truncation also leaves out the last column, 1365, although 66 and
        // 34 make 100.
        QTest::newRow("next zone after the gap") << QSize(1366, 768) << QList<int>{66, 0, 34, 10}
                                                 << QRect(QPoint(901, 0), QPoint(1364, 75));
        // Values typed into the file by hand are used as they are.
        QTest::newRow("negative left") << QSize(1920, 1080) << QList<int>{-10, 0, 20, 10}
                                       << QRect(QPoint(-192, 0), QPoint(191, 107));
        // The width is -96, so right is 960 - 96 - 1 = 863, left of the left edge; QRect treats
        // this as empty.
        QTest::newRow("negative width") << QSize(1920, 1080) << QList<int>{50, 0, -5, 10}
                                        << QRect(QPoint(960, 0), QPoint(863, 107));
        // 1366 × -1 / 100 = -13.66, truncated toward zero to -13.
        QTest::newRow("negative truncates toward zero") << QSize(1366, 768) << QList<int>{-1, -1, 1, 1}
                                                        << QRect(QPoint(-13, -7), QPoint(-1, -1));
        // With a screen of 0 × 0 each product is 0, so the percentages no longer matter.
        QTest::newRow("no screen") << QSize(0, 0) << QList<int>{10, 10, 50, 50}
                                   << QRect(QPoint(0, 0), QPoint(-1, -1));
    }

    void zoneRect()
    {
        QFETCH(QSize, screen);
        QFETCH(QList<int>, zone);
        QFETCH(QRect, expected);
        const QRect r = ZoneGeometry::zoneRect(screen.width(), screen.height(), zone[0], zone[1], zone[2], zone[3]);
        QCOMPARE(r, expected);
    }

    void absurdValuesStaySane_data()
    {
        QTest::addColumn<QList<int>>("zone");
        QTest::newRow("largest") << QList<int>{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
        QTest::newRow("smallest") << QList<int>{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
        // Opposite signs, so that limiting the position must not depend on the size having the
        // same sign.
        QTest::newRow("far left, huge width") << QList<int>{INT_MIN, 0, INT_MAX, 10};
    }

    void absurdValuesStaySane()
    {
        // Whatever the file says, the corners keep far from int's limits, so
        // intersecting with the screen cannot overflow.
        QFETCH(QList<int>, zone);
        // INT_MAX · 3840 does not fit into an int, so these rows pass only if the function keeps
        // its numbers within bounds.
        const QRect r = ZoneGeometry::zoneRect(3840, 2160, zone[0], zone[1], zone[2], zone[3]);
        // The limit, 2^28, is an eighth of int's range. The value is widened first because the
        // absolute value of INT_MIN does not fit into an int.
        for (int v : {r.left(), r.top(), r.right(), r.bottom()})
            QVERIFY(qAbs(qint64(v)) <= (qint64(1) << 28));
        const QRect visible = r & QRect(0, 0, 3840, 2160);
        QVERIFY(visible.width() <= 3840 && visible.height() <= 2160);
    }

    // Distances in pixels from the zone's centre: on a wide screen a corner
    // zone of equal percentages is nearer the top or bottom than the side.
    void nearestSide_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("zone");
        QTest::addColumn<LedLayout::Side>("expected");
        using S = LedLayout::Side;
        const QSize wide(1920, 1080), square(1000, 1000);
        QTest::newRow("left strip") << wide << QRect(0, 360, 192, 360) << S::Left;
        QTest::newRow("right strip") << wide << QRect(1728, 360, 192, 360) << S::Right;
        QTest::newRow("bottom strip") << wide << QRect(480, 972, 480, 108) << S::Bottom;
        QTest::newRow("corner of 10 % both ways: top") << wide << QRect(0, 0, 192, 108) << S::Top;
        QTest::newRow("bottom-right corner: bottom") << wide << QRect(1728, 972, 192, 108) << S::Bottom;
        // A centre of half pixels: 2 · 0 + 101 against 2 · 0 + 100.
        QTest::newRow("half a pixel decides") << square << QRect(0, 0, 101, 100) << S::Top;
        QTest::newRow("half a pixel the other way") << square << QRect(0, 0, 100, 101) << S::Left;
        // Ties: the first of top, right, bottom, left.
        QTest::newRow("tie top-left: top") << square << QRect(0, 0, 100, 100) << S::Top;
        QTest::newRow("tie bottom-right: right") << square << QRect(900, 900, 100, 100) << S::Right;
        QTest::newRow("tie bottom-left: bottom") << square << QRect(0, 900, 100, 100) << S::Bottom;
        QTest::newRow("middle of a square: top") << square << QRect(400, 400, 200, 200) << S::Top;
        QTest::newRow("middle of a wide screen: top") << wide << QRect(860, 440, 200, 200) << S::Top;
        QTest::newRow("beyond the left edge") << wide << QRect(-400, 500, 100, 100) << S::Left;
        QTest::newRow("empty zone keeps its place") << wide << QRect(QPoint(1900, 500), QPoint(1899, 499)) << S::Right;
    }

    void nearestSide()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, zone);
        QFETCH(LedLayout::Side, expected);
        QCOMPARE(ZoneGeometry::nearestSide(zone, screen.width(), screen.height()), expected);
    }
};

// Only arithmetic on QRect is tested, so no application object is needed.
QTEST_APPLESS_MAIN(TestZoneGeometry)
#include "tst_zonegeometry.moc"
