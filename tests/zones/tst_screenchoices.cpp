// The window's "Screen" items for a light, from the desktop's screens.
#include "zones/screenchoices.h"

#include <QtTest>

using ScreenChoices::Choice;
using ScreenSpan::Screen;

Q_DECLARE_METATYPE(QVector<Screen>)

namespace {

Screen screen(const char *name, int x, int y, int w, int h)
{
    return {QLatin1String(name), QRect(x, y, w, h)};
}

// The items after the single screens and "All screens": the runs' labels.
QStringList runLabels(const QVector<Choice> &items, int screens)
{
    QStringList labels;
    for (int i = screens + 1; i < items.size(); ++i)
        labels << items.at(i).label;
    return labels;
}

} // namespace

class TestScreenChoices : public QObject
{
    Q_OBJECT

private slots:
    void singleScreensAndAll()
    {
        const QVector<Screen> screens{screen("HDMI-1", 0, 0, 1920, 1080), screen("", 1920, 0, 1280, 1024)};
        const QVector<Choice> items = ScreenChoices::choices(screens);
        const QVector<Choice> expected{
            {QStringLiteral("HDMI-1 (1920 × 1080)"), false, {0}, {QStringLiteral("HDMI-1")}},
            {QStringLiteral("Screen 1 (1280 × 1024)"), false, {1}, {QString()}},
            {QStringLiteral("All screens"), true, {}, {}},
        };
        // Two side by side are all of them: no run besides "All screens".
        QCOMPARE(items, expected);
        // One screen: itself only.
        QCOMPARE(ScreenChoices::choices({screens.first()}), (QVector<Choice>{expected.first()}));
        QVERIFY(ScreenChoices::choices({}).isEmpty());
    }

    void runsSideBySide_data()
    {
        QTest::addColumn<QVector<Screen>>("screens");
        QTest::addColumn<QStringList>("runs");

        QTest::newRow("three in a row, listed out of order")
            << QVector<Screen>{screen("C", 3840, 0, 1920, 1080), screen("A", 0, 0, 1920, 1080),
                               screen("B", 1920, 0, 1920, 1080)}
            << QStringList{"A + B", "B + C"};
        QTest::newRow("different heights, top edges apart")
            << QVector<Screen>{screen("A", 0, 0, 1920, 1080), screen("B", 1920, 540, 1280, 720),
                               screen("C", 3200, 0, 800, 600)}
            << QStringList{"A + B", "B + C"};
        QTest::newRow("a gap between two is no run")
            << QVector<Screen>{screen("A", 0, 0, 1920, 1080), screen("B", 1930, 0, 1920, 1080),
                               screen("C", 3850, 0, 1920, 1080)}
            << QStringList{"B + C"};
        QTest::newRow("level edges that share no row")
            << QVector<Screen>{screen("A", 0, 0, 1920, 1080), screen("B", 1920, 1080, 1920, 1080),
                               screen("C", 5000, 0, 10, 10)}
            << QStringList{};
        QTest::newRow("stacked: nothing side by side")
            << QVector<Screen>{screen("A", 0, 0, 1920, 1080), screen("B", 0, 1080, 1920, 1080),
                               screen("C", 0, 2160, 1920, 1080)}
            << QStringList{};
        QTest::newRow("four in a row: runs of two, then three")
            << QVector<Screen>{screen("A", 0, 0, 100, 100), screen("B", 100, 0, 100, 100),
                               screen("C", 200, 0, 100, 100), screen("D", 300, 0, 100, 100)}
            << QStringList{"A + B", "B + C", "C + D", "A + B + C", "B + C + D"};
        QTest::newRow("two rows, the upper first")
            << QVector<Screen>{screen("C", 0, 1000, 100, 100), screen("D", 100, 1000, 100, 100),
                               screen("A", 0, 0, 100, 100), screen("B", 100, 0, 100, 100)}
            << QStringList{"A + B", "C + D"};
    }

    void runsSideBySide()
    {
        QFETCH(QVector<Screen>, screens);
        QFETCH(QStringList, runs);
        const QVector<Choice> items = ScreenChoices::choices(screens);
        QCOMPARE(runLabels(items, int(screens.size())), runs);
        // Each run names its screens left to right, by number and by name.
        for (int i = int(screens.size()) + 1; i < items.size(); ++i) {
            const Choice &c = items.at(i);
            QVERIFY(!c.all);
            QCOMPARE(c.names.size(), c.numbers.size());
            for (int k = 0; k < c.numbers.size(); ++k) {
                QCOMPARE(c.names.at(k), screens.at(c.numbers.at(k)).name);
                if (k > 0) {
                    QCOMPARE(screens.at(c.numbers.at(k)).geometry.left(),
                             screens.at(c.numbers.at(k - 1)).geometry.right() + 1);
                }
            }
        }
    }
};

QTEST_MAIN(TestScreenChoices)
#include "tst_screenchoices.moc"
