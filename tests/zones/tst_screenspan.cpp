// A light's screens found on the desktop of the moment: by name while a
// screen of that name exists, else by number, and the rectangle they span.
#include "zones/screenspan.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

using ScreenSpan::Screen;

Q_DECLARE_METATYPE(QVector<Screen>)

namespace {

// Two monitors side by side, the right one smaller and lower down, and a
// third one stacked above the first.
const Screen Hdmi{QStringLiteral("HDMI-1"), QRect(0, 0, 1920, 1080)};
const Screen Dp{QStringLiteral("DP-2"), QRect(1920, 200, 1280, 720)};
const Screen Top{QStringLiteral("DP-3"), QRect(0, -1080, 1920, 1080)};

} // namespace

class TestScreenSpan : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data()
    {
        QTest::addColumn<QVector<Screen>>("screens");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QVector<int>>("numbers");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QVector<int>>("indices");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("reason");

        const QVector<Screen> two{Hdmi, Dp};
        const QVector<Screen> swapped{Dp, Hdmi};
        const QVector<Screen> three{Hdmi, Dp, Top};
        const QRect sideBySide(0, 0, 3200, 1080);

        QTest::newRow("a number") << two << false << QVector<int>{1} << "" << QVector<int>{1} << Dp.geometry << "";
        QTest::newRow("the name wins over the number")
            << two << false << QVector<int>{0} << "DP-2" << QVector<int>{1} << Dp.geometry << "";
        QTest::newRow("the monitors swapped: the name follows")
            << swapped << false << QVector<int>{0} << "HDMI-1" << QVector<int>{1} << Hdmi.geometry << "";
        QTest::newRow("swapped, no name: the number")
            << swapped << false << QVector<int>{0} << "" << QVector<int>{0} << Dp.geometry << "";
        QTest::newRow("the named screen removed")
            << QVector<Screen>{Hdmi} << false << QVector<int>{1} << "DP-2" << QVector<int>{} << QRect()
            << "Screen DP-2 is not connected.";
        QTest::newRow("a number without a screen")
            << QVector<Screen>{Hdmi} << false << QVector<int>{1} << "" << QVector<int>{} << QRect()
            << "Screen 1 is not connected.";
        QTest::newRow("all: side by side, different heights")
            << two << true << QVector<int>{} << "" << QVector<int>{0, 1} << sideBySide << "";
        QTest::newRow("all: names aside")
            << two << true << QVector<int>{} << "VGA-9" << QVector<int>{0, 1} << sideBySide << "";
        QTest::newRow("all: stacked")
            << three << true << QVector<int>{} << "" << QVector<int>{0, 1, 2} << QRect(0, -1080, 3200, 2160) << "";
        QTest::newRow("a list of numbers")
            << three << false << QVector<int>{2, 0} << "" << QVector<int>{2, 0} << QRect(0, -1080, 1920, 2160) << "";
        QTest::newRow("a list of names, swapped monitors")
            << QVector<Screen>{Top, Dp, Hdmi} << false << QVector<int>{0, 1} << "HDMI-1,DP-2"
            << QVector<int>{2, 1} << sideBySide << "";
        QTest::newRow("a list, one name gone")
            << two << false << QVector<int>{0, 1} << "HDMI-1,DP-7" << QVector<int>{} << QRect()
            << "Screen DP-7 is not connected.";
        QTest::newRow("a list, one name left empty")
            << swapped << false << QVector<int>{0, 0} << "HDMI-1," << QVector<int>{1, 0} << sideBySide << "";
        QTest::newRow("more names than numbers")
            << two << false << QVector<int>{0} << "HDMI-1,DP-2" << QVector<int>{0, 1} << sideBySide << "";
        QTest::newRow("an empty name past the numbers")
            << two << false << QVector<int>{1} << "DP-2, " << QVector<int>{1} << Dp.geometry << "";
        QTest::newRow("two places, one screen")
            << two << false << QVector<int>{1, 0} << "HDMI-1" << QVector<int>{0} << Hdmi.geometry << "";
        QTest::newRow("nothing chosen")
            << two << false << QVector<int>{} << "" << QVector<int>{} << QRect() << "No screen is chosen.";
        QTest::newRow("all of no screen")
            << QVector<Screen>{} << true << QVector<int>{} << "" << QVector<int>{} << QRect()
            << "No screen is connected.";
        QTest::newRow("a negative number")
            << two << false << QVector<int>{-1} << "" << QVector<int>{} << QRect() << "Screen -1 is not connected.";
    }

    void resolve()
    {
        QFETCH(QVector<Screen>, screens);
        QFETCH(bool, all);
        QFETCH(QVector<int>, numbers);
        QFETCH(QString, names);
        QFETCH(QVector<int>, indices);
        QFETCH(QRect, bounds);
        QFETCH(QString, reason);

        const ScreenSpan::Span span = ScreenSpan::resolve(all, numbers, ScreenSpan::splitNames(names), screens);
        QCOMPARE(span.reason, reason);
        QCOMPARE(span.ok(), reason.isEmpty());
        QCOMPARE(span.indices, indices);
        QCOMPARE(span.bounds, bounds);
        QCOMPARE(span.rects.size(), indices.size());
        for (int i = 0; i < indices.size(); ++i)
            QCOMPARE(span.rects.at(i), screens.at(indices.at(i)).geometry);
        // In the span's coordinates the span begins at 0, 0 and holds them all.
        QRect placed;
        for (const QRect &r : span.inSpan())
            placed |= r;
        QCOMPARE(placed, bounds.isNull() ? QRect() : QRect(QPoint(0, 0), bounds.size()));
    }

    void names_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("none") << "" << QStringList{};
        QTest::newRow("blanks only") << "  " << QStringList{};
        QTest::newRow("one") << "HDMI-1" << QStringList{"HDMI-1"};
        QTest::newRow("two with blanks") << " HDMI-1 , DP-2" << QStringList{"HDMI-1", "DP-2"};
        QTest::newRow("an empty place kept") << ",DP-2" << QStringList{"", "DP-2"};
    }

    void names()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QCOMPARE(ScreenSpan::splitNames(text), names);
        QCOMPARE(ScreenSpan::splitNames(ScreenSpan::joinNames(names)), names);
    }

    // The toolkit's own screens: each with a name and its geometry.
    void desktopScreensAreTheToolkits()
    {
        const QVector<Screen> screens = ScreenSpan::desktopScreens();
        QCOMPARE(screens.size(), QGuiApplication::screens().size());
        for (int i = 0; i < screens.size(); ++i) {
            QCOMPARE(screens.at(i).name, QGuiApplication::screens().at(i)->name());
            QCOMPARE(screens.at(i).geometry, QGuiApplication::screens().at(i)->geometry());
        }
        const ScreenSpan::Span span = ScreenSpan::resolve(true, {}, {}, screens);
        QVERIFY(span.ok());
    }
};

QTEST_MAIN(TestScreenSpan)
#include "tst_screenspan.moc"
