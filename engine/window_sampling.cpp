// Screen-following mode (first cut: grabs the screen, sends the zones' raw
// colours; the exact means and the colour correction come with the engine).
#include "app/window.h"

#include "engine/capture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>

int Window::thresholdClamp(int v) const
{
    if (v > 255)
        return 255;
    if (v < thresholdSlider->value())
        return 0;
    return v;
}

void Window::shootScreen()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    const int screenNumber = screenComboBox->currentIndex();
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QRect g = (screenNumber >= 0 && screenNumber < screens.size())
        ? screens.at(screenNumber)->geometry() : QRect();
    QImage picture;
    capture->grabScreen(screenNumber, g, picture);
    screenshot = QPixmap::fromImage(picture);
    if (g != lastScreenGeometry)
        zoneRecalc();

    const int channels = channelsSpinBox->value();
    frameBuffer->clear();
    frameBuffer->append(char(0xFF));
    for (int n = 0; n < ZoneCount; ++n) {
        if (n > 0 && !(channels > 3 * n))
            break;
        zoneColor(zoneRects[n], zoneValue(n, 4));
    }
    sendFrame();
    updateRefreshRate(stopwatch.elapsed());
    updatePreview();
    scheduleNext();
}

void Window::zoneColor(QRect rect, int zb)
{
    Q_UNUSED(zb);
    const QImage img = screenshot.copy(rect).toImage();
    const QColor c = img.isNull() ? QColor(0, 0, 0) : img.pixelColor(0, 0);
    frameBuffer->append(char(thresholdClamp(c.red())));
    frameBuffer->append(char(thresholdClamp(c.green())));
    frameBuffer->append(char(thresholdClamp(c.blue())));
}
