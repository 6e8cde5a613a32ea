// The wlroots watcher on a real compositor: run inside a headless sway
// session by focus_sway.sh (as an ordinary user). Two windows of the tests'
// own applications, each with its app_id, given the focus in turn by
// swaymsg; on its own it skips when no compositor with the foreign
// toplevel protocol is at hand. With LUMIVEX_EXPECT_NO_TOPLEVELS set it is
// run in a headless GNOME session (focus_gnome.sh) instead, whose
// compositor tells no client which window is in front.
#include "focus/focus_wlr.h"
#include "focus/focuswatcher.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestFocusWlr : public QObject
{
    Q_OBJECT

    std::unique_ptr<FocusWatcher> watcher;
    bool expectNone = false;
    std::vector<std::unique_ptr<QProcess>> windows;

    // A window of the application `appId`, shown (sway gives it the focus).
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

    static bool swaymsg(const QString &command)
    {
        QProcess p;
        p.start(QStringLiteral("swaymsg"), {command});
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        expectNone = qEnvironmentVariableIsSet("LUMIVEX_EXPECT_NO_TOPLEVELS");
        if (expectNone)
            return;
        if (qEnvironmentVariableIsEmpty("LUMIVEX_APPWINDOW"))
            QSKIP("LUMIVEX_APPWINDOW names no test window (run by focus_sway.sh)");
        QStringList interfaces;
        watcher = WlrFocusWatcher::create(nullptr, &interfaces);
        if (!watcher)
            QSKIP("no Wayland compositor with zwlr_foreign_toplevel_manager_v1 (run by focus_sway.sh)");
        // The factory takes the same.
        QCOMPARE(FocusWatcher::create()->name(), "wlr-foreign-toplevel");
    }

    void cleanupTestCase()
    {
        for (auto &p : windows) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }

    // GNOME: the factory's watcher says why, and watches nothing.
    void compositorWithoutTheProtocol()
    {
        if (!expectNone)
            QSKIP("run by focus_gnome.sh");
        QStringList interfaces;
        QVERIFY(!WlrFocusWatcher::create(nullptr, &interfaces));
        QVERIFY2(interfaces.contains("wl_compositor"), qPrintable(interfaces.join(' ')));
        QCOMPARE(FocusChoice::wayland(interfaces), FocusChoice::Wayland::None);
        std::unique_ptr<FocusWatcher> w = FocusWatcher::create();
        QCOMPARE(w->name(), "none");
        QCOMPARE(w->state(), FocusWatcher::State::Unsupported);
        QCOMPARE(w->reason(), FocusChoice::reasonText(FocusChoice::Reason::CompositorTellsNothing));
        QCOMPARE(w->application(), QStringList());
    }

    void followsTheFocus()
    {
        if (expectNone)
            QSKIP("no toplevels told here");
        QSignalSpy spy(watcher.get(), &FocusWatcher::applicationChanged);
        // A new window has the focus.
        QVERIFY(openWindow("org.lumivex.test.film"));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->application(), QStringList{"org.lumivex.test.film"}, 5000);
        QVERIFY(openWindow("lumivex_game_1"));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->application(), QStringList{"lumivex_game_1"}, 5000);

        const auto focus = [&](const QString &appId) {
            spy.clear();
            if (!swaymsg(QStringLiteral("[app_id=\"%1\"] focus").arg(appId)))
                return false;
            return spy.wait(500) && spy.size() == 1 && spy.at(0).at(0).toStringList() == QStringList{appId};
        };
        QVERIFY(focus("org.lumivex.test.film"));
        QVERIFY(focus("lumivex_game_1"));
        QVERIFY(focus("org.lumivex.test.film"));

        // Focused again while in front: nothing to tell.
        spy.clear();
        QVERIFY(swaymsg("[app_id=\"org.lumivex.test.film\"] focus"));
        QTest::qWait(300);
        QCOMPARE(spy.size(), 0);
    }

    void idleWhileNothingChanges()
    {
        if (expectNone)
            QSKIP("no toplevels told here");
        QTest::qWait(300);
        const int wakeUps = watcher->wakeUps();
        QTest::qWait(1000);
        QCOMPARE(watcher->wakeUps(), wakeUps);
    }

    // The window in front closes: the compositor gives the focus to the
    // other one, or none is in front.
    void closedWindows()
    {
        if (expectNone)
            QSKIP("no toplevels told here");
        QVERIFY(windows.size() == 2);
        QVERIFY(swaymsg("[app_id=\"lumivex_game_1\"] focus"));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->application(), QStringList{"lumivex_game_1"}, 2000);
        windows.back()->terminate();
        QVERIFY(windows.back()->waitForFinished(5000));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->application(), QStringList{"org.lumivex.test.film"}, 2000);
        windows.front()->terminate();
        QVERIFY(windows.front()->waitForFinished(5000));
        QTRY_COMPARE_WITH_TIMEOUT(watcher->application(), QStringList(), 2000);
        QCOMPARE(watcher->state(), FocusWatcher::State::Watching);
    }
};

QTEST_GUILESS_MAIN(TestFocusWlr)
#include "tst_focus_wlr.moc"
