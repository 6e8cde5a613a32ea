// Backlight and mood lamp: one corrected colour on every triplet.
#include "engine/lightengine.h"

#include "device/deviceframe.h"
#include "settings/settings.h"

#include <QColor>

void LightEngine::backLight()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    plainColourRun(stopwatch, {settings.red, settings.green, settings.blue});
}

void LightEngine::moodLamp()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    mood.advance(randomBelow);
    plainColourRun(stopwatch, mood.colour());
}

// The rest of a backlight or mood-lamp run, once its base colour is known.
void LightEngine::plainColourRun(const QElapsedTimer &stopwatch, ColorMath::Rgb base)
{
    const ColorMath::Rgb out = ColorMath::correctPlain(base, colourSliders());

    colours.fill(out, frameLength());
    sendFrame();
    updateRefreshRate(double(stopwatch.elapsed()));
    if (viewShown)
        showSwatch(out);
    scheduleNext();
}

void LightEngine::showSwatch(ColorMath::Rgb colour)
{
    screenshot = QPixmap(10, 10);
    screenshot.fill(QColor(colour.r, colour.g, colour.b));
    emit swatchChanged(screenshot);
}
