// Several lights in one settings file: light 1 in the top-level keys, the
// others in [Light2] … [Light8], all read and written by the one key table.
// The engine library alone, no widget.
#include "settings/choices.h"
#include "settings/screenselection.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "settings/settingstable.h"

#include <QFile>
#include <QSettings>
#include <QUuid>
#include <QtTest>

#include "../debuglines.h"
#include "../settingsfiles.h"

#include <utility>

namespace {

// Collects the debug lines written while it lives.
class DebugLines
{
public:
    DebugLines()
    {
        debugLines.clear();
        previousHandler = qInstallMessageHandler(collect);
    }
    ~DebugLines() { qInstallMessageHandler(previousHandler); }
    QStringList lines() const { return debugLines; }
};

// The first start's zone table, clockwise from the bottom-left corner.
const std::array<std::array<int, 5>, 14> FirstStartZones = {{
    {0, 66, 10, 34, 100}, {0, 33, 10, 33, 100}, {0, 0, 10, 33, 100},
    {0, 0, 25, 10, 100}, {25, 0, 25, 10, 100}, {50, 0, 25, 10, 100}, {75, 0, 25, 10, 100},
    {90, 0, 10, 33, 100}, {90, 33, 10, 33, 100}, {90, 66, 10, 34, 100},
    {75, 90, 25, 10, 100}, {50, 90, 25, 10, 100}, {25, 90, 25, 10, 100}, {0, 90, 25, 10, 100},
}};

// The value of one per-light field by a name the table rows can give.
QVariant lightField(const LightSettings &l, const QString &name)
{
    const QHash<QString, QVariant> fields = {
        {"name", l.name}, {"enabled", l.enabled}, {"screen", l.screen}, {"screens", l.screens.text()},
        {"screenName", l.screenName}, {"channels", l.channels}, {"ledEdges", l.ledEdges},
        {"ledsTop", l.ledsTop}, {"ledDepth", l.ledDepth}, {"ledStart", l.ledStart},
        {"comPort", l.comPort}, {"baudRate", l.baudRate}, {"parity", l.parity}, {"dtr", l.dtr},
        {"output", l.output}, {"outputHost", l.outputHost}, {"outputPort", l.outputPort},
        {"wledTimeout", l.wledTimeout}, {"e131Universe", l.e131Universe}, {"colorOrder", l.colorOrder},
        {"gamma", l.gamma}, {"zone 3 1", l.zones[3][1]}, {"zone 13 brightness", l.zones[13][4]},
    };
    Q_ASSERT(fields.contains(name));
    return fields.value(name);
}

} // namespace

class TestLightSettings : public QObject
{
    Q_OBJECT

private:
    SettingsFiles files;
    QString path;

    void writeFile(const QByteArray &text)
    {
        path = files.next();
        QVERIFY(SettingsFiles::write(path, text));
    }

    QByteArray fileBytes() const { return SettingsFiles::bytes(path); }

    QStringList fileKeys() const
    {
        QSettings reader(path, QSettings::IniFormat);
        return reader.allKeys();
    }

private slots:
    void init() { path = files.next(); }

    // A light changed through one value leaves a copy of it as it was,
    // however the two came to share their list of lights.
    void changingALightLeavesCopiesAlone()
    {
        Settings s;
        LightSettings shelf;
        shelf.number = 2;
        shelf.name = QStringLiteral("Shelf");
        QVERIFY(s.putLight(shelf));
        const Settings copy = s;
        s.light(2)->name = QStringLiteral("Lamp");
        s.light(2)->zones[0][0] = 99;
        QCOMPARE(copy.light(2)->name, QStringLiteral("Shelf"));
        QCOMPARE(copy.light(2)->zones[0][0], shelf.zones[0][0]);
        QCOMPARE(std::as_const(s).light(2)->name, QStringLiteral("Lamp"));
        QVERIFY(s.light(1) == &s && !s.light(3));
    }

    void screenKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QVector<int>>("numbers");

