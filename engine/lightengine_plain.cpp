// Backlight and mood lamp: one corrected colour on every triplet of every light.
#include "engine/lightengine.h"

#include "settings/settings.h"

#include <QColor>

void LightEngine::backLight()
{
    plainColourRun({settings.red, settings.green, settings.blue});
}

void LightEngine::moodLamp()
{
    mood.advance(randomBelow);
    plainColourRun(mood.colour());
}

// The rest of a backlight or mood-lamp run, once its base colour is known.
void LightEngine::plainColourRun(ColorMath::Rgb base)
{
    const ColorMath::Rgb out = ColorMath::correctPlain(base, colourSliders());

    syncLights();
    for (auto &l : lightList) {
        const LightSettings *ls = settingsOf(*l);
        if (!ls || !ls->enabled || l->trouble() == Light::Trouble::Settings || !l->settled())
            continue;
        // A light's screen matters to the screen-following mode alone.
        if (l->trouble() == Light::Trouble::Screen) {
            l->clearTrouble();
            updateTray();
        }
        sendFrame(*l, *ls, QVector<ColorMath::Rgb>(Light::frameLength(*ls), out));
    }
    if (state.lightsOn && !anyRunning())
        applyLights(RunControl::portLost(lights()));
    noteStates();
    updateRefreshRate();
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
