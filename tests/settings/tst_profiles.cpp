// Profiles in the settings file: "Default" in the top-level keys, the others
// in [Profile_<n>] groups; the operations the tray, the window and the hot
// key use; and files that hold profiles badly. The engine library alone.
#include "settings/profiles.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

#include "../debuglines.h"
#include "../settingsfiles.h"

namespace {

class DebugLines
{
public:
    DebugLines()
    {
        debugLines.clear();
        previousHandler = qInstallMessageHandler(collect);
    }
    ~DebugLines() { qInstallMessageHandler(previousHandler); }
    QStringList matching(const QString &part) const { return debugLines.filter(part); }
};

// Three profiles and a second light, written as the toolkit writes a file,
// so that a save of unchanged values gives the same bytes.
const QByteArray ThreeProfiles =
    "[General]\n"
    "Blue=128\nBrightness=100\nDelay=40\nGamma=1\nGreen=128\nProfile=Film\n"
    "ProfileRules=\"mpv=Film,steam_app_*=Game\"\nRed=128\nSaturation=96\nSmoothing=0\nThreshold=0\nWorkMode=1\n"
    "\n[Light2]\nGamma=1.2\nName=Desk\n"
    "\n[Profile_2]\nBlackBars=true\nBlue=128\nBrightness=50\nDelay=20\nGamma=2.2\nGreen=128\nLight2\\Gamma=1.8\n"
    "Name=Film\nRed=128\nSaturation=96\nSmoothing=500\nThreshold=0\nWorkMode=0\n"
    "\n[Profile_5]\nBrightness=255\nName=Game\n";

} // namespace

class TestProfiles : public QObject
{
    Q_OBJECT

    SettingsFiles files;
    QString path;

    void writeFile(const QByteArray &text)
    {
        path = files.next();
        QVERIFY(SettingsFiles::write(path, text));
    }
    QByteArray fileBytes() const { return SettingsFiles::bytes(path); }
    // What a fresh reader finds in the file.
    QVariant stored(const QString &key) const { return QSettings(path, QSettings::IniFormat).value(key); }

private slots:
    void profilesFromTheFile()
    {
        writeFile(ThreeProfiles);
        SettingsStore store(path);
        const Settings s = store.load();
        QCOMPARE(Profiles::names(s), (QStringList{"Default", "Film", "Game"}));
        QCOMPARE(Profiles::current(s), QStringLiteral("Film"));
        // In effect: Film's values, each light's gamma of Film.
        QCOMPARE(s.brightness, 50);
        QCOMPARE(s.smoothing, 500);
        QCOMPARE(s.blackBars, true);
        QCOMPARE(s.delay, 20);
        QCOMPARE(s.workMode, 0);
        QCOMPARE(s.gamma, 2.2);
        QCOMPARE(s.light(2)->gamma, 1.8);
        // Default keeps the top-level keys.
        const ProfileValues &def = s.profiles.list.at(0).values;
        QCOMPARE(def.brightness, 100);
        QCOMPARE(def.workMode, 1);
        QCOMPARE(def.gamma[1], 1.2);
        // Game says only its brightness: the rest is Default's.
        const ProfileValues &game = s.profiles.list.at(2).values;
        QCOMPARE(game.brightness, 255);
        QCOMPARE(game.workMode, 1);
        QCOMPARE(game.gamma[1], 1.2);
        QCOMPARE(s.profiles.list.at(2).group, 5);
        QCOMPARE(s.profileRules.format(), QStringLiteral("mpv=Film,steam_app_*=Game"));
        QVERIFY(store.adjusted().isEmpty());
    }

    // The start mode acts on the profile in effect at start, and only there.
    void fixedStartModeOverridesTheCurrentProfile()
    {
        writeFile(ThreeProfiles + "\n[General]\nStartMode=2\n");
        SettingsStore store(path);
        const Settings s = store.load();
        QCOMPARE(s.workMode, 2);
        QCOMPARE(s.profiles.list.at(0).values.workMode, 1);
    }

