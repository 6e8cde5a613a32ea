// The frames for setting a strip up by looking at it: the test pattern for
// a strip along the edges (every start corner and direction, with a gap) and
// for the zone table, and one LED lit alone at the brightness.
#include "engine/setupframes.h"
#include "settings/settingstable.h"
#include "zones/zonegeometry.h"

#include <QtTest>

Q_DECLARE_METATYPE(LedLayout::Corner)
Q_DECLARE_METATYPE(LedLayout::Direction)

using LedLayout::Corner;
using LedLayout::Direction;

namespace {

// One triplet per letter: T red, R green, B blue, L yellow, K black, and a
// number 0 … 255 in brackets for a grey, e.g. "[192]".
QByteArray frameOf(const QString &text)
{
    QByteArray out;
    const auto add = [&out](int r, int g, int b) {
        out.append(char(r));
        out.append(char(g));
        out.append(char(b));
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('[')) {
            const int end = text.indexOf(QLatin1Char(']'), i);
            const int v = text.mid(i + 1, end - i - 1).toInt();
            add(v, v, v);
            i = end;
        } else if (c == QLatin1Char('T')) {
            add(255, 0, 0);
        } else if (c == QLatin1Char('R')) {
            add(0, 255, 0);
        } else if (c == QLatin1Char('B')) {
            add(0, 0, 255);
        } else if (c == QLatin1Char('L')) {
            add(255, 255, 0);
        } else if (c == QLatin1Char('K')) {
            add(0, 0, 0);
        }
    }
    return out;
}

} // namespace

class TestSetupFrames : public QObject
{
    Q_OBJECT

private slots:
    // Top 3, right 2, bottom 4 with a gap of 2 places, left 2: eleven LEDs
    // (the gap has none), the first four white and fading from the start
    // corner, the rest in their edge's colour, walked by hand.
    void edgesPattern_data()
    {
        QTest::addColumn<Corner>("start");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<QString>("expected");
        const Direction cw = Direction::Clockwise, ccw = Direction::Counterclockwise;
        const QString whites = QStringLiteral("[255][192][128][64]");
        // Walked: L L T T T R R B B B B
        QTest::newRow("bottom-left clockwise") << Corner::BottomLeft << cw << whites + "TRRBBBB";
        // T T T R R B B B B L L
        QTest::newRow("top-left clockwise") << Corner::TopLeft << cw << whites + "RBBBBLL";
        // R R B B B B L L T T T
        QTest::newRow("top-right clockwise") << Corner::TopRight << cw << whites + "BBLLTTT";
        // B B B B L L T T T R R
        QTest::newRow("bottom-right clockwise") << Corner::BottomRight << cw << whites + "LLTTTRR";
        // B B B B R R T T T L L
        QTest::newRow("bottom-left counterclockwise") << Corner::BottomLeft << ccw << whites + "RRTTTLL";
        // R R T T T L L B B B B
        QTest::newRow("bottom-right counterclockwise") << Corner::BottomRight << ccw << whites + "TLLBBBB";
        // T T T L L B B B B R R
        QTest::newRow("top-right counterclockwise") << Corner::TopRight << ccw << whites + "LBBBBRR";
        // L L B B B B R R T T T
        QTest::newRow("top-left counterclockwise") << Corner::TopLeft << ccw << whites + "BBRRTTT";
    }

    void edgesPattern()
    {
        QFETCH(Corner, start);
        QFETCH(Direction, direction);
        QFETCH(QString, expected);
        LedLayout::Edges e;
        e.top = 3;
        e.right = 2;
        e.bottom = 4;
        e.left = 2;
        e.bottomGap = 2;
        e.start = start;
        e.direction = direction;
        QCOMPARE(SetupFrames::edgesTestPattern(e), frameOf(expected));
    }

    // Short strips carry as many of the whites as they have LEDs; none, none.
    void shortStrips_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no LED") << 0 << 0 << "";
        QTest::newRow("one LED") << 1 << 0 << "[255]";
        QTest::newRow("three LEDs") << 1 << 2 << "[255][192][128]";
        QTest::newRow("five LEDs") << 3 << 2 << "[255][192][128][64]T";
    }

    void shortStrips()
    {
        QFETCH(int, top);
        QFETCH(int, left);
        QFETCH(QString, expected);
        LedLayout::Edges e;
        e.top = top;
        e.left = left;
        QCOMPARE(SetupFrames::edgesTestPattern(e), frameOf(expected));
    }

    // The zones of a first start on a wide screen: three up the left (zone 0
    // white), four along the top, three down the right, four along the
    // bottom; and a table with fewer zones in use.
    void zonesPattern()
    {
        const int w = 1920, h = 1080;
        QVector<QRect> zones;
        for (int row = 0; row < SettingsTable::ZoneRows; ++row) {
            zones.append(ZoneGeometry::zoneRect(w, h, SettingsTable::firstStartZone(row, 0),
                                                SettingsTable::firstStartZone(row, 1),
                                                SettingsTable::firstStartZone(row, 2),
                                                SettingsTable::firstStartZone(row, 3)));
        }
        QCOMPARE(SetupFrames::zonesTestPattern(zones, w, h), frameOf(QStringLiteral("[255]LLTTTTRRRBBBB")));
        QCOMPARE(SetupFrames::zonesTestPattern(zones.mid(3, 2), w, h), frameOf(QStringLiteral("[255]T")));
        QCOMPARE(SetupFrames::zonesTestPattern({}, w, h), QByteArray());
    }

    // White at the brightness as the screen mode's correction scales it
    // (keep = 255 − (25500 − Bri · zone brightness) / 100), all else black.
    void identify_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("brightness");
        QTest::addColumn<int>("zoneBrightness");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default brightness") << 5 << 2 << 192 << 100 << "KK[192]KK";
        QTest::newRow("full") << 3 << 0 << 255 << 100 << "[255]KK";
        QTest::newRow("last LED") << 3 << 2 << 1 << 100 << "KK[1]";
        QTest::newRow("brightness 0 is black, still a frame") << 2 << 1 << 0 << 100 << "KK";
        // M = (25500 − 10000) / 100 = 155, so 100 of 255 are kept.
        QTest::newRow("zone at half brightness") << 2 << 0 << 200 << 50 << "[100]K";
        QTest::newRow("zone brightness above 100 stops at white") << 1 << 0 << 255 << 150 << "[255]";
        QTest::newRow("one of 2000") << 2000 << 1999 << 192 << 100 << QString(QStringLiteral("K")).repeated(1999) + "[192]";
        // Out of range: no frame, showing one LED ends.
        QTest::newRow("minus one") << 5 << -1 << 192 << 100 << "";
        QTest::newRow("past the end") << 5 << 5 << 192 << 100 << "";
        QTest::newRow("no LED") << 0 << 0 << 192 << 100 << "";
    }

    void identify()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, brightness);
        QFETCH(int, zoneBrightness);
        QFETCH(QString, expected);
        const QByteArray frame = SetupFrames::identify(count, index, brightness, zoneBrightness);
        QCOMPARE(frame, frameOf(expected));
        QCOMPARE(frame.isEmpty(), expected.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestSetupFrames)
#include "tst_setupframes.moc"
