// Starting at login: the autostart entry's text (read back by the desktop's
// own validator, desktop-file-validate), where it goes, which start script it
// runs, writing and removing it, and the reasons when that cannot be done;
// then the "Start at login" box on the Advanced tab against the real file
// system.
//
// Root may write any folder, so when run as root the test gives up its
// rights and runs as the ordinary user named in LUMIVEX_TEST_USER (set by
// scripts/test); without one the cases of read-only folders are skipped.
#include "session/autostart.h"
#include "settings/settings.h"
#include "views/advancedpanel.h"
#include "views/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(Autostart::Problem)

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;
    QTabWidget *tabs() const { return w.tabWidget; }
    AdvancedPanel *advanced() const { return w.advanced; }
};

namespace {

const char *const Unset = "<unset>";

void setEnv(const char *name, const QString &value)
{
    if (value == QLatin1String(Unset))
        qunsetenv(name);
    else
        qputenv(name, value.toLocal8Bit());
}

// What a desktop makes of an Exec argument: the string value's escapes
// undone first, then the quoting, then %% as %.
QString unquoted(const QString &exec)
{
    QString s = exec;
    s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    QString out;
    const bool quoted = s.startsWith(QLatin1Char('"'));
    for (int i = quoted ? 1 : 0; i < s.size() - (quoted ? 1 : 0); ++i) {
        if (quoted && s.at(i) == QLatin1Char('\\') && i + 1 < s.size())
            ++i;
        else if (s.at(i) == QLatin1Char('%') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('%'))
            ++i;
        out += s.at(i);
    }
    return out;
}

QString valueOf(const QString &entryText, const QString &key)
{
    for (const QString &line : entryText.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// On the box's indicator: a click on the empty row beside the text does nothing.
void clickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

bool isRoot()
{
    return geteuid() == 0;
}

} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString config;  // XDG_CONFIG_HOME of the case, not made yet
    QByteArray savedConfig, savedHome;
    QString startDir;

    QString autostartDir() const { return config + QStringLiteral("/autostart"); }
    QString entry() const { return autostartDir() + QStringLiteral("/io.github.lumivex.Lumivex.desktop"); }

private slots:
    void initTestCase()
    {
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        savedHome = qgetenv("HOME");
        startDir = QDir::currentPath();
    }

    // No case may reach the user's real configuration.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        config = dir->filePath(QStringLiteral("config"));
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        qputenv("HOME", dir->filePath(QStringLiteral("home")).toLocal8Bit());
    }

    void cleanup()
    {
        // Read-only folders would stop the temporary folder's removal.
        for (const QString &d : {config, autostartDir()})
            QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dir.reset();
        QDir::setCurrent(startDir);
    }

    void cleanupTestCase()
    {
        qputenv("XDG_CONFIG_HOME", savedConfig);
        qputenv("HOME", savedHome);
    }

    void folderFromTheEnvironment_data()
    {
        QTest::addColumn<QString>("xdg");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_CONFIG_HOME") << "/x/cfg" << "/home/u" << "/x/cfg/autostart";
        QTest::newRow("trailing slash") << "/x/cfg/" << "/home/u" << "/x/cfg/autostart";
        QTest::newRow("relative: as if unset") << "rel/cfg" << "/home/u" << "/home/u/.config/autostart";
        QTest::newRow("empty: as if unset") << "" << "/home/u" << "/home/u/.config/autostart";
        QTest::newRow("unset") << Unset << "/home/u" << "/home/u/.config/autostart";
        QTest::newRow("no home either") << Unset << Unset << "";
    }

