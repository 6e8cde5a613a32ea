// The settings value on its own: loading a file into it and saving it back,
// without a window or a widget (this test links the engine library only).
// The window's own tests (tst_settings) check the same file through the
// controls; these check that the value alone already holds what a control
// could show.
#include "settings/choices.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    // A file of its own for each case: the toolkit keeps what it read of a
    // file and may not notice a rewrite of the same size in the same second.
    int files = 0;
    QString path;

    QString filePath() const { return path; }
    void writeFile(const QByteArray &lines)
    {
        path = dir.filePath(QStringLiteral("settings-%1.ini").arg(++files));
        QFile f(filePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\n" + lines);
    }

private slots:
    void init() { path = dir.filePath(QStringLiteral("settings-%1.ini").arg(++files)); }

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
                                            << "WhiteBalance ignored: \"200\" is not three values red,green,blue ";
        QTest::newRow("two values") << QByteArray("WhiteBalance=\"300,0\"") << QList<int>{255, 255, 255}
                                    << "WhiteBalance ignored: \"300,0\" is not three values red,green,blue ";
        QTest::newRow("out of range") << QByteArray("WhiteBalance=\"10,256,0\"") << QList<int>{255, 255, 255}
                                      << "WhiteBalance ignored: green (\"256\") is outside 0 … 255 ";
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