        QTest::newRow("one number") << "1" << true << false << QVector<int>{1};
        QTest::newRow("zero") << "0" << true << false << QVector<int>{0};
        QTest::newRow("all") << "all" << true << true << QVector<int>{};
        QTest::newRow("all with blanks") << "  all " << true << true << QVector<int>{};
        QTest::newRow("a list") << "0,1" << true << false << QVector<int>{0, 1};
        QTest::newRow("a list kept in its order") << "2,0" << true << false << QVector<int>{2, 0};
        QTest::newRow("blanks in a list") << " 0 , 2 " << true << false << QVector<int>{0, 2};
        QTest::newRow("a number twice counts once") << "1,1,0" << true << false << QVector<int>{1, 0};
        QTest::newRow("empty: no screen") << "" << true << false << QVector<int>{};
        QTest::newRow("All in capitals") << "All" << false << false << QVector<int>{};
        QTest::newRow("leading zero") << "00" << false << false << QVector<int>{};
        QTest::newRow("negative") << "-1" << false << false << QVector<int>{};
        QTest::newRow("plus sign") << "+1" << false << false << QVector<int>{};
        QTest::newRow("empty item") << "0,,1" << false << false << QVector<int>{};
        QTest::newRow("trailing comma") << "0," << false << false << QVector<int>{};
        QTest::newRow("a name") << "HDMI-1" << false << false << QVector<int>{};
        QTest::newRow("beyond the bound") << "1000" << false << false << QVector<int>{};
        QTest::newRow("too long for an int") << "99999999999" << false << false << QVector<int>{};
        QTest::newRow("semicolons") << "0;1" << false << false << QVector<int>{};
    }

    void screenKey()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(bool, all);
        QFETCH(QVector<int>, numbers);
        ScreenSelection s = ScreenSelection::one(5);
        const QString reason = ScreenSelection::parse(text, s);
        QCOMPARE(reason.isEmpty(), reads);
        if (!reads)
            QVERIFY2(reason.contains(QLatin1Char('"') + text + QLatin1Char('"')), qPrintable(reason));
        QCOMPARE(s.all, all);
        QCOMPARE(s.numbers, numbers);
        // What reads is written back in one form, which reads the same.
        ScreenSelection again;
        QVERIFY(ScreenSelection::parse(s.text(), again).isEmpty());
        QCOMPARE(again, s);
    }

    // A key in a group is read exactly as the same key at the top level:
    // one table, the same ranges and lists.
    void groupKeysReadAsTopLevelKeys_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("LEDs above the range") << QByteArray("LedsTop=900") << "ledsTop" << QVariant(500);
        QTest::newRow("depth below the range") << QByteArray("LedDepth=0") << "ledDepth" << QVariant(1);
        QTest::newRow("edges") << QByteArray("LedLayout=edges") << "ledEdges" << QVariant(true);
        QTest::newRow("unknown corner") << QByteArray("LedStart=middle") << "ledStart" << QVariant(0);
        QTest::newRow("channels above") << QByteArray("Channels=99") << "channels" << QVariant(42);
        QTest::newRow("channels") << QByteArray("Channels=9") << "channels" << QVariant(9);
        QTest::newRow("output") << QByteArray("Output=wled") << "output" << QVariant(int(Choices::OutputWled));
        QTest::newRow("unknown output") << QByteArray("Output=midi") << "output" << QVariant(0);
        QTest::newRow("host trimmed") << QByteArray("OutputHost= lamp.local ") << "outputHost"
                                      << QVariant(QStringLiteral("lamp.local"));
        QTest::newRow("port above") << QByteArray("OutputPort=70000") << "outputPort" << QVariant(0);
        QTest::newRow("timeout below") << QByteArray("WledTimeout=0") << "wledTimeout" << QVariant(1);
        QTest::newRow("universe") << QByteArray("E131Universe=7") << "e131Universe" << QVariant(7);
        QTest::newRow("colour order") << QByteArray("ColorOrder=GRB") << "colorOrder" << QVariant(1);
        QTest::newRow("gamma above") << QByteArray("Gamma=9") << "gamma" << QVariant(3.0);
        QTest::newRow("gamma rounded") << QByteArray("Gamma=2.226") << "gamma" << QVariant(2.23);
        QTest::newRow("gamma no number") << QByteArray("Gamma=x") << "gamma" << QVariant(1.0);
        QTest::newRow("baud rate by exact text") << QByteArray("BaudRate=9.600") << "baudRate" << QVariant(5);
        QTest::newRow("unknown baud rate") << QByteArray("BaudRate=9600") << "baudRate" << QVariant(-1);
        QTest::newRow("parity lower case") << QByteArray("Parity=even") << "parity" << QVariant(-1);
        QTest::newRow("DTR") << QByteArray("DTR=true") << "dtr" << QVariant(true);
        QTest::newRow("port") << QByteArray("ComPort=ttyUSB1") << "comPort" << QVariant(QStringLiteral("ttyUSB1"));
        QTest::newRow("screen all") << QByteArray("Screen=all") << "screens" << QVariant(QStringLiteral("all"));
        QTest::newRow("screen all: none of the list") << QByteArray("Screen=all") << "screen" << QVariant(-1);
        QTest::newRow("screen list") << QByteArray("Screen=1, 0") << "screens" << QVariant(QStringLiteral("1,0"));
        QTest::newRow("bad screen: none") << QByteArray("Screen=left") << "screens" << QVariant(QString());
        QTest::newRow("screen 0") << QByteArray("Screen=0") << "screen" << QVariant(0);
        QTest::newRow("screen names") << QByteArray("ScreenName=HDMI-1,DP-2") << "screenName"
                                      << QVariant(QStringLiteral("HDMI-1,DP-2"));
        QTest::newRow("disabled") << QByteArray("Enabled=false") << "enabled" << QVariant(false);
        QTest::newRow("zone cell any integer") << QByteArray("Zone_3_1=-250") << "zone 3 1" << QVariant(-250);
    }

    void groupKeysReadAsTopLevelKeys()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);

        // Light 1 from the top level, light 3 from its group: the same line.
        writeFile("[General]\nDelay=40\n" + line + "\n\n[Light3]\n" + line + "\n");
        SettingsStore store(path);
        const Settings s = store.load();
        QCOMPARE(s.lights.size(), 1);
        QCOMPARE(s.lights.at(0).number, 3);
        QCOMPARE(lightField(s, field), expected);
        QCOMPARE(lightField(s.lights.at(0), field), expected);
    }

    // A key missing from a group is what a first start has, whatever the
    // top level holds: the 14 zones along the edges, a triplet for each.
    // Light 1 of a file that is no first start keeps the table's defaults.
    void missingGroupKeysAreThoseOfAFirstStart()
    {
        writeFile("[General]\nChannels=12\nZone_3_1=55\nLightName=Desk\nOutput=wled\n\n"
                  "[Light2]\nZone_3_1=7\n\n[Light5]\nName=Shelf\n");
        SettingsStore store(path);
        const Settings s = store.load();
        QCOMPARE(s.name, QStringLiteral("Desk"));
        QCOMPARE(s.channels, 12);
        QCOMPARE(s.zones[3][1], 55);
        QCOMPARE(s.zones[0], (std::array<int, 5>{0, 0, 0, 0, 100}));

        QCOMPARE(s.lights.size(), 2);
        const LightSettings &two = s.lights.at(0);
        QCOMPARE(two.number, 2);
        QCOMPARE(two.name, QStringLiteral("Light 2"));
        QVERIFY(two.enabled);
        QCOMPARE(two.channels, 42);
        auto zones = FirstStartZones;
        zones[3][1] = 7;
        QCOMPARE(two.zones, zones);
        QCOMPARE(two.output, int(Choices::OutputSerial));
        QCOMPARE(Choices::textAt(Choices::baudRates(), two.baudRate), QStringLiteral("115.200"));
        QCOMPARE(Choices::textAt(Choices::dataBits(), two.dataBits), QStringLiteral("8 bits"));
        QCOMPARE(two.screens, ScreenSelection::one(0));

        const LightSettings &five = s.lights.at(1);
        QCOMPARE(five.number, 5);
        QCOMPARE(five.name, QStringLiteral("Shelf"));
        QCOMPARE(five.zones, FirstStartZones);
        QCOMPARE(s.light(5), &five);
        QCOMPARE(s.light(1), static_cast<const LightSettings *>(&s));
        QVERIFY(!s.light(3));
        QCOMPARE(s.freeLightNumber(), 3);

        // A light added now is the same as a group without keys.
        const LightSettings added = SettingsStore::firstStartLight(4);
        QCOMPARE(added.number, 4);
        QCOMPARE(added.name, QStringLiteral("Light 4"));
        QCOMPARE(added.zones, FirstStartZones);
        QCOMPARE(added.channels, 42);
        QCOMPARE(added.baudRate, two.baudRate);
        QCOMPARE(added.dataBits, two.dataBits);
    }

    // Groups that name no light there can be are left alone with one debug
    // line each; other groups are nobody's business but are kept.
    void groupsThatAreNoLight_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("told");
        QTest::newRow("Light1") << "Light1" << true;
        QTest::newRow("Light0") << "Light0" << true;
        QTest::newRow("Light9") << "Light9" << true;
        QTest::newRow("Light12") << "Light12" << true;
        QTest::newRow("leading zero") << "Light02" << true;
        QTest::newRow("a huge number") << "Light99999999999" << true;
        QTest::newRow("another group") << "Other" << false;
        QTest::newRow("Lights") << "Lights" << false;
        QTest::newRow("lower case") << "light2" << false;
    }

    void groupsThatAreNoLight()
    {
        QFETCH(QString, group);
        QFETCH(bool, told);
        const QByteArray original =
            "[General]\nChannels=24\n\n[" + group.toUtf8() + "]\nOutput=wled\nLedsTop=5\n\n[Light8]\nLedsTop=3\n";
        writeFile(original);
        QStringList lines;
        Settings s;
        {
            DebugLines capture;
            SettingsStore store(path);
            s = store.load();
            lines = capture.lines();
        }
        QCOMPARE(s.lights.size(), 1);
        QCOMPARE(s.lights.at(0).number, 8);
        QCOMPARE(s.lights.at(0).ledsTop, 3);
        QCOMPARE(s.output, int(Choices::OutputSerial));
        const QStringList about = lines.filter(group);
        QCOMPARE(about.size(), told ? 1 : 0);
        if (told) {
            QCOMPARE(about.at(0), QStringLiteral("Settings group \"%1\" ignored: lights 2 to 8 have groups ")
                                      .arg(group));
        }
        QCOMPARE(fileBytes(), original);
    }

    // A file of light 1 alone, as the program always wrote it, is loaded and
    // saved to the very same bytes: the new keys of light 1 are written only
    // once they say something.
    void fileOfOneLightSavesToTheSameBytes()
    {
        path = files.next();
        {
            // Every key the three saves wrote before there were lights.
            QSettings old(path, QSettings::IniFormat);
            const QList<QPair<const char *, QVariant>> keys = {
                {"WorkMode", 1}, {"Brightness", 200}, {"Saturation", 90}, {"Red", 120}, {"Green", 130},
                {"Blue", 140}, {"Threshold", 3}, {"Smoothing", 150}, {"Gamma", 2.2}, {"onLumivex", true},
                {"StartMode", 3}, {"Screen", QStringLiteral("0")}, {"Delay", 33}, {"Channels", 30},
                {"Hotkey", QStringLiteral("Ctrl+Alt+F")}, {"HotkeyMode", QStringLiteral("Ctrl+Alt+M")},
                {"ComPort", QStringLiteral("ttyUSB3")}, {"BaudRate", QStringLiteral("115.200")},
                {"DataBits", QStringLiteral("8 bits")}, {"StopBits", QStringLiteral("1 bit")},
                {"Parity", QStringLiteral("None")}, {"FlowControl", QStringLiteral("None")}, {"DTR", false},
                {"RTS", true}, {"Output", QStringLiteral("ddp")}, {"OutputHost", QStringLiteral("10.0.0.7")},
                {"OutputPort", 4048}, {"WledTimeout", 2}, {"E131Universe", 1},
                {"E131Cid", QStringLiteral("0f8f3a52-8d0e-4bd8-9a55-3b2b4a4f7a11")}, {"ColorOrder", QStringLiteral("GRB")},
                {"DarkWhenOff", true}, {"DarkWhenLocked", false}, {"Reconnect", true},
                {"ViewZoneOnPreview", false}, {"ViewGridOnPreview", true}, {"StepGrid", 10}, {"BlackBars", true},
                {"LedLayout", QStringLiteral("edges")}, {"LedsTop", 30}, {"LedsRight", 20}, {"LedsBottom", 30},
                {"LedsLeft", 20}, {"LedBottomGap", 4}, {"LedStart", QStringLiteral("top-left")},
                {"LedDirection", QStringLiteral("counterclockwise")}, {"LedDepth", 12},
            };
            for (const auto &k : keys)
                old.setValue(QLatin1String(k.first), k.second);
            for (int r = 0; r < 14; ++r) {
                for (int c = 0; c < 5; ++c)
                    old.setValue(SettingsTable::zoneKey(r, c), FirstStartZones[r][c] + r);
            }
        }
        const QByteArray original = fileBytes();
        QVERIFY(original.contains("\nLedDepth=12\n"));

        SettingsStore store(path);
        const Settings s = store.load();
        QCOMPARE(s.name, QStringLiteral("Light 1"));
        QVERIFY(s.enabled);
        QVERIFY(s.lights.isEmpty());
        store.saveColours(s);
        store.saveAdvanced(s);
        store.saveZones(s);
        QCOMPARE(fileBytes(), original);

        // Named or switched off, light 1 says so in its top-level keys.
        Settings named = s;
        named.name = QStringLiteral("Desk");
        named.enabled = false;
        store.saveAdvanced(named);
        QSettings f(path, QSettings::IniFormat);
        QCOMPARE(f.value(QStringLiteral("LightName")).toString(), QStringLiteral("Desk"));
        QCOMPARE(f.value(QStringLiteral("Enabled")).toBool(), false);
        QVERIFY(!f.contains(QStringLiteral("Name")));
        QVERIFY(f.childGroups().isEmpty());
    }

    // The screen of the window's list is what saving writes; while the list
    // shows none, what the file said stays (every screen, a list, a screen
    // unplugged now) rather than being lost.
    void screenKeyWrittenBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("chosen");  // -2: leave the list as loaded
        QTest::addColumn<QString>("written");
        QTest::newRow("all stays") << "all" << -2 << "all";
        QTest::newRow("a list stays") << "0,1" << -2 << "0,1";
        QTest::newRow("an unplugged screen stays") << "3" << -2 << "3";
        QTest::newRow("screen 0 stays") << "0" << -2 << "0";
        QTest::newRow("the list's choice wins") << "all" << 0 << "0";
        QTest::newRow("bad text is no screen") << "left" << -2 << "";
    }

    void screenKeyWrittenBack()
    {
        QFETCH(QString, stored);
        QFETCH(int, chosen);
        QFETCH(QString, written);
        writeFile("[General]\nChannels=24\nScreen=" + stored.toUtf8() + "\n\n[Light2]\nScreen="
                  + stored.toUtf8() + "\n");
        SettingsStore store(path);
        Settings s = store.load();
        if (chosen != -2) {
            s.screen = chosen;
            s.lights[0].screen = chosen;
        }
        store.saveAdvanced(s, 1);
        store.saveAdvanced(s, 2);
        QSettings f(path, QSettings::IniFormat);
        QCOMPARE(f.value(QStringLiteral("Screen")).toString(), written);
        QCOMPARE(f.value(QStringLiteral("Light2/Screen")).toString(), written);
    }

    // Saving one light writes its group and the shared keys of the tab, and
    // not a key of another light; a fresh load gives the light back.
    void savingALightWritesItsGroupOnly()
    {
        writeFile("[General]\nChannels=24\nLedsTop=9\n\n[Light2]\nLedsTop=4\nUnknown=kept\n\n"
                  "[Light4]\nLedsTop=6\n");
        SettingsStore store(path);
        Settings s = store.load();
        QCOMPARE(s.lights.size(), 2);
        const QStringList before = fileKeys();

        LightSettings added = SettingsStore::firstStartLight(s.freeLightNumber());
        QCOMPARE(added.number, 3);
        added.name = QStringLiteral("Shelf");
        added.output = Choices::OutputWled;
        added.outputHost = QStringLiteral("shelf.local");
        added.screens = ScreenSelection::every();
        added.screen = -1;
        added.screenName = QStringLiteral("HDMI-1,DP-2");
        added.gamma = 2.2;
        added.ledEdges = true;
        added.ledsLeft = 17;
        added.zones[13][4] = 150;
        QVERIFY(s.putLight(added));
        QCOMPARE(s.lights.at(1).number, 3);  // in the order of the numbers
        store.saveLight(s, 3);

        QStringList written = fileKeys();
        for (const QString &key : before)
            written.removeOne(key);
        QStringList expected;
        for (SettingsTable::Key k : SettingsTable::lightKeys()) {
            if (k != SettingsTable::LightName)
                expected << QStringLiteral("Light3/") + QLatin1String(SettingsTable::entry(k).name);
        }
        for (int r = 0; r < 14; ++r) {
            for (int c = 0; c < 5; ++c)
                expected << QStringLiteral("Light3/") + SettingsTable::zoneKey(r, c);
        }
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);

        // The tabs' saves of light 2: its keys in its group, the shared ones
        // at the top level, light 1 and light 4 untouched.
        s.lights[0].ledsTop = 44;
        s.lights[0].outputPort = 1234;
        s.stepGrid = 7;
        s.delay = 55;
        s.ledsTop = 1;  // light 1's, not saved here
        store.saveZones(s, 2);
        store.saveAdvanced(s, 2);
        {
            QSettings f(path, QSettings::IniFormat);
            QCOMPARE(f.value(QStringLiteral("Light2/LedsTop")).toInt(), 44);
            QCOMPARE(f.value(QStringLiteral("Light2/OutputPort")).toInt(), 1234);
            QCOMPARE(f.value(QStringLiteral("Light2/Unknown")).toString(), QStringLiteral("kept"));
            QCOMPARE(f.value(QStringLiteral("StepGrid")).toInt(), 7);
            QCOMPARE(f.value(QStringLiteral("Delay")).toInt(), 55);
            QCOMPARE(f.value(QStringLiteral("LedsTop")).toInt(), 9);
            QCOMPARE(f.value(QStringLiteral("Light4/LedsTop")).toInt(), 6);
            QVERIFY(!f.contains(QStringLiteral("Light2/StepGrid")));
            QVERIFY(!f.contains(QStringLiteral("Light2/Delay")));
            QVERIFY(!f.contains(QStringLiteral("Light4/Output")));
        }

        SettingsStore again(path);
        const Settings back = again.load();
        QCOMPARE(back.lights.size(), 3);
        const LightSettings *three = back.light(3);
        QVERIFY(three);
        QCOMPARE(three->name, QStringLiteral("Shelf"));
        QCOMPARE(three->output, int(Choices::OutputWled));
        QCOMPARE(three->outputHost, QStringLiteral("shelf.local"));
        QCOMPARE(three->screens, ScreenSelection::every());
        QCOMPARE(three->screenName, QStringLiteral("HDMI-1,DP-2"));
        QCOMPARE(three->gamma, 2.2);
        QVERIFY(three->ledEdges);
        QCOMPARE(three->ledsLeft, 17);
        QCOMPARE(three->zones[13][4], 150);
        QCOMPARE(three->e131Cid, added.e131Cid);
        QCOMPARE(back.light(2)->ledsTop, 44);

        // Removing a light takes its group away, and nothing else.
        again.removeLight(2);
        again.removeLight(1);
        QSettings f(path, QSettings::IniFormat);
        QCOMPARE(f.childGroups(), (QStringList{"Light3", "Light4"}));
        QCOMPARE(f.value(QStringLiteral("LedsTop")).toInt(), 9);
    }

    // A group that chose E1.31 without a source identity gets one at once,
    // in its own group, so it sends the same one at every start.
    void e131IdentityMadeOncePerGroup()
    {
        writeFile("[General]\nChannels=24\n\n[Light2]\nOutput=e131\n");
        QString made;
        {
            SettingsStore store(path);
            made = store.load().light(2)->e131Cid;
        }
        QVERIFY(!QUuid(made).isNull());
        QSettings f(path, QSettings::IniFormat);
        QCOMPARE(f.value(QStringLiteral("Light2/E131Cid")).toString(), made);
        QVERIFY(!f.contains(QStringLiteral("E131Cid")));
        SettingsStore again(path);
        QCOMPARE(again.load().light(2)->e131Cid, made);
    }
};

QTEST_MAIN(TestLightSettings)
#include "tst_lightsettings.moc"
