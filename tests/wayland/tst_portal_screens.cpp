// The portal capture with two monitors through the real xdg-desktop-portal
// and the tests' back end (portal_screencast.py granting Meta-0 and Meta-1,
// mutter's two virtual monitors of different sizes): both screens asked for
// in one selection that allows several, a stream each in one session, the
// restore token covering both at the next start (no new selection), and a
// capture told of one screen that is then asked for the other opening the
// second monitor's stream of the restored session without a new set-up.
//
// Run by portal_screens.sh inside the session; it skips on its own.
#include "capture/capture_portal.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QRect Left(0, 0, 1920, 1080);
const QRect Right(1920, 0, 1280, 1024);

QStringList backendLines()
{
    QFile f(QString::fromLocal8Bit(qgetenv("LUMIVEX_BACKEND_LOG")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int linesStarting(const QString &start)
{
    int n = 0;
    for (const QString &line : backendLines())
        n += line.startsWith(start) ? 1 : 0;
    return n;
}

// Grabs each screen in turn until every one gave a picture of its size.
bool picturesOf(PortalScreenCapture &capture, const QVector<QRect> &screens)
{
    QDeadlineTimer deadline(30000);
    QVector<bool> got(screens.size(), false);
    while (!deadline.hasExpired()) {
        bool all = true;
        for (int i = 0; i < screens.size(); ++i) {
            QImage picture;
            if (capture.grabScreen(i, screens[i], picture) && picture.size() == screens[i].size())
                got[i] = true;
            all = all && got[i];
        }
        if (all)
            return true;
        if (capture.status() == ScreenCapture::Status::Failed && deadline.remainingTime() < 25000)
            return false;
        QTest::qWait(40);
    }
    return false;
}

} // namespace

class TestPortalScreens : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString settingsFile() const { return dir.filePath(QStringLiteral("settings.ini")); }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("LUMIVEX_BACKEND_LOG"))
            QSKIP("no portal session (run by portal_screens.sh)");
        QVERIFY(dir.isValid());
    }

    void bothInOneSelection()
    {
        PortalScreenCapture capture(settingsFile());
        capture.setScreens({Left, Right});
        QVERIFY(picturesOf(capture, {Left, Right}));
        QCOMPARE(linesStarting(QStringLiteral("select restore=no persist=2 cursor=1 types=1 multiple=1")), 1);
        const QStringList starts = backendLines().filter(QRegularExpression(QStringLiteral("^start grant=")));
        QCOMPARE(starts.size(), 1);
        QVERIFY2(starts.first().contains(QRegularExpression(QStringLiteral("^start grant=selection node=\\d+ node=\\d+$"))),
                 qPrintable(starts.first()));
        QSettings stored(settingsFile(), QSettings::IniFormat);
        QVERIFY(!stored.value(QStringLiteral("ScreenCastToken")).toString().isEmpty());
    }

    void restoredAtTheNextStart()
    {
        const int selections = linesStarting(QStringLiteral("start grant=selection"));
        PortalScreenCapture capture(settingsFile());
        capture.setScreens({Left, Right});
        QVERIFY(picturesOf(capture, {Left, Right}));
        QCOMPARE(linesStarting(QStringLiteral("start grant=selection")), selections);
        QVERIFY(backendLines().last().startsWith(QStringLiteral("start grant=restored node=")));
        QCOMPARE(backendLines().last().count(QStringLiteral("node=")), 2);
    }

    void secondScreenFromTheRestoredSession()
    {
        const int starts = linesStarting(QStringLiteral("start grant="));
        PortalScreenCapture capture(settingsFile());
        QVERIFY(picturesOf(capture, {Left}));
        QCOMPARE(linesStarting(QStringLiteral("start grant=")), starts + 1);
        // The other monitor is in the session already: its stream, no new set-up.
        QVERIFY(picturesOf(capture, {Left, Right}));
        QCOMPARE(linesStarting(QStringLiteral("start grant=")), starts + 1);
        QCOMPARE(linesStarting(QStringLiteral("start grant=selection")), 1);
    }
};

QTEST_MAIN(TestPortalScreens)
#include "tst_portal_screens.moc"
