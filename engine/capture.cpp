#include "engine/capture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

QImage QtScreenCapture::grabScreen(int screenNumber, const QRect &geometry)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screenNumber < 0 || screenNumber >= screens.size())
        return QImage();
    QScreen *screen = screens.at(screenNumber);
    const QRect local = geometry.translated(-screen->geometry().topLeft());
    return screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
}

std::unique_ptr<ScreenCapture> ScreenCapture::createDefault()
{
    return std::make_unique<QtScreenCapture>();
}
