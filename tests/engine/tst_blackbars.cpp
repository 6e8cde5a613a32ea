// Black bars: found along six lines of the picture, and taken into use
// after a second (growing) or at once (shrinking).
#include "engine/blackbars.h"

#include <QPainter>
#include <QtTest>

using BlackBars::Bars;

Q_DECLARE_METATYPE(BlackBars::Bars)

namespace {

// A bright picture inside `inner`, the rest filled with `bar`.
QImage picture(QSize screen, QRect inner, QColor bar = Qt::black)
{
    QImage img(screen, QImage::Format_RGB32);
    img.fill(bar);
    QPainter p(&img);
    p.fillRect(inner, QColor(200, 150, 90));
    return img;
}

Bars found(const QImage &img)
{
    BlackBars::Lines lines;
    BlackBars::readLines(img, lines);
    return BlackBars::detect(lines);
}

} // namespace

class TestBlackBars : public QObject
{
    Q_OBJECT

private slots:
    void detect_data()
    {
        QTest::addColumn<QImage>("img");
        QTest::addColumn<Bars>("expected");
        const QSize hd(1920, 1080);
        // 21:9 on 16:9: 1920 × 823 in the middle, 128 and 129 rows of bars.
        QTest::newRow("letterboxed 21:9") << picture(hd, QRect(0, 128, 1920, 823)) << Bars{128, 0};
        // 4:3 on 16:9: 1440 × 1080, 240 columns each side.
        QTest::newRow("pillarboxed 4:3") << picture(hd, QRect(240, 0, 1440, 1080)) << Bars{0, 240};
        QTest::newRow("both") << picture(hd, QRect(100, 60, 1720, 960)) << Bars{60, 100};
        QTest::newRow("no bars") << picture(hd, QRect(0, 0, 1920, 1080)) << Bars{};
        QTest::newRow("a dark scene: too large") << picture(hd, QRect()) << Bars{};
        QTest::newRow("dark at the top only") << picture(hd, QRect(0, 200, 1920, 880)) << Bars{};
        QTest::newRow("unequal: the smaller for both") << picture(hd, QRect(0, 140, 1920, 790)) << Bars{140, 0};
        // 2 % of 1080 is 21.6 rows: 21 is too thin, 22 counts.
        QTest::newRow("thinner than 2 %") << picture(hd, QRect(0, 21, 1920, 1038)) << Bars{};
        QTest::newRow("2 %") << picture(hd, QRect(0, 22, 1920, 1036)) << Bars{22, 0};
        // 35 % of 1080 is 378 rows.
        QTest::newRow("35 %") << picture(hd, QRect(0, 378, 1920, 324)) << Bars{378, 0};
        QTest::newRow("above 35 %") << picture(hd, QRect(0, 379, 1920, 322)) << Bars{};
        QTest::newRow("bars of 24 are dark") << picture(hd, QRect(0, 100, 1920, 880), QColor(24, 24, 24))
                                             << Bars{100, 0};
        QTest::newRow("bars of 25 are not") << picture(hd, QRect(0, 100, 1920, 880), QColor(24, 25, 24))
                                            << Bars{};
    }

    void detect()
    {
        QFETCH(QImage, img);
        QFETCH(Bars, expected);
        const Bars got = found(img);
        QCOMPARE(got.rows, expected.rows);
        QCOMPARE(got.columns, expected.columns);

        // A capture fetches only the deciding pieces of the lines; whatever
        // the rest of its picture holds (here: bright, then dark) the bars
        // found are the same.
        QVector<QRect> areas;
        BlackBars::decidingAreas(img.width(), img.height(), areas);
        QCOMPARE(areas.size(), 12);
        for (const QColor rest : {QColor(Qt::white), QColor(Qt::black)}) {
            QImage partial(img.size(), img.format());
            partial.fill(rest);
            QPainter p(&partial);
            for (const QRect &r : std::as_const(areas))
                p.drawImage(r.topLeft(), img, r);
            p.end();
            QCOMPARE(found(partial), expected);
        }
    }

    // Only the three lines count: a subtitle in the bar between them leaves it
    // a bar; one across the middle line ends the bottom bar there (60 rows),
    // and the smaller side counts for both.
    void onlyTheLinesCount()
    {
        QImage img = picture(QSize(1920, 1080), QRect(0, 128, 1920, 824));
        QPainter p(&img);
        p.fillRect(QRect(600, 980, 300, 40), Qt::white);  // between 25 % and 50 %
        p.end();
        QCOMPARE(found(img), (Bars{128, 0}));
        QPainter(&img).fillRect(QRect(900, 1000, 200, 20), Qt::white);  // across the middle
        QCOMPARE(found(img), (Bars{60, 0}));
    }

    void inner()
    {
        QCOMPARE(BlackBars::inner(QRect(0, 0, 1920, 1080), Bars{128, 0}), QRect(0, 128, 1920, 824));
        QCOMPARE(BlackBars::inner(QRect(1920, 0, 1920, 1080), Bars{0, 240}), QRect(2160, 0, 1440, 1080));
    }

    void tracker()
    {
        BlackBars::Tracker t;
        const Bars bars{128, 0};
        QCOMPARE(t.update(bars, 0), Bars{});
        QCOMPARE(t.update(bars, 999), Bars{});
        QCOMPARE(t.update(bars, 1000), bars);  // seen unchanged for 1 s
        // The picture grows back into the bars: at once.
        QCOMPARE(t.update(Bars{60, 0}, 1040), (Bars{60, 0}));
        QCOMPARE(t.update(Bars{}, 1080), Bars{});
        // Bars that change while waiting start the second again.
        t.update(Bars{100, 0}, 2000);
        t.update(Bars{110, 0}, 2600);
        QCOMPARE(t.update(Bars{110, 0}, 3500), Bars{});
        QCOMPARE(t.update(Bars{110, 0}, 3600), (Bars{110, 0}));
        // A gap in what is seen (no bars for one run) resets the wait.
        t.reset();
        t.update(bars, 0);
        t.update(Bars{}, 500);
        QCOMPARE(t.update(bars, 1200), Bars{});
        QCOMPARE(t.update(bars, 2200), bars);
    }
};

QTEST_APPLESS_MAIN(TestBlackBars)
#include "tst_blackbars.moc"