    void folderFromTheEnvironment()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        setEnv("XDG_CONFIG_HOME", xdg);
        setEnv("HOME", home);
        QCOMPARE(Autostart::folder(), expected);
        QCOMPARE(Autostart::entryPath(),
                 expected.isEmpty() ? QString() : expected + QStringLiteral("/io.github.lumivex.Lumivex.desktop"));
    }

    void execArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "lumivex-start" << "lumivex-start";
        QTest::newRow("plain path") << "/usr/bin/lumivex-start" << "/usr/bin/lumivex-start";
        QTest::newRow("blank") << "/opt/Light Tools/lumivex-start" << "\"/opt/Light Tools/lumivex-start\"";
        QTest::newRow("dollar, escaped twice over") << "/a$b/x" << "\"/a\\\\$b/x\"";
        QTest::newRow("quote") << "/a\"b" << "\"/a\\\\\"b\"";
        QTest::newRow("backslash") << "/a\\b" << "\"/a\\\\\\\\b\"";
        QTest::newRow("percent is no field code") << "/100%/x" << "/100%%/x";
        QTest::newRow("single quote") << "/it's" << "\"/it's\"";
        QTest::newRow("empty") << "" << "\"\"";
    }

    void execArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QCOMPARE(Autostart::execArgument(argument), expected);
        QCOMPARE(unquoted(Autostart::execArgument(argument)), argument);
    }

    // Written through the file part, read back by the validator: no error,
    // no warning; Exec gives the script back as a desktop reads it.
    void entryValidates_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("on the PATH") << "lumivex-start";
        QTest::newRow("installed") << "/usr/bin/lumivex-start";
        QTest::newRow("odd prefix") << "/opt/Light Tools ($test) #1/100%/bin/lumivex-start";
    }

    void entryValidates()
    {
        QFETCH(QString, script);
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            QSKIP("desktop-file-validate is missing (Debian package desktop-file-utils)");
        const QString text = Autostart::entryText(script);
        QVERIFY(Autostart::enable(Autostart::entryPath(), text).ok());
        QCOMPARE(Autostart::entryPath(), entry());
        QCOMPARE(readAll(entry()), text);
        QCOMPARE(unquoted(valueOf(text, QStringLiteral("Exec"))), script);
        QCOMPARE(valueOf(text, QStringLiteral("TryExec")), script);
        QCOMPARE(valueOf(text, QStringLiteral("Type")), QStringLiteral("Application"));

        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(QStringLiteral("desktop-file-validate"), {entry()});
        QVERIFY(validate.waitForFinished(30000));
        const QByteArray said = validate.readAll();
        QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0, said.constData());
        QVERIFY2(said.trimmed().isEmpty(), said.constData());
    }

    // The first folder with an executable start script; none: the bare name.
    void startScriptChoice()
    {
        const QString none = dir->filePath(QStringLiteral("none"));
        const QString plain = dir->filePath(QStringLiteral("plain"));
        const QString runnable = dir->filePath(QStringLiteral("runnable dir"));
        for (const QString &d : {none, plain, runnable})
            QVERIFY(QDir().mkpath(d));
        QVERIFY(writeText(plain + QStringLiteral("/lumivex-start"), "#!/bin/sh\n"));
        QVERIFY(writeText(runnable + QStringLiteral("/lumivex-start"), "#!/bin/sh\n"));
        QVERIFY(QFile::setPermissions(runnable + QStringLiteral("/lumivex-start"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkpath(none + QStringLiteral("/lumivex-start")));  // a folder of that name
        QCOMPARE(Autostart::startScript({QString(), none, plain, runnable}),
                 runnable + QStringLiteral("/lumivex-start"));
        QCOMPARE(Autostart::startScript({none, plain}), QStringLiteral("lumivex-start"));
        QCOMPARE(Autostart::startScript({}), QStringLiteral("lumivex-start"));
    }

    void writtenThenRemoved()
    {
        QVERIFY(!Autostart::isEnabled(entry()));
        // Both folders are made.
        QVERIFY(Autostart::enable(entry(), Autostart::entryText(QStringLiteral("lumivex-start"))).ok());
        QVERIFY(Autostart::isEnabled(entry()));
        // Writing again replaces it.
        QVERIFY(Autostart::enable(entry(), Autostart::entryText(QStringLiteral("/usr/bin/lumivex-start"))).ok());
        QCOMPARE(readAll(entry()), Autostart::entryText(QStringLiteral("/usr/bin/lumivex-start")));
        QVERIFY(Autostart::disable(entry()).ok());
        QVERIFY(!QFile::exists(entry()));
        QVERIFY(!Autostart::isEnabled(entry()));
        // Nothing to remove is no problem.
        QVERIFY(Autostart::disable(entry()).ok());
        QVERIFY(QDir(autostartDir()).exists());
    }

    // The desktop ignores an entry saying Hidden=true (its settings write
    // one to switch an entry off), so it does not count as there.
    void hiddenEntries_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("enabled");
        const QByteArray head = "[Desktop Entry]\nType=Application\nExec=lumivex-start\n";
        QTest::newRow("plain") << head << true;
        QTest::newRow("hidden") << head + "Hidden=true\n" << false;
        QTest::newRow("hidden with blanks") << head + "Hidden = true\n" << false;
        QTest::newRow("not hidden") << head + "Hidden=false\n" << true;
        QTest::newRow("hidden in another group") << head + "[Desktop Action x]\nHidden=true\n" << true;
        QTest::newRow("empty file") << QByteArray() << true;
    }

    void hiddenEntries()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, enabled);
        QVERIFY(QDir().mkpath(autostartDir()));
        QVERIFY(writeText(entry(), text));
        QCOMPARE(Autostart::isEnabled(entry()), enabled);
    }

    // What stands in the way, named for writing and for removing.
    void problems_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("writing");
        QTest::addColumn<Autostart::Problem>("problem");
        QTest::addColumn<QString>("where");  // below the case's folder
        QTest::newRow("file in place of the autostart folder") << "autostart-file" << true
                                                               << Autostart::NotAFolder << "config/autostart";
        QTest::newRow("file in place of the configuration") << "config-file" << true << Autostart::NotAFolder
                                                            << "config";
        QTest::newRow("folder in place of the entry") << "entry-folder" << true << Autostart::EntryIsFolder
                                                      << "config/autostart/io.github.lumivex.Lumivex.desktop";
        QTest::newRow("folder in place of the entry, removing") << "entry-folder" << false
                                                                << Autostart::EntryIsFolder
                                                                << "config/autostart/io.github.lumivex.Lumivex.desktop";
        QTest::newRow("no configuration folder") << "no-home" << true << Autostart::NoConfigFolder << "";
        QTest::newRow("read-only autostart folder") << "readonly" << true << Autostart::FolderNotWritable
                                                    << "config/autostart";
        QTest::newRow("read-only configuration, no autostart yet") << "readonly-config" << true
                                                                   << Autostart::FolderNotWritable << "config";
        QTest::newRow("read-only autostart folder, removing") << "readonly" << false
                                                              << Autostart::FolderNotWritable << "config/autostart";
    }

    void problems()
    {
        QFETCH(QString, setup);
        QFETCH(bool, writing);
        QFETCH(Autostart::Problem, problem);
        QFETCH(QString, where);
        if (setup.startsWith(QLatin1String("readonly")) && isRoot())
            QSKIP("root ignores file permissions; set LUMIVEX_TEST_USER (scripts/test does) to run this as that user");
        QVERIFY(QDir().mkpath(config));
        if (setup == QLatin1String("autostart-file")) {
            QVERIFY(writeText(autostartDir(), "not a folder"));
        } else if (setup == QLatin1String("config-file")) {
            QVERIFY(QDir(config).removeRecursively());
            QVERIFY(writeText(config, "not a folder"));
        } else if (setup == QLatin1String("entry-folder")) {
            QVERIFY(QDir().mkpath(entry()));
        } else if (setup == QLatin1String("no-home")) {
            qunsetenv("XDG_CONFIG_HOME");
            qunsetenv("HOME");
        } else if (setup == QLatin1String("readonly")) {
            QVERIFY(QDir().mkpath(autostartDir()));
            QVERIFY(writeText(entry(), "[Desktop Entry]\n"));
            QVERIFY(QFile::setPermissions(autostartDir(), QFile::ReadOwner | QFile::ExeOwner));
        } else if (setup == QLatin1String("readonly-config")) {
            QVERIFY(QFile::setPermissions(config, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QString path = Autostart::entryPath();
        const Autostart::Result r =
            writing ? Autostart::enable(path, Autostart::entryText(QStringLiteral("lumivex-start")))
                    : Autostart::disable(path);
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        QCOMPARE(r.problem, problem);
        QCOMPARE(r.where, where.isEmpty() ? QString() : dir->filePath(where));
        QVERIFY(!r.ok());
        // What was there stays as it was.
        if (setup == QLatin1String("readonly"))
            QCOMPARE(readAll(entry()), QStringLiteral("[Desktop Entry]\n"));
        if (setup == QLatin1String("autostart-file"))
            QCOMPARE(readAll(autostartDir()), QStringLiteral("not a folder"));
    }

    // The box on its own: the file system's state whenever it is shown, the
    // entry written and removed by clicks, the reason beside it when that
    // fails, and the box then showing what is there.
    void checkBox()
    {
        Settings settings;
        AdvancedPanel panel(settings, nullptr);
        std::unique_ptr<QGroupBox> box(panel.groupBox());
        QCheckBox *check = panel.startAtLoginCheckBox;
        QLabel *reason = panel.startAtLoginLabel;
        QCOMPARE(check->text(), QStringLiteral("Start at login"));

        box->show();
        QVERIFY(!check->isChecked());
        QVERIFY(reason->isHidden());

        clickBox(check);
        QVERIFY(check->isChecked());
        QVERIFY(Autostart::isEnabled(entry()));
        QCOMPARE(valueOf(readAll(entry()), QStringLiteral("Exec")),
                 Autostart::execArgument(Autostart::startScript(Autostart::startScriptFolders())));
        QVERIFY(reason->isHidden());

        // Removed behind the program's back: shown again, the box says so.
        box->hide();
        QVERIFY(QFile::remove(entry()));
        box->show();
        QVERIFY(!check->isChecked());
        box->hide();
        QVERIFY(writeText(entry(), "[Desktop Entry]\nType=Application\nExec=lumivex-start\n"));
        box->show();
        QVERIFY(check->isChecked());

        clickBox(check);
        QVERIFY(!check->isChecked());
        QVERIFY(!QFile::exists(entry()));

        // A file where the folder should be: the box stays off, the reason shows.
        QVERIFY(QDir(autostartDir()).removeRecursively());
        QVERIFY(writeText(autostartDir(), "x"));
        clickBox(check);
        QVERIFY(!check->isChecked());
        QVERIFY(!reason->isHidden());
        QCOMPARE(reason->text(), QStringLiteral("Could not write %1: %2 is not a folder").arg(entry(), autostartDir()));
        // Shown again, the box reads the file system afresh and the reason goes.
        box->hide();
        box->show();
        QVERIFY(reason->isHidden());
        QVERIFY(QFile::remove(autostartDir()));

        if (isRoot())
            QSKIP("root ignores file permissions; set LUMIVEX_TEST_USER (scripts/test does) to run this as that user");
        // A read-only folder, writing and removing.
        QVERIFY(QDir().mkpath(autostartDir()));
        QVERIFY(QFile::setPermissions(autostartDir(), QFile::ReadOwner | QFile::ExeOwner));
        clickBox(check);
        QVERIFY(!check->isChecked());
        QCOMPARE(reason->text(),
                 QStringLiteral("Could not write %1: the folder %2 may not be written").arg(entry(), autostartDir()));
        QVERIFY(QFile::setPermissions(autostartDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        clickBox(check);
        QVERIFY(check->isChecked());
        QVERIFY(reason->isHidden());
        QVERIFY(QFile::setPermissions(autostartDir(), QFile::ReadOwner | QFile::ExeOwner));
        clickBox(check);
        QVERIFY(check->isChecked());
        QVERIFY(QFile::exists(entry()));
        QCOMPARE(reason->text(),
                 QStringLiteral("Could not remove %1: the folder %2 may not be written").arg(entry(), autostartDir()));
    }

    // In the window: the box follows the file system when the Advanced tab
    // is brought up.
    void advancedTabShown()
    {
        QDir::setCurrent(dir->path());
        QVERIFY(writeText(dir->filePath(QStringLiteral("settings.ini")), "[General]\nComPort=ttyLumivexAbsent\n"));
        Window w;
        WindowProbe p(w);
        w.show();
        QTabWidget *tabs = p.tabs();
        const int advancedTab = 2;
        QCOMPARE(tabs->tabText(advancedTab), QStringLiteral("Advanced"));
        QCheckBox *check = p.advanced()->startAtLoginCheckBox;
        tabs->setCurrentIndex(advancedTab);
        QVERIFY(!check->isChecked());
        tabs->setCurrentIndex(0);
        QVERIFY(Autostart::enable(entry(), Autostart::entryText(QStringLiteral("lumivex-start"))).ok());
        tabs->setCurrentIndex(advancedTab);
        QVERIFY(check->isChecked());
        w.hide();
    }
};

// The runtime folder made for the test user, removed at the end.
static QString userRuntime;

// As root: become the ordinary test user, so that modes count.
static void prepare()
{
    if (geteuid() != 0)
        return;
    const QByteArray user = qgetenv("LUMIVEX_TEST_USER");
    const passwd *pw = user.isEmpty() ? nullptr : getpwnam(user.constData());
    if (!pw) {
        std::fprintf(stderr, "LUMIVEX_TEST_USER is not set: running as root, the permission cases are skipped\n");
        return;
    }
    if (setgroups(0, nullptr) != 0 || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0) {
        std::fprintf(stderr, "could not become %s\n", user.constData());
        std::exit(1);
    }
    char runtime[] = "/tmp/lumivex-runtime-XXXXXX";
    if (mkdtemp(runtime)) {
        qputenv("XDG_RUNTIME_DIR", runtime);
        userRuntime = QString::fromLocal8Bit(runtime);
    }
    qputenv("HOME", pw->pw_dir);
}

int main(int argc, char **argv)
{
    prepare();
    QApplication app(argc, argv);
    TestAutostart test;
    const int failed = QTest::qExec(&test, argc, argv);
    if (!userRuntime.isEmpty())
        QDir(userRuntime).removeRecursively();
    return failed;
}

#include "tst_autostart.moc"
