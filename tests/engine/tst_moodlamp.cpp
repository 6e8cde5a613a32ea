// The mood lamp's targets and steps, driven by a scripted random source.
#include "engine/moodlamp.h"

#include <QtTest>

#include <cstdlib>

namespace {
// Hands out the scripted numbers in order and records the n of each call.
struct Script
{
    QList<int> values;
    QList<int> asked;
    // The lamp has to call the test's own object and not a copy, as the tests read asked
    // afterwards. An exhausted script answers 0, so a draw too many shows in asked rather than as
    // a crash.
    int operator()(int n)
    {
        asked.append(n);
        return values.isEmpty() ? 0 : values.takeFirst();
    }
};

QList<int> targetOf(const MoodLamp &m)
{
    return {m.target[0], m.target[1], m.target[2]};
}
QList<int> currentOf(const MoodLamp &m)
{
    return {m.current[0], m.current[1], m.current[2]};
}
} // namespace

// Each call of advance is one run: a lamp that has reached its target draws three colours and a
// table number m, and in that same run every component moves by at most 1. Most tests script the
// draws and compare exact states; the last two use randomBelow and check ranges only.
class TestMoodLamp : public QObject
{
    Q_OBJECT

private slots:
    void targetTable_data()
    {
        QTest::addColumn<int>("m");
        QTest::addColumn<QList<int>>("target");

        // The three colours differ, so a row shows which component was switched off and that none
        // were swapped.
        QTest::newRow("0 red off") << 0 << QList<int>{0, 20, 30};
        QTest::newRow("1 green off") << 1 << QList<int>{10, 0, 30};
        QTest::newRow("2 blue off") << 2 << QList<int>{10, 20, 0};
        QTest::newRow("3 red and blue off") << 3 << QList<int>{0, 20, 0};
        QTest::newRow("4 red and green off") << 4 << QList<int>{0, 0, 30};
        QTest::newRow("5 green and blue off") << 5 << QList<int>{10, 0, 0};
        QTest::newRow("6 none off") << 6 << QList<int>{10, 20, 30};
        QTest::newRow("7 none off") << 7 << QList<int>{10, 20, 30};
    }

    void targetTable()
    {
        QFETCH(int, m);
        QFETCH(QList<int>, target);
        MoodLamp lamp;
        lamp.setTarget(10, 20, 30, m);
        QCOMPARE(targetOf(lamp), target);
    }

    void firstRunDrawsAndSteps()
    {
        MoodLamp lamp;
        Script script{{200, 3, 254, 6}, {}};
        lamp.advance(script);
        // red, green, blue below 255, then m below 8
        QCOMPARE(script.asked, (QList<int>{255, 255, 255, 8}));
        QCOMPARE(targetOf(lamp), (QList<int>{200, 3, 254}));
        // the step is taken in the same run
        QCOMPARE(currentOf(lamp), (QList<int>{1, 1, 1}));
    }

    void stepsTowardsTargetOnly()
    {
        MoodLamp lamp;
        lamp.current[0] = 5;
        lamp.current[1] = 5;
        lamp.current[2] = 5;
        // One component lies above its target, one on it and one below, which covers both
        // directions and standing still.
        lamp.setTarget(7, 5, 3, 6);
        Script script;
        lamp.advance(script);
        QVERIFY(script.asked.isEmpty()); // not there yet: no new target
        QCOMPARE(currentOf(lamp), (QList<int>{6, 5, 4}));
    }

    void transitionTakesLargestDifference()
    {
        MoodLamp lamp;
        Script script{{254, 0, 10, 6}, {}};
        int runs = 0;
        do {
            lamp.advance(script);
            // The limit ends the loop should the lamp never arrive; the count below would then
            // fail.
            ++runs;
        } while (!lamp.arrived() && runs < 1000);
        // Red has the longest way, 0 to 254. The first step falls in the run that draws, so the
        // count is 254 and not 255, and the components that arrive early wait.
        QCOMPARE(runs, 254);
        QCOMPARE(currentOf(lamp), (QList<int>{254, 0, 10}));
        QCOMPARE(script.asked.size(), 4);

        // arrived: the next run draws a new target and steps towards it
        script.values = {0, 0, 0, 7};
        lamp.advance(script);
        QCOMPARE(script.asked.size(), 8);
        QCOMPARE(currentOf(lamp), (QList<int>{253, 0, 9}));
    }

    void targetWithComponentsOff()
    {
        // m = 4 switches red and green off; the lamp creeps down to blue only.
        MoodLamp lamp;
        // Current and target are set equal so that the next run counts as arrived and draws.
        lamp.current[0] = 3;
        lamp.current[1] = 3;
        lamp.current[2] = 3;
        lamp.target[0] = 3;
        lamp.target[1] = 3;
        lamp.target[2] = 3;
        Script script{{100, 100, 5, 4}, {}};
        lamp.advance(script);
        // The drawn 100 for red and green is discarded by m = 4, so both fall from 3 to 2, while
        // blue rises from 3 to 4 on its way to 5.
        QCOMPARE(targetOf(lamp), (QList<int>{0, 0, 5}));
        QCOMPARE(currentOf(lamp), (QList<int>{2, 2, 4}));
    }

    void randomBelowStaysInRange()
    {
        std::srand(12345);
        bool sawTop = false;
        for (int i = 0; i < 5000; ++i) {
            const int v = randomBelow(8);
            QVERIFY(v >= 0 && v < 8);
            // Staying in range is not enough: without 7 ever coming up, the last row of the target
            // table could not be reached.
            sawTop = sawTop || v == 7;
        }
        QVERIFY(sawTop);
        for (int i = 0; i < 5000; ++i) {
            const int v = randomBelow(255);
            QVERIFY(v >= 0 && v < 255);
        }
    }

    void realGeneratorNeverTargets255()
    {
        std::srand(1);
        MoodLamp lamp;
        // The range is checked after every run, so steps on the way are covered as well as the
        // targets, and one step past 0 or 254 would fail.
        for (int run = 0; run < 20000; ++run) {
            lamp.advance(randomBelow);
            for (int c = 0; c < 3; ++c) {
                QVERIFY(lamp.target[c] >= 0 && lamp.target[c] <= 254);
                QVERIFY(lamp.current[c] >= 0 && lamp.current[c] <= 254);
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestMoodLamp)
#include "tst_moodlamp.moc"
