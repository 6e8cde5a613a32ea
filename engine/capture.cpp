#include "engine/capture.h"

#ifndef Q_OS_WIN
#include "engine/capture_portal.h"
#include "engine/capture_shm.h"
#endif

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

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

// --- the desktop portal (Wayland sessions that are not wlroots) -------------
// LUMIVEX_CAPTURE=portal chooses it on any session: a seam for the tests,
// which show the program on an X display of their own while the picture
// comes from a headless GNOME compositor through the real portal.
bool portalWanted()
{
    if (qgetenv("LUMIVEX_CAPTURE") == "portal")
        return true;
    return qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

std::unique_ptr<ScreenCapture> ScreenCapture::createDefault()
{
    if (portalWanted())
        return std::make_unique<PortalScreenCapture>();

    // Shared memory where the X server offers it; the toolkit's grab on a
    // remote display, another platform or the offscreen one.
    if (std::unique_ptr<ShmScreenCapture> shm = ShmScreenCapture::create())
        return shm;
    return std::make_unique<QtScreenCapture>();
}
#endif
