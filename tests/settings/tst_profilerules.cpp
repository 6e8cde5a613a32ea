// The rules that bring a profile with the application in front: the key's
// text, the patterns, and the follower between the hand choice and the rules.
#include "settings/profilerules.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestProfileRules : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QStringList>("bad");
        QTest::newRow("three") << "mpv=Film,steam_app_*=Game,org.kde.kdenlive=Work"
                               << "mpv=Film,steam_app_*=Game,org.kde.kdenlive=Work" << QStringList();
        QTest::newRow("blanks around the parts") << " mpv = Film , vlc=Film " << "mpv=Film,vlc=Film" << QStringList();
        QTest::newRow("empty pairs are nothing") << ",mpv=Film,,  ," << "mpv=Film" << QStringList();
        QTest::newRow("empty") << "" << "" << QStringList();
        QTest::newRow("no =") << "mpv=Film,vlc Film" << "mpv=Film" << QStringList{"vlc Film"};
        QTest::newRow("nothing before =") << "=Film,mpv=Film" << "mpv=Film" << QStringList{"=Film"};
        QTest::newRow("nothing after =") << "mpv= ,vlc=Film" << "vlc=Film" << QStringList{"mpv="};
        // Only the first "=" separates; the profile's name has none.
        QTest::newRow("two =") << "a=b=c" << "a=b=c" << QStringList();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, formatted);
        QFETCH(QStringList, bad);
        QStringList gotBad;
        const ProfileRules r = ProfileRules::parse(text, &gotBad);
        QCOMPARE(r.format(), formatted);
        QCOMPARE(gotBad, bad);
        QCOMPARE(ProfileRules::parse(r.format()), r);
    }

    // Written by hand without quotes the INI format reads the pairs as a
    // list; written by the program they are one quoted text. Both read the same.
    void keyTextThroughTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("r.ini");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[General]\nA=mpv=Film,steam_app_*=Game\n");
        }
        QSettings file(path, QSettings::IniFormat);
        const QVariant a = file.value("A");
        QCOMPARE(a.typeId(), int(QMetaType::QStringList));
        const ProfileRules r = ProfileRules::parse(a.toStringList().join(','));
        QCOMPARE(r.rules.size(), 2);
        file.setValue("B", r.format());
        file.sync();
        QSettings back(path, QSettings::IniFormat);
        QCOMPARE(back.value("B").toString(), r.format());
    }

    void matches_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("match");
        QTest::newRow("same") << "mpv" << "mpv" << true;
        QTest::newRow("either case") << "MPV" << "mpv" << true;
        QTest::newRow("longer name") << "mpv" << "mpvx" << false;
        QTest::newRow("shorter name") << "mpv" << "mp" << false;
        QTest::newRow("star at the end") << "steam_app_*" << "steam_app_570" << true;
        QTest::newRow("star for nothing") << "steam_app_*" << "steam_app_" << true;
        QTest::newRow("star, other start") << "steam_app_*" << "steam" << false;
        QTest::newRow("star in front") << "*.kdenlive" << "org.kde.kdenlive" << true;
        QTest::newRow("star in the middle") << "org.*.kdenlive" << "org.kde.kdenlive" << true;
        QTest::newRow("star, back-tracking") << "a*ab" << "aaab" << true;
        QTest::newRow("two stars") << "*kde*live*" << "org.kde.kdenlive" << true;
        QTest::newRow("two stars, order") << "*live*kde*" << "org.kde.kdenlive" << false;
        QTest::newRow("star alone") << "*" << "anything" << true;
        QTest::newRow("dot is a dot") << "org.kde" << "orgXkde" << false;
        QTest::newRow("question mark is a mark") << "mp?" << "mpv" << false;
        QTest::newRow("empty name") << "mpv" << "" << false;
        QTest::newRow("Cyrillic either case") << "Фильм*" << "фильмы" << true;
    }
    void matches()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, match);
        QCOMPARE(ProfileRules::matches(pattern, name), match);
    }

    void firstMatchWins_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("profile");  // empty: none
        QTest::addColumn<QString>("matched");
        QTest::newRow("the class of an X11 window") << QStringList{"Navigator", "firefox"} << "Web" << "firefox";
        QTest::newRow("its instance") << QStringList{"mpv", "mpv"} << "Film" << "mpv";
        QTest::newRow("first rule, not first name") << QStringList{"steam_app_1", "mpv"} << "Film" << "mpv";
        QTest::newRow("wildcard after a plain rule") << QStringList{"steam_app_570"} << "Game" << "steam_app_570";
        QTest::newRow("a Wayland app_id") << QStringList{"org.kde.kdenlive"} << "Work" << "org.kde.kdenlive";
        QTest::newRow("no rule") << QStringList{"xterm", "XTerm"} << "" << "";
        QTest::newRow("nothing known") << QStringList() << "" << "";
        QTest::newRow("empty names") << QStringList{"", ""} << "" << "";
    }
    void firstMatchWins()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, profile);
        QFETCH(QString, matched);
        const ProfileRules r = ProfileRules::parse("mpv=Film,firefox=Web,steam_app_*=Game,org.kde.kdenlive=Work");
        QString got;
        const ProfileRule *rule = r.match(names, &got);
        QCOMPARE(rule ? rule->profile : QString(), profile);
        QCOMPARE(got, matched);
        // A rule before wins over a closer one after it.
        const ProfileRules catchAllFirst = ProfileRules::parse("*=Any," + r.format());
        QCOMPARE(catchAllFirst.match(names) ? catchAllFirst.match(names)->profile : QString(),
                 names.join(QString()).isEmpty() ? QString() : QStringLiteral("Any"));
    }

    void keepNamingAndRenaming()
    {
        ProfileRules r = ProfileRules::parse("mpv=Film,vlc=Flim,steam_app_*=Game,totem=Film");
        QVector<ProfileRule> dropped;
        r.keepNaming({"Default", "Film", "Game"}, &dropped);
        QCOMPARE(r.format(), QStringLiteral("mpv=Film,steam_app_*=Game,totem=Film"));
        QCOMPARE(dropped, (QVector<ProfileRule>{{"vlc", "Flim"}}));
        r.renameProfile("Film", "Cinema");
        QCOMPARE(r.format(), QStringLiteral("mpv=Cinema,steam_app_*=Game,totem=Cinema"));
    }

    // Each step: an event and what is in effect after it.
    void follower_data()
    {
        QTest::addColumn<QStringList>("steps");    // "hand P", "focus a/b" (names by "/"), "focus" (nothing known)
        QTest::addColumn<QStringList>("inEffect"); // after each step
        QTest::addColumn<QStringList>("changed");  // "y" where the profile in effect changed (focus steps)
        QTest::addColumn<QStringList>("tips");     // the tooltip after each step
        QTest::newRow("rule, then no rule brings the hand choice back")
            << QStringList{"focus xterm/XTerm", "focus mpv/mpv", "focus xterm/XTerm"}
            << QStringList{"Default", "Film", "Default"} << QStringList{"n", "y", "y"}
            << QStringList{"Profile Default", "Profile Film (mpv)", "Profile Default"};
        QTest::newRow("hand choice while a rule is in effect wins until the focus moves")
            << QStringList{"focus mpv", "hand Work", "focus xterm", "focus mpv", "focus gedit"}
            << QStringList{"Film", "Work", "Work", "Film", "Work"} << QStringList{"y", "-", "n", "y", "y"}
            << QStringList{"Profile Film (mpv)", "Profile Work", "Profile Work", "Profile Film (mpv)", "Profile Work"};
        QTest::newRow("from one rule to another")
            << QStringList{"focus mpv", "focus steam_app_9", "focus totem"}
            << QStringList{"Film", "Game", "Film"} << QStringList{"y", "y", "y"}
            << QStringList{"Profile Film (mpv)", "Profile Game (steam_app_9)", "Profile Film (totem)"};
        QTest::newRow("two applications of one profile: no change, the tooltip names the new one")
            << QStringList{"focus mpv", "focus totem"} << QStringList{"Film", "Film"} << QStringList{"y", "n"}
            << QStringList{"Profile Film (mpv)", "Profile Film (totem)"};
        QTest::newRow("a rule naming the hand choice")
            << QStringList{"hand Film", "focus mpv", "focus xterm"} << QStringList{"Film", "Film", "Film"}
            << QStringList{"-", "n", "n"} << QStringList{"Profile Film", "Profile Film (mpv)", "Profile Film"};
        QTest::newRow("nothing known about the window in front")
            << QStringList{"focus mpv", "focus"} << QStringList{"Film", "Default"} << QStringList{"y", "y"}
            << QStringList{"Profile Film (mpv)", "Profile Default"};
        QTest::newRow("the class matches")
            << QStringList{"focus Navigator/firefox"} << QStringList{"Web"} << QStringList{"y"}
            << QStringList{"Profile Web (firefox)"};
    }
    void follower()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, inEffect);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, tips);
        const ProfileRules rules = ProfileRules::parse("mpv=Film,totem=Film,steam_app_*=Game,firefox=Web");
        ProfileFollower f;
        for (int i = 0; i < steps.size(); ++i) {
            const QString step = steps.at(i);
            if (step.startsWith("hand ")) {
                f.chooseByHand(step.mid(5));
            } else {
                const QStringList names = step.mid(6).split('/', Qt::SkipEmptyParts);
                QCOMPARE(f.focusChanged(names, rules) ? "y" : "n", changed.at(i));
            }
            QCOMPARE(f.inEffect(), inEffect.at(i));
            QCOMPARE(f.toolTip(), tips.at(i));
        }
    }
};

QTEST_GUILESS_MAIN(TestProfileRules)
#include "tst_profilerules.moc"
