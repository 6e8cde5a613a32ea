// The settings file against the real window: what a first start shows, a round
// trip of every key, what the controls make of odd values, the start mode,
// which keys each save writes, and that loading never touches the file.
//
// Each test runs in a fresh working directory, where the window finds its
// "settings.ini". Files that could switch the lights on name a port that does
// not exist, so nothing is ever opened.
#include "views/window.h"
#include "engine/lightengine.h"
#include "outputs/serialoutput.h"
#include "views/advancedpanel.h"
#include "views/areapanel.h"
#include "views/colorspanel.h"
#include "views/hardwarepanel.h"
#include "views/mainpanel.h"
#include "views/tray.h"
#include "settings/settingsstore.h"
#include "device/portchoice.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

// Hands the tests the window's own widgets, engine state and settings object instead of copies, so
// a value set through a getter changes the real window. It keeps a plain reference and owns
// nothing: declare the probe after its Window, in the same scope, so that it goes first.
class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    QComboBox *modes() const { return w.mainPanel->modeComboBox; }
    QComboBox *startModes() const { return w.advanced->startModeComboBox; }
    QSlider *brightness() const { return w.colors->brightnessSlider; }
    QSlider *saturation() const { return w.colors->saturationSlider; }
    QSlider *red() const { return w.colors->redSlider; }
    QSlider *green() const { return w.colors->greenSlider; }
    QSlider *blue() const { return w.colors->blueSlider; }
    QSlider *threshold() const { return w.colors->thresholdSlider; }
    // Read from the engine's state rather than from a control, so a test learns whether the lights
    // are really on and not just what a check box shows.
    bool lightsOn() const { return w.engine->state.lightsOn; }
    QCheckBox *onWithStart() const { return w.advanced->onWithStartCheckBox; }
    QSpinBox *delay() const { return w.advanced->delaySpinBox; }
    QSpinBox *channels() const { return w.advanced->channelsSpinBox; }
    QCheckBox *viewZone() const { return w.area->viewZoneCheckBox; }
    QCheckBox *viewGrid() const { return w.area->viewGridCheckBox; }
    QSpinBox *gridStep() const { return w.area->gridStepSpinBox; }
    QLineEdit *hotkey() const { return w.advanced->hotkeyLineEdit; }
    QLineEdit *hotkeyMode() const { return w.advanced->hotkeyModeLineEdit; }
    QStandardItemModel *zones() const { return w.area->zoneModel; }
    QComboBox *port() const { return w.hardware->portComboBox; }
    QComboBox *baudRate() const { return w.hardware->baudRateComboBox; }
    QComboBox *dataBits() const { return w.hardware->dataBitsComboBox; }
    QComboBox *stopBits() const { return w.hardware->stopBitsComboBox; }
    QComboBox *parity() const { return w.hardware->parityComboBox; }
    QComboBox *flowControl() const { return w.hardware->flowControlComboBox; }
    QComboBox *screen() const { return w.advanced->screenComboBox; }
    QCheckBox *dtr() const { return w.hardware->dtrCheckBox; }
    QCheckBox *rts() const { return w.hardware->rtsCheckBox; }
    ColorsPanel *colors() const { return w.colors; }
    AreaPanel *area() const { return w.area; }
    AdvancedPanel *advanced() const { return w.advanced; }
    // The very QSettings object the window works with. A sync() through it would push out anything
    // loading had set by mistake, which is how the tests on untouched files use it.
    QSettings *settings() const { return w.store->file(); }
    // The frame lives in the output, made with the engine before loading.
    LightOutput *frameBuffer() const { return w.engine->output(); }

    // Rows run from 0 to 13. Columns 0 to 3 are left, top, width and height, column 4 is the
    // brightness. The model's variant is returned unconverted so that a test can also look at its
    // type.
    QVariant zone(int row, int column) const { return w.area->zoneModel->data(w.area->zoneModel->index(row, column)); }
    // Writes straight into the model, past any editor of the table, so no input check of an editor
    // comes between the test and the cell.
    void setZone(int row, int column, int value) { w.area->zoneModel->setData(w.area->zoneModel->index(row, column), value); }

    // Translates a key of the file into the combo that shows it. An unlisted key gives null, and
    // combosFoundByExactText() uses the result unchecked, so a data row with a new key needs a
    // branch here first.
    QComboBox *combo(const QString &key) const
    {
        if (key == QLatin1String("ComPort")) return port();
        if (key == QLatin1String("BaudRate")) return baudRate();
        if (key == QLatin1String("DataBits")) return dataBits();
        if (key == QLatin1String("StopBits")) return stopBits();
        if (key == QLatin1String("Parity")) return parity();
        if (key == QLatin1String("FlowControl")) return flowControl();
        if (key == QLatin1String("Screen")) return screen();
        return nullptr;
    }

    // The value a control shows for an integer key; zone cells as "Zone_r_c".
    int shown(const QString &key) const
    {
        if (key == QLatin1String("Brightness")) return brightness()->value();
        if (key == QLatin1String("Red")) return red()->value();
        if (key == QLatin1String("Threshold")) return threshold()->value();
        if (key == QLatin1String("Delay")) return delay()->value();
        if (key == QLatin1String("Channels")) return channels()->value();
        if (key == QLatin1String("StepGrid")) return gridStep()->value();
        // "Zone_3_2" splits into "Zone", "3" and "2" and reads row 3, column 2;
        // "Zone_0_Brightness" reads row 0, column 4. A key with no branch above also ends up here,
        // and without underscores it reads cell 0, 0, so a new integer key must get its own
        // branch.
        const QStringList parts = key.split(QLatin1Char('_'));
        const int column = parts.value(2) == QLatin1String("Brightness") ? 4 : parts.value(2).toInt();
        return zone(parts.value(1).toInt(), column).toInt();
    }

    // The three saves are called directly instead of through a button. Each writes its own group
    // of keys, so a test that wants the whole file has to call all three.
    void saveColorSettings() { w.saveColorSettings(); }
    void saveSettings() { w.saveSettings(); }
    void zoneSaveSettings() { w.zoneSaveSettings(); }
    void switchMode() { w.engine->switchMode(); }
    QAction *quit() const { return w.tray->quitAction; }
};

