// The power limit: the estimate of a frame, the scaling that keeps it at or
// below the limit with the colours' proportions, and the count of the last
// minute's limited frames.
#include "engine/powerlimit.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

QByteArray leds(int count, int r, int g, int b)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out.append(char(r));
        out.append(char(g));
        out.append(char(b));
    }
    return out;
}

// a' · b and b' · a differ by less than the larger of a and b when both are
// scaled by one factor and rounded down.
bool proportionsKept(const QByteArray &before, const QByteArray &after)
{
    for (int i = 0; i + 2 < before.size(); i += 3) {
        for (int j = 0; j < 3; ++j) {
            for (int k = j + 1; k < 3; ++k) {
                const qint64 a = quint8(before[i + j]), b = quint8(before[i + k]);
                const qint64 a2 = quint8(after[i + j]), b2 = quint8(after[i + k]);
                if (qAbs(a2 * b - b2 * a) >= qMax<qint64>(1, qMax(a, b)))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

class TestPowerLimit : public QObject
{
    Q_OBJECT

private slots:
    void estimate_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("ledCurrent");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("no LED") << QByteArray() << 60 << qint64(0);
        QTest::newRow("one black LED: rest only") << leds(1, 0, 0, 0) << 60 << qint64(1);
        QTest::newRow("one white LED") << leds(1, 255, 255, 255) << 60 << qint64(61);
        QTest::newRow("one step of red rounds up") << leds(1, 1, 0, 0) << 60 << qint64(2);
        QTest::newRow("300 white") << leds(300, 255, 255, 255) << 60 << qint64(18300);
        QTest::newRow("2000 white") << leds(2000, 255, 255, 255) << 60 << qint64(122000);
        QTest::newRow("2000 white at 200 mA") << leds(2000, 255, 255, 255) << 200 << qint64(402000);
        QTest::newRow("LED current 0 counts as 1") << leds(1, 255, 255, 255) << 0 << qint64(2);
        QTest::newRow("a partial triplet is an LED") << QByteArray(4, char(255)) << 60 << qint64(82);
    }

    void estimate()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, ledCurrent);
        QFETCH(qint64, expected);
        QCOMPARE(PowerLimit::estimate(frame, ledCurrent), expected);
    }

    // Worked out by hand: the largest channel sum that fits is
    // ⌊765 · (M − n) / LedCurrent⌋, and each byte keeps that share of the sum.
    void apply_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("ledCurrent");
        QTest::addColumn<int>("maxCurrent");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray white1 = leds(1, 255, 255, 255);
        QTest::newRow("no limit") << leds(2000, 255, 255, 255) << 60 << 0 << false << leds(2000, 255, 255, 255);
        QTest::newRow("under") << white1 << 60 << 100 << false << white1;
        QTest::newRow("at") << white1 << 60 << 61 << false << white1;
        // 765 · 59 / 60 = 752 of 765: 255 · 752 / 765 = 250.7.
        QTest::newRow("one over") << white1 << 60 << 60 << true << leds(1, 250, 250, 250);
        // 765 · 1700 / 60 = 21675 of 229500: 24.08 each.
        QTest::newRow("300 white at 2000 mA") << leds(300, 255, 255, 255) << 60 << 2000 << true
                                              << leds(300, 24, 24, 24);
        // 765 · 98000 / 60 = 1249500 of 1530000: 208.25 each.
        QTest::newRow("2000 white at the highest limit") << leds(2000, 255, 255, 255) << 60 << 100000 << true
                                                         << leds(2000, 208, 208, 208);
        // 765 · 49 / 200 = 187 of 350: 106.9, 53.4, 26.7.
        QTest::newRow("proportions") << leds(1, 200, 100, 50) << 200 << 50 << true << leds(1, 106, 53, 26);
        // The rest current alone reaches the limit: nothing is left to light.
        QTest::newRow("limit at the rest current") << leds(10, 255, 255, 255) << 60 << 10 << true
                                                   << leds(10, 0, 0, 0);
        QTest::newRow("limit below the rest current") << leds(10, 255, 255, 255) << 60 << 5 << true
                                                      << leds(10, 0, 0, 0);
        QTest::newRow("black below the rest current stays black") << leds(10, 0, 0, 0) << 60 << 5 << false
                                                                  << leds(10, 0, 0, 0);
        QTest::newRow("empty frame") << QByteArray() << 60 << 1 << false << QByteArray();
    }

    void apply()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, ledCurrent);
        QFETCH(int, maxCurrent);
        QFETCH(bool, applied);
        QFETCH(QByteArray, expected);
        const QByteArray before = frame;
        QCOMPARE(PowerLimit::apply(frame, ledCurrent, maxCurrent), applied);
        QCOMPARE(frame, expected);
        const qint64 rest = (frame.size() + 2) / 3;
        if (maxCurrent > 0)
            QVERIFY(PowerLimit::estimate(frame, ledCurrent) <= qMax<qint64>(maxCurrent, rest));
        QVERIFY(proportionsKept(before, frame));
    }

    // Frames of every kind against limits from below the rest current to
    // above the frame's estimate: never above the limit (or the rest current,
    // which cannot be lowered), proportions kept, no byte brighter, and no
    // darker than the rounding needs: less than one step a byte below the
    // largest sum that fits.
    void neverAboveTheLimit()
    {
        QRandomGenerator random(29);
        for (int round = 0; round < 3000; ++round) {
            const int count = round % 7 == 0 ? 2000 : random.bounded(1, 301);
            QByteArray frame(3 * count, '\0');
            const int kind = round % 3;
            for (int i = 0; i < frame.size(); ++i)
                frame[i] = char(kind == 0 ? 255 : kind == 1 ? random.bounded(256) : (i % 3 == 0 ? 255 : 0));
            const int ledCurrent = random.bounded(1, 201);
            const qint64 before = PowerLimit::estimate(frame, ledCurrent);
            const int maxCurrent = random.bounded(1, int(qMin<qint64>(before + 10, 100000)) + 1);
            const QByteArray original = frame;
            const bool applied = PowerLimit::apply(frame, ledCurrent, maxCurrent);
            const qint64 after = PowerLimit::estimate(frame, ledCurrent);
            QVERIFY2(after <= qMax(maxCurrent, count), qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(applied, before > maxCurrent);
            QVERIFY(proportionsKept(original, frame));
            qint64 sum = 0;
            for (int i = 0; i < frame.size(); ++i) {
                QVERIFY(quint8(frame[i]) <= quint8(original[i]));
                sum += quint8(frame[i]);
            }
            if (applied && maxCurrent > count) {
                const qint64 allowed = 765LL * (maxCurrent - count) / ledCurrent;
                QVERIFY2(sum > allowed - frame.size(), qPrintable(QStringLiteral("round %1").arg(round)));
            }
        }
    }

    void recentCount_data()
    {
        QTest::addColumn<QList<qint64>>("events");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << QList<qint64>{} << qint64(5000) << 0;
        QTest::newRow("within the second") << QList<qint64>{0, 500, 999} << qint64(999) << 3;
        QTest::newRow("last second of the minute") << QList<qint64>{0, 500, 999} << qint64(59999) << 3;
        QTest::newRow("a minute on") << QList<qint64>{0, 500, 999} << qint64(60000) << 0;
        QTest::newRow("the same slot a minute later") << QList<qint64>{0, 60000} << qint64(60000) << 1;
        QTest::newRow("some out, some in") << QList<qint64>{1000, 30000, 61000, 90000} << qint64(90000) << 2;
        QTest::newRow("asked before they happened") << QList<qint64>{5000} << qint64(4000) << 0;
        QTest::newRow("long silence") << QList<qint64>{100, 200} << qint64(10 * 3600 * 1000) << 0;
    }

    void recentCount()
    {
        QFETCH(QList<qint64>, events);
        QFETCH(qint64, now);
        QFETCH(int, expected);
        PowerLimit::RecentCount c;
        for (qint64 t : events)
            c.note(t);
        QCOMPARE(c.count(now), expected);
    }

    // A limit at every frame of a fast refresh for two minutes: the minute's
    // count stays at one minute's frames; cleared, none.
    void recentCountAtFullRate()
    {
        PowerLimit::RecentCount c;
        for (qint64 t = 0; t < 120000; ++t)
            c.note(t);
        QCOMPARE(c.count(119999), 60000);
        QCOMPARE(c.count(150000), 29000);  // seconds 91 … 119
        c.clear();
        QCOMPARE(c.count(119999), 0);
    }
};

QTEST_APPLESS_MAIN(TestPowerLimit)
#include "tst_powerlimit.moc"
