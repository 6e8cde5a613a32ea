// Backlight and mood lamp (first cut).
#include "app/window.h"

#include <QElapsedTimer>
#include <QSlider>
#include <QSpinBox>

void Window::sendPlainColour(int r, int g, int b)
{
    const int channels = channelsSpinBox->value();
    frameBuffer->clear();
    frameBuffer->append(char(0xFF));
    for (int i = 0; i < channels; i += 3) {
        frameBuffer->append(char(thresholdClamp(r)));
        frameBuffer->append(char(thresholdClamp(g)));
        frameBuffer->append(char(thresholdClamp(b)));
    }
}

void Window::showSwatch(int, int, int) {}

void Window::backLight()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    sendPlainColour(redSlider->value(), greenSlider->value(), blueSlider->value());
    sendFrame();
    updateRefreshRate(stopwatch.elapsed());
    scheduleNext();
}

void Window::moodLamp()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    sendPlainColour(mood.current[0], mood.current[1], mood.current[2]);
    sendFrame();
    updateRefreshRate(stopwatch.elapsed());
    scheduleNext();
}
