// Several lights in the window against the real settings file: the light
// chosen at the top of the Area and Advanced tabs, added, named, applied and removed,
// with the keys each step writes; a file of light 1 alone saved to the same
// bytes; the "Screen" list over three screens (two side by side of different
// heights, one below), choosing and showing every screen, a row and a
// screen found by its name.
//
// The screens are the offscreen platform's, from threescreens.json beside
// this file (see CMakeLists.txt): no windowing system is needed.
#include "views/window.h"
#include "app/lightscontrol.h"
#include "settings/settingsstore.h"
#include "settings/settingstable.h"
#include "views/advancedpanel.h"
#include "views/areapanel.h"
#include "views/hardwarepanel.h"
#include "views/lightchooser.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    LightChooser *chooser() const { return w.chooser; }
    QComboBox *lights() const { return w.chooser->lightComboBox; }
    QLineEdit *name() const { return w.chooser->nameLineEdit; }
    QPushButton *add() const { return w.chooser->addButton; }
    QPushButton *remove() const { return w.chooser->removeButton; }
    QPushButton *areaApply() const { return w.area->zoneApplyButton; }
    QPushButton *advancedApply() const { return w.applyButton; }
    AreaPanel *area() const { return w.area; }
    AdvancedPanel *advanced() const { return w.advanced; }
    HardwarePanel *hardware() const { return w.hardware; }
    QComboBox *screens() const { return w.advanced->screenComboBox; }
    QTabWidget *tabs() const { return w.tabWidget; }
    const Settings &settings() const { return w.settings; }
    int zone(int r, int c) const { return w.area->zoneValue(r, c); }
    void setZone(int r, int c, int v) { w.area->zoneModel->setData(w.area->zoneModel->index(r, c), v); }

    void choose(int number)
    {
        const int at = lights()->findData(number);
        QVERIFY2(at >= 0, qPrintable(QString::number(number)));
        lights()->setCurrentIndex(at);
    }
    void chooseScreen(const QString &label)
    {
        const int at = screens()->findText(label);
        QVERIFY2(at >= 0, qPrintable(label));
        // As a pick from the list does it: the item becomes current, then
        // the list tells it was picked (also when it was current already).
        screens()->setCurrentIndex(at);
        emit screens()->activated(at);
    }
};

