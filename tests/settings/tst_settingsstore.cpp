// The settings value on its own: loading a file into it and saving it back,
// without a window or a widget (this test links the engine library only).
// The window's own tests (tst_settings) check the same file through the
// controls; these check that the value alone already holds what a control
// could show.
#include "settings/adjustments.h"
#include "settings/choices.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "settings/settingstable.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include "../settingsfiles.h"

namespace {

// One adjustment as "key|written|used", the used part "none", "default" or
// the value; "*" in an expected one stands for any value.
QString shown(const Adjustment &a)
{
    const QString used = a.kind == Adjustment::Used::None      ? QStringLiteral("none")
                         : a.kind == Adjustment::Used::Default ? QStringLiteral("default")
                                                               : QStringLiteral("=") + a.used;
    return a.key + QLatin1Char('|') + a.written + QLatin1Char('|') + used;
}

QStringList shown(const Adjustments &list)
{
    QStringList out;
    for (const Adjustment &a : list)
        out << shown(a);
    return out;
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    SettingsFiles files;
    QString path;

    QString filePath() const { return path; }
    void writeFile(const QByteArray &lines)
    {
        path = files.next();
        QVERIFY(SettingsFiles::write(path, "[General]\n" + lines));
    }

private slots:
    void init() { path = files.next(); }

    void defaultsOfAFirstStart()
    {
        SettingsStore store(filePath());
        const Settings s = store.load();
        QCOMPARE(s.workMode, 0);
        QCOMPARE(s.brightness, 192);
        QCOMPARE(s.delay, 40);
        // A first start: zones along the edges, a triplet for each.
        QCOMPARE(s.channels, 42);
        QCOMPARE(s.zones[0], (std::array<int, 5>{0, 66, 10, 34, 100}));
        QCOMPARE(s.hotkey, QStringLiteral("Ctrl+Alt+F"));
        QCOMPARE(Choices::textAt(Choices::baudRates(), s.baudRate), QStringLiteral("115.200"));
        QCOMPARE(Choices::textAt(Choices::dataBits(), s.dataBits), QStringLiteral("8 bits"));
        QCOMPARE(s.stopBits, 0);
        QCOMPARE(s.flowControl, 0);
        QCOMPARE(s.zoneBrightness(13), 100);
        QVERIFY(s.comPort.isEmpty());
        // Loading writes nothing.
        QVERIFY(!QFile::exists(filePath()));
    }

    // What the controls would make of the file: numbers into their ranges,
    // positions outside a list and texts no item has to no item at all.
    void boundedAsTheControlsWould_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("expected");
        QTest::newRow("brightness above") << QByteArray("Brightness=300") << "brightness" << 255;
        QTest::newRow("threshold below") << QByteArray("Threshold=-4") << "threshold" << 0;
        QTest::newRow("delay 0") << QByteArray("Delay=0") << "delay" << 1;
        QTest::newRow("channels 99") << QByteArray("Channels=99") << "channels" << 42;
        QTest::newRow("grid step text") << QByteArray("StepGrid=abc") << "stepGrid" << 1;
        QTest::newRow("mode past the list") << QByteArray("StartMode=3\nWorkMode=7") << "workMode" << -1;
        QTest::newRow("start mode overrides") << QByteArray("StartMode=1\nWorkMode=2") << "workMode" << 1;
        QTest::newRow("last mode keeps") << QByteArray("StartMode=3\nWorkMode=2") << "workMode" << 2;
        QTest::newRow("unknown baud rate") << QByteArray("BaudRate=115200") << "baudRate" << -1;
        QTest::newRow("parity by exact text") << QByteArray("Parity=Even") << "parity" << 2;
        QTest::newRow("parity lower case") << QByteArray("Parity=even") << "parity" << -1;
        QTest::newRow("zone cell any integer") << QByteArray("Zone_3_1=-250") << "zone 3 1" << -250;
        QTest::newRow("no current limit") << QByteArray("") << "maxCurrent" << 0;
        QTest::newRow("current limit above") << QByteArray("MaxCurrent=200000") << "maxCurrent" << 100000;
        QTest::newRow("LED current default") << QByteArray("") << "ledCurrent" << 60;
        QTest::newRow("LED current 0") << QByteArray("LedCurrent=0") << "ledCurrent" << 1;
        QTest::newRow("LED current above") << QByteArray("LedCurrent=201") << "ledCurrent" << 200;
        QTest::newRow("output delay below") << QByteArray("OutputDelay=-3") << "outputDelay" << 0;
        QTest::newRow("output delay above") << QByteArray("OutputDelay=1001") << "outputDelay" << 1000;
    }

