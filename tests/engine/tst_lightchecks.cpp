// What keeps a light dark before any frame: the LEDs of all lights together
// and a serial port shared by two lights.
#include "engine/lightchecks.h"
#include "settings/choices.h"

#include <QtTest>

namespace {

LightSettings zonesLight(int number, int channels)
{
    LightSettings l;
    l.number = number;
    l.name = LightSettings::defaultName(number);
    l.channels = channels;
    return l;
}

LightSettings edgesLight(int number, int top, int right, int bottom, int left)
{
    LightSettings l = zonesLight(number, 3);
    l.ledEdges = true;
    l.ledsTop = top;
    l.ledsRight = right;
    l.ledsBottom = bottom;
    l.ledsLeft = left;
    return l;
}

LightSettings onPort(LightSettings l, int output, const QString &comPort, const QString &currentPort = QString())
{
    l.output = output;
    l.comPort = comPort;
    l.currentPort = currentPort;
    return l;
}

// Light 1 from `lights.first()`, the others as lights 2 … 8.
Settings settingsOf(const QVector<LightSettings> &lights)
{
    Settings s;
    static_cast<LightSettings &>(s) = lights.first();
    for (int i = 1; i < lights.size(); ++i)
        s.putLight(lights.at(i));
    return s;
}

} // namespace

Q_DECLARE_METATYPE(QVector<LightSettings>)

