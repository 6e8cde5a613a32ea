// LEDs along the edges: each LED's rectangle and the order of the wire.
#include "zones/ledlayout.h"

#include <QtTest>

// Checks where LedLayout::rects() places each LED's rectangle and in which order it lists them,
// since that order is the order along the wire. The types are declared to Qt's meta-type system so
// that they can travel through the data tables and QFETCH. One table compares whole lists of
// rectangles with values worked out by hand; another turns the rectangles back into names such as
// L1 and compares the walk around the screen. The last test covers the words for corners and
// directions.
Q_DECLARE_METATYPE(LedLayout::Edges)
Q_DECLARE_METATYPE(LedLayout::Corner)
Q_DECLARE_METATYPE(LedLayout::Direction)

using LedLayout::Corner;
using LedLayout::Direction;
using LedLayout::Edges;

namespace {

// The counts go clockwise from the top: edges(0, 0, 3, 0, 2) is three LEDs at the bottom with a
// gap of two places. Start and direction keep the defaults of Edges, which the rows below expect
// to be bottom left and clockwise.
Edges edges(int top, int right, int bottom, int left, int gap = 0, int depth = 10)
{
    Edges e;
    e.top = top;
    e.right = right;
    e.bottom = bottom;
    e.left = left;
    e.bottomGap = gap;
    e.depth = depth;
    return e;
}

} // namespace

class TestLedLayout : public QObject
{
    Q_OBJECT

private slots:
    // Rectangles worked out by hand: x from i·W/n to (i+1)·W/n (integer
    // division), depth max(1, H·depth/100) or max(1, W·depth/100).
    void rects_data()
    {
        QTest::addColumn<Edges>("layout");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QVector<QRect>>("expected");

        // 1366 / 3 = 455.3, 2732 / 3 = 910.7; 768 · 10 % = 76.8. Walked
        // clockwise from the bottom-left corner, the top runs left to right.
        QTest::newRow("top, rounding down") << edges(3, 0, 0, 0) << QSize(1366, 768)
            << QVector<QRect>{{0, 0, 455, 76}, {455, 0, 455, 76}, {910, 0, 456, 76}};
        // 100 / 3: rows 0..33, 33..66, 66..100; walked upwards.
        QTest::newRow("left, upwards") << edges(0, 0, 0, 3) << QSize(200, 100)
            << QVector<QRect>{{0, 66, 20, 34}, {0, 33, 20, 33}, {0, 0, 20, 33}};
        // The depth is 200 · 10 / 100 = 20, so the strip starts at x = 200 - 20 = 180. Clockwise,
        // this side runs from top to bottom, opposite to the left one.
        QTest::newRow("right, downwards") << edges(0, 3, 0, 0) << QSize(200, 100)
            << QVector<QRect>{{180, 0, 20, 33}, {180, 33, 20, 33}, {180, 66, 20, 34}};
        // Five places of 100 px: LED 0 on the left, the gap on places 1 and
        // 2, LEDs 1 and 2 on places 3 and 4; walked right to left.
        QTest::newRow("bottom with a gap") << edges(0, 0, 3, 0, 2) << QSize(500, 100)
            << QVector<QRect>{{400, 90, 100, 10}, {300, 90, 100, 10}, {0, 90, 100, 10}};
        // Four LEDs, gap 1: two on the left, the gap in the middle.
        QTest::newRow("even bottom with a gap") << edges(0, 0, 4, 0, 1) << QSize(500, 100)
            << QVector<QRect>{{400, 90, 100, 10}, {300, 90, 100, 10}, {100, 90, 100, 10}, {0, 90, 100, 10}};
        // 50 · 1 / 100 truncates to 0, which would give an empty rectangle, so the depth is raised
        // to one pixel. The left LED comes first because the walk starts at the bottom left.
        QTest::newRow("depth 1 % of a small screen is one pixel") << edges(1, 0, 0, 1, 0, 1) << QSize(50, 50)
            << QVector<QRect>{{0, 0, 1, 50}, {0, 0, 50, 1}};
        // Depth 0 is treated as 1, so 300 · 1 / 100 gives 3 rows.
        QTest::newRow("depth below the range counts as 1 %") << edges(1, 0, 0, 0, 0, 0) << QSize(400, 300)
            << QVector<QRect>{{0, 0, 400, 3}};
        // Depth 80 is treated as 50, so 300 · 50 / 100 gives 150 rows, half the screen.
        QTest::newRow("depth above the range counts as 50 %") << edges(1, 0, 0, 0, 0, 80) << QSize(400, 300)
            << QVector<QRect>{{0, 0, 400, 150}};
        // The corners belong to both edges.
        QTest::newRow("one LED an edge") << edges(1, 1, 1, 1) << QSize(400, 200)
            << QVector<QRect>{{0, 0, 40, 200}, {0, 0, 400, 20}, {360, 0, 40, 200}, {0, 180, 400, 20}};
        // Without a screen the list itself is empty; it does not hold twelve empty rectangles.
        QTest::newRow("no screen") << edges(4, 2, 4, 2) << QSize(0, 0) << QVector<QRect>{};
        QTest::newRow("no LED") << edges(0, 0, 0, 0) << QSize(400, 200) << QVector<QRect>{};
        // 1000 pixels for 500 LEDs make 2 pixels each, so LED i starts at 2 · i.
        QTest::newRow("counts beyond the range are cut to 500") << edges(9999, 0, 0, 0) << QSize(1000, 100)
            << [] { QVector<QRect> v; for (int i = 0; i < 500; ++i) v.append(QRect(i * 2, 0, 2, 10)); return v; }();
    }

