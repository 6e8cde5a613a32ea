// Which zones a run sums again, given what was drawn, the zones, the screen
// and the time since the last full run.
#include "engine/zonecache.h"

#include <QtTest>

namespace {

// A 100 x 50 screen at (200, 0) of the desktop, with zones of every kind.
const QRect Screen(200, 0, 100, 50);
const QVector<QRect> Zones = {
    QRect(0, 0, 20, 10),    // 0: top left
    QRect(80, 0, 20, 10),   // 1: top right
    QRect(0, 40, 100, 10),  // 2: bottom strip
    QRect(10, 10, 0, 10),   // 3: empty: averages the whole screen
    QRect(150, 10, 10, 10), // 4: entirely past the right edge: always black
    QRect(90, 45, 20, 20),  // 5: past the bottom right corner
};
constexpr qint64 Start = 10000;

quint32 bits(std::initializer_list<int> zones)
{
    quint32 b = 0;
    for (int z : zones)
        b |= 1u << z;
    return b;
}

// A cache after one full run at Start that summed every zone of Zones.
ZoneCache primed()
{
    ZoneCache cache;
    const ZoneCache::Plan p =
        cache.plan(0, Screen, Zones.constData(), Zones.size(), ScreenChanges::all(), Start);
    for (int n = 0; n < Zones.size(); ++n)
        if (p.needs(n))
            cache.store(n, {n, n, n});
    return cache;
}

} // namespace

class TestZoneCache : public QObject
{
    Q_OBJECT

private slots:
    void firstRunIsFull()
    {
        ZoneCache cache;
        const ZoneCache::Plan p =
            cache.plan(0, Screen, Zones.constData(), Zones.size(), ScreenChanges::none(), Start);
        QVERIFY(p.full);
        QVERIFY(!p.safetyNet);  // full for want of means, not for the time
        QCOMPARE(p.mask(), bits({0, 1, 2, 3, 4, 5}));
    }

    void afterAFullRun_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QVector<QRect>>("zones");
        QTest::addColumn<bool>("everything");
        QTest::addColumn<QVector<QRect>>("drawn");
        QTest::addColumn<qint64>("later");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("nothingDrawn");
        QTest::addColumn<quint32>("recompute");

        const QVector<QRect> none;
        const quint32 all = bits({0, 1, 2, 3, 4, 5});
        auto row = [&](const char *name, const QVector<QRect> &drawn, bool nothing, quint32 want) {
            QTest::newRow(name) << 0 << Screen << Zones << false << drawn << qint64(40) << false
                                << nothing << want;
        };
        row("nothing drawn", none, true, 0);
        row("the centre: only the whole-screen zone", {QRect(40, 20, 20, 10)}, false, bits({3}));
        row("inside one edge zone", {QRect(5, 2, 3, 3)}, false, bits({0, 3}));
        row("the zone's last pixel", {QRect(19, 9, 1, 1)}, false, bits({0, 3}));
        row("right beside the zone", {QRect(20, 0, 5, 10)}, false, bits({3}));
        row("the clipped part of a zone past the corner", {QRect(95, 47, 2, 2)}, false,
            bits({2, 3, 5}));
        row("only off the screen", {QRect(100, 0, 60, 50), QRect(-30, -30, 30, 100)}, true, 0);
        row("the whole screen", {QRect(0, 0, 100, 50)}, false, bits({0, 1, 2, 3, 5}));
        row("several places", {QRect(85, 5, 1, 1), QRect(0, 49, 1, 1)}, false, bits({1, 2, 3}));