class TestLightChecks : public QObject
{
    Q_OBJECT

private slots:
    void frameLeds_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("edges");
        QTest::addColumn<int>("leds");
        QTest::newRow("zones: a triplet per 3 channels") << 42 << false << 14;
        QTest::newRow("zones: a started triplet counts") << 4 << false << 2;
        QTest::newRow("zones: one channel") << 1 << false << 1;
        QTest::newRow("edges: the LEDs, channels aside") << 42 << true << 10 + 20 + 30 + 40;
    }

    void frameLeds()
    {
        QFETCH(int, channels);
        QFETCH(bool, edges);
        QFETCH(int, leds);
        LightSettings l = edges ? edgesLight(1, 10, 20, 30, 40) : zonesLight(1, channels);
        l.channels = channels;
        QCOMPARE(LightChecks::frameLeds(l), leds);
    }

    // The limit is over all enabled lights together; the lights up to the
    // limit stay lit, the one that passes it and those after it go dark.
    void ledLimitOverAllLights_data()
    {
        QTest::addColumn<QVector<LightSettings>>("lights");
        QTest::addColumn<QList<int>>("dark");  // numbers of the lights over the limit
        QTest::addColumn<int>("total");

        const LightSettings full = edgesLight(1, 500, 500, 500, 500);
        QTest::newRow("one light of 2000") << QVector<LightSettings>{full} << QList<int>{} << 2000;
        QTest::newRow("2000 and one zone") << QVector<LightSettings>{full, zonesLight(2, 3)} << QList<int>{2}
                                           << 2001;
        QTest::newRow("exactly 2000 in three")
            << QVector<LightSettings>{edgesLight(1, 500, 500, 0, 0), edgesLight(3, 0, 0, 500, 486),
                                      zonesLight(5, 42)}
            << QList<int>{} << 2000;
        QTest::newRow("the middle one passes it: it and the later ones dark")
            << QVector<LightSettings>{edgesLight(1, 500, 500, 0, 0), edgesLight(2, 500, 500, 1, 0),
                                      zonesLight(4, 3)}
            << QList<int>{2, 4} << 2002;
        LightSettings off = edgesLight(2, 500, 500, 500, 500);
        off.enabled = false;
        QTest::newRow("a disabled light counts for nothing")
            << QVector<LightSettings>{full, off} << QList<int>{} << 2000;
        LightSettings firstOff = full;
        firstOff.enabled = false;
        QTest::newRow("light 1 disabled")
            << QVector<LightSettings>{firstOff, edgesLight(2, 500, 500, 500, 500), zonesLight(3, 3)}
            << QList<int>{3} << 2001;
    }

    void ledLimitOverAllLights()
    {
        QFETCH(QVector<LightSettings>, lights);
        QFETCH(QList<int>, dark);
        QFETCH(int, total);
        const Settings s = settingsOf(lights);
        QCOMPARE(LightChecks::totalLeds(s), total);
        for (const LightSettings *l : s.allLights()) {
            const QString reason = LightChecks::overLedLimit(s, l->number);
            QVERIFY2(reason.isEmpty() != dark.contains(l->number), qPrintable(l->name));
            if (!reason.isEmpty()) {
                QVERIFY2(reason.contains(QStringLiteral("2000")), qPrintable(reason));
                QCOMPARE(LightChecks::darkReason(s, l->number), reason);
            }
        }
        QVERIFY(LightChecks::overLedLimit(s, 8).isEmpty());  // no such light
    }

    // The first light (by number) on a port keeps it; a later one stays
    // dark and names the light that has it.
    void onePortOneLight_data()
    {
        QTest::addColumn<QVector<LightSettings>>("lights");
        QTest::addColumn<QStringList>("reasons");  // per light in number order, empty: may light

        const int serial = Choices::OutputSerial;
        const int adalight = Choices::OutputAdalight;
        const QString taken = QStringLiteral("Port ttyUSB0 carries the frames of %1 already.");
        QTest::newRow("two ports") << QVector<LightSettings>{onPort(zonesLight(1, 3), serial, "ttyUSB0"),
                                                             onPort(zonesLight(2, 3), serial, "ttyUSB1")}
                                   << QStringList{"", ""};
        QTest::newRow("one port twice")
            << QVector<LightSettings>{onPort(zonesLight(1, 3), serial, "ttyUSB0"),
                                      onPort(zonesLight(2, 3), serial, "ttyUSB0")}
            << QStringList{"", taken.arg("Light 1")};
        QTest::newRow("Adalight and the plain frame on one port")
            << QVector<LightSettings>{onPort(zonesLight(1, 3), adalight, "ttyUSB0"),
                                      onPort(zonesLight(3, 3), serial, "/dev/ttyUSB0")}
            << QStringList{"", taken.arg("Light 1")};
        QTest::newRow("the port in use counts, not the stored one")
            << QVector<LightSettings>{onPort(zonesLight(1, 3), serial, "ttyUSB1", "ttyUSB0"),
                                      onPort(zonesLight(2, 3), serial, "ttyUSB0")}
            << QStringList{"", taken.arg("Light 1")};
        LightSettings named = onPort(zonesLight(2, 3), serial, "ttyUSB0");
        named.name = QStringLiteral("Desk");
        QTest::newRow("three on one port: the first keeps it")
            << QVector<LightSettings>{onPort(zonesLight(1, 3), Choices::OutputWled, "ttyUSB0"), named,
                                      onPort(zonesLight(3, 3), serial, "ttyUSB0")}
            << QStringList{"", "", taken.arg("Desk")};
        LightSettings off = onPort(zonesLight(1, 3), serial, "ttyUSB0");
        off.enabled = false;
        QTest::newRow("a disabled light holds no port")
            << QVector<LightSettings>{off, onPort(zonesLight(2, 3), serial, "ttyUSB0")} << QStringList{"", ""};
        QTest::newRow("no port chosen, twice")
            << QVector<LightSettings>{onPort(zonesLight(1, 3), serial, ""), onPort(zonesLight(2, 3), serial, " ")}
            << QStringList{"", ""};
        QTest::newRow("network outputs share no port")
            << QVector<LightSettings>{onPort(zonesLight(1, 3), Choices::OutputDdp, "ttyUSB0"),
                                      onPort(zonesLight(2, 3), Choices::OutputE131, "ttyUSB0")}
            << QStringList{"", ""};
    }

    void onePortOneLight()
    {
        QFETCH(QVector<LightSettings>, lights);
        QFETCH(QStringList, reasons);
        const Settings s = settingsOf(lights);
        const QVector<const LightSettings *> all = s.allLights();
        QCOMPARE(all.size(), reasons.size());
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(LightChecks::portTaken(s, all.at(i)->number), reasons.at(i));
            QCOMPARE(LightChecks::darkReason(s, all.at(i)->number), reasons.at(i));
        }
    }

    // A light's settings to its span: the window's single screen or what
    // the file said, with the names winning while their screens exist.
    void spanOfALight_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("screens");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the list's screen") << 1 << "0" << "" << QRect(1920, 0, 1280, 1024) << "";
        QTest::newRow("its name wins") << 1 << "1" << "HDMI-1" << QRect(0, 0, 1920, 1080) << "";
        QTest::newRow("all from the file") << -1 << "all" << "" << QRect(0, 0, 3200, 1080) << "";
        QTest::newRow("a list by names") << -1 << "0,1" << "DP-2,HDMI-1" << QRect(0, 0, 3200, 1080) << "";
        QTest::newRow("a name gone") << -1 << "1" << "DP-7" << QRect() << "Screen DP-7 is not connected.";
        QTest::newRow("no screen") << -1 << "" << "" << QRect() << "No screen is chosen.";
    }

    void spanOfALight()
    {
        QFETCH(int, screen);
        QFETCH(QString, screens);
        QFETCH(QString, names);
        QFETCH(QRect, bounds);
        QFETCH(QString, reason);
        LightSettings l = zonesLight(2, 3);
        l.screen = screen;
        QVERIFY(ScreenSelection::parse(screens, l.screens).isEmpty());
        l.screenName = names;
        const QVector<ScreenSpan::Screen> desktop{{QStringLiteral("HDMI-1"), QRect(0, 0, 1920, 1080)},
                                                  {QStringLiteral("DP-2"), QRect(1920, 0, 1280, 1024)}};
        const ScreenSpan::Span span = LightChecks::spanOf(l, desktop);
        QCOMPARE(span.bounds, bounds);
        QCOMPARE(span.reason, reason);
    }

    // A light on a taken port says so first, even when it is over the limit too.
    void portBeforeTheLimit()
    {
        const Settings s = settingsOf({onPort(edgesLight(1, 500, 500, 500, 500), Choices::OutputSerial, "ttyUSB0"),
                                       onPort(zonesLight(2, 3), Choices::OutputSerial, "ttyUSB0")});
        QVERIFY(!LightChecks::overLedLimit(s, 2).isEmpty());
        QCOMPARE(LightChecks::darkReason(s, 2), LightChecks::portTaken(s, 2));
        QVERIFY(!LightChecks::darkReason(s, 2).isEmpty());
    }
};

QTEST_MAIN(TestLightChecks)
#include "tst_lightchecks.moc"
