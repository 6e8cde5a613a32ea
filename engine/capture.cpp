#include "engine/capture.h"

#include "engine/capture_shm.h"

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
std::unique_ptr<ScreenCapture> ScreenCapture::createDefault()
{
    // Shared memory where the X server offers it; the toolkit's grab on a
    // remote display, another platform or the offscreen one.
    if (std::unique_ptr<ShmScreenCapture> shm = ShmScreenCapture::create())
        return shm;
    return std::make_unique<QtScreenCapture>();
}
#endif
