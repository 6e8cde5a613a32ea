// The X11 watcher on an X server of the test's own. No window manager is
// installed here, so the test does what one does (EWMH): it sets the root
// window's _NET_ACTIVE_WINDOW to the window it gives the focus, windows of
// its own with their own WM_CLASS. Also the choice among the watchers.
#include "focus/focus_x11.h"
#include "focus/focuswatcher.h"
#include "tests/ownxserver.h"

#include <QSignalSpy>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// A WM_CLASS value with its zeros.
template <int N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

// The test's side of the display: windows, their WM_CLASS, the root's properties.
class Desktop
{
public:
    Desktop()
    {
        c = xcb_connect(nullptr, nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        activeAtom = atom("_NET_ACTIVE_WINDOW");
    }
    ~Desktop() { xcb_disconnect(c); }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }
    xcb_window_t window(const QByteArray &wmClass)
    {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        if (!wmClass.isNull())
            setClass(w, wmClass);
        xcb_map_window(c, w);
        sync();
        return w;
    }
    void setClass(xcb_window_t w, const QByteArray &wmClass)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            std::uint32_t(wmClass.size()), wmClass.constData());
        sync();
    }
    void activate(xcb_window_t w)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, activeAtom, XCB_ATOM_WINDOW, 32, 1, &w);
        sync();
    }
    void setRootProperty(const char *name, std::uint32_t value) { setWindowProperty(root, name, value); }
    void setWindowProperty(xcb_window_t w, const char *name, std::uint32_t value)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(name), XCB_ATOM_CARDINAL, 32, 1, &value);
        sync();
    }
    void destroy(xcb_window_t w)
    {
        xcb_destroy_window(c, w);
        sync();
    }
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_connection_t *c;
    xcb_window_t root;
    xcb_atom_t activeAtom;
};

} // namespace