    // Each save writes the shared values to the current profile's group,
    // and the top-level keys stay Default's.
    void savesGoToTheCurrentProfile()
    {
        writeFile(ThreeProfiles);
        SettingsStore store(path);
        Settings s = store.load();
        const QByteArray before = fileBytes();
        store.saveColours(s, 2);
        QCOMPARE(fileBytes(), before);

        s.brightness = 77;
        s.light(2)->gamma = 2.5;
        store.saveColours(s, 2);
        s.delay = 33;
        store.saveAdvanced(s);
        s.blackBars = false;
        store.saveZones(s);
        QCOMPARE(stored("Profile_2/Brightness").toInt(), 77);
        QCOMPARE(stored("Profile_2/Light2/Gamma").toDouble(), 2.5);
        QCOMPARE(stored("Profile_2/Delay").toInt(), 33);
        QCOMPARE(stored("Profile_2/BlackBars").toBool(), false);
        QCOMPARE(stored("Brightness").toInt(), 100);
        QCOMPARE(stored("Light2/Gamma").toDouble(), 1.2);
        QCOMPARE(stored("Delay").toInt(), 40);
        QCOMPARE(stored("BlackBars"), QVariant());

        // Back on Default, the sliders are the top-level keys again.
        QVERIFY(Profiles::switchTo(s, "Default"));
        store.saveProfiles(s);
        QCOMPARE(s.brightness, 100);
        s.brightness = 90;
        store.saveColours(s);
        QCOMPARE(stored("Brightness").toInt(), 90);
        QCOMPARE(stored("Profile_2/Brightness").toInt(), 77);
        QCOMPARE(stored("Profile").toString(), QStringLiteral("Default"));

        SettingsStore again(path);
        const Settings t = again.load();
        QCOMPARE(Profiles::current(t), QStringLiteral("Default"));
        QCOMPARE(t.brightness, 90);
        QCOMPARE(t.profiles.list.at(1).values.brightness, 77);
        QCOMPARE(t.profiles.list.at(1).values.gamma[1], 2.5);
    }

    // A file of one profile saves to its bytes, whatever is saved, and the
    // profiles' own saves write nothing while nothing is said.
    void fileWithoutProfilesKeepsItsBytes()
    {
        writeFile("[General]\nBlue=128\nBrightness=100\nGamma=1.5\nGreen=128\nRed=128\nSaturation=96\nSmoothing=0\n"
                  "Threshold=0\nWorkMode=0\n");
        SettingsStore store(path);
        const Settings s = store.load();
        QCOMPARE(Profiles::names(s), QStringList{"Default"});
        const QByteArray before = fileBytes();
        store.saveColours(s);
        store.saveProfiles(s);
        store.saveProfileRules(s);
        QCOMPARE(fileBytes(), before);
    }

    // Switching keeps the values in effect as the profile's own, so a
    // slider moved in a profile is there when it comes back.
    void switchingKeepsEachProfilesValues()
    {
        writeFile(ThreeProfiles);
        SettingsStore store(path);
        Settings s = store.load();
        s.saturation = 200;
        s.light(2)->gamma = 0.8;
        QVERIFY(Profiles::switchTo(s, "Game"));
        QCOMPARE(s.brightness, 255);
        QCOMPARE(s.saturation, 96);
        QCOMPARE(s.light(2)->gamma, 1.2);
        QVERIFY(!Profiles::switchTo(s, "Nothing"));
        QCOMPARE(Profiles::current(s), QStringLiteral("Game"));
        QVERIFY(Profiles::switchTo(s, "Film"));
        QCOMPARE(s.saturation, 200);
        QCOMPARE(s.light(2)->gamma, 0.8);
        QCOMPARE(s.brightness, 50);
    }