    void boundedAsTheControlsWould()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, field);
        QFETCH(int, expected);
        writeFile(line + '\n');
        SettingsStore store(filePath());
        const Settings s = store.load();
        const QHash<QString, int> values = {
            {QStringLiteral("brightness"), s.brightness}, {QStringLiteral("threshold"), s.threshold},
            {QStringLiteral("delay"), s.delay},           {QStringLiteral("channels"), s.channels},
            {QStringLiteral("stepGrid"), s.stepGrid},     {QStringLiteral("workMode"), s.workMode},
            {QStringLiteral("baudRate"), s.baudRate},     {QStringLiteral("parity"), s.parity},
            {QStringLiteral("zone 3 1"), s.zones[3][1]},
            {QStringLiteral("maxCurrent"), s.tuning.maxCurrent},
            {QStringLiteral("ledCurrent"), s.tuning.ledCurrent},
            {QStringLiteral("outputDelay"), s.tuning.outputDelay},
        };
        QVERIFY(values.contains(field));
        QCOMPARE(values.value(field), expected);
    }

    // Every value that loading cannot take as written is noted with the key,
    // the file's text and what is used instead; values used as written are
    // not. The file stays as it was, byte for byte.
    void adjustedValues_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char *name, const char *lines, const QStringList &expected) {
            QTest::newRow(name) << QByteArray(lines) << expected;
        };
        row("output no list has", "Output=laser", {"Output|laser|=serial"});
        row("colour order no list has", "ColorOrder=XYZ", {"ColorOrder|XYZ|=RGB"});
        row("layout no list has", "LedLayout=spiral", {"LedLayout|spiral|=zones"});
        row("start corner in another case", "LedStart=Top-Left", {"LedStart|Top-Left|=bottom-left"});
        row("empty word", "LedDirection=", {"LedDirection||=clockwise"});
        row("words as written", "Output=wled\nColorOrder=GRB\nLedLayout=edges", {});
        row("port above any port", "OutputPort=70000", {"OutputPort|70000|default"});
        row("port below any port", "OutputPort=-5", {"OutputPort|-5|default"});
        row("port that is no number", "OutputPort=http", {"OutputPort|http|default"});
        row("port 0: the output's own", "OutputPort=0", {});
        row("highest port", "OutputPort=65535", {});
        row("LED count above the range", "LedsTop=100000", {"LedsTop|100000|=500"});
        row("delay 0", "Delay=0", {"Delay|0|=1"});
        row("delay in words", "Delay=fast", {"Delay|fast|=1"});
        row("delay with a fraction", "Delay=40.5", {"Delay|40.5|=1"});
        row("slider below", "Threshold=-4", {"Threshold|-4|=0"});
        row("numbers in range", "Delay=2000\nBrightness=0\nLedDepth=50", {});
        row("mode past the list", "StartMode=3\nWorkMode=7", {"WorkMode|7|none"});
        row("gamma 0", "Gamma=0", {"Gamma|0|=0.50"});
        row("gamma in words", "Gamma=bright", {"Gamma|bright|=1.00"});
        row("gamma finer than the spin box", "Gamma=1.234", {"Gamma|1.234|=1.23"});
        row("gamma as the spin box keeps it", "Gamma=2.35", {});
        row("hot key of no key", "Hotkey=Banana+Q", {"Hotkey|Banana+Q|none"});
        row("hot key of modifiers alone", "HotkeyMode=Ctrl+Alt", {"HotkeyMode|Ctrl+Alt|none"});
        row("hot key split at its comma", "Hotkey=Ctrl+Alt+, x", {"Hotkey|Ctrl+Alt+, x|none"});
        row("hot keys as written", "Hotkey=Ctrl+Alt+.\nHotkeyMode=Meta+F12", {});
        row("no hot key asked for", "Hotkey=", {});
        row("baud rate no item has", "BaudRate=115200", {"BaudRate|115200|none"});
        row("no parity item saved", "Parity=", {});
        row("boolean in other words", "onLumivex=no\nDTR=off", {"onLumivex|no|=true", "DTR|off|=true"});
        row("booleans as written", "onLumivex=true\nRTS=0\nBlackBars=TRUE", {});
        row("zone cell that is no number", "Zone_3_1=wide", {"Zone_3_1|wide|=0"});
        row("zone cell of any integer", "Zone_3_1=-250\nZone_13_Brightness=900", {});
        row("E1.31 identity that is none", "E131Cid=mine", {"E131Cid|mine|=*"});
        row("several, in the order of loading",
            "Output=laser\nColorOrder=XYZ\nOutputPort=70000\nLedsTop=100000\nLedLayout=spiral\n"
            "Gamma=0\nDelay=0\nHotkey=Banana+Q",
            {"Delay|0|=1", "Hotkey|Banana+Q|none", "LedLayout|spiral|=zones", "LedsTop|100000|=500",
             "Output|laser|=serial", "OutputPort|70000|default", "ColorOrder|XYZ|=RGB", "Gamma|0|=0.50"});
    }

    void adjustedValues()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QStringList, expected);
        writeFile(lines + '\n');
        const QByteArray before = SettingsFiles::bytes(filePath());
        SettingsStore store(filePath());
        store.load();
        QStringList got = shown(store.adjusted());
        for (int i = 0; i < got.size() && i < expected.size(); ++i) {
            if (expected.at(i).endsWith(QLatin1String("|=*")))
                got[i] = got.at(i).section(QLatin1Char('|'), 0, 1) + QStringLiteral("|=*");
        }
        QCOMPARE(got, expected);
        QCOMPARE(SettingsFiles::bytes(filePath()), before);

        // Loading again gives the same, and so a start after a start.
        SettingsStore again(filePath());
        again.load();
        QCOMPARE(again.adjusted().size(), store.adjusted().size());
    }

    // What a value brought into range gives: the used value, which saving
    // writes only once the user applies.
    void adjustedValuesAreWhatIsUsed()
    {
        writeFile("Output=laser\nOutputPort=70000\nLedsTop=100000\nGamma=0\nDelay=0\nHotkey=Banana+Q\n");
        const QByteArray before = SettingsFiles::bytes(filePath());
        SettingsStore store(filePath());
        Settings s = store.load();
        QCOMPARE(s.output, int(Choices::OutputSerial));
        QCOMPARE(s.outputPort, 0);
        QCOMPARE(s.ledsTop, 500);
        QCOMPARE(s.gamma, 0.5);
        QCOMPARE(s.delay, 1);
        // The hot key stays as the user wrote it, for the field to show.
        QCOMPARE(s.hotkey, QStringLiteral("Banana+Q"));
        // The colour sliders store themselves as they move; the user's other
        // values wait for their tab's Apply.
        store.saveColours(s);
        QSettings f(filePath(), QSettings::IniFormat);
        QCOMPARE(f.value(QStringLiteral("Output")).toString(), QStringLiteral("laser"));
        QCOMPARE(f.value(QStringLiteral("OutputPort")).toString(), QStringLiteral("70000"));
        QCOMPARE(f.value(QStringLiteral("Delay")).toString(), QStringLiteral("0"));
        QCOMPARE(f.value(QStringLiteral("Gamma")).toDouble(), 0.5);
        QVERIFY(SettingsFiles::bytes(filePath()) != before);
        store.saveAdvanced(s);
        QSettings g(filePath(), QSettings::IniFormat);
        QCOMPARE(g.value(QStringLiteral("Output")).toString(), QStringLiteral("serial"));
        QCOMPARE(g.value(QStringLiteral("OutputPort")).toInt(), 0);
        QCOMPARE(g.value(QStringLiteral("Delay")).toInt(), 1);
    }

    // A key read inside a group of the file is named with its group.
    void adjustedKeyCarriesItsGroup()
    {
        writeFile("Output=wled\n[Light2]\nOutput=laser\nOutputPort=99999\nLedsTop=7\n");
        QSettings f(filePath(), QSettings::IniFormat);
        Adjustments adjusted;
        SettingsTable::readWord(f, SettingsTable::Output, Choices::outputs(), &adjusted);
        f.beginGroup(QStringLiteral("Light2"));
        QCOMPARE(SettingsTable::readWord(f, SettingsTable::Output, Choices::outputs(), &adjusted),
                 int(Choices::OutputSerial));
        QCOMPARE(SettingsTable::readInt(f, SettingsTable::OutputPort, &adjusted), 0);
        QCOMPARE(SettingsTable::readInt(f, SettingsTable::LedsTop, &adjusted), 7);
        f.endGroup();
        QCOMPARE(shown(adjusted), QStringList({"Light2/Output|laser|=serial", "Light2/OutputPort|99999|default"}));
    }

    // The texts that tell of them: one debug line per value, in the program's
    // line format, and the tray's one message listing them.
    void adjustmentTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("item");
        QTest::newRow("a value") << "Output" << "laser" << int(Adjustment::Used::Value) << "serial"
                                 << "settings.ini: Output \"laser\" could not be used as written, \"serial\" is used "
                                 << "Output=laser (serial is used)";
        QTest::newRow("none") << "Hotkey" << "Banana+Q" << int(Adjustment::Used::None) << ""
                              << "settings.ini: Hotkey \"Banana+Q\" could not be used as written, none is used "
                              << "Hotkey=Banana+Q (none is used)";
        QTest::newRow("the default") << "Light2/OutputPort" << "70000" << int(Adjustment::Used::Default) << ""
                                     << "settings.ini: Light2/OutputPort \"70000\" could not be used as written, "
                                        "the default is used "
                                     << "Light2/OutputPort=70000 (the default is used)";
        QTest::newRow("quotes and placeholders kept")
            << "Hotkey" << "\"%1\"" << int(Adjustment::Used::None) << ""
            << "settings.ini: Hotkey \"\\\"%1\\\"\" could not be used as written, none is used "
            << "Hotkey=\"%1\" (none is used)";
    }

    void adjustmentTexts()
    {
        QFETCH(QString, key);
        QFETCH(QString, written);
        QFETCH(int, kind);
        QFETCH(QString, used);
        QFETCH(QString, line);
        QFETCH(QString, item);
        const Adjustment a{key, written, Adjustment::Used(kind), used};
        QCOMPARE(AdjustmentReport::debugLine(a).text(), line);
        QCOMPARE(AdjustmentReport::item(a), item);
    }

    void adjustmentMessage()
    {
        QCOMPARE(AdjustmentReport::message({}), QString());
        const Adjustment output{"Output", "laser", Adjustment::Used::Value, "serial"};
        const Adjustment order{"ColorOrder", "XYZ", Adjustment::Used::Value, "RGB"};
        const Adjustment key{"Hotkey", "%2", Adjustment::Used::None, {}};
        QCOMPARE(AdjustmentReport::message({output}),
                 QStringLiteral("settings.ini: 1 value could not be used as written: Output=laser (serial is used)"));
        QCOMPARE(AdjustmentReport::message({output, order, key}),
                 QStringLiteral("settings.ini: 3 values could not be used as written: Output=laser (serial is used), "
                                "ColorOrder=XYZ (RGB is used), Hotkey=%2 (none is used)"));
        // A long list names the first few and counts the rest.
        Adjustments many;
        for (int i = 0; i < 70; ++i)
            many << Adjustment{SettingsTable::zoneKey(i / 5, i % 5), "x", Adjustment::Used::Value, "0"};
        const QString text = AdjustmentReport::message(many);
        QVERIFY2(text.startsWith(QStringLiteral("settings.ini: 70 values could not be used as written: "
                                                "Zone_0_0=x (0 is used), Zone_0_1=x (0 is used), ")),
                 qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("Zone_1_2=x (0 is used) and 62 more")), qPrintable(text));
    }

    // Each save writes its own keys from the value, texts for the lists' positions.
    void savesWriteTheValue()
    {
        SettingsStore store(filePath());
        Settings s = store.load();
        s.workMode = 2;
        s.red = 7;
        s.baudRate = Choices::find(Choices::baudRates(), QStringLiteral("921.600"));
        s.parity = -1;
        s.screen = 0;
        s.comPort = QStringLiteral("ttyChosen");
        s.zones[13][4] = 155;
        s.viewGridOnPreview = true;

        store.saveColours(s);
        {
            QSettings f(filePath(), QSettings::IniFormat);
            QCOMPARE(f.value(QStringLiteral("WorkMode")).toInt(), 2);
            QCOMPARE(f.value(QStringLiteral("Red")).toInt(), 7);
            QVERIFY(!f.contains(QStringLiteral("BaudRate")));
            QVERIFY(!f.contains(QStringLiteral("Zone_13_Brightness")));
        }
        store.saveAdvanced(s);
        store.saveZones(s);
        QSettings f(filePath(), QSettings::IniFormat);
        QCOMPARE(f.value(QStringLiteral("BaudRate")).toString(), QStringLiteral("921.600"));
        QCOMPARE(f.value(QStringLiteral("Parity")).toString(), QString());
        QCOMPARE(f.value(QStringLiteral("Screen")).toString(), QStringLiteral("0"));
        // The chosen port while no port is in use.
        QCOMPARE(f.value(QStringLiteral("ComPort")).toString(), QStringLiteral("ttyChosen"));
        QCOMPARE(f.value(QStringLiteral("Zone_13_Brightness")).toInt(), 155);
        QCOMPARE(f.value(QStringLiteral("ViewGridOnPreview")).toBool(), true);

        // And a fresh load gives the value back.
        SettingsStore again(filePath());
        const Settings back = again.load();
        QCOMPARE(back.baudRate, s.baudRate);
        QCOMPARE(back.parity, -1);
        QCOMPARE(back.comPort, s.comPort);
        QCOMPARE(back.zones, s.zones);
        // What the program writes itself it can use as written.
        QCOMPARE(shown(again.adjusted()), QStringList());
    }

    // A bad white balance gives none, and says why in the debug output.
    void whiteBalanceFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<QString>("debug");
        QTest::newRow("absent") << QByteArray() << QList<int>{255, 255, 255} << QString();
        QTest::newRow("set") << QByteArray("WhiteBalance=\"255, 200,180\"") << QList<int>{255, 200, 180} << QString();
        QTest::newRow("set by hand, no quotes") << QByteArray("WhiteBalance=255,200, 180") << QList<int>{255, 200, 180}
                                                << QString();
        QTest::newRow("one number by hand") << QByteArray("WhiteBalance=200") << QList<int>{255, 255, 255}
                                            << "settings.ini: WhiteBalance \"200\" could not be used as written, \"255,255,255\" is used ";
        QTest::newRow("two values") << QByteArray("WhiteBalance=\"300,0\"") << QList<int>{255, 255, 255}
                                    << "settings.ini: WhiteBalance \"300,0\" could not be used as written, \"255,255,255\" is used ";
        QTest::newRow("out of range") << QByteArray("WhiteBalance=\"10,256,0\"") << QList<int>{255, 255, 255}
                                      << "settings.ini: WhiteBalance \"10,256,0\" could not be used as written, \"255,255,255\" is used ";
    }

    void whiteBalanceFromTheFile()
    {
        QFETCH(QByteArray, line);
        QFETCH(QList<int>, expected);
        QFETCH(QString, debug);
        writeFile(line + '\n');
        SettingsStore store(filePath());
        if (!debug.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(debug));
        const Settings s = store.load();
        const WhiteBalance &b = s.tuning.whiteBalance;
        QCOMPARE((QList<int>{b.red, b.green, b.blue}), expected);
    }

    // The new keys reach the file only once they differ from their
    // defaults, or when the file holds them already; then they come back.
    void tuningKeysStoredWhenSet()
    {
        const QStringList keys{"MaxCurrent", "LedCurrent", "OutputDelay", "WhiteBalance"};
        writeFile("ComPort=ttyNone\n");
        {
            SettingsStore store(filePath());
            store.saveAdvanced(store.load());
        }
        {
            QSettings f(filePath(), QSettings::IniFormat);
            for (const QString &key : keys)
                QVERIFY2(!f.contains(key), qPrintable(key));
        }

        writeFile("MaxCurrent=0\n");
        {
            SettingsStore store(filePath());
            Settings s = store.load();
            s.tuning.ledCurrent = 45;
            s.tuning.whiteBalance = {255, 200, 180};
            store.saveAdvanced(s);
        }
        {
            QSettings f(filePath(), QSettings::IniFormat);
            QCOMPARE(f.value(QStringLiteral("MaxCurrent")).toString(), QStringLiteral("0"));
            QCOMPARE(f.value(QStringLiteral("LedCurrent")).toInt(), 45);
            QVERIFY(!f.contains(QStringLiteral("OutputDelay")));
            QCOMPARE(f.value(QStringLiteral("WhiteBalance")).toString(), QStringLiteral("255,200,180"));
        }
        {
            SettingsStore store(filePath());
            Settings s = store.load();
            QCOMPARE(s.tuning.ledCurrent, 45);
            QCOMPARE(s.tuning.whiteBalance, (WhiteBalance{255, 200, 180}));
            s.tuning.maxCurrent = 2000;
            s.tuning.outputDelay = 300;
            s.tuning.whiteBalance = WhiteBalance();
            store.saveAdvanced(s);
        }
        SettingsStore again(filePath());
        const Settings back = again.load();
        QCOMPARE(back.tuning.maxCurrent, 2000);
        QCOMPARE(back.tuning.ledCurrent, 45);
        QCOMPARE(back.tuning.outputDelay, 300);
        // Back to none: the key in the file says so.
        QCOMPARE(back.tuning.whiteBalance, WhiteBalance());
        QCOMPARE(QSettings(filePath(), QSettings::IniFormat).value(QStringLiteral("WhiteBalance")).toString(),
                 QStringLiteral("255,255,255"));
    }
};

QTEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