class TestWindowLights : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString startDir;

    QString filePath() const { return dir->filePath(QStringLiteral("settings.ini")); }
    QByteArray fileBytes() const
    {
        QFile f(filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray &text)
    {
        QFile f(filePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // What another reader of the file sees: the group's keys, or the top
    // level's (no group) for an empty one.
    QMap<QString, QString> keysOf(const QString &group) const
    {
        QSettings reader(filePath(), QSettings::IniFormat);
        if (!group.isEmpty())
            reader.beginGroup(group);
        QMap<QString, QString> keys;
        for (const QString &k : reader.childKeys())
            keys.insert(k, reader.value(k).toString());
        return keys;
    }
    // The toolkit's number of the named screen (its order is its own).
    static int number(const QString &name)
    {
        const QList<QScreen *> all = QGuiApplication::screens();
        for (int i = 0; i < all.size(); ++i) {
            if (all.at(i)->name() == name)
                return i;
        }
        return -1;
    }
    // "{DP-2}" and the like replaced by the screen's number.
    static QString numbered(QString text)
    {
        for (const char *name : {"HDMI-1", "DP-2", "DP-3"})
            text.replace(QStringLiteral("{%1}").arg(QLatin1String(name)), QString::number(number(QLatin1String(name))));
        return text;
    }
    static QString label(const QString &name)
    {
        const QScreen *s = QGuiApplication::screens().value(number(name));
        return s ? QStringLiteral("%1 (%2 × %3)").arg(name).arg(s->size().width()).arg(s->size().height()) : QString();
    }
    static QString firstLabel() { return label(QGuiApplication::screens().value(0)->name()); }

    static void click(QPushButton *b)
    {
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        startDir = QDir::currentPath();
        QCOMPARE(QGuiApplication::screens().size(), 3);
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(QDir::setCurrent(dir->path()));
    }

    void cleanup()
    {
        QDir::setCurrent(startDir);
        dir.reset();
    }

    // A file that only light 1 ever wrote: read, shown as one light, and
    // both "Apply"s write the very same bytes; no key of the lights comes in.
    void oneLightFileKeepsItsBytes()
    {
        // A port of its own, so that what other programs' links offer meanwhile
        // does not change the file.
        {
            QFile f(filePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[General]\nComPort=ttyLvxNoSuchPort\n");
        }
        {
            Window w;
            WindowProbe p(w);
            w.show();
            // A layout of its own, so that the file is not a first start's.
            p.setZone(0, 0, 7);
            p.area()->edgeLayoutRadioButton->setChecked(true);
            p.area()->ledsTopSpinBox->setValue(12);
            click(p.areaApply());
            click(p.advancedApply());
        }
        const QByteArray before = fileBytes();
        for (const char *key : {"[Light", "LightName", "Enabled", "ScreenName", "\nName"})
            QVERIFY2(!before.contains(key), key);

        Window w;
        WindowProbe p(w);
        w.show();
        QCOMPARE(p.lights()->count(), 1);
        QCOMPARE(p.lights()->currentText(), QStringLiteral("Light 1"));
        QCOMPARE(p.name()->text(), QStringLiteral("Light 1"));
        QVERIFY(p.add()->isEnabled());
        QVERIFY(!p.remove()->isEnabled());
        QCOMPARE(p.zone(0, 0), 7);
        QCOMPARE(p.area()->ledsTopSpinBox->value(), 12);
        QCOMPARE(p.screens()->currentText(), firstLabel());
        click(p.areaApply());
        click(p.advancedApply());
        QCOMPARE(fileBytes(), before);
    }

    // The chooser stands beside the tab bar of the Area and Advanced tabs
    // only, and moves none of their controls.
    void chooserOnTheLightsTabs()
    {
        Window w;
        WindowProbe p(w);
        w.show();
        QVERIFY(!p.chooser()->isVisible());
        p.tabs()->setCurrentIndex(1);
        QVERIFY(p.chooser()->isVisible());
        p.tabs()->setCurrentIndex(2);
        QVERIFY(p.chooser()->isVisible());
        p.tabs()->setCurrentIndex(0);
        QVERIFY(!p.chooser()->isVisible());
        QCOMPARE(p.tabs()->cornerWidget(Qt::TopRightCorner), static_cast<QWidget *>(p.chooser()));
        // The pages start right below the tab bar, as without it.
        p.tabs()->setCurrentIndex(2);
        QCOMPARE(p.tabs()->tabBar()->height(), p.tabs()->tabBar()->sizeHint().height());
        const int pageTop = p.tabs()->currentWidget()->mapTo(p.tabs(), QPoint(0, 0)).y();
        QVERIFY2(pageTop <= p.tabs()->tabBar()->geometry().bottom() + 8, qPrintable(QString::number(pageTop)));
    }

    // Add, name, apply, choose again and remove, with the keys in the file
    // after each step: a light added is stored at once with the values of
    // a first start; each "Apply" writes the light shown, in its group, and
    // leaves light 1's keys as they were; the panels show each light's own.
    void addNameApplyRemove()
    {
        Window w;
        WindowProbe p(w);
        w.show();
        p.tabs()->setCurrentIndex(1);
        QVector<int> told;
        w.onLightChosen([&told](int n) { told << n; });
        int edits = 0;
        w.onLightsEdited([&edits] { ++edits; });
        click(p.areaApply());
        click(p.advancedApply());
        const QMap<QString, QString> top = keysOf(QString());
        const int lightOneZone = p.zone(0, 0);

        click(p.add());
        QCOMPARE(told, QVector<int>{2});
        QCOMPARE(edits, 1);
        QCOMPARE(w.chosenLight(), 2);
        QCOMPARE(p.lights()->count(), 2);
        QCOMPARE(p.lights()->currentText(), QStringLiteral("Light 2"));
        QVERIFY(p.remove()->isEnabled());
        const LightSettings fresh = SettingsStore::firstStartLight(2);
        QMap<QString, QString> group = keysOf(QStringLiteral("Light2"));
        QCOMPARE(group.value(QStringLiteral("Name")), QStringLiteral("Light 2"));
        QCOMPARE(group.value(QStringLiteral("Channels")), QString::number(fresh.channels));
        QCOMPARE(group.value(QStringLiteral("Zone_13_Brightness")), QString::number(fresh.zones[13][4]));
        QCOMPARE(group.value(QStringLiteral("Screen")), QStringLiteral("0"));
        QCOMPARE(keysOf(QString()), top);
        QCOMPARE(p.zone(5, 2), fresh.zones[5][2]);
        QCOMPARE(p.hardware()->portComboBox->currentIndex(), -1);  // no port of light 1's

        // Named, laid out and given an output of its own; then applied.
        p.name()->selectAll();
        QTest::keyClicks(p.name(), QStringLiteral("Shelf"));
        QCOMPARE(p.lights()->currentText(), QStringLiteral("Shelf"));
        QCOMPARE(edits, 6);  // each key typed
        p.setZone(0, 0, 42);
        p.area()->edgeLayoutRadioButton->setChecked(true);
        p.area()->ledsLeftSpinBox->setValue(9);
        p.advanced()->outputComboBox->setCurrentIndex(2);  // WLED
        p.advanced()->outputHostLineEdit->setText(QStringLiteral("shelf.local"));
        p.advanced()->channelsSpinBox->setValue(9);
        p.chooseScreen(QStringLiteral("DP-2 (1280 × 1024)"));
        click(p.areaApply());
        click(p.advancedApply());
        group = keysOf(QStringLiteral("Light2"));
        QCOMPARE(group.value(QStringLiteral("Name")), QStringLiteral("Shelf"));
        QCOMPARE(group.value(QStringLiteral("Zone_0_0")), QStringLiteral("42"));
        QCOMPARE(group.value(QStringLiteral("LedLayout")), QStringLiteral("edges"));
        QCOMPARE(group.value(QStringLiteral("LedsLeft")), QStringLiteral("9"));
        QCOMPARE(group.value(QStringLiteral("Output")), QStringLiteral("wled"));
        QCOMPARE(group.value(QStringLiteral("OutputHost")), QStringLiteral("shelf.local"));
        QCOMPARE(group.value(QStringLiteral("Channels")), QStringLiteral("9"));
        QCOMPARE(group.value(QStringLiteral("Screen")), QString::number(number(QStringLiteral("DP-2"))));
        QCOMPARE(group.value(QStringLiteral("ScreenName")), QStringLiteral("DP-2"));
        // Light 1: the shared keys may be written again, its own are as they were.
        QCOMPARE(keysOf(QString()), top);
        QCOMPARE(p.settings().zones[0][0], lightOneZone);
        QCOMPARE(p.settings().output, 0);

        // Back to light 1: its own values; and to light 2 again.
        p.choose(1);
        QCOMPARE(told, (QVector<int>{2, 1}));
        QCOMPARE(p.name()->text(), QStringLiteral("Light 1"));
        QCOMPARE(p.zone(0, 0), lightOneZone);
        QVERIFY(p.area()->zoneLayoutRadioButton->isChecked());
        QCOMPARE(p.advanced()->outputComboBox->currentIndex(), 0);
        QCOMPARE(p.screens()->currentText(), firstLabel());
        QVERIFY(!p.remove()->isEnabled());
        p.choose(2);
        QCOMPARE(p.zone(0, 0), 42);
        QCOMPARE(p.advanced()->outputHostLineEdit->text(), QStringLiteral("shelf.local"));
        QCOMPARE(p.screens()->currentText(), QStringLiteral("DP-2 (1280 × 1024)"));

        // Up to eight lights: then "Add light" is off.
        for (int n = 3; n <= Settings::MaxLights; ++n)
            click(p.add());
        QCOMPARE(p.lights()->count(), Settings::MaxLights);
        QVERIFY(!p.add()->isEnabled());
        QCOMPARE(QSettings(filePath(), QSettings::IniFormat).childGroups().size(), Settings::MaxLights - 1);

        // Light 2 leaves the file and the list; the others stay, light 1 is shown.
        p.choose(2);
        click(p.remove());
        QCOMPARE(w.chosenLight(), 1);
        QCOMPARE(p.lights()->count(), Settings::MaxLights - 1);
        QCOMPARE(p.lights()->findText(QStringLiteral("Shelf")), -1);
        const QStringList groups = QSettings(filePath(), QSettings::IniFormat).childGroups();
        QVERIFY(!groups.contains(QStringLiteral("Light2")));
        QVERIFY(groups.contains(QStringLiteral("Light3")));
        QVERIFY(p.add()->isEnabled());
        // The free number is taken again.
        click(p.add());
        QCOMPARE(w.chosenLight(), 2);
        QCOMPARE(p.name()->text(), QStringLiteral("Light 2"));
        QCOMPARE(keysOf(QStringLiteral("Light2")).value(QStringLiteral("Zone_0_0")),
                 QString::number(fresh.zones[0][0]));
    }

    // The bus's list follows the window: a light added, named and removed
    // is there at once, by its name, light 1 first, all off while the
    // lights are.
    void busListFollowsTheWindow()
    {
        Window w;
        WindowProbe p(w);
        LightsControl control(w.lightEngine());
        control.attach(&w);
        const auto list = [&control] {
            QStringList pairs;
            for (const BusLight &l : control.lights())
                pairs << l.name + QLatin1Char('=') + l.state;
            return pairs.join(QLatin1Char(' '));
        };
        QCOMPARE(list(), QStringLiteral("Light 1=off"));
        click(p.add());
        QCOMPARE(list(), QStringLiteral("Light 1=off Light 2=off"));
        p.name()->selectAll();
        QTest::keyClicks(p.name(), QStringLiteral("Shelf"));
        QCOMPARE(list(), QStringLiteral("Light 1=off Shelf=off"));
        click(p.add());
        p.choose(2);
        click(p.remove());
        QCOMPARE(list(), QStringLiteral("Light 1=off Light 3=off"));
    }

    // The "Screen" list over three screens: each by name and size, every
    // screen, and the one row side by side; what each writes; and what a
    // file's screens show (the name winning over the number, a list that
    // is no item showing none, and that text kept when saved untouched).
    void screenList_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("screenName");
        QTest::newRow("one screen") << "DP-3 (1920 × 1080)" << "{DP-3}" << "DP-3";
        QTest::newRow("every screen") << "All screens" << "all" << "";
        QTest::newRow("a row") << "HDMI-1 + DP-2" << "{HDMI-1},{DP-2}" << "HDMI-1,DP-2";
    }

    void screenList()
    {
        QFETCH(QString, item);
        QFETCH(QString, screen);
        QFETCH(QString, screenName);
        Window w;
        WindowProbe p(w);
        // The screens one by one in the toolkit's order, then the others.
        QStringList items;
        for (const QScreen *s : QGuiApplication::screens())
            items << label(s->name());
        items << QStringLiteral("All screens") << QStringLiteral("HDMI-1 + DP-2");
        QStringList shown;
        for (int i = 0; i < p.screens()->count(); ++i)
            shown << p.screens()->itemText(i);
        QCOMPARE(shown, items);

        // For light 1 at the top level, and for a light in its group.
        p.chooseScreen(item);
        click(p.advancedApply());
        click(p.add());
        p.chooseScreen(item);
        click(p.advancedApply());
        for (const QString &group : {QString(), QStringLiteral("Light2")}) {
            const QMap<QString, QString> keys = keysOf(group);
            QCOMPARE(keys.value(QStringLiteral("Screen")), numbered(screen));
            QCOMPARE(keys.value(QStringLiteral("ScreenName")), screenName);
        }

        // Read again, the same item shows for both.
        Window again;
        WindowProbe q(again);
        QCOMPARE(q.screens()->currentText(), item);
        q.choose(2);
        QCOMPARE(q.screens()->currentText(), item);
    }

    void screensOfAFile_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("item");  // empty: none
        QTest::newRow("number") << "Screen={DP-2}\n" << "DP-2 (1280 × 1024)";
        QTest::newRow("name wins over the number") << "Screen={HDMI-1}\nScreenName=DP-3\n" << "DP-3 (1920 × 1080)";
        QTest::newRow("named row moved") << "Screen=\"{DP-3},{HDMI-1}\"\nScreenName=\"HDMI-1,DP-2\"\n"
                                         << "HDMI-1 + DP-2";
        QTest::newRow("every screen") << "Screen=all\n" << "All screens";
        QTest::newRow("stacked: no item") << "Screen=\"{HDMI-1},{DP-3}\"\n" << "";
        QTest::newRow("screen not there") << "Screen=5\n" << "";
        QTest::newRow("name not there") << "Screen={HDMI-1}\nScreenName=HDMI-9\n" << "";
    }

    void screensOfAFile()
    {
        QFETCH(QString, keys);
        QFETCH(QString, item);
        const QByteArray lines = numbered(keys).toUtf8();
        writeFile("[General]\nChannels=6\n" + lines + "\n[Light2]\n" + lines);
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.screens()->currentText(), item);
        p.choose(2);
        QCOMPARE(p.screens()->currentText(), item);
        // Saved without a choice: the file's screens stay as they were.
        const QMap<QString, QString> before = keysOf(QStringLiteral("Light2"));
        click(p.advancedApply());
        const QMap<QString, QString> after = keysOf(QStringLiteral("Light2"));
        QCOMPARE(after.value(QStringLiteral("Screen")), before.value(QStringLiteral("Screen")));
        QCOMPARE(after.value(QStringLiteral("ScreenName")), before.value(QStringLiteral("ScreenName")));
    }
};

QTEST_MAIN(TestWindowLights)
#include "tst_windowlights.moc"
