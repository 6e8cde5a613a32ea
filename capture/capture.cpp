#include "capture/capture.h"

#ifndef Q_OS_WIN
#include "common/debugline.h"
#include "capture/capture_portal.h"
#include "capture/capture_shm.h"
#include "capture/capture_wlr.h"
#include "capture/capturechoice.h"
#endif

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#ifndef Q_OS_WIN
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

bool QtScreenCapture::grabScreen(int screenNumber, const QRect &geometry, QImage &out)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screenNumber < 0 || screenNumber >= screens.size()) {
        out = QImage();
        return false;
    }
    QScreen *screen = screens.at(screenNumber);
    const QRect local = geometry.translated(-screen->geometry().topLeft());
    out = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height())
              .toImage()
              .convertToFormat(QImage::Format_RGB32);
    return !out.isNull();
}

// On Windows the choice is capture_win.cpp's.
#ifndef Q_OS_WIN
namespace {

// Where no capture gives the right picture (a Wayland session without screen
// copy or portal): every grab fails, so no wrong picture is ever sampled.
class NoScreenCapture : public ScreenCapture
{
public:
    bool grabScreen(int, const QRect &, QImage &out) override
    {
        out = QImage();
        return false;
    }
    const char *name() const override { return "none"; }
};

// Whether the application's X server is XWayland: newer ones announce an
// extension of that name, all of them name their outputs "XWAYLAND0", ...
bool xServerIsXWayland()
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->name().startsWith(QLatin1String("XWAYLAND")))
            return true;
    }
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return false;
    static const char name[] = "XWAYLAND";
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, std::strlen(name), name), nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

// ---- the desktop portal's screen cast --------------------------------------
// Made where the session is Wayland and the compositor offers no direct copy.
// Null: none can be made, and the session gets no capture at all.
std::unique_ptr<ScreenCapture> createPortalCapture()
{
    return std::make_unique<PortalScreenCapture>();
}

// LUMIVEX_CAPTURE=portal takes the portal on any session: a seam for the
// tests, which show the program on an X display of their own while the
// picture comes from a headless GNOME compositor through the real portal
// (a GNOME session with a tray host cannot be had here).
bool portalForced()
{
    return qgetenv("LUMIVEX_CAPTURE") == "portal";
}
// -----------------------------------------------------------------------------

} // namespace

std::unique_ptr<ScreenCapture> ScreenCapture::createDefault()
{
    using namespace CaptureChoice;
    const QString platform = QGuiApplication::platformName();
    const Session s = session(platform, platform == QLatin1String("xcb") && xServerIsXWayland());

    // Each candidate is only tried where the session can use it.
    Offers offers;
    std::unique_ptr<ShmScreenCapture> shm;
    std::unique_ptr<WlrScreenCapture> wlr;
    std::unique_ptr<ScreenCapture> portal;
    if (s == Session::X11) {
        shm = ShmScreenCapture::create();
        offers.x11Shm = shm != nullptr;
    } else if (s == Session::Wayland) {
        wlr = WlrScreenCapture::create();
        offers.wlrScreencopy = wlr != nullptr;
        if (!wlr) {
            portal = createPortalCapture();
            offers.portal = portal != nullptr;
        }
    }

    std::unique_ptr<ScreenCapture> chosen;
    if (portalForced()) {
        chosen = createPortalCapture();
        DebugLine().lit(QStringLiteral("Screen capture:")).str(QString::fromLatin1(chosen->name())).debug();
        return chosen;
    }
    switch (choose(s, offers)) {
    case Kind::X11Shm:
        chosen = std::move(shm);
        break;
    case Kind::WlrScreencopy:
        chosen = std::move(wlr);
        break;
    case Kind::Portal:
        chosen = std::move(portal);
        break;
    case Kind::Toolkit:
        chosen = std::make_unique<QtScreenCapture>();
        break;
    case Kind::None:
        chosen = std::make_unique<NoScreenCapture>();
        break;
    }
    DebugLine().lit(QStringLiteral("Screen capture:")).str(QString::fromLatin1(chosen->name())).debug();
    return chosen;
}
#endif