        QTest::newRow("the capture cannot tell")
            << 0 << Screen << Zones << true << none << qint64(40) << true << false << all;
        QTest::newRow("1999 ms after the full run")
            << 0 << Screen << Zones << false << none << qint64(1999) << false << true << 0u;
        QTest::newRow("2000 ms after: the safety net")
            << 0 << Screen << Zones << false << none << qint64(2000) << true << false << all;
        QTest::newRow("another screen")
            << 1 << Screen << Zones << false << none << qint64(40) << true << false << all;
        QTest::newRow("the screen moved")
            << 0 << Screen.translated(0, 10) << Zones << false << none << qint64(40) << true
            << false << all;
        QTest::newRow("another resolution")
            << 0 << QRect(200, 0, 120, 50) << Zones << false << none << qint64(40) << true << false
            << all;
        QVector<QRect> moved = Zones;
        moved[1] = QRect(70, 0, 20, 10);
        QTest::newRow("a zone moved")
            << 0 << Screen << moved << false << none << qint64(40) << false << true << bits({1});
    }

    void afterAFullRun()
    {
        QFETCH(int, screen);
        QFETCH(QRect, geometry);
        QFETCH(QVector<QRect>, zones);
        QFETCH(bool, everything);
        QFETCH(QVector<QRect>, drawn);
        QFETCH(qint64, later);
        QFETCH(bool, full);
        QFETCH(bool, nothingDrawn);
        QFETCH(quint32, recompute);

        ZoneCache cache = primed();
        const ScreenChanges changes = everything ? ScreenChanges::all() : ScreenChanges::in(drawn);
        const ZoneCache::Plan p =
            cache.plan(screen, geometry, zones.constData(), zones.size(), changes, Start + later);
        QCOMPARE(p.full, full);
        QCOMPARE(p.nothingDrawn, nothingDrawn);
        QCOMPARE(p.mask(), recompute);
        // What is not summed again keeps its mean.
        for (int n = 0; n < zones.size(); ++n)
            if (!p.needs(n))
                QVERIFY(cache.mean(n) == ColorMath::Rgb({n, n, n}));
    }

    // The safety net counts from the last full run, not from the last run.
    void safetyNetCountsFromTheLastFullRun()
    {
        ZoneCache cache = primed();
        for (qint64 t = 40; t < 2000; t += 40) {
            const ZoneCache::Plan p = cache.plan(0, Screen, Zones.constData(), Zones.size(),
                                                 ScreenChanges::in({QRect(5, 2, 3, 3)}), Start + t);
            QVERIFY2(!p.full, qPrintable(QString::number(t)));
            cache.store(0, {1, 2, 3});
            cache.store(3, {1, 2, 3});
        }
        const ZoneCache::Plan timed = cache.plan(0, Screen, Zones.constData(), Zones.size(),
                                                 ScreenChanges::none(), Start + 2000);
        QVERIFY(timed.full);
        QVERIFY(timed.safetyNet);
        QVERIFY(!cache.plan(0, Screen, Zones.constData(), Zones.size(), ScreenChanges::none(),
                            Start + 2040).full);
        // The tests' seam: as if two seconds had gone by.
        cache.age(ZoneCache::SafetyNetMs);
        QVERIFY(cache.plan(0, Screen, Zones.constData(), Zones.size(), ScreenChanges::none(),
                           Start + 2080).full);
    }

    void droppedCacheIsFull()
    {
        ZoneCache cache = primed();
        cache.drop();
        const ZoneCache::Plan p = cache.plan(0, Screen, Zones.constData(), Zones.size(),
                                             ScreenChanges::none(), Start + 40);
        QVERIFY(p.full);
        QCOMPARE(p.mask(), bits({0, 1, 2, 3, 4, 5}));
    }

    // Zones left out of a run (fewer channels) may have been drawn on
    // meanwhile without anyone looking: they are summed when they come back.
    void zonesComingBackAreSummed()
    {
        ZoneCache cache = primed();
        const ZoneCache::Plan fewer =
            cache.plan(0, Screen, Zones.constData(), 2, ScreenChanges::none(), Start + 40);
        QCOMPARE(fewer.mask(), 0u);
        const ZoneCache::Plan back =
            cache.plan(0, Screen, Zones.constData(), Zones.size(), ScreenChanges::none(), Start + 80);
        QVERIFY(!back.full);
        QCOMPARE(back.mask(), bits({2, 3, 4, 5}));
    }

    // A zone planned but not stored (the run did not sum it) is summed again.
    void unstoredZoneIsSummedNextTime()
    {
        ZoneCache cache = primed();
        cache.plan(0, Screen, Zones.constData(), Zones.size(), ScreenChanges::all(), Start + 40);
        for (int n = 0; n < Zones.size(); ++n)
            if (n != 4)
                cache.store(n, {7, 7, 7});
        const ZoneCache::Plan p = cache.plan(0, Screen, Zones.constData(), Zones.size(),
                                             ScreenChanges::none(), Start + 80);
        QCOMPARE(p.mask(), bits({4}));
        QVERIFY(cache.mean(1) == ColorMath::Rgb({7, 7, 7}));
    }

    // Where drawing matters: the pixels the active zones read (a zone past
    // the screen reads none), or all of the screen while it is shown.
    void watchedAreas_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QVector<QRect>>("areas");

        const QRect whole(0, 0, 100, 50);
        QTest::newRow("hidden, all zones")
            << int(Zones.size()) << false
            // The bottom strip and the whole screen after it make one area.
            << QVector<QRect>{QRect(0, 0, 20, 10), QRect(80, 0, 20, 10), whole, QRect(90, 45, 10, 5)};
        QTest::newRow("hidden, two zones") << 2 << false
                                           << QVector<QRect>{QRect(0, 0, 20, 10), QRect(80, 0, 20, 10)};
        QTest::newRow("shown") << 2 << true << QVector<QRect>{whole};
    }

    void watchedAreas()
    {
        QFETCH(int, active);
        QFETCH(bool, shown);
        QFETCH(QVector<QRect>, areas);
        QVector<QRect> out{QRect(1, 2, 3, 4)};  // left from an earlier run
        ZoneCache::watchedAreas(Zones.constData(), active, Screen.size(), shown, out);
        QCOMPARE(out, areas);
    }

    // LEDs along an edge, in the strip's order, become one strip per run of
    // neighbours; a gap, another row or a turn at a corner starts a new one.
    void joinNeighbours_data()
    {
        QTest::addColumn<QVector<QRect>>("in");
        QTest::addColumn<QVector<QRect>>("out");
        QTest::newRow("a row side by side")
            << QVector<QRect>{QRect(0, 0, 10, 5), QRect(10, 0, 10, 5), QRect(20, 0, 5, 5)}
            << QVector<QRect>{QRect(0, 0, 25, 5)};
        QTest::newRow("a column, upwards, overlapping")
            << QVector<QRect>{QRect(0, 20, 4, 10), QRect(0, 10, 4, 11), QRect(0, 0, 4, 10)}
            << QVector<QRect>{QRect(0, 0, 4, 30)};
        QTest::newRow("a gap stays")
            << QVector<QRect>{QRect(0, 0, 10, 5), QRect(11, 0, 10, 5)}
            << QVector<QRect>{QRect(0, 0, 10, 5), QRect(11, 0, 10, 5)};
        QTest::newRow("a corner turns")
            << QVector<QRect>{QRect(0, 0, 4, 10), QRect(0, 0, 10, 3), QRect(10, 0, 10, 3)}
            << QVector<QRect>{QRect(0, 0, 4, 10), QRect(0, 0, 20, 3)};
        QTest::newRow("other heights stay")
            << QVector<QRect>{QRect(0, 0, 10, 5), QRect(10, 0, 10, 6)}
            << QVector<QRect>{QRect(0, 0, 10, 5), QRect(10, 0, 10, 6)};
        QTest::newRow("none") << QVector<QRect>{} << QVector<QRect>{};
    }

    void joinNeighbours()
    {
        QFETCH(QVector<QRect>, in);
        QFETCH(QVector<QRect>, out);
        ZoneCache::joinNeighbours(in);
        QCOMPARE(in, out);
    }

    // The preview's own window drawing on the screen is not a change of the
    // picture; anything reaching past it, or unknown, is.
    void drawnOutside_data()
    {
        QTest::addColumn<bool>("everything");
        QTest::addColumn<QVector<QRect>>("rects");
        QTest::addColumn<QRect>("own");
        QTest::addColumn<bool>("outside");

        const QRect own(10, 10, 40, 20);
        QTest::newRow("nothing drawn") << false << QVector<QRect>{} << own << false;
        QTest::newRow("unknown") << true << QVector<QRect>{} << own << true;
        QTest::newRow("inside only")
            << false << QVector<QRect>{QRect(10, 10, 40, 20), QRect(20, 15, 5, 5)} << own << false;
        QTest::newRow("one pixel past the window")
            << false << QVector<QRect>{QRect(10, 10, 41, 20)} << own << true;
        QTest::newRow("inside and elsewhere")
            << false << QVector<QRect>{QRect(20, 15, 5, 5), QRect(80, 40, 5, 5)} << own << true;
        QTest::newRow("past the screen only counts on it")
            << false << QVector<QRect>{QRect(30, 20, 200, 10)} << QRect(10, 10, 200, 20) << false;
        QTest::newRow("off the screen") << false << QVector<QRect>{QRect(150, 0, 10, 10)} << own
                                        << false;
        QTest::newRow("no window") << false << QVector<QRect>{QRect(20, 15, 5, 5)} << QRect()
                                   << true;
    }

    void drawnOutside()
    {
        QFETCH(bool, everything);
        QFETCH(QVector<QRect>, rects);
        QFETCH(QRect, own);
        QFETCH(bool, outside);
        const ScreenChanges changes = everything ? ScreenChanges::all() : ScreenChanges::in(rects);
        QCOMPARE(ZoneCache::drawnOutside(changes, Screen.size(), own), outside);
    }
};

QTEST_APPLESS_MAIN(TestZoneCache)
#include "tst_zonecache.moc"