class TestFocusX11 : public QObject
{
    Q_OBJECT

private slots:
    void classNames_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("instance and class") << QByteArray("mpv\0mpv\0", 8) << QStringList{"mpv", "mpv"};
        QTest::newRow("two names") << QByteArray("Navigator\0firefox\0", 18) << QStringList{"Navigator", "firefox"};
        QTest::newRow("no last zero") << QByteArray("xterm\0XTerm", 11) << QStringList{"xterm", "XTerm"};
        QTest::newRow("instance only") << QByteArray("solo\0", 5) << QStringList{"solo"};
        QTest::newRow("empty instance") << QByteArray("\0Class\0", 7) << QStringList{"Class"};
        QTest::newRow("more than two parts") << QByteArray("a\0b\0c\0", 6) << QStringList{"a", "b"};
        QTest::newRow("nothing") << QByteArray() << QStringList();
        QTest::newRow("UTF-8") << bytes("фильм\0Фильм\0") << QStringList{"фильм", "Фильм"};
    }
    void classNames()
    {
        QFETCH(QByteArray, property);
        QFETCH(QStringList, names);
        QCOMPARE(X11FocusWatcher::classNames(property), names);
    }

    void choice_data()
    {
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<bool>("x11");
        QTest::addColumn<QStringList>("interfaces");
        QTest::addColumn<int>("session");
        QTest::addColumn<int>("watch");
        using S = FocusChoice::Session;
        using W = FocusChoice::Wayland;
        const QStringList sway{"wl_compositor", "zwlr_screencopy_manager_v1", "zwlr_foreign_toplevel_manager_v1"};
        const QStringList plasma{"wl_compositor", "org_kde_plasma_window_management", "org_kde_plasma_shell"};
        const QStringList gnome{"wl_compositor", "gtk_shell1", "xdg_wm_base"};
        // KWin without the window list for this program: its other protocols only
        const QStringList kwin{"wl_compositor", "org_kde_plasma_shell", "kde_output_device_v2"};
        QTest::newRow("X11") << false << true << QStringList() << int(S::X11) << int(W::None);
        QTest::newRow("sway with XWayland") << true << true << sway << int(S::Wayland) << int(W::ForeignToplevel);
        QTest::newRow("sway") << true << false << sway << int(S::Wayland) << int(W::ForeignToplevel);
        QTest::newRow("KDE Plasma") << true << true << plasma << int(S::Wayland) << int(W::Plasma);
        QTest::newRow("KDE Plasma, window list withheld") << true << false << kwin << int(S::Wayland)
                                                          << int(W::PlasmaWithheld);
        QTest::newRow("both protocols") << true << false << sway + plasma << int(S::Wayland) << int(W::ForeignToplevel);
        QTest::newRow("GNOME") << true << true << gnome << int(S::Wayland) << int(W::None);
        QTest::newRow("no display") << false << false << QStringList() << int(S::None) << int(W::None);
    }
    void choice()
    {
        QFETCH(bool, wayland);
        QFETCH(bool, x11);
        QFETCH(QStringList, interfaces);
        QFETCH(int, session);
        QFETCH(int, watch);
        QCOMPARE(int(FocusChoice::session(wayland, x11)), session);
        QCOMPARE(int(FocusChoice::wayland(interfaces)), watch);
    }

    // Where nothing is told the watcher says why, once, and never reports.
    void unsupportedSaysWhy()
    {
        for (auto r : {FocusChoice::Reason::NoSession, FocusChoice::Reason::PlasmaWithheld,
                       FocusChoice::Reason::CompositorTellsNothing, FocusChoice::Reason::NotOnThisSystem,
                       FocusChoice::Reason::CompositorLost})
            QVERIFY(!FocusChoice::reasonText(r).isEmpty());
        UnsupportedFocusWatcher w(FocusChoice::reasonText(FocusChoice::Reason::CompositorTellsNothing));
        QCOMPARE(w.state(), FocusWatcher::State::Unsupported);
        QVERIFY(w.reason().contains("does not tell"));
        QCOMPARE(w.application(), QStringList());
    }

    // The factory on this X server: the X11 watcher (no Wayland compositor here).
    void factoryChoosesX11()
    {
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        std::unique_ptr<FocusWatcher> w = FocusWatcher::create();
        if (!wayland.isEmpty())
            qputenv("WAYLAND_DISPLAY", wayland);
        QCOMPARE(w->name(), "x11");
        QCOMPARE(w->state(), FocusWatcher::State::Watching);
    }

    void followsTheActiveWindow()
    {
        Desktop desktop;
        const xcb_window_t film = desktop.window(QByteArray("mpv\0mpv\0", 8));
        const xcb_window_t web = desktop.window(QByteArray("Navigator\0firefox\0", 18));
        const xcb_window_t bare = desktop.window(QByteArray());
        desktop.activate(web);

        std::unique_ptr<X11FocusWatcher> w = X11FocusWatcher::create();
        QVERIFY(w);
        // What is in front at the start is known at once.
        QCOMPARE(w->application(), (QStringList{"Navigator", "firefox"}));
        QSignalSpy spy(w.get(), &FocusWatcher::applicationChanged);

        // Within half a second of the window manager's change, once.
        const auto focusAndWait = [&](xcb_window_t window, const QStringList &names) {
            spy.clear();
            desktop.activate(window);
            return spy.wait(500) && spy.size() == 1 && spy.at(0).at(0).toStringList() == names
                && w->application() == names;
        };
        QVERIFY(focusAndWait(film, {"mpv", "mpv"}));
        QVERIFY(focusAndWait(web, {"Navigator", "firefox"}));
        QVERIFY(focusAndWait(bare, {}));
        // Nothing in front after a window without names: read, nothing to tell.
        spy.clear();
        const int reads = w->reads();
        desktop.activate(XCB_WINDOW_NONE);
        QTRY_COMPARE_WITH_TIMEOUT(w->reads(), reads + 1, 500);
        QCOMPARE(spy.size(), 0);
        QVERIFY(focusAndWait(film, {"mpv", "mpv"}));

        // A moment with none in front between two windows, as window
        // managers pass through: only the new window is told.
        spy.clear();
        desktop.activate(XCB_WINDOW_NONE);
        desktop.activate(web);
        QVERIFY(spy.wait(500));
        QTest::qWait(FocusWatcher::NoneAfterMs * 2);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toStringList(), (QStringList{"Navigator", "firefox"}));
        QVERIFY(focusAndWait(film, {"mpv", "mpv"}));

        // The window in front changes its properties (its title, the time
        // of a key press, even its WM_CLASS): nothing wakes the watcher.
        const int wakeUps = w->wakeUps();
        desktop.setClass(film, QByteArray("other\0Other\0", 12));
        desktop.setWindowProperty(film, "_NET_WM_USER_TIME", 1234);
        QTest::qWait(200);
        QCOMPARE(w->wakeUps(), wakeUps);
        QCOMPARE(w->application(), (QStringList{"mpv", "mpv"}));
        // Its new WM_CLASS counts from its next turn in front.
        QVERIFY(focusAndWait(web, {"Navigator", "firefox"}));

        // The window in front is gone before the window manager says so.
        desktop.activate(film);
        QTRY_COMPARE_WITH_TIMEOUT(w->application(), (QStringList{"other", "Other"}), 500);
        desktop.destroy(film);
        desktop.activate(film);
        QTRY_COMPARE_WITH_TIMEOUT(w->application(), QStringList(), 500);
        QVERIFY(focusAndWait(web, {"Navigator", "firefox"}));
    }

    // Idle between focus changes: no wake-up at all while nothing changes,
    // and another root property wakes it without a read.
    void idleWhileNothingChanges()
    {
        Desktop desktop;
        const xcb_window_t a = desktop.window(QByteArray("a\0A\0", 4));
        desktop.activate(a);
        std::unique_ptr<X11FocusWatcher> w = X11FocusWatcher::create();
        QVERIFY(w);
        QTest::qWait(200);
        const int wakeUps = w->wakeUps();
        const int reads = w->reads();
        QTest::qWait(1000);
        QCOMPARE(w->wakeUps(), wakeUps);
        QCOMPARE(w->reads(), reads);

        desktop.setRootProperty("_NET_CLIENT_LIST_STACKING", a);
        QTRY_VERIFY_WITH_TIMEOUT(w->wakeUps() > wakeUps, 500);
        QCOMPARE(w->reads(), reads);
        // The same window set again: read, but not told.
        QSignalSpy spy(w.get(), &FocusWatcher::applicationChanged);
        desktop.activate(a);
        QTRY_COMPARE_WITH_TIMEOUT(w->reads(), reads + 1, 500);
        QCOMPARE(spy.size(), 0);
    }
};

int main(int argc, char **argv)
{
    return OwnXServer::run<TestFocusX11>(argc, argv);
}
#include "tst_focus_x11.moc"
