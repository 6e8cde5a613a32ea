// The preview: the screens of the preview's light averaged down to the
// view's size, with its zones' or LEDs' areas (filled in the colours sent,
// outlined) and the grid drawn on the small picture; and the same picture,
// once a second, while the lights are off.
#include "engine/lightengine.h"

#include "capture/capture.h"
#include "engine/lightchecks.h"
#include "engine/previewpicture.h"
#include "settings/settings.h"

#include <QPainter>
#include <QTimer>

namespace {
// The view's size when it gives none.
constexpr QSize DefaultPreviewSize(480, 270);
} // namespace

int LightEngine::previewGridStep() const
{
    return settings.viewGridOnPreview ? settings.stepGrid : 0;
}

QSize LightEngine::previewPictureSize(const QSize &size) const
{
    QSize view = previewSizeOf ? previewSizeOf() : QSize();
    if (view.isEmpty())
        view = DefaultPreviewSize;
    return PreviewPicture::fitted(size, view);
}

bool LightEngine::takePreviewBase(const Light &light, qint64 nowMs)
{
    const ScreenSpan::Span &span = light.span();
    const QSize size = span.bounds.size();
    const QSize small = previewPictureSize(size);
    if (span.indices.size() == 1 && span.rects.first() == span.bounds) {
        // The span is one screen: its grab is averaged down as it is.
        if (!capture->grabForPreview(span.indices.first(), span.rects.first(), previewGrab))
            return false;
        PreviewPicture::downscale(previewGrab, small, previewBase);
    } else {
        // Each screen at its place, the span's parts on no screen black; a
        // grab may be the capture's memory, good until the next one.
        if (previewWhole.size() != size)
            previewWhole = QImage(size, QImage::Format_RGB32);
        previewWhole.fill(Qt::black);
        QPainter painter(&previewWhole);
        for (int place = 0; place < span.indices.size(); ++place) {
            if (!capture->grabForPreview(span.indices[place], span.rects[place], previewGrab))
                return false;
            painter.drawImage(span.rects[place].topLeft() - span.bounds.topLeft(), previewGrab);
        }
        painter.end();
        PreviewPicture::downscale(previewWhole, small, previewBase);
    }
    previewBaseSpan = size;
    previewBaseValid = !previewBase.isNull();
    previewStale = false;
    lastPreviewGrabMs = nowMs;
    return previewBaseValid;
}

void LightEngine::previewAreasFor(const Light &light, int count)
{
    previewAreas.clear();
    const QVector<QRect> &rects = light.rects();
    count = qMin(count, int(rects.size()));
    for (int n = 0; n < count; ++n) {
        // An empty zone averages the whole screen but paints nothing.
        previewAreas.append(rects[n].isEmpty()
                                ? QRect()
                                : PreviewPicture::scaledRect(rects[n], previewBaseSpan, previewBase.size()));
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
    // Drawing outside the areas goes unreported while nobody looks.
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
    syncLights();
    Light *light = lightOf(previewNumber);
    const LightSettings *ls = light ? settingsOf(*light) : nullptr;
    if (!ls)
        return;
    const ScreenSpan::Span span = LightChecks::spanOf(*ls, ScreenSpan::desktopScreens());
    if (!span.ok())
        return;
    light->relayout(*ls, span, barsOf(span));
    if (!captureClock.isValid())
        captureClock.start();
    const qint64 now = captureClock.elapsed();
    // Screen runs of the last second (the lights just switched off) made a
    // picture already.
    if (previewBaseValid && lastShownRunMs >= 0 && now - lastShownRunMs < IdlePreviewMs)
        return;
    if (!takePreviewBase(*light, now))
        return;
    // No colours are sent: the areas are outlined where they are.
    previewAreasFor(*light, settings.viewZoneOnPreview ? light->activeAreas(*ls) : 0);
    updatePreview(true, false);
}
