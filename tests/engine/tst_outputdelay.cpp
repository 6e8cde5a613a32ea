// Frames held back by the output delay: due times from the time each frame
// was made, order and completeness, the dark frame after the frames before
// it, no drift over an hour of a late timer, and the deadline for quitting.
#include "engine/outputdelay.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <limits>

namespace {

QByteArray frame(int n)
{
    return QByteArray::number(n);
}

QStringList texts(const QVector<QByteArray> &frames)
{
    QStringList out;
    for (const QByteArray &f : frames)
        out << QString::fromLatin1(f);
    return out;
}

} // namespace

class TestOutputDelay : public QObject
{
    Q_OBJECT

private slots:
    void dueAfterTheDelayInOrder()
    {
        OutputDelay d;
        d.setDelay(300);
        QVERIFY(d.isEmpty());
        QCOMPARE(d.nextDue(), qint64(-1));
        QCOMPARE(d.waitFrom(0), qint64(-1));
        d.push(frame(0), 1000);
        d.push(frame(1), 1040);
        d.push(frame(2), 1080);
        QCOMPARE(d.size(), 3);
        QCOMPARE(d.nextDue(), qint64(1300));
        QCOMPARE(d.waitFrom(1100), qint64(200));
        QVERIFY(d.takeDue(1299).isEmpty());
        QCOMPARE(texts(d.takeDue(1300)), QStringList{"0"});
        QCOMPARE(d.nextDue(), qint64(1340));
        // A timer that comes late gets every frame due by then, oldest first.
        QCOMPARE(d.waitFrom(1500), qint64(0));
        QCOMPARE(texts(d.takeDue(1500)), (QStringList{"1", "2"}));
        QVERIFY(d.isEmpty());
    }

    void noDelayPassesAtOnce()
    {
        OutputDelay d;
        d.push(frame(7), 500);
        QCOMPARE(d.waitFrom(500), qint64(0));
        QCOMPARE(texts(d.takeDue(500)), QStringList{"7"});
    }

    void delayInItsRange_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("expected");
        QTest::newRow("below") << -5 << 0;
        QTest::newRow("low end") << 0 << 0;
        QTest::newRow("high end") << 1000 << 1000;
        QTest::newRow("above") << 5000 << 1000;
    }

    void delayInItsRange()
    {
        QFETCH(int, set);
        QFETCH(int, expected);
        OutputDelay d;
        d.setDelay(set);
        QCOMPARE(d.delay(), expected);
    }

    // Shortened while frames wait: a new frame waits for the ones ahead of it.
    void shorterDelayKeepsTheOrder()
    {
        OutputDelay d;
        d.setDelay(1000);
        d.push(frame(0), 0);
        d.setDelay(0);
        d.push(frame(1), 10);
        QVERIFY(d.takeDue(10).isEmpty());
        QCOMPARE(texts(d.takeDue(1000)), (QStringList{"0", "1"}));
    }

    // Switching off: the dark frame goes in after the frames still waiting
    // and comes out after them; quitting waits until the last is due.
    void darkFrameLastAndQuitting()
    {
        OutputDelay d;
        d.setDelay(1000);
        for (int i = 0; i < 25; ++i)
            d.push(frame(i), 5000 + 40 * i);
        d.push("dark", 6000);
        QCOMPARE(d.drainDeadline(6000), qint64(7000));
        QVERIFY(d.drainDeadline(6000) - 6000 <= d.delay());
        QStringList out;
        for (qint64 t = 6000; t <= d.drainDeadline(6000); t += 7)
            out += texts(d.takeDue(t));
        out += texts(d.takeDue(7000));
        QCOMPARE(out.size(), 26);
        QCOMPARE(out.last(), QStringLiteral("dark"));
        QCOMPARE(out.first(), QStringLiteral("0"));
        QVERIFY(d.isEmpty());
        QCOMPARE(d.drainDeadline(8000), qint64(8000));
        // A clock gone wrong (a frame "made" later than now) still quits in time.
        d.push(frame(0), 99999);
        QCOMPARE(d.drainDeadline(8000), qint64(8000 + OutputDelay::MaxMs));
        d.clear();
        QVERIFY(d.isEmpty());
    }

    // An hour at 25 frames a second with one timer armed for the next due
    // frame and firing up to 15 ms late: every frame comes out, in order,
    // each within the lateness of its own due time, so nothing adds up.
    void noDriftOverAnHour()
    {
        OutputDelay d;
        d.setDelay(300);
        QRandomGenerator random(4);
        const int frames = 3600 * 25;
        qint64 now = 0;
        int made = 0;
        int next = 0;
        qint64 worst = 0;
        while (next < frames) {
            // Frames are made every 40 ms; the timer fires at the earlier of
            // the next frame's making and the next due time, a little late.
            const qint64 making = made < frames ? qint64(made) * 40 : std::numeric_limits<qint64>::max();
            const qint64 due = d.isEmpty() ? std::numeric_limits<qint64>::max() : d.nextDue() + random.bounded(16);
            now = std::min(making, due);
            if (now == making) {
                d.push(frame(made), now);
                ++made;
            }
            for (const QByteArray &f : d.takeDue(now)) {
                QCOMPARE(f.toInt(), next);
                const qint64 late = now - (qint64(next) * 40 + 300);
                QVERIFY(late >= 0);
                worst = std::max(worst, late);
                ++next;
            }
        }
        QVERIFY2(worst <= 15, qPrintable(QString::number(worst)));
        QVERIFY(d.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestOutputDelay)
#include "tst_outputdelay.moc"
