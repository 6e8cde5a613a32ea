// The Wayland watchers on real compositors, run inside a headless session by
// the scripts beside this file:
//   focus_sway.sh   sway (as an ordinary user): windows focused by swaymsg;
//   focus_kwin.sh   KWin, with a desktop entry that lets this binary have
//                   the window list: windows focused by a KWin script
//                   (LUMIVEX_KWIN_FOCUS, tests/wayland/kwin_focus.sh);
//   focus_gnome.sh  GNOME (mutter), which tells no client which window is
//                   in front; KWin again, this binary in no desktop entry.
// LUMIVEX_FOCUS_BY (swaymsg, kwin) says how windows get the focus, and
// LUMIVEX_EXPECT_WATCHER which watcher the factory must take; with
// LUMIVEX_EXPECT_REASON (tells-nothing, plasma-withheld) no watcher must be
// had, for that reason. On its own the test skips.
#include "focus/focus_wayland.h"
#include "focus/focuswatcher.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestFocusWayland : public QObject
{
    Q_OBJECT

    std::unique_ptr<FocusWatcher> watcher;
    QString expectedReason;
    QString focusBy;
    std::vector<std::unique_ptr<QProcess>> windows;

    // A window of the application `appId`, shown (the compositor gives it the focus).
    bool openWindow(const QString &appId)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(qEnvironmentVariable("LUMIVEX_APPWINDOW"), {appId});
        if (!p->waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (!p->readAllStandardOutput().contains("ready") && t.elapsed() < 20000)
            p->waitForReadyRead(200);
        windows.push_back(std::move(p));
        return t.elapsed() < 20000;
    }

    // Gives the window of `appId` the focus, as a user would.
    bool focus(const QString &appId)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        if (focusBy == QLatin1String("swaymsg"))
            p.start(QStringLiteral("swaymsg"), {QStringLiteral("[app_id=\"%1\"] focus").arg(appId)});
        else
            p.start(qEnvironmentVariable("LUMIVEX_KWIN_FOCUS"), {appId});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        focusBy = qEnvironmentVariable("LUMIVEX_FOCUS_BY");
        const QString reason = qEnvironmentVariable("LUMIVEX_EXPECT_REASON");
        if (reason == QLatin1String("tells-nothing"))
            expectedReason = FocusChoice::reasonText(FocusChoice::Reason::CompositorTellsNothing);
        else if (reason == QLatin1String("plasma-withheld"))
            expectedReason = FocusChoice::reasonText(FocusChoice::Reason::PlasmaWithheld);
        else if (!reason.isEmpty())
            QFAIL(qPrintable("unknown LUMIVEX_EXPECT_REASON " + reason));
        if (!expectedReason.isEmpty())
            return;
        if (focusBy.isEmpty() || qEnvironmentVariableIsEmpty("LUMIVEX_APPWINDOW"))
            QSKIP("no session to watch (run by focus_sway.sh or focus_kwin.sh)");
        QStringList interfaces;
        watcher = WaylandFocusWatcher::create(nullptr, &interfaces);
        QVERIFY2(watcher, qPrintable("no window list among: " + interfaces.join(' ')));
        QCOMPARE(QByteArray(watcher->name()), qgetenv("LUMIVEX_EXPECT_WATCHER"));
        // The factory takes the same.
        QCOMPARE(QByteArray(FocusWatcher::create()->name()), qgetenv("LUMIVEX_EXPECT_WATCHER"));
    }

    void cleanupTestCase()
    {
        for (auto &p : windows) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }

    // No window list for this program: the factory's watcher says why, and
    // watches nothing.
    void noWindowList()
    {
        if (expectedReason.isEmpty())
            QSKIP("this compositor tells");
        QStringList interfaces;
        QVERIFY(!WaylandFocusWatcher::create(nullptr, &interfaces));
        QVERIFY2(interfaces.contains("wl_compositor"), qPrintable(interfaces.join(' ')));
        std::unique_ptr<FocusWatcher> w = FocusWatcher::create();
        QCOMPARE(w->name(), "none");
        QCOMPARE(w->state(), FocusWatcher::State::Unsupported);
        QCOMPARE(w->reason(), expectedReason);
        QCOMPARE(w->application(), QStringList());
    }

    void followsTheFocus()
    {
        if (!watcher)
            QSKIP("no window list here");
        QSignalSpy spy(watcher.get(), &FocusWatcher::applicationChanged);
        // A new window has the focus.
        QVERIFY(openWindow("org.lumivex.test.film"));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->application().value(0), QString("org.lumivex.test.film"), 5000);
        QVERIFY(openWindow("lumivex_game_1"));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->application().value(0), QString("lumivex_game_1"), 5000);

        const auto focusSeen = [&](const QString &appId) {
            spy.clear();
            if (!focus(appId))
                return false;
            return spy.wait(500) && spy.size() == 1 && spy.at(0).at(0).toStringList().value(0) == appId;
        };
        QVERIFY(focusSeen("org.lumivex.test.film"));
        QVERIFY(focusSeen("lumivex_game_1"));
        QVERIFY(focusSeen("org.lumivex.test.film"));

        // Focused again while in front: nothing to tell.
        spy.clear();
        QVERIFY(focus("org.lumivex.test.film"));
        QTest::qWait(300);
        QCOMPARE(spy.size(), 0);
    }

    void idleWhileNothingChanges()
    {
        if (!watcher)
            QSKIP("no window list here");
        QTest::qWait(300);
        const int wakeUps = watcher->wakeUps();
        QTest::qWait(1000);
        QCOMPARE(watcher->wakeUps(), wakeUps);
    }

    // The window in front closes: the compositor gives the focus to the
    // other one, or none is in front.
    void closedWindows()
    {
        if (!watcher)
            QSKIP("no window list here");
        QVERIFY(windows.size() == 2);
        QVERIFY(focus("lumivex_game_1"));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->application().value(0), QString("lumivex_game_1"), 2000);
        windows.back()->terminate();
        QVERIFY(windows.back()->waitForFinished(5000));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->application().value(0), QString("org.lumivex.test.film"), 2000);
        windows.front()->terminate();
        QVERIFY(windows.front()->waitForFinished(5000));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->application(), QStringList(), 2000);
        QCOMPARE(watcher->state(), FocusWatcher::State::Watching);
    }
};

QTEST_GUILESS_MAIN(TestFocusWayland)
#include "tst_focus_wayland.moc"
