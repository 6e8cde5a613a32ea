// A "settings.ini" that cannot be written or read, against the real window and
// the real file system: a read-only file, a read-only folder, a folder in the
// file's place, a full disk (a small tmpfs) and a file that may not be read.
// Each time one tray message names the file and the reason, with one debug
// line; the controls keep their values; later saves try again without telling
// again; and once the file can be written, the next save stores everything.
//
// Root may write any file, so when run as root the test gives up its rights
// and runs as the ordinary user named in LUMIVEX_TEST_USER, after mounting
// the small tmpfs in a mount namespace of its own (gone with the process).
// Where no tmpfs can be mounted, the full disk is stood in for by a file-size
// limit (RLIMIT_FSIZE): the writes fail as real writes, though the reason is
// then the general one.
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

#include "../debuglines.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    QSlider *brightness() const { return w.colors->brightnessSlider; }
    QSpinBox *delay() const { return w.advanced->delaySpinBox; }
    QSpinBox *channels() const { return w.advanced->channelsSpinBox; }
    QPushButton *apply() const { return w.applyButton; }
    QPushButton *zoneApply() const { return w.area->zoneApplyButton; }
    QStandardItemModel *zones() const { return w.area->zoneModel; }
    QSettings *settings() const { return w.store->file(); }
};

namespace {

QString fullDiskRoot;   // a small tmpfs, or empty


// The texts of the tray's message balloon, if one is shown.
QStringList balloonTexts()
{
    QStringList texts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qstrcmp(w->metaObject()->className(), "QBalloonTip") != 0 || !w->isVisible())
            continue;
        for (QLabel *label : w->findChildren<QLabel *>())
            texts << label->text();
    }
    return texts;
}

void fillDisk(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

bool onTmpfs() { return !fullDiskRoot.isEmpty(); }

} // namespace

class TestSettingsUnwritable : public QObject
{
    Q_OBJECT

private:
    QString startDir;

private slots:
    void initTestCase()
    {
        startDir = QDir::currentPath();
        previousHandler = qInstallMessageHandler(collect);
        signal(SIGXFSZ, SIG_IGN);  // the stand-in for a full disk; see the top of the file
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(previousHandler);
        QDir::setCurrent(startDir);
    }