    // Comparing the whole vector checks the number of LEDs, their order and their rectangles at
    // once.
    void rects()
    {
        QFETCH(Edges, layout);
        QFETCH(QSize, screen);
        QFETCH(QVector<QRect>, expected);
        QCOMPARE(LedLayout::rects(layout, screen.width(), screen.height()), expected);
    }

    // Top 4, right 2, bottom 4, left 2 on 400 × 200: every LED's rectangle
    // is one of its own, so the wire's order reads back as names.
    void order_data()
    {
        QTest::addColumn<Corner>("start");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<QString>("expected");

        const Direction cw = Direction::Clockwise, ccw = Direction::Counterclockwise;
        // The numbers in the names count from the left or from the top. Clockwise, the left side
        // is therefore walked from L1 up to L0 and the bottom from B3 back to B0.
        QTest::newRow("bottom-left clockwise") << Corner::BottomLeft << cw << "L1 L0 T0 T1 T2 T3 R0 R1 B3 B2 B1 B0";
        // Another start corner only rotates the sequence: compared with the row above, L1 L0 moves
        // from the front to the end.
        QTest::newRow("top-left clockwise") << Corner::TopLeft << cw << "T0 T1 T2 T3 R0 R1 B3 B2 B1 B0 L1 L0";
        QTest::newRow("top-right clockwise") << Corner::TopRight << cw << "R0 R1 B3 B2 B1 B0 L1 L0 T0 T1 T2 T3";
        QTest::newRow("bottom-right clockwise") << Corner::BottomRight << cw << "B3 B2 B1 B0 L1 L0 T0 T1 T2 T3 R0 R1";
        // From the same corner, counterclockwise is the clockwise sequence read backwards.
        QTest::newRow("bottom-left counterclockwise") << Corner::BottomLeft << ccw << "B0 B1 B2 B3 R1 R0 T3 T2 T1 T0 L0 L1";
        QTest::newRow("bottom-right counterclockwise") << Corner::BottomRight << ccw << "R1 R0 T3 T2 T1 T0 L0 L1 B0 B1 B2 B3";
        QTest::newRow("top-right counterclockwise") << Corner::TopRight << ccw << "T3 T2 T1 T0 L0 L1 B0 B1 B2 B3 R1 R0";
        QTest::newRow("top-left counterclockwise") << Corner::TopLeft << ccw << "L0 L1 B0 B1 B2 B3 R1 R0 T3 T2 T1 T0";
    }