namespace {

const QString NoSuchPort = QStringLiteral("ttyLvxNoSuchPort");
// Has to stay below NoSuchPort: constants at namespace scope in one source file are initialised
// from top to bottom, and this one is built from the other.
const QString PortLine = QStringLiteral("ComPort=") + NoSuchPort;

// Builds the 70 keys of the zone table, five for each of the 14 zones: Zone_0_0 to Zone_0_3, then
// Zone_0_Brightness, and so on up to Zone_13_Brightness. The fifth column goes by name, not by
// number, in the file.
QStringList geometryAndBrightnessKeys()
{
    QStringList keys;
    for (int r = 0; r < 14; ++r) {
        for (int c = 0; c < 4; ++c)
            keys << QStringLiteral("Zone_%1_%2").arg(r).arg(c);
        keys << QStringLiteral("Zone_%1_Brightness").arg(r);
    }
    return keys;
}

// The colour saves written while a test runs.
int colourSaves = 0;
// Holds the handler that was active before countColourSaves() was installed. It must be set before
// anything but a debug message arrives, because those messages are passed on through it.
QtMessageHandler previousHandler = nullptr;
// Counts saves by their debug line, since a save leaves no other trace that tells one write from
// two. Other debug messages are swallowed; warnings and worse still reach the earlier handler, so
// the test log keeps them.
void countColourSaves(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The text is compared whole, with its leading and trailing blank. If the wording of the
    // save's debug line changes, the count stays at 0 and the slider test fails.
    if (type == QtDebugMsg && message == QLatin1String(" save color settings "))
        ++colourSaves;
    else if (type != QtDebugMsg)
        previousHandler(type, context, message);
}

// Where the handle of a slider showing `value` sits.
QPoint handleCentre(const QSlider *slider, int value)
{
    // The handle's left edge travels over the width less the handle's length, and half that length
    // is added to reach its centre. With a width of 275, a handle of 20 and a range of 0 to 255,
    // value 96 sits at 96 + 10 = 106. The slider must be laid out already, or its width means
    // nothing.
    const int length = slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider);
    const int x = QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value,
                                                  slider->width() - length) + length / 2;
    return QPoint(x, slider->height() / 2);
}

// The zone table of a first start: left, top, width, height, brightness,
// clockwise from the bottom-left corner.
const int FirstStartZones[14][5] = {
    {0, 66, 10, 34, 100}, {0, 33, 10, 33, 100}, {0, 0, 10, 33, 100},
    {0, 0, 25, 10, 100}, {25, 0, 25, 10, 100}, {50, 0, 25, 10, 100}, {75, 0, 25, 10, 100},
    {90, 0, 10, 33, 100}, {90, 33, 10, 33, 100}, {90, 66, 10, 34, 100},
    {75, 90, 25, 10, 100}, {50, 90, 25, 10, 100}, {25, 90, 25, 10, 100}, {0, 90, 25, 10, 100},
};

// Together with the two lists below, this is compared with the complete key list of the file. A
// key newly stored by a save has to be added to that save's list, and to one list alone: the file
// yields each key once, so a duplicate here would fail the comparison.
const QStringList ColorKeys{"WorkMode", "Brightness", "Saturation", "Red", "Green",
                            "Blue", "Threshold", "Smoothing", "Gamma"};
// ComPort belongs to this save, although many tests already put it into the file beforehand. The
// colour save leaves it alone, which is why saveSlotsWriteTheirOwnKeys() adds it by hand to the
// first list it expects.
const QStringList AdvancedKeys{"onLumivex", "StartMode", "Screen", "Delay", "Channels",
                               "Hotkey", "HotkeyMode", "ComPort", "BaudRate", "DataBits",
                               "StopBits", "Parity", "FlowControl", "DTR", "RTS",
                               "Output", "OutputHost", "OutputPort", "WledTimeout", "E131Universe",
                               "E131Cid", "ColorOrder", "DarkWhenOff", "DarkWhenLocked", "Reconnect"};
