// The preview: the grabbed screen averaged down to the view's size, with the
// zones' or LEDs' areas (filled in the colours sent, outlined) and the grid
// drawn on the small picture; and the same picture, once a second, while the
// lights are off.
#include "engine/lightengine.h"

#include "capture/capture.h"
#include "engine/previewpicture.h"
#include "settings/settings.h"
#include "zones/zonegeometry.h"

#include <QTimer>

namespace {
// The view's size when it gives none.
constexpr QSize DefaultPreviewSize(480, 270);
} // namespace

int LightEngine::previewGridStep() const
{
    return settings.viewGridOnPreview ? settings.stepGrid : 0;
}

QSize LightEngine::previewPictureSize(const QSize &screen) const
{
    QSize view = previewSizeOf ? previewSizeOf() : QSize();
    if (view.isEmpty())
        view = DefaultPreviewSize;
    return PreviewPicture::fitted(screen, view);
}

void LightEngine::takePreviewBase(const QSize &screen, qint64 nowMs)
{
    PreviewPicture::downscale(grabImage, previewPictureSize(screen), previewBase);
    previewBaseScreen = screen;
    previewBaseValid = !previewBase.isNull();
    previewStale = false;
    lastPreviewGrabMs = nowMs;
}

void LightEngine::previewAreasFor(int count, const QSize &screen)
{
    previewAreas.clear();
    count = qMin(count, int(rects.size()));
    for (int n = 0; n < count; ++n) {
        // An empty zone averages the whole screen but paints nothing.
        previewAreas.append(rects[n].isEmpty() ? QRect()
                                               : PreviewPicture::scaledRect(rects[n], screen, previewBase.size()));
    }
}

void LightEngine::updatePreview(bool newBase, bool filled)
{
    if (!viewShown || previewBase.isNull())
        return;

    const int step = previewGridStep();
    const bool areas = !previewAreas.isEmpty();
    const qint64 now = captureClock.isValid() ? captureClock.elapsed() : 0;
    // A picture made again only for new colours waits for the interval: a
    // changing screen changes them every run.
    const bool coloursDue = filled && previewColours != composedColours
        && (lastComposeMs < 0 || now - lastComposeMs >= PreviewIntervalMs);
    const bool again = newBase || screenshot.isNull() || screenshot.cacheKey() != composedKey || step != composedGrid
        || areas != composedAreas || filled != composedFilled || coloursDue;
    if (again) {
        composeImage = previewBase.copy();
        if (areas)
            PreviewPicture::drawAreas(composeImage, previewAreas, filled ? &previewColours : nullptr);
        PreviewPicture::drawGrid(composeImage, step);
        screenshot = QPixmap::fromImage(composeImage);
        composedKey = screenshot.cacheKey();
        composedGrid = step;
        composedAreas = areas;
        composedFilled = filled;
        composedColours = filled ? previewColours : QVector<ColorMath::Rgb>();
        lastComposeMs = now;
    }
    emit previewChanged(screenshot, step);
}

bool LightEngine::idlePreviewRunning() const
{
    return idleTimer && idleTimer->isActive();
}

void LightEngine::followLightsInPreview()
{
    // Drawing outside the zones goes unreported while nobody looks.
    if (!viewShown)
        previewBaseValid = false;
    const bool wanted = viewShown && !state.lightsOn;
    if (!wanted) {
        if (idleTimer)
            idleTimer->stop();
        return;
    }
    if (!idleTimer) {
        idleTimer = new QTimer(this);
        idleTimer->setInterval(IdlePreviewMs);
        connect(idleTimer, &QTimer::timeout, this, &LightEngine::idlePreview);
    }
    if (!idleTimer->isActive()) {
        idleTimer->start();
        // At once, not a second later: no empty box meanwhile.
        idlePreview();
    }
}

void LightEngine::idlePreview()
{
    if (!viewShown || state.lightsOn) {
        followLightsInPreview();
        return;
    }
    const int screenNumber = settings.screen;
    const QRect g = ZoneGeometry::screenGeometry(screenNumber);
    if (g.isEmpty())
        return;
    if (g != lastScreenGeometry || settings.ledEdges != rectsForEdges
        || (rectsForEdges && settingsEdges() != rectsEdges))
        zoneRecalc();
    if (!captureClock.isValid())
        captureClock.start();
    const qint64 now = captureClock.elapsed();
    // Screen runs of the last second (the lights just switched off) made a
    // picture already.
    if (previewBaseValid && lastShownRunMs >= 0 && now - lastShownRunMs < IdlePreviewMs)
        return;
    if (!capture->grabForPreview(screenNumber, g, grabImage))
        return;
    takePreviewBase(g.size(), now);
    // No colours are sent: the areas are outlined where they are.
    const int zones = rectsForEdges ? qMin(frameLength(), int(rects.size()))
                                    : qBound(1, frameLength(), int(ZoneCount));
    previewAreasFor(settings.viewZoneOnPreview ? zones : 0, g.size());
    updatePreview(true, false);
}
