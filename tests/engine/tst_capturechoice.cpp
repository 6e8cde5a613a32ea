// Which capture runs, for every session and what it offers.
#include "capture/capturechoice.h"

#include <QtTest>

using namespace CaptureChoice;

// Tables check the two steps of the choice: session sorts a platform name and an XWayland flag
// into a Session, and choose turns a Session and its Offers into a Kind. The steps are tested
// apart, so the rows of choose name their Session directly. Both enums are declared as metatypes
// because the test tables carry them as column values.
Q_DECLARE_METATYPE(CaptureChoice::Session)
Q_DECLARE_METATYPE(CaptureChoice::Kind)

class TestCaptureChoice : public QObject
{
    Q_OBJECT

private slots:
    void session_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("xwayland");
        QTest::addColumn<Session>("expected");
        QTest::newRow("X server") << "xcb" << false << Session::X11;
        // The platform name is the same as for a plain X server; only the flag moves this row to
        // Wayland.
        QTest::newRow("XWayland") << "xcb" << true << Session::Wayland;
        QTest::newRow("native Wayland") << "wayland" << false << Session::Wayland;
        QTest::newRow("Wayland, EGL integration") << "wayland-egl" << false << Session::Wayland;
        QTest::newRow("offscreen") << "offscreen" << false << Session::Other;
        QTest::newRow("framebuffer") << "linuxfb" << false << Session::Other;
        QTest::newRow("no platform") << "" << false << Session::Other;
    }
    void session()
    {
        QFETCH(QString, platform);
        QFETCH(bool, xwayland);
        QFETCH(Session, expected);
        // The qualified name is needed: inside this class a plain session means the test slot.
        QCOMPARE(CaptureChoice::session(platform, xwayland), expected);
    }

    void choose_data()
    {
        QTest::addColumn<Session>("session");
        QTest::addColumn<bool>("shm");
        QTest::addColumn<bool>("screencopy");
        QTest::addColumn<bool>("portal");
        QTest::addColumn<Kind>("expected");
        // X11: shared memory where the server offers it, the toolkit's grab otherwise.
        QTest::newRow("X11, shared memory") << Session::X11 << true << false << false << Kind::X11Shm;
        QTest::newRow("X11, remote display") << Session::X11 << false << false << false << Kind::Toolkit;
        QTest::newRow("X11 ignores Wayland offers") << Session::X11 << false << true << true << Kind::Toolkit;
        // Wayland: the direct copy first, the portal next, never an X11 grab.
        QTest::newRow("sway") << Session::Wayland << false << true << true << Kind::WlrScreencopy;
        QTest::newRow("wlroots, no portal") << Session::Wayland << false << true << false << Kind::WlrScreencopy;
        QTest::newRow("GNOME or KDE") << Session::Wayland << false << false << true << Kind::Portal;
        // Shared memory is on offer, yet the session is Wayland, so the portal wins. With shared
        // memory alone, as in the last Wayland row, the answer is None and not Toolkit.
        QTest::newRow("XWayland with shared memory") << Session::Wayland << true << false << true << Kind::Portal;
        QTest::newRow("Wayland, nothing") << Session::Wayland << false << false << false << Kind::None;
        QTest::newRow("XWayland, nothing") << Session::Wayland << true << false << false << Kind::None;
        // Anything else: the toolkit.
        QTest::newRow("offscreen") << Session::Other << false << false << false << Kind::Toolkit;
        // Every offer is set and the answer is the same as with none, so for Other the offers have
        // no say.
        QTest::newRow("offscreen, offers") << Session::Other << true << true << true << Kind::Toolkit;
    }
    void choose()
    {
        QFETCH(Session, session);
        QFETCH(bool, shm);
        QFETCH(bool, screencopy);
        QFETCH(bool, portal);
        QFETCH(Kind, expected);
        // The fields are set by name, so the test does not hang on their order in Offers.
        Offers offers;
        offers.x11Shm = shm;
        offers.wlrScreencopy = screencopy;
        offers.portal = portal;
        QCOMPARE(CaptureChoice::choose(session, offers), expected);
    }
};

QTEST_APPLESS_MAIN(TestCaptureChoice)
#include "tst_capturechoice.moc"
