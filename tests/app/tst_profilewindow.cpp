// The profiles in the real window with its real settings file: switched
// from the tray's submenu, the current one's slider changes stored in its
// own group, made, renamed and removed on the Main tab, the rule table
// stored; the follower between a watcher and the window; and a file without
// profiles saved to the same bytes.
#include "app/profilefollow.h"
#include "engine/lightengine.h"
#include "focus/focuswatcher.h"
#include "views/advancedpanel.h"
#include "views/colorspanel.h"
#include "views/mainpanel.h"
#include "views/profilepanel.h"
#include "views/tray.h"
#include "views/window.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    QMenu *profileMenu() const { return w.tray->profileMenu; }
    QString toolTip() const { return w.tray->trayIcon->toolTip(); }
    ColorsPanel *colors() const { return w.colors; }
    ProfilePanel *profiles() const { return w.profilePanel; }
    QComboBox *modes() const { return w.mainPanel->modeComboBox; }
    AdvancedPanel *advanced() const { return w.advanced; }
    QPushButton *applyButton() const { return w.applyButton; }
    int engineMode() const { return w.engine->mode(); }

    QAction *profileAction(const QString &name) const
    {
        for (QAction *a : profileMenu()->actions()) {
            if (a->text() == name)
                return a;
        }
        return nullptr;
    }
    QStringList menuNames() const
    {
        QStringList out;
        for (QAction *a : profileMenu()->actions())
            out << a->text();
        return out;
    }
    QString checked() const
    {
        for (QAction *a : profileMenu()->actions()) {
            if (a->isChecked())
                return a->text();
        }
        return QString();
    }
};

namespace {

// A watcher the test moves the focus with.
class TestWatcher : public FocusWatcher
{
public:
    TestWatcher() : FocusWatcher(nullptr) {}
    const char *name() const override { return "test"; }
    void front(const QStringList &names) { setApplication(names); }
    void lose(const QString &reason) { setUnsupported(reason); }
};

} // namespace

class TestProfileWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString startDir;

    QString file() const { return dir.filePath(QStringLiteral("settings.ini")); }
    void writeSettings(const QByteArray &text)
    {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray bytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QVariant stored(const QString &key) const
    {
        QSettings s(file(), QSettings::IniFormat);
        return s.value(key);
    }

    // Default Backlight red, Film Backlight green with smoothing, Game the mood lamp.
    static QByteArray threeProfiles()
    {
        return "[General]\nComPort=ttyLumivexAbsent\nChannels=24\nStartMode=3\nWorkMode=1\n"
               "Red=255\nGreen=0\nBlue=0\nSmoothing=0\nDelay=40\n"
               "ProfileRules=\"mpv=Film,steam_app_*=Game\"\n"
               "[Profile_2]\nName=Film\nWorkMode=1\nRed=0\nGreen=255\nBlue=0\nSmoothing=800\nDelay=25\nBlackBars=true\n"
               "[Profile_3]\nName=Game\nWorkMode=2\nRed=0\nGreen=0\nBlue=255\nSmoothing=0\nDelay=40\n";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(startDir); }

    // The tray's submenu switches: the controls, the engine's mode and the
    // file follow; the other profiles keep their values.
    void trayMenuSwitches()
    {
        writeSettings(threeProfiles());
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.menuNames(), (QStringList{"Default", "Film", "Game"}));
        QCOMPARE(p.checked(), QStringLiteral("Default"));
        int told = 0;
        w.onProfilesChanged([&told] { ++told; });

        p.profileAction(QStringLiteral("Film"))->trigger();
        QCOMPARE(w.currentProfile(), QStringLiteral("Film"));
        QCOMPARE(p.checked(), QStringLiteral("Film"));
        QCOMPARE(told, 1);
        QCOMPARE(p.colors()->greenSlider->value(), 255);
        QCOMPARE(p.colors()->redSlider->value(), 0);
        QCOMPARE(p.colors()->smoothingSlider->value(), 800);
        QCOMPARE(p.advanced()->delaySpinBox->value(), 25);
        QVERIFY(w.currentSettings().blackBars);
        QCOMPARE(stored(QStringLiteral("Profile")).toString(), QStringLiteral("Film"));
        // Default's own values stay at the top level.
        QCOMPARE(stored(QStringLiteral("Red")).toInt(), 255);
        QCOMPARE(stored(QStringLiteral("Smoothing")).toInt(), 0);

        // Another mode goes through the engine, as the list's would.
        p.profileAction(QStringLiteral("Game"))->trigger();
        QCOMPARE(p.engineMode(), 2);
        QCOMPARE(p.modes()->currentIndex(), 2);
        QCOMPARE(stored(QStringLiteral("Profile_3/WorkMode")).toInt(), 2);
        QCOMPARE(stored(QStringLiteral("Profile_2/Smoothing")).toInt(), 800);

        p.profileAction(QStringLiteral("Default"))->trigger();
        QCOMPARE(p.engineMode(), 1);
        QCOMPARE(p.colors()->redSlider->value(), 255);
        QCOMPARE(stored(QStringLiteral("Profile")).toString(), QStringLiteral("Default"));
        QVERIFY(!w.chooseProfile(QStringLiteral("Flim")));
        QCOMPARE(w.currentProfile(), QStringLiteral("Default"));
    }

    // A slider moved while Film is current goes into Film's group only;
    // the hot key's next profile wraps round to Default.
    void slidersStoreIntoTheCurrentProfile()
    {
        writeSettings(threeProfiles());
        Window w;
        WindowProbe p(w);
        w.nextProfile();
        QCOMPARE(w.currentProfile(), QStringLiteral("Film"));
        p.colors()->blueSlider->setValue(77);
        p.colors()->brightnessSlider->setValue(90);
        QCOMPARE(stored(QStringLiteral("Profile_2/Blue")).toInt(), 77);
        QCOMPARE(stored(QStringLiteral("Profile_2/Brightness")).toInt(), 90);
        QCOMPARE(stored(QStringLiteral("Blue")).toInt(), 0);
        QVERIFY(!stored(QStringLiteral("Brightness")).isValid());
        QCOMPARE(stored(QStringLiteral("Profile_3/Brightness")).toInt(), 192);

        w.nextProfile();
        w.nextProfile();
        QCOMPARE(w.currentProfile(), QStringLiteral("Default"));
        QCOMPARE(p.colors()->blueSlider->value(), 0);
        // Back in Film, its change is there.
        w.nextProfile();
        QCOMPARE(p.colors()->blueSlider->value(), 77);
        QCOMPARE(p.colors()->brightnessSlider->value(), 90);
    }

    // New, Rename and Remove on the Main tab; the names a profile cannot
    // have are said, and change nothing.
    void mainTabEditsTheList()
    {
        writeSettings(threeProfiles());
        Window w;
        WindowProbe p(w);
        QListWidget *list = p.profiles()->profileList;
        QCOMPARE(list->count(), 3);
        list->setCurrentRow(0);
        QVERIFY(!p.profiles()->renameButton->isEnabled());
        QVERIFY(!p.profiles()->removeButton->isEnabled());

        const struct
        {
            QString name;
            QString said;
        } refused[] = {
            {QStringLiteral("  "), QStringLiteral("A profile needs a name.")},
            {QStringLiteral("Film"), QStringLiteral("There is a profile called Film already.")},
            {QStringLiteral("Read=Work"), QStringLiteral("A profile's name cannot hold \",\" or \"=\", which the rules use.")},
        };
        const QByteArray before = bytes();
        for (const auto &r : refused)
            QCOMPARE(w.createProfile(r.name), r.said);
        QCOMPARE(bytes(), before);
        QCOMPARE(w.renameProfile(QStringLiteral("Default"), QStringLiteral("Base")),
                 QStringLiteral("Default keeps its name."));
        QVERIFY(!w.removeProfile(QStringLiteral("Default")));

        // Default's red, which the new profile takes.
        p.colors()->redSlider->setValue(12);
        QCOMPARE(w.createProfile(QStringLiteral(" Reading ")), QString());
        QCOMPARE(w.currentProfile(), QStringLiteral("Reading"));
        QCOMPARE(stored(QStringLiteral("Profile_4/Name")).toString(), QStringLiteral("Reading"));
        QCOMPARE(stored(QStringLiteral("Profile_4/Red")).toInt(), 12);
        QCOMPARE(p.menuNames(), (QStringList{"Default", "Film", "Game", "Reading"}));
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Reading"));
        QVERIFY(p.profiles()->removeButton->isEnabled());

        // A rename carries the rules along.
        QCOMPARE(w.renameProfile(QStringLiteral("Film"), QStringLiteral("Cinema")), QString());
        QCOMPARE(stored(QStringLiteral("Profile_2/Name")).toString(), QStringLiteral("Cinema"));
        QCOMPARE(stored(QStringLiteral("ProfileRules")).toString(), QStringLiteral("mpv=Cinema,steam_app_*=Game"));
        QCOMPARE(p.menuNames(), (QStringList{"Default", "Cinema", "Game", "Reading"}));

        // Removing the current one brings Default's values back; its rules go.
        w.chooseProfile(QStringLiteral("Game"));
        QVERIFY(w.removeProfile(QStringLiteral("Game")));
        QCOMPARE(w.currentProfile(), QStringLiteral("Default"));
        QCOMPARE(p.engineMode(), 1);
        QCOMPARE(p.colors()->redSlider->value(), 12);
        QCOMPARE(stored(QStringLiteral("Red")).toInt(), 12);
        QVERIFY(!stored(QStringLiteral("Profile_3/Name")).isValid());
        QCOMPARE(stored(QStringLiteral("ProfileRules")).toString(), QStringLiteral("mpv=Cinema"));
        QCOMPARE(p.profiles()->rulesTable->rowCount(), 1);
        QCOMPARE(p.menuNames(), (QStringList{"Default", "Cinema", "Reading"}));
    }

    // The buttons and the list as the user works them: "New" asks for a
    // name (a taken one is said under the list), a click in the list switches.
    void mainTabButtonsAndClicks()
    {
        writeSettings(threeProfiles());
        Window w;
        WindowProbe p(w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto answer = [](const QString &name) {
            QTimer::singleShot(0, [name] {
                auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->setTextValue(name);
                dialog->accept();
            });
        };
        answer(QStringLiteral("Game"));
        p.profiles()->newButton->click();
        QCOMPARE(p.profiles()->messageLabel->text(), QStringLiteral("There is a profile called Game already."));
        QVERIFY(!p.profiles()->messageLabel->isHidden());
        answer(QStringLiteral("Work"));
        p.profiles()->newButton->click();
        QVERIFY(p.profiles()->messageLabel->isHidden());
        QCOMPARE(w.currentProfile(), QStringLiteral("Work"));

        QListWidget *list = p.profiles()->profileList;
        QListWidgetItem *film = list->findItems(QStringLiteral("Film"), Qt::MatchExactly).value(0);
        QVERIFY(film);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(film).center());
        QCOMPARE(w.currentProfile(), QStringLiteral("Film"));
        QCOMPARE(p.checked(), QStringLiteral("Film"));

        answer(QStringLiteral("Cinema"));
        p.profiles()->renameButton->click();
        QCOMPARE(p.menuNames(), (QStringList{"Default", "Cinema", "Game", "Work"}));
        p.profiles()->removeButton->click();
        QCOMPARE(p.menuNames(), (QStringList{"Default", "Game", "Work"}));
        QCOMPARE(w.currentProfile(), QStringLiteral("Default"));
    }

    // The rule table: an edited cell and a profile chosen in a row are
    // stored; a row without an application counts for nothing yet.
    void ruleTableStores()
    {
        writeSettings(threeProfiles());
        Window w;
        WindowProbe p(w);
        QTableWidget *table = p.profiles()->rulesTable;
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("mpv"));
        QCOMPARE(qobject_cast<QComboBox *>(table->cellWidget(1, 1))->currentText(), QStringLiteral("Game"));
        int told = 0;
        w.onProfileRulesChanged([&told] { ++told; });

        table->item(0, 0)->setText(QStringLiteral("vlc"));
        QCOMPARE(stored(QStringLiteral("ProfileRules")).toString(), QStringLiteral("vlc=Film,steam_app_*=Game"));
        qobject_cast<QComboBox *>(table->cellWidget(1, 1))->setCurrentIndex(0);
        QCOMPARE(stored(QStringLiteral("ProfileRules")).toString(), QStringLiteral("vlc=Film,steam_app_*=Default"));
        QCOMPARE(told, 2);

        p.profiles()->addRuleButton->click();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(told, 2);
        table->item(2, 0)->setText(QStringLiteral("org.kde.kdenlive"));
        qobject_cast<QComboBox *>(table->cellWidget(2, 1))->setCurrentText(QStringLiteral("Game"));
        QCOMPARE(stored(QStringLiteral("ProfileRules")).toString(),
                 QStringLiteral("vlc=Film,steam_app_*=Default,org.kde.kdenlive=Game"));

        table->setCurrentCell(0, 0);
        p.profiles()->removeRuleButton->click();
        QCOMPARE(stored(QStringLiteral("ProfileRules")).toString(),
                 QStringLiteral("steam_app_*=Default,org.kde.kdenlive=Game"));
        // A switch leaves the table as it is.
        w.chooseProfile(QStringLiteral("Film"));
        QCOMPARE(table->rowCount(), 2);
    }

    // The follower: a rule's profile while its application is in front,
    // said in the tooltip; the hand's choice back after, also one made
    // while a rule's was in effect; an unsupported watcher's reason once
    // under the table.
    void followsTheApplicationInFront()
    {
        writeSettings(threeProfiles());
        Window w;
        WindowProbe p(w);
        auto owned = std::make_unique<TestWatcher>();
        TestWatcher *focus = owned.get();
        ProfileFollow follow(&w, std::move(owned));
        QVERIFY(p.toolTip().endsWith(QStringLiteral("\nProfile Default")));

        const struct
        {
            QStringList front;
            QString profile;
            QString tip;
        } steps[] = {
            {{"mpv", "mpv"}, "Film", "Profile Film (mpv)"},
            {{"steam_app_440", "Steam"}, "Game", "Profile Game (steam_app_440)"},
            {{"xterm", "XTerm"}, "Default", "Profile Default"},
            {{"Navigator", "MPV"}, "Film", "Profile Film (MPV)"},
        };
        for (const auto &s : steps) {
            focus->front(s.front);
            QCOMPARE(w.currentProfile(), s.profile);
            QVERIFY2(p.toolTip().endsWith(QLatin1Char('\n') + s.tip), qPrintable(p.toolTip()));
        }
        // Chosen by hand while Film is in effect: Game comes back after.
        p.profileAction(QStringLiteral("Game"))->trigger();
        QVERIFY(p.toolTip().endsWith(QStringLiteral("\nProfile Game")));
        focus->front({QStringLiteral("xterm")});
        QCOMPARE(w.currentProfile(), QStringLiteral("Game"));
        focus->front({QStringLiteral("mpv")});
        QCOMPARE(w.currentProfile(), QStringLiteral("Film"));
        // The file names the hand's choice, which a next start comes back to.
        QCOMPARE(stored(QStringLiteral("Profile")).toString(), QStringLiteral("Game"));
        // A rule changed while its application is in front counts at once.
        ProfileRules rules;
        rules.rules << ProfileRule{QStringLiteral("mpv"), QStringLiteral("Default")};
        w.setProfileRules(rules);
        QCOMPARE(w.currentProfile(), QStringLiteral("Default"));
        QCOMPARE(follow.follower().handChosen(), QStringLiteral("Game"));

        QVERIFY(p.profiles()->rulesNote->isHidden());
        // The desktop gone: its reason under the table, the hand's choice back.
        w.chooseProfile(QStringLiteral("Film"));
        focus->front({QStringLiteral("xterm")});
        focus->front({QStringLiteral("mpv")});
        QCOMPARE(w.currentProfile(), QStringLiteral("Default"));
        focus->lose(QStringLiteral("The desktop went away."));
        QCOMPARE(p.profiles()->rulesNote->text(), QStringLiteral("The desktop went away."));
        QTRY_COMPARE(w.currentProfile(), QStringLiteral("Film"));

        ProfileFollow none(&w, std::make_unique<UnsupportedFocusWatcher>(QStringLiteral("Nothing tells it here.")));
        QCOMPARE(p.profiles()->rulesNote->text(), QStringLiteral("Nothing tells it here."));
        QVERIFY(!p.profiles()->rulesNote->isHidden());
    }

    // A file from before profiles: Apply and the sliders write none of the
    // new keys, so it keeps its bytes; the hot key goes in once it is set.
    void fileWithoutProfilesKeepsItsBytes()
    {
        writeSettings("[General]\nComPort=ttyLumivexAbsent\nChannels=24\nWorkMode=1\n");
        {
            Window w;
            WindowProbe p(w);
            p.applyButton()->click();
            p.colors()->redSlider->setValue(100);
        }
        const QByteArray saved = bytes();
        for (const char *key : {"Profile", "ProfileRules", "HotkeyProfile", "Profile_"})
            QVERIFY2(!saved.contains(QByteArray("\n") + key), key);
        {
            Window w;
            WindowProbe p(w);
            QCOMPARE(p.menuNames(), QStringList{QStringLiteral("Default")});
            QCOMPARE(p.toolTip(), QStringLiteral("Off"));
            QCOMPARE(p.advanced()->hotkeyProfileLineEdit->text(), QStringLiteral("Ctrl+Alt+P"));
            p.applyButton()->click();
            p.colors()->redSlider->setValue(101);
            p.colors()->redSlider->setValue(100);
            QCOMPARE(bytes(), saved);
            p.advanced()->hotkeyProfileLineEdit->setText(QStringLiteral("Ctrl+Alt+O"));
            p.applyButton()->click();
            QCOMPARE(stored(QStringLiteral("HotkeyProfile")).toString(), QStringLiteral("Ctrl+Alt+O"));
            // Once in the file it stays, the default too.
            p.advanced()->hotkeyProfileLineEdit->setText(QStringLiteral("Ctrl+Alt+P"));
            p.applyButton()->click();
            QCOMPARE(stored(QStringLiteral("HotkeyProfile")).toString(), QStringLiteral("Ctrl+Alt+P"));
        }
    }
};

QTEST_MAIN(TestProfileWindow)
#include "tst_profilewindow.moc"