    void failedSavesAreTold_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("onLoad");   // told already when the file is loaded
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file") << "readonly-file" << false << "the file is read-only";
        QTest::newRow("read-only folder") << "readonly-folder" << false << "no permission to write in its folder";
        QTest::newRow("a folder in its place") << "folder" << true << "a folder has its name";
        QTest::newRow("full disk") << "full" << false << "the disk is full";
        QTest::newRow("unreadable file") << "unreadable" << true << "no permission to read the file";
    }

    void failedSavesAreTold()
    {
        QFETCH(QString, fault);
        QFETCH(bool, onLoad);
        QFETCH(QString, reason);
        const bool needsUser = fault == QLatin1String("readonly-file") || fault == QLatin1String("readonly-folder")
            || fault == QLatin1String("unreadable");
        if (needsUser && geteuid() == 0)
            QSKIP("root ignores file permissions; set LUMIVEX_TEST_USER (scripts/test does) to run this as that user");
        if (fault == QLatin1String("full") && !onTmpfs())
            reason = QStringLiteral("the file cannot be written");

        QTemporaryDir base(fault == QLatin1String("full") && onTmpfs() ? fullDiskRoot + QStringLiteral("/t-XXXXXX")
                                                                      : QDir::tempPath() + QStringLiteral("/lumivex-XXXXXX"));
        QVERIFY(base.isValid());
        const QString folder = base.path();
        const QString file = folder + QStringLiteral("/settings.ini");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[General]\nChannels=24\nBrightness=50\nDelay=40\nComPort=ttyLumivexAbsent\n");
        }

        // Breaking the file, and mending it.
        const auto breakIt = [&] {
            if (fault == QLatin1String("readonly-file"))
                QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            else if (fault == QLatin1String("readonly-folder"))
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            else if (fault == QLatin1String("folder")) {
                QFile::remove(file);
                QDir().mkdir(file);
            } else if (fault == QLatin1String("full")) {
                if (onTmpfs())
                    fillDisk(fullDiskRoot);
                else {
                    rlimit limit{};
                    getrlimit(RLIMIT_FSIZE, &limit);
                    limit.rlim_cur = 16;
                    setrlimit(RLIMIT_FSIZE, &limit);
                }
            } else if (fault == QLatin1String("unreadable"))
                QFile::setPermissions(file, QFile::WriteOwner);
        };
        const auto mendIt = [&] {
            if (fault == QLatin1String("readonly-file") || fault == QLatin1String("unreadable"))
                QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            else if (fault == QLatin1String("readonly-folder"))
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            else if (fault == QLatin1String("folder"))
                QDir().rmdir(file);
            else if (fault == QLatin1String("full")) {
                if (onTmpfs())
                    QFile::remove(fullDiskRoot + QStringLiteral("/filler"));
                else {
                    rlimit limit{};
                    getrlimit(RLIMIT_FSIZE, &limit);
                    limit.rlim_cur = limit.rlim_max;
                    setrlimit(RLIMIT_FSIZE, &limit);
                }
            }
        };

        QDir::setCurrent(folder);
        breakIt();
        debugLines.clear();
        auto w = std::make_unique<Window>();
        WindowProbe p(*w);
        const QString told = QStringLiteral("The settings could not be %1 %2: %3.")
                                 .arg(onLoad ? QStringLiteral("read from") : QStringLiteral("saved in"), file, reason);
        const QString line = QStringLiteral("Settings file not %1: \"%2\" \"%3\" ")
                                 .arg(onLoad ? QStringLiteral("read") : QStringLiteral("saved"), file, reason);
        if (onLoad) {
            QCOMPARE(p.brightness()->value(), 192);  // the defaults
            QCOMPARE(debugLines.filter(QStringLiteral("Settings file not")), QStringList{line});
        } else {
            QCOMPARE(p.brightness()->value(), 50);
            QVERIFY(debugLines.filter(QStringLiteral("Settings file not")).isEmpty());
        }

        // A slider released: not stored, told once.
        p.brightness()->setValue(10);
        emit p.brightness()->sliderReleased();
        QCOMPARE(debugLines.filter(QStringLiteral("Settings file not")), QStringList{line});
        QVERIFY2(QSystemTrayIcon::isSystemTrayAvailable(), "needs a tray host (scripts/test starts one)");
        QTRY_VERIFY(!balloonTexts().isEmpty());
        QVERIFY2(balloonTexts().join(QLatin1Char('\n')).contains(told), qPrintable(balloonTexts().join(QLatin1Char('\n'))));
        QCOMPARE(p.brightness()->value(), 10);

        // Apply and the zone table: still not stored, not told again.
        p.delay()->setValue(77);
        p.apply()->click();
        p.zones()->setData(p.zones()->index(2, 1), 33);
        p.zoneApply()->click();
        QCOMPARE(debugLines.filter(QStringLiteral("Settings file not")).size(), 1);
        QCOMPARE(p.brightness()->value(), 10);
        QCOMPARE(p.delay()->value(), 77);

        // Mended: the next save stores everything that was not stored.
        mendIt();
        p.channels()->setValue(30);
        p.apply()->click();
        QCOMPARE(debugLines.filter(QStringLiteral("Settings file not")).size(), 1);
        {
            const QSettings stored(file, QSettings::IniFormat);
            QCOMPARE(stored.value(QStringLiteral("Brightness")).toInt(), 10);
            QCOMPARE(stored.value(QStringLiteral("Delay")).toInt(), 77);
            QCOMPARE(stored.value(QStringLiteral("Channels")).toInt(), 30);
            QCOMPARE(stored.value(QStringLiteral("Zone_2_1")).toInt(), 33);
        }

        // Broken again after a save got through: told again, once.
        if (fault != QLatin1String("unreadable")) {
            breakIt();
            p.brightness()->setValue(20);
            emit p.brightness()->sliderReleased();
            QCOMPARE(debugLines.filter(QStringLiteral("Settings file not")).size(), 2);
            mendIt();
        }
        w.reset();
        QDir::setCurrent(startDir);
    }
};

// As root: mount the small tmpfs, then become the ordinary test user.
static void prepare()
{
    if (geteuid() != 0)
        return;
    const QByteArray user = qgetenv("LUMIVEX_TEST_USER");
    const passwd *pw = user.isEmpty() ? nullptr : getpwnam(user.constData());
    char root[] = "/tmp/lumivex-fulldisk-XXXXXX";
    if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && mkdtemp(root) && mount("tmpfs", root, "tmpfs", 0, "size=256k,mode=0777") == 0) {
        fullDiskRoot = QString::fromLocal8Bit(root);
    }
    if (!pw) {
        std::fprintf(stderr, "LUMIVEX_TEST_USER is not set: running as root, the permission cases are skipped\n");
        return;
    }
    if (setgroups(0, nullptr) != 0 || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0) {
        std::fprintf(stderr, "could not become %s\n", user.constData());
        std::exit(1);
    }
    // A runtime folder of the user's own; the test run's belongs to root.
    char runtime[] = "/tmp/lumivex-runtime-XXXXXX";
    if (mkdtemp(runtime))
        qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("HOME", pw->pw_dir);
}

int main(int argc, char **argv)
{
    prepare();
    QApplication app(argc, argv);
    TestSettingsUnwritable test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_unwritable.moc"
