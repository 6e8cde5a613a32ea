// Backlight and mood lamp: one corrected colour on every triplet.
#include "app/window.h"

#include "device/deviceframe.h"

#include "engine/colormath.h"
#include "engine/moodlamp.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

void Window::backLight()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    plainColourRun(stopwatch, {redSlider->value(), greenSlider->value(), blueSlider->value()});
}

void Window::moodLamp()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    // One step per run, taken before the colour is read; the stopwatch already runs, so the step
    // counts in the rate shown.
    mood.advance(randomBelow);
    plainColourRun(stopwatch, mood.colour());
}

// The rest of a backlight or mood-lamp run, once its base colour is known.
void Window::plainColourRun(const QElapsedTimer &stopwatch, ColorMath::Rgb base)
{
    const ColorMath::Rgb out = ColorMath::correctPlain(base, colourSliders());

    const int triplets = DeviceFrame::tripletCount(channelsSpinBox->value());
    DeviceFrame::start(*frameBuffer);
    for (int i = 0; i < triplets; ++i)
        DeviceFrame::appendTriplet(*frameBuffer, out.r, out.g, out.b);
    sendFrame();
    updateRefreshRate(double(stopwatch.elapsed()));
    if (!isHidden())
        showSwatch(out);
    // Comes after sendFrame(), which switches the lights off when it finds the port closed: the
    // next step is chosen by whether they are still on.
    scheduleNext();
}

void Window::showSwatch(ColorMath::Rgb colour)
{
    // Takes the place of the grabbed screen. Its 10 by 10 size differs from a real screen's, which
    // makes shootScreen() capture the whole screen again when that mode returns with the window
    // shown.
    screenshot = QPixmap(10, 10);
    screenshot.fill(QColor(colour.r, colour.g, colour.b));
    previewLabel->setPixmap(screenshot.scaled(previewLabel->size(), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
}