    void nextGoesRound()
    {
        writeFile(ThreeProfiles);
        SettingsStore store(path);
        Settings s = store.load();
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            const QString n = Profiles::next(s);
            QVERIFY(Profiles::switchTo(s, n));
            seen << n;
        }
        QCOMPARE(seen, (QStringList{"Game", "Default", "Film", "Game"}));
        Settings one;
        QCOMPARE(Profiles::next(one), QStringLiteral("Default"));
    }

    void namesGivenToProfiles_data()
    {
        QTest::addColumn<QString>("op");  // "new" or "rename Film"
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("problem");
        using P = Profiles::NameProblem;
        QTest::newRow("new") << "new" << " Reading " << int(P::None);
        QTest::newRow("new, taken") << "new" << "Game" << int(P::Taken);
        QTest::newRow("new, Default's") << "new" << "Default" << int(P::Taken);
        QTest::newRow("new, blanks") << "new" << "  " << int(P::Empty);
        QTest::newRow("new, comma") << "new" << "a,b" << int(P::Separator);
        QTest::newRow("new, equals") << "new" << "a=b" << int(P::Separator);
        QTest::newRow("rename") << "rename Film" << "Cinema" << int(P::None);
        QTest::newRow("rename to itself") << "rename Film" << "Film" << int(P::None);
        QTest::newRow("rename to a taken name") << "rename Film" << "Game" << int(P::Taken);
        QTest::newRow("rename Default") << "rename Default" << "Base" << int(P::IsDefault);
        QTest::newRow("rename none") << "rename Nothing" << "Base" << int(P::NoSuchProfile);
    }
    void namesGivenToProfiles()
    {
        QFETCH(QString, op);
        QFETCH(QString, name);
        QFETCH(int, problem);
        writeFile(ThreeProfiles);
        SettingsStore store(path);
        Settings s = store.load();
        const Settings before = s;
        const Profiles::NameProblem got = op == "new" ? Profiles::create(s, name)
                                                      : Profiles::rename(s, op.mid(7), name);
        QCOMPARE(int(got), problem);
        if (got != Profiles::NameProblem::None) {
            QCOMPARE(Profiles::names(s), Profiles::names(before));
            return;
        }
        if (op == "new") {
            // A copy of the values in effect, now current, in the lowest free group.
            QCOMPARE(Profiles::names(s), (QStringList{"Default", "Film", "Reading", "Game"}));
            QCOMPARE(Profiles::current(s), QStringLiteral("Reading"));
            QCOMPARE(s.profiles.list.at(2).group, 3);
            QCOMPARE(Profiles::valuesOf(s), Profiles::valuesOf(before));
        } else {
            QCOMPARE(Profiles::current(s), name);
            // The rules follow the name.
            QCOMPARE(s.profileRules.format(), QStringLiteral("mpv=%1,steam_app_*=Game").arg(name));
        }
    }

    void removing()
    {
        writeFile(ThreeProfiles);
        SettingsStore store(path);
        Settings s = store.load();
        QVERIFY(!Profiles::remove(s, "Default"));
        QVERIFY(!Profiles::remove(s, "Nothing"));
        // The current one: Default comes into effect, its rules go.
        QVERIFY(Profiles::remove(s, "Film"));
        QCOMPARE(Profiles::names(s), (QStringList{"Default", "Game"}));
        QCOMPARE(Profiles::current(s), QStringLiteral("Default"));
        QCOMPARE(s.brightness, 100);
        QCOMPARE(s.light(2)->gamma, 1.2);
        QCOMPARE(s.profileRules.format(), QStringLiteral("steam_app_*=Game"));
        // Another than the current one.
        QVERIFY(Profiles::switchTo(s, "Game"));
        QVERIFY(Profiles::create(s, "Work") == Profiles::NameProblem::None);
        QVERIFY(Profiles::remove(s, "Game"));
        QCOMPARE(Profiles::current(s), QStringLiteral("Work"));
        QCOMPARE(s.brightness, 255);
    }

    // New, renamed and removed profiles reach the file and come back from it.
    void profilesStoredAndLoadedAgain()
    {
        writeFile(ThreeProfiles + "\n[Profile_3]\nBrightness=1\n");  // no Name: stays, and its group is kept
        SettingsStore store(path);
        Settings s = store.load();
        QVERIFY(Profiles::remove(s, "Game"));
        QVERIFY(Profiles::create(s, "Work") == Profiles::NameProblem::None);
        s.brightness = 30;
        QVERIFY(Profiles::rename(s, "Film", "Cinema") == Profiles::NameProblem::None);
        store.saveProfiles(s);
        store.saveProfileRules(s);
        QCOMPARE(stored("Profile_5/Name"), QVariant());
        QCOMPARE(stored("Profile_3/Brightness").toInt(), 1);
        QCOMPARE(stored("Profile_4/Name").toString(), QStringLiteral("Work"));
        QCOMPARE(stored("Profile").toString(), QStringLiteral("Work"));

        SettingsStore again(path);
        const Settings t = again.load();
        QCOMPARE(Profiles::names(t), (QStringList{"Default", "Cinema", "Work"}));
        QCOMPARE(Profiles::current(t), QStringLiteral("Work"));
        QCOMPARE(t.brightness, 30);
        QCOMPARE(t.profiles.list.at(1).values.smoothing, 500);
        QCOMPARE(t.profileRules.format(), QStringLiteral("mpv=Cinema"));
    }

    // Each fault is told by one debug line and the rest loads; saving again
    // keeps what was left aside.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("line");  // the debug line's telling part
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("kept");  // a key of the file that must stay
        const QByteArray film = "[Profile_2]\nName=Film\nBrightness=50\n";
        QTest::newRow("group without Name")
            << QByteArray("[General]\nProfile=Film\n[Profile_3]\nBrightness=9\n" + film)
            << "Settings group \"Profile_3\" ignored: it has no Name"
            << QStringList{"Default", "Film"} << "Film" << "" << "Profile_3/Brightness";
        QTest::newRow("two of one name")
            << QByteArray("[General]\nProfile=Film\n[Profile_3]\nName=Film\nBrightness=9\n" + film)
            << "Settings group \"Profile_3\" ignored: the name \"Film\" is taken"
            << QStringList{"Default", "Film"} << "Film" << "" << "Profile_3/Brightness";
        QTest::newRow("a profile named Default")
            << QByteArray("[Profile_4]\nName=Default\nBrightness=9\n" + film)
            << "Settings group \"Profile_4\" ignored: the name \"Default\" is taken"
            << QStringList{"Default", "Film"} << "Default" << "" << "Profile_4/Name";
        QTest::newRow("group of no profile number")
            << QByteArray("[Profile_33]\nName=Far\n[Profile_1]\nName=Near\n" + film)
            << "Settings group \"Profile_1\" ignored: profiles 2 to 32 have groups"
            << QStringList{"Default", "Film"} << "Default" << "" << "Profile_33/Name";
        QTest::newRow("Profile naming none")
            << QByteArray("[General]\nProfile=Flim\n" + film)
            << "settings.ini: Profile \"Flim\" could not be used as written, \"Default\" is used"
            << QStringList{"Default", "Film"} << "Default" << "" << "Profile";
        QTest::newRow("rule without =")
            << QByteArray("[General]\nProfileRules=mpv=Film, vlc Film ,steam=Film\n" + film)
            << "settings.ini: ProfileRules \"vlc Film\" could not be used as written, none is used"
            << QStringList{"Default", "Film"} << "Default" << "mpv=Film,steam=Film" << "ProfileRules";
        QTest::newRow("rule naming no profile")
            << QByteArray("[General]\nProfileRules=\"mpv=Film,vlc=Flim\"\n" + film)
            << "settings.ini: ProfileRules \"vlc=Flim\" could not be used as written, none is used"
            << QStringList{"Default", "Film"} << "Default" << "mpv=Film" << "ProfileRules";
    }
    void badFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, line);
        QFETCH(QStringList, names);
        QFETCH(QString, current);
        QFETCH(QString, rules);
        QFETCH(QString, kept);
        writeFile(text);
        SettingsStore store(path);
        Settings s;
        {
            DebugLines lines;
            s = store.load();
            QCOMPARE(lines.matching(line).size(), 1);
        }
        QCOMPARE(Profiles::names(s), names);
        QCOMPARE(Profiles::current(s), current);
        QCOMPARE(s.profileRules.format(), rules);
        QCOMPARE(s.profiles.list.last().values.brightness, 50);
        const QVariant keptValue = stored(kept);
        QVERIFY(keptValue.isValid());
        // Saved again, by the sliders and by the profiles.
        s.brightness = 60;
        store.saveColours(s);
        QCOMPARE(stored(kept), keptValue);
        // A switch stores the name of the profile it chose.
        store.saveProfiles(s);
        if (kept != "Profile")
            QCOMPARE(stored(kept), keptValue);
        // A new profile takes no group left aside.
        QVERIFY(Profiles::create(s, "New") == Profiles::NameProblem::None);
        store.saveProfiles(s);
        if (kept != "Profile")
            QCOMPARE(stored(kept), keptValue);
    }

    void allGroupsTaken()
    {
        Settings s;
        for (int g = 2; g <= 32; ++g)
            QVERIFY(Profiles::create(s, QStringLiteral("P%1").arg(g)) == Profiles::NameProblem::None);
        QCOMPARE(s.profiles.list.last().group, 32);
        QVERIFY(Profiles::create(s, "One more") == Profiles::NameProblem::NoRoom);
    }
};

QTEST_GUILESS_MAIN(TestProfiles)
#include "tst_profiles.moc"
