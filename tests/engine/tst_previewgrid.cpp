// Positions of the preview's grid lines.
#include "engine/previewgrid.h"

#include <QtTest>

namespace {
// Builds the expected positions: 0, step, 2 × step and so on, with below itself excluded. The step
// must be positive, or the loop would not end; a below of 0 gives an empty list.
QVector<int> every(int step, int below)
{
    QVector<int> v;
    for (int x = 0; x < below; x += step)
        v.append(x);
    return v;
}
} // namespace

class TestPreviewGrid : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("step");
        QTest::addColumn<QVector<int>>("expected");

        // 1920 × 1080 at 5 %: 96 and 54 pixels, twenty lines each way.
        QTest::newRow("1920 at 5") << 1920 << 5 << every(96, 1920);
        QTest::newRow("1080 at 5") << 1080 << 5 << every(54, 1080);
        QTest::newRow("1920 at 100: one line") << 1920 << 100 << QVector<int>{0};
        QTest::newRow("1080 at 100: one line") << 1080 << 100 << QVector<int>{0};
        // The next multiple, 1080, equals the size and so lies outside the picture: two lines, not
        // three.
        QTest::newRow("1080 at 50: through the middle") << 1080 << 50 << QVector<int>{0, 540};
        // 7 % of 1366 is 95.62, cut to 95, which puts fifteen lines at 0 to 1330.
        QTest::newRow("1366 at 7: 95 px, truncated") << 1366 << 7 << every(95, 1366);
        QTest::newRow("1920 at 25") << 1920 << 25 << QVector<int>{0, 480, 960, 1440};
        QTest::newRow("1920 at 1") << 1920 << 1 << every(19, 1920);
        // A step of 0 pixels draws the line at 0 only and never loops.
        QTest::newRow("99 at 1: 0 px") << 99 << 1 << QVector<int>{0};
        QTest::newRow("10 at 9: 0 px") << 10 << 9 << QVector<int>{0};
        // Here the step is a whole pixel, but position 1 is already past the only pixel.
        QTest::newRow("1 at 100") << 1 << 100 << QVector<int>{0};
        // With no pixels even the line at 0 is left out, unlike the steps of 0 pixels above.
        QTest::newRow("empty picture") << 0 << 5 << QVector<int>{};
    }

    void lines()
    {
        QFETCH(int, size);
        QFETCH(int, step);
        QFETCH(QVector<int>, expected);
        QCOMPARE(PreviewGrid::lines(size, step), expected);
    }

    void twentyEachWayOnFullHd()
    {
        const QVector<int> v = PreviewGrid::lines(1920, 5);
        const QVector<int> h = PreviewGrid::lines(1080, 5);
        QCOMPARE(v.size(), 20);
        QCOMPARE(h.size(), 20);
        // Line twenty is at 19 × 96 = 1824; the far edge, 1920, gets none.
        QCOMPARE(v.last(), 1824);
        QCOMPARE(h.last(), 1026);
    }
};

QTEST_APPLESS_MAIN(TestPreviewGrid)
#include "tst_previewgrid.moc"