// The broker's keys are written once a broker is named (tst_homecontrol,
// tst_mqtt), so that a file from before them keeps its bytes.
// What the zone tab's save writes besides the table itself.
const QStringList ZoneKeys{"ViewZoneOnPreview", "ViewGridOnPreview", "StepGrid", "BlackBars",
                           "LedLayout", "LedsTop", "LedsRight", "LedsBottom", "LedsLeft",
                           "LedBottomGap", "LedStart", "LedDirection", "LedDepth"};

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that each test can get a new directory; destroying the object removes the
    // directory with all its contents.
    std::unique_ptr<QTemporaryDir> dir;
    QString startDir;

    // Built from the directory's own path, so it names the same file whatever the working
    // directory is at that moment.
    QString filePath() const { return dir->filePath(QStringLiteral("settings.ini")); }

    // Adds the group header itself, so the lines given must be bare "key=value" pairs of the
    // General group. The text goes out raw instead of through QSettings, which would quote or
    // escape the odd values some tests need. The file is closed on return, before any window reads
    // it.
    void writeFile(const QStringList &lines)
    {
        QFile f(filePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\n");
        for (const QString &l : lines)
            f.write(l.toUtf8() + '\n');
    }

    // Reads from disk anew at each call, which lets the QTRY macros poll it. A file that is
    // missing or cannot be opened gives an empty array, so a missing file compares equal to an
    // empty original.
    QByteArray fileBytes() const
    {
        QFile f(filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The keys of the file as another reader of it sees them.
    QStringList fileKeys() const
    {
        // QSettings lists keys of the General group without a prefix and those of other groups
        // with one, such as "Other/Key". Sorting makes the comparison independent of the order in
        // the file.
        QSettings reader(filePath(), QSettings::IniFormat);
        QStringList keys = reader.allKeys();
        keys.sort();
        return keys;
    }

    // Takes its list by value, so the shared constant lists keep their order.
    static QStringList sorted(QStringList keys)
    {
        keys.sort();
        return keys;
    }

private slots:
    // Must be read before the first init(), which already moves the process into a temporary
    // directory.
    void initTestCase() { startDir = QDir::currentPath(); }

    void init()
    {
        // Has to come before any Window is built in the test, because the window looks for its
        // settings in the working directory while it is being constructed.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(QDir::setCurrent(dir->path()));
    }

    void cleanup()
    {
        // The process leaves the directory before it is deleted. Some platforms refuse to remove a
        // current directory, and on the others the process would be left standing in one that no
        // longer exists.
        QDir::setCurrent(startDir);
        dir.reset();
    }

    void firstStartInEmptyDirectory()
    {
        QTest::ignoreMessage(QtDebugMsg, " load settings  ");
        QTest::ignoreMessage(QtDebugMsg, "end load settings  ");
        Window w;
        WindowProbe p(w);

        QCOMPARE(p.modes()->currentIndex(), 0);
        QCOMPARE(p.modes()->currentText(), QStringLiteral("Lumivex"));
        QCOMPARE(p.startModes()->currentIndex(), 0);
        QCOMPARE(p.startModes()->currentText(), QStringLiteral("Lumivex"));
        QCOMPARE(p.brightness()->value(), 192);
        QCOMPARE(p.saturation()->value(), 96);
        QCOMPARE(p.red()->value(), 128);
        QCOMPARE(p.green()->value(), 128);
        QCOMPARE(p.blue()->value(), 128);
        QCOMPARE(p.threshold()->value(), 0);
        QVERIFY(!p.lightsOn());
        QVERIFY(!p.onWithStart()->isChecked());
        QCOMPARE(p.delay()->value(), 40);
        QCOMPARE(p.channels()->value(), 42);
        QCOMPARE(p.gridStep()->value(), 5);
        QVERIFY(!p.viewZone()->isChecked());
        QVERIFY(!p.viewGrid()->isChecked());
        QCOMPARE(p.hotkey()->text(), QStringLiteral("Ctrl+Alt+F"));
        QCOMPARE(p.hotkeyMode()->text(), QStringLiteral("Ctrl+Alt+M"));
        for (int r = 0; r < 14; ++r) {
            for (int c = 0; c < 5; ++c) {
                const QVariant cell = p.zone(r, c);
                QCOMPARE(cell.typeId(), QMetaType::Int);
                QCOMPARE(cell.toInt(), FirstStartZones[r][c]);
            }
        }
        // The port combo offers the first-start port of those listed, if any
        // (shown only, never opened: the lights stay off). The line carries a
        // frame: 115200 baud, 8 data bits; the other serial combos on their
        // first items.
        QStringList listed;
        for (int i = 0; i < p.port()->count(); ++i)
            listed << p.port()->itemText(i);
        QCOMPARE(p.port()->currentText(), PortChoice::firstStart(listed, PortChoice::consoleNames()));
        for (const QString &console : PortChoice::consoleNames())
            QVERIFY2(p.port()->currentText() != console, qPrintable(console));
        QCOMPARE(p.baudRate()->currentText(), QStringLiteral("115.200"));
        QCOMPARE(p.dataBits()->currentText(), QStringLiteral("8 bits"));
        QCOMPARE(p.stopBits()->currentText(), QStringLiteral("1 bit"));
        QCOMPARE(p.parity()->currentText(), QStringLiteral("None"));
        QCOMPARE(p.flowControl()->currentText(), QStringLiteral("None"));
        QCOMPARE(p.screen()->currentIndex(), 0);
        QCOMPARE(p.screen()->currentText(), ScreenChoices::screenLabel(0, ScreenSpan::desktopScreens().value(0)));
        QVERIFY(!p.dtr()->isChecked());
        QVERIFY(!p.rts()->isChecked());
        QVERIFY(p.frameBuffer());

        // Loading creates nothing; the first save does.
        QTest::qWait(100);
        QVERIFY(!QFileInfo::exists(filePath()));
    }

    // What counts as a first start. The file is missing, or holds only what
    // the program stores before any tab is applied (and shows the window
    // again for): the zones along the edges and 42 channels. Any other file
    // is loaded as before: absent zone keys are 0 × 0 zones, an absent
    // Channels is 24. Loading never writes, whatever the case.
    void firstStartDefaults_data()
    {
        // The lines carry their own group header, unlike those given to writeFile(), because some
        // rows need another group or no file at all.
        QTest::addColumn<QStringList>("lines");  // empty: no file at all
        QTest::addColumn<bool>("firstStart");

        QTest::newRow("no file") << QStringList() << true;
        QTest::newRow("an empty group") << QStringList{"[General]"} << true;
        // All seven keys are present at once, and the file still counts as a first start. Adding
        // one key outside this set is enough to end it, as the row with StartMode shows.
        QTest::newRow("only the Main tab's values")
            << QStringList{"[General]", "WorkMode=0", "Brightness=200", "Saturation=90", "Red=120", "Green=130",
                           "Blue=140", "Threshold=3"}
            << true;
        QTest::newRow("only the portal's token") << QStringList{"[General]", "ScreenCastToken=abc"} << true;
        QTest::newRow("a stored port") << QStringList{"[General]", PortLine} << false;
        // The stored 24 equals what an absent Channels gives, so the channel count proves nothing
        // in this row. The zones tell: 0 × 0 instead of the layout along the edges.
        QTest::newRow("Channels without zones") << QStringList{"[General]", "Channels=24"} << false;
        QTest::newRow("a start mode beside the sliders")
            << QStringList{"[General]", "Brightness=200", "StartMode=1"} << false;
        QTest::newRow("one zone key") << QStringList{"[General]", "Zone_13_3=5"} << false;
        // The same key name in another group is a different key: it reads as "Other/Brightness"
        // and does not pass for the slider's value.
        QTest::newRow("a key of another group") << QStringList{"[Other]", "Brightness=1"} << false;
        QTest::newRow("an unknown key") << QStringList{"[General]", "Unknown=1"} << false;
    }

    void firstStartDefaults()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, firstStart);
        // Stays empty when there is no file to write, which matches what fileBytes() returns for a
        // missing file, so the last comparison serves both cases.
        QByteArray original;
        if (!lines.isEmpty()) {
            original = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
            QFile f(filePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        {
            Window w;
            WindowProbe p(w);
            QCOMPARE(p.channels()->value(), firstStart ? 42 : 24);
            for (int r = 0; r < 14; ++r) {
                for (int c = 0; c < 5; ++c) {
                    const int stored = lines.contains(QStringLiteral("Zone_13_3=5")) && r == 13 && c == 3 ? 5 : -1;
                    // For the row with one zone key, cell 13, 3 must be 5, its neighbour 13, 2
                    // must be 0 and the brightness 13, 4 must be 100. A first start takes the
                    // whole table from FirstStartZones instead.
                    const int expected = firstStart ? FirstStartZones[r][c] : stored >= 0 ? stored : (c == 4 ? 100 : 0);
                    QCOMPARE(p.zone(r, c).toInt(), expected);
                }
            }
            // Three chances for a stray write follow: the event loop, an explicit sync and the
            // destruction of the window at the end of the block. The file is looked at after all
            // of them.
            QTest::qWait(100);
            p.settings()->sync();
        }
        QTest::qWait(50);
        QCOMPARE(QFileInfo::exists(filePath()), !lines.isEmpty());
        QCOMPARE(fileBytes(), original);
    }

    // The first start's zones and channels reach the file with the tabs'
    // "Apply", and the next start loads them as stored.
    void firstStartDefaultsAreStoredByApply()
    {
        {
            Window w;
            WindowProbe p(w);
            p.zoneSaveSettings();
            p.saveSettings();
            // The line breaks on both sides make it a match of a whole line, so "Channels=42"
            // could not be satisfied by 420. Row 9, column 3 is the height 34 of the lower right
            // zone; the zone and channel lines come from different saves, hence two waits.
            QTRY_VERIFY(fileBytes().contains("\nZone_9_3=34\n"));
            QTRY_VERIFY(fileBytes().contains("\nChannels=42\n"));
            QVERIFY(fileBytes().contains("\nZone_10_0=75\n"));
        }
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.channels()->value(), 42);
        for (int r = 0; r < 14; ++r) {
            for (int c = 0; c < 5; ++c)
                QCOMPARE(p.zone(r, c).toInt(), FirstStartZones[r][c]);
        }
    }

    void roundTripOfEveryKey()
    {
        writeFile({PortLine});
        {
            Window w;
            WindowProbe p(w);
            p.startModes()->setCurrentIndex(3);  // "Last mode", so the stored mode comes back
            p.modes()->setCurrentIndex(2);
            p.brightness()->setValue(11);
            p.saturation()->setValue(22);
            p.red()->setValue(33);
            p.green()->setValue(44);
            p.blue()->setValue(55);
            p.threshold()->setValue(66);
            p.onWithStart()->setChecked(true);
            p.delay()->setValue(1234);
            p.channels()->setValue(7);
            p.viewZone()->setChecked(true);
            p.viewGrid()->setChecked(true);
            p.gridStep()->setValue(17);
            p.hotkey()->setText(QStringLiteral("Ctrl+A, Ctrl+B"));
            p.hotkeyMode()->setText(QStringLiteral("Meta+F5"));
            for (int r = 0; r < 14; ++r) {
                for (int c = 0; c < 4; ++c)
                    p.setZone(r, c, r * 10 + c + 1);
                p.setZone(r, 4, 150 + r);
            }
            // A port that is not there at the next start: stored all the same.
            p.port()->addItem(QStringLiteral("ttyLvxRoundTrip"));
            p.port()->setCurrentIndex(p.port()->count() - 1);
            p.baudRate()->setCurrentIndex(p.baudRate()->findText(QStringLiteral("921.600")));
            p.dataBits()->setCurrentIndex(p.dataBits()->findText(QStringLiteral("8 bits")));
            p.stopBits()->setCurrentIndex(p.stopBits()->findText(QStringLiteral("2 bits")));
            p.parity()->setCurrentIndex(p.parity()->findText(QStringLiteral("Space")));
            p.flowControl()->setCurrentIndex(p.flowControl()->findText(QStringLiteral("X-On/X-Off")));
            p.dtr()->setChecked(true);
            p.rts()->setChecked(true);
            p.colors()->smoothingSlider->setValue(700);
            p.colors()->gammaSpinBox->setValue(2.2);
            AreaPanel *a = p.area();
            a->edgeLayoutRadioButton->setChecked(true);
            a->ledsTopSpinBox->setValue(101);
            a->ledsRightSpinBox->setValue(51);
            a->ledsBottomSpinBox->setValue(99);
            a->ledsLeftSpinBox->setValue(49);
            a->ledBottomGapSpinBox->setValue(8);
            a->ledStartComboBox->setCurrentIndex(2);
            a->ledDirectionComboBox->setCurrentIndex(1);
            a->ledDepthSpinBox->setValue(6);
            a->blackBarsCheckBox->setChecked(true);
            AdvancedPanel *o = p.advanced();
            o->outputComboBox->setCurrentIndex(4);
            o->outputHostLineEdit->setText(QStringLiteral("127.0.0.2"));
            o->outputPortSpinBox->setValue(5569);
            o->wledTimeoutSpinBox->setValue(9);
            o->e131UniverseSpinBox->setValue(12);
            o->colorOrderComboBox->setCurrentIndex(5);
            o->darkWhenOffCheckBox->setChecked(false);
            o->darkWhenLockedCheckBox->setChecked(false);
            o->reconnectCheckBox->setChecked(false);

            QTest::ignoreMessage(QtDebugMsg, " save color settings ");
            p.saveColorSettings();
            QTest::ignoreMessage(QtDebugMsg, " save settings ");
            p.saveSettings();
            QTest::ignoreMessage(QtDebugMsg, " save zone settings  ");
            p.zoneSaveSettings();
            // Written by the deferred write once the event loop runs again.
            QTRY_VERIFY(fileBytes().contains("Zone_13_Brightness=163"));
        }
        QCOMPARE(fileKeys(), sorted(ColorKeys + AdvancedKeys + ZoneKeys + geometryAndBrightnessKeys()));
        QVERIFY(fileBytes().startsWith("[General]\n"));
        QVERIFY(fileBytes().contains("\nComPort=ttyLvxRoundTrip\n"));
        QVERIFY(fileBytes().contains("\nBaudRate=921.600\n"));

        Window w;
        WindowProbe p(w);
        QCOMPARE(p.startModes()->currentIndex(), 3);
        QCOMPARE(p.modes()->currentIndex(), 2);
        QCOMPARE(p.brightness()->value(), 11);
        QCOMPARE(p.saturation()->value(), 22);
        QCOMPARE(p.red()->value(), 33);
        QCOMPARE(p.green()->value(), 44);
        QCOMPARE(p.blue()->value(), 55);
        QCOMPARE(p.threshold()->value(), 66);
        QVERIFY(p.onWithStart()->isChecked());
        QCOMPARE(p.delay()->value(), 1234);
        QCOMPARE(p.channels()->value(), 7);
        QVERIFY(p.viewZone()->isChecked());
        QVERIFY(p.viewGrid()->isChecked());
        QCOMPARE(p.gridStep()->value(), 17);
        QCOMPARE(p.hotkey()->text(), QStringLiteral("Ctrl+A, Ctrl+B"));
        QCOMPARE(p.hotkeyMode()->text(), QStringLiteral("Meta+F5"));
        for (int r = 0; r < 14; ++r) {
            for (int c = 0; c < 4; ++c)
                QCOMPARE(p.zone(r, c).toInt(), r * 10 + c + 1);
            QCOMPARE(p.zone(r, 4).toInt(), 150 + r);
        }
        QCOMPARE(p.port()->currentIndex(), -1);  // that port is gone now
        QCOMPARE(p.baudRate()->currentText(), QStringLiteral("921.600"));
        QCOMPARE(p.dataBits()->currentText(), QStringLiteral("8 bits"));
        QCOMPARE(p.stopBits()->currentText(), QStringLiteral("2 bits"));
        QCOMPARE(p.parity()->currentText(), QStringLiteral("Space"));
        QCOMPARE(p.flowControl()->currentText(), QStringLiteral("X-On/X-Off"));
        QCOMPARE(p.screen()->currentText(), ScreenChoices::screenLabel(0, ScreenSpan::desktopScreens().value(0)));
        QCOMPARE(p.colors()->smoothingSlider->value(), 700);
        QCOMPARE(p.colors()->gammaSpinBox->value(), 2.2);
        AreaPanel *a = p.area();
        QVERIFY(a->edgeLayoutRadioButton->isChecked());
        QCOMPARE((QList<int>{a->ledsTopSpinBox->value(), a->ledsRightSpinBox->value(), a->ledsBottomSpinBox->value(),
                             a->ledsLeftSpinBox->value(), a->ledBottomGapSpinBox->value(), a->ledDepthSpinBox->value()}),
                 (QList<int>{101, 51, 99, 49, 8, 6}));
        QCOMPARE(a->ledStartComboBox->currentIndex(), 2);
        QCOMPARE(a->ledDirectionComboBox->currentIndex(), 1);
        QVERIFY(a->blackBarsCheckBox->isChecked());
        AdvancedPanel *o = p.advanced();
        QCOMPARE(o->outputComboBox->currentIndex(), 4);
        QCOMPARE(o->outputHostLineEdit->text(), QStringLiteral("127.0.0.2"));
        QCOMPARE(o->outputPortSpinBox->value(), 5569);
        QCOMPARE(o->wledTimeoutSpinBox->value(), 9);
        QCOMPARE(o->e131UniverseSpinBox->value(), 12);
        QCOMPARE(o->colorOrderComboBox->currentText(), QStringLiteral("BGR"));
        QVERIFY(!o->darkWhenOffCheckBox->isChecked());
        QVERIFY(!o->darkWhenLockedCheckBox->isChecked());
        QVERIFY(!o->reconnectCheckBox->isChecked());
        QVERIFY(p.dtr()->isChecked());
        QVERIFY(p.rts()->isChecked());
    }

    // Two kinds of control meet here. Spin boxes and sliders force a value into their range, while
    // the zone table has no range and shows any integer as stored. Text that is no integer reads
    // as 0 first and is clamped after that.
    void controlsClampWhatTheFileHolds_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shown");

        QTest::newRow("Channels above range") << "Channels" << "100" << 42;
        QTest::newRow("Channels 0") << "Channels" << "0" << 1;
        QTest::newRow("Channels negative") << "Channels" << "-3" << 1;
        QTest::newRow("Delay not a number") << "Delay" << "abc" << 1;
        QTest::newRow("Delay above range") << "Delay" << "5000" << 2000;
        // Not rounded to 12: the text is no integer, so it reads as 0, and the lower limit of the
        // spin box lifts that to 1.
        QTest::newRow("Delay with a fraction") << "Delay" << "12.5" << 1;
        QTest::newRow("Brightness above range") << "Brightness" << "300" << 255;
        QTest::newRow("Threshold negative") << "Threshold" << "-5" << 0;
        QTest::newRow("Red empty") << "Red" << "" << 0;
        QTest::newRow("StepGrid 0") << "StepGrid" << "0" << 1;
        QTest::newRow("StepGrid above range") << "StepGrid" << "101" << 100;
        QTest::newRow("zone cell 500 kept") << "Zone_3_2" << "500" << 500;
        QTest::newRow("zone brightness negative kept") << "Zone_0_Brightness" << "-7" << -7;
        QTest::newRow("zone brightness 1000 kept") << "Zone_13_Brightness" << "1000" << 1000;
        QTest::newRow("zone cell not a number") << "Zone_13_3" << "x" << 0;
    }

    void controlsClampWhatTheFileHolds()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, shown);

        // The value goes into the file untouched, even an empty one such as "Red=". The port line
        // also keeps this from counting as a first start, so the other controls load as from any
        // stored file.
        writeFile({PortLine, key + QLatin1Char('=') + stored});
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.shown(key), shown);
    }

    // The file holds 100 until a save, which then stores the 42 the spin box shows; the zone cell
    // was not clamped and is written back as 500.
    void clampedValueIsWhatTheNextSaveWrites()
    {
        writeFile({PortLine, QStringLiteral("Channels=100"), QStringLiteral("Zone_3_2=500")});
        Window w;
        WindowProbe p(w);
        p.saveSettings();
        p.zoneSaveSettings();
        QTRY_VERIFY(fileBytes().contains("\nChannels=42\n"));
        QTRY_VERIFY(fileBytes().contains("\nZone_3_2=500\n"));
    }

    // The expected number is the position in the combo's list, so inserting an item moves the rows
    // below it. -1 means that nothing is selected: a text that matches no item exactly is not
    // replaced by a default.
    void combosFoundByExactText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");

        QTest::newRow("baud rate with separator") << "BaudRate" << "115.200" << 9;
        QTest::newRow("baud rate without separator") << "BaudRate" << "115200" << -1;
        QTest::newRow("baud rate empty") << "BaudRate" << "" << -1;
        QTest::newRow("last baud rate") << "BaudRate" << "921.600" << 12;
        QTest::newRow("data bits") << "DataBits" << "8 bits" << 1;
        // Stored values other than the first start's come back as stored.
        QTest::newRow("stored 9.600") << "BaudRate" << "9.600" << 5;
        QTest::newRow("stored 300") << "BaudRate" << "300" << 0;
        QTest::newRow("stored 7 bits") << "DataBits" << "7 bits" << 0;
        QTest::newRow("data bits, other case") << "DataBits" << "8 Bits" << -1;
        QTest::newRow("data bits, number only") << "DataBits" << "8" << -1;
        QTest::newRow("stop bits") << "StopBits" << "2 bits" << 1;
        QTest::newRow("parity") << "Parity" << "Even" << 2;
        QTest::newRow("parity, lower case") << "Parity" << "even" << -1;
        QTest::newRow("flow control") << "FlowControl" << "X-On/X-Off" << 2;
        // The quotes belong to the file. QSettings trims blanks around an unquoted value, so
        // without them this would read as plain "None" and be found.
        QTest::newRow("flow control with a blank") << "FlowControl" << "\"None \"" << -1;
        QTest::newRow("screen 0") << "Screen" << "0" << 0;
        // Holds as long as the machine running the test has no screen listed as "2".
        QTest::newRow("screen that is not there") << "Screen" << "2" << -1;
        QTest::newRow("screen with a leading zero") << "Screen" << "00" << -1;
        QTest::newRow("port that is not there") << "ComPort" << NoSuchPort << -1;
    }

    // An empty ComPort (saved while no port was listed) names no port: the
    // port a first start offers stays current, as with no key at all.
    void emptyStoredPortKeepsTheFirstStartPort()
    {
        writeFile({QStringLiteral("ComPort=")});
        Window w;
        WindowProbe p(w);
        QStringList listed;
        for (int i = 0; i < p.port()->count(); ++i)
            listed << p.port()->itemText(i);
        QCOMPARE(p.port()->currentText(), PortChoice::firstStart(listed, PortChoice::consoleNames()));
    }

    void combosFoundByExactText()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, index);

        QStringList lines{key + QLatin1Char('=') + stored};
        // Left out when the row sets ComPort itself, or the file would hold that key twice and the
        // row's own value might not be the one that counts.
        if (key != QLatin1String("ComPort"))
            lines << PortLine;
        writeFile(lines);
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.combo(key)->currentIndex(), index);
    }

    // StartMode 0 to 2 names the mode outright and WorkMode is ignored; 3 takes the mode from
    // WorkMode. A missing or unreadable StartMode counts as 0, while a number without an item
    // selects nothing: 9 leaves both combos at -1, and 7 as the last mode leaves just the mode at
    // -1.
    void startMode_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("startMode");

        QTest::newRow("Backlight at start over screen mode") << QStringList{"StartMode=1", "WorkMode=0"} << 1 << 1;
        QTest::newRow("last mode keeps the mood lamp") << QStringList{"StartMode=3", "WorkMode=2"} << 2 << 3;
        QTest::newRow("screen mode at start over the mood lamp") << QStringList{"StartMode=0", "WorkMode=2"} << 0 << 0;
        QTest::newRow("mood lamp at start") << QStringList{"StartMode=2", "WorkMode=1"} << 2 << 2;
        QTest::newRow("no start mode stored") << QStringList{"WorkMode=1"} << 0 << 0;
        QTest::newRow("start mode not a number") << QStringList{"StartMode=x", "WorkMode=2"} << 0 << 0;
        QTest::newRow("last mode, stored mode out of range") << QStringList{"StartMode=3", "WorkMode=7"} << -1 << 3;
        QTest::newRow("start mode out of range: no mode") << QStringList{"StartMode=9", "WorkMode=1"} << -1 << -1;
    }

    void startMode()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, mode);
        QFETCH(int, startMode);

        writeFile(lines << PortLine);
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.modes()->currentIndex(), mode);
        QCOMPARE(p.startModes()->currentIndex(), startMode);
        // The sliders follow the loaded mode: only the screen mode uses the threshold.
        if (mode >= 0)
            QCOMPARE(p.threshold()->isEnabled(), mode == 0);
    }

    // Loading reads only: the file keeps every byte, odd values, unknown keys
    // and other groups included, also through a sync of the window's settings.
    void loadingLeavesTheFileAsItWas()
    {
        // The comment line, the blanks around "=" and the invalid values are there on purpose:
        // QSettings would not reproduce them when rewriting the file, so even a rewrite with the
        // same keys would change the bytes.
        const QByteArray original =
            "; written by hand\n"
            "[General]\n"
            "Delay = abc\n"
            "Channels=100\n"
            "StartMode=3\n"
            "WorkMode=2\n"
            "Zone_3_2=500\n"
            "BaudRate=115200\n"
            "Hotkey=Ctrl+Alt+G\n"
            "Unknown=kept\n"
            "ComPort=ttyLvxNoSuchPort\n"
            "\n"
            "[Other]\n"
            "Key=1\n";
        {
            QFile f(filePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        const QDateTime modified = QFileInfo(filePath()).lastModified();
        QTest::qWait(20);  // a rewrite would show in the time as well
        {
            Window w;
            WindowProbe p(w);
            QCOMPARE(p.modes()->currentIndex(), 2);
            // The control shows the clamped 42 while the file must go on holding 100. Setting a
            // control during loading may therefore not lead to a save.
            QCOMPARE(p.channels()->value(), 42);
            QTest::qWait(200);
            p.settings()->sync();
        }
        QTest::qWait(100);
        QCOMPARE(fileBytes(), original);
        QCOMPARE(QFileInfo(filePath()).lastModified(), modified);
    }

    // The saves run one after another on the same file, and the expected key list grows with each.
    // This shows both what a save adds and that it leaves the keys already there in place.
    void saveSlotsWriteTheirOwnKeys()
    {
        writeFile({PortLine});
        Window w;
        WindowProbe p(w);

        p.saveColorSettings();
        QTRY_COMPARE(fileKeys(), sorted(ColorKeys + QStringList{"ComPort"}));
        QVERIFY(fileBytes().contains("\nBrightness=192\n"));

        p.saveSettings();
        QTRY_COMPARE(fileKeys(), sorted(ColorKeys + AdvancedKeys));
        // One snapshot for all the checks below, taken once the wait has seen every key of the
        // second save.
        const QByteArray bytes = fileBytes();
        QVERIFY(bytes.contains("\nonLumivex=false\n"));
        QVERIFY(bytes.contains("\nDataBits=8 bits\n"));
        QVERIFY(bytes.contains("\nBaudRate=115.200\n"));
        QVERIFY(bytes.contains("\nHotkey=Ctrl+Alt+F\n"));
        QVERIFY(bytes.contains("\nScreen=0\n"));
        // The stored port is not plugged in: the combo shows none, and saving
        // keeps the stored name rather than losing it.
        QVERIFY(bytes.contains("\nComPort=" + NoSuchPort.toUtf8() + "\n"));

        p.zoneSaveSettings();
        QTRY_COMPARE(fileKeys(), sorted(ColorKeys + AdvancedKeys + ZoneKeys + geometryAndBrightnessKeys()));
        QVERIFY(fileBytes().contains("\nZone_0_Brightness=100\n"));
        QVERIFY(fileBytes().contains("\nStepGrid=5\n"));
    }

    // However a colour slider is moved, the file ends up holding what it
    // shows: "&Quit" and a restart bring the value back. A drag is stored
    // once, when the handle is let go.
    void colourSlidersStoreEveryChange_data()
    {
        QTest::addColumn<QString>("how");
        // Looked at in the drag branch alone, where the count is taken with the button still down;
        // the other ways of moving have no such moment in between.
        QTest::addColumn<int>("savesWhileMoving");  // -1: not looked at
        QTest::newRow("arrow key") << "key" << -1;
        QTest::newRow("page key") << "page" << -1;
        QTest::newRow("mouse wheel") << "wheel" << -1;
        QTest::newRow("click beside the handle") << "click" << -1;
        QTest::newRow("drag") << "drag" << 0;
    }

    void colourSlidersStoreEveryChange()
    {
        QFETCH(QString, how);
        QFETCH(int, savesWhileMoving);
        writeFile({PortLine, QStringLiteral("Channels=24")});
        int shown = -1;
        {
            Window w;
            WindowProbe p(w);
            // The window must be on screen before the mouse positions are worked out, since they
            // depend on the slider's final size, and before the slider can take the focus for the
            // key presses.
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QSlider *slider = p.saturation();
            const int before = slider->value();
            // Reset and installed after loading, so that just the saves caused by moving the
            // slider are counted.
            colourSaves = 0;
            previousHandler = qInstallMessageHandler(countColourSaves);
            slider->setFocus();
            if (how == QLatin1String("key")) {
                QTest::keyClick(slider, Qt::Key_Right);
            } else if (how == QLatin1String("page")) {
                QTest::keyClick(slider, Qt::Key_PageUp);
            } else if (how == QLatin1String("wheel")) {
                const QPoint at = handleCentre(slider, before);
                // An angle of 120 is one notch of an ordinary wheel. It is sent straight to the
                // slider, with local and global positions that agree.
                QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(slider, &wheel);
            } else if (how == QLatin1String("click")) {
                // Two pixels inside the right edge, clear of the handle unless the value is near
                // its maximum. How far the slider then moves depends on the style, so the test
                // asks for a change and not for a particular value.
                QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, slider->height() / 2));
            } else {
                // Five moves of 10 pixels carry the handle 50 pixels to the right, and the release
                // comes at that same spot, so letting go brings no further movement. The count
                // must be 0 before the release and exactly 1 after it.
                QTest::mousePress(slider, Qt::LeftButton, {}, handleCentre(slider, before));
                for (int step = 1; step <= 5; ++step)
                    QTest::mouseMove(slider, handleCentre(slider, before) + QPoint(step * 10, 0));
                QVERIFY(slider->isSliderDown());
                QVERIFY(slider->value() != before);
                QCOMPARE(colourSaves, savesWhileMoving);
                QTest::mouseRelease(slider, Qt::LeftButton, {}, handleCentre(slider, before) + QPoint(50, 0));
                QCOMPARE(colourSaves, 1);
            }
            qInstallMessageHandler(previousHandler);
            // Kept outside the block because the slider is gone when the file and the second
            // window are compared with it.
            shown = slider->value();
            QVERIFY2(shown != before, qPrintable(how));
            QVERIFY(colourSaves >= 1);

            // "&Quit" from the tray menu ends the event loop, as in the program.
            QTimer::singleShot(0, p.quit(), &QAction::trigger);
            // The zero timer above fires once this loop is running. Triggering the action before
            // exec() would be too early, as a quit request has no effect while no event loop runs.
            QCOMPARE(QCoreApplication::exec(), 0);
        }
        // A plain check without waiting: by the time the window is destroyed the value has to be
        // on disk, as nothing would write it after a real exit.
        QVERIFY(fileBytes().contains("\nSaturation=" + QByteArray::number(shown) + "\n"));
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.saturation()->value(), shown);
    }

    // A mode change after start writes WorkMode at once, and with "Last mode"
    // the next start comes up in it.
    void modeKeyWritesWorkMode()
    {
        writeFile({PortLine, QStringLiteral("StartMode=3"), QStringLiteral("WorkMode=2")});
        {
            Window w;
            WindowProbe p(w);
            // Starting from mode 2, the first switch wraps round to 0 and the second goes on to 1,
            // so both the wrap and an ordinary step are seen in the file.
            p.switchMode();
            QCOMPARE(p.modes()->currentIndex(), 0);
            QTRY_VERIFY(fileBytes().contains("\nWorkMode=0\n"));
            p.switchMode();
            QTRY_VERIFY(fileBytes().contains("\nWorkMode=1\n"));
            // The file had no Threshold at the beginning. Its presence shows that a mode change
            // stores the other colour values along with WorkMode.
            QVERIFY(fileBytes().contains("\nThreshold=0\n"));
        }
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.modes()->currentIndex(), 1);
    }
};

// Widgets need a QApplication, which this macro creates before the tests run; the variant without
// a GUI would not do for a test that builds the real window.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