    void order()
    {
        QFETCH(Corner, start);
        QFETCH(Direction, direction);
        QFETCH(QString, expected);

        QVector<QPair<QRect, QString>> names;
        for (int i = 0; i < 4; ++i) {
            names.append({QRect(i * 100, 0, 100, 20), QStringLiteral("T%1").arg(i)});
            names.append({QRect(i * 100, 180, 100, 20), QStringLiteral("B%1").arg(i)});
        }
        for (int i = 0; i < 2; ++i) {
            names.append({QRect(0, i * 100, 40, 100), QStringLiteral("L%1").arg(i)});
            names.append({QRect(360, i * 100, 40, 100), QStringLiteral("R%1").arg(i)});
        }
        const auto nameOf = [&names](const QRect &r) {
            for (const auto &n : names) {
                if (n.first == r)
                    return n.second;
            }
            return QStringLiteral("?");
        };
        Edges e = edges(4, 2, 4, 2);
        e.start = start;
        e.direction = direction;
        QStringList got;
        for (const QRect &r : LedLayout::rects(e, 400, 200))
            got.append(nameOf(r));
        QCOMPARE(got.join(QLatin1Char(' ')), expected);

        // Each LED's edge in the same order, a gap at the bottom or not.
        QString letters;
        for (const QString &name : expected.split(QLatin1Char(' ')))
            letters += name.at(0);
        for (int gap : {0, 3}) {
            e.bottomGap = gap;
            QString sides;
            for (LedLayout::Side side : LedLayout::sides(e)) {
                switch (side) {
                case LedLayout::Side::Top: sides += QLatin1Char('T'); break;
                case LedLayout::Side::Right: sides += QLatin1Char('R'); break;
                case LedLayout::Side::Bottom: sides += QLatin1Char('B'); break;
                case LedLayout::Side::Left: sides += QLatin1Char('L'); break;
                }
            }
            QCOMPARE(sides, letters);
        }
    }

    // An edge with a count of 0 leaves no placeholder: the walk goes from the left LED to the two
    // at the top and ends there.
    void edgeWithoutLedsIsSkipped()
    {
        Edges e = edges(2, 0, 0, 1);
        QCOMPARE(LedLayout::rects(e, 400, 200),
                 (QVector<QRect>{{0, 0, 40, 200}, {0, 0, 200, 20}, {200, 0, 200, 20}}));
    }

    void names()
    {
        for (Corner c : {Corner::BottomLeft, Corner::TopLeft, Corner::TopRight, Corner::BottomRight}) {
            Corner back = Corner::BottomLeft;
            QVERIFY(LedLayout::parseCorner(LedLayout::cornerName(c), back));
            QCOMPARE(back, c);
        }
        // The round trip above would pass with any set of distinct words, so the exact ones, which
        // settings.ini holds, are fixed here.
        QCOMPARE(LedLayout::cornerName(Corner::TopRight), QStringLiteral("top-right"));
        QCOMPARE(LedLayout::directionName(Direction::Counterclockwise), QStringLiteral("counterclockwise"));
        Corner c = Corner::TopLeft;
        // Capital letters are not accepted, and a failed parse must leave the caller's value as it
        // was.
        QVERIFY(!LedLayout::parseCorner(QStringLiteral("Bottom-Left"), c));
        QCOMPARE(c, Corner::TopLeft);
        Direction d = Direction::Clockwise;
        QVERIFY(LedLayout::parseDirection(QStringLiteral("counterclockwise"), d));
        // The direction still holds the result of the parse just before, and the refused word must
        // not touch it.
        QVERIFY(!LedLayout::parseDirection(QStringLiteral("anticlockwise"), d));
        QCOMPARE(d, Direction::Counterclockwise);
    }
};

QTEST_APPLESS_MAIN(TestLedLayout)
#include "tst_ledlayout.moc"
