// The screen-following mode: each screen a light follows is looked at and
// grabbed once for all the lights on it; each light takes its areas' means
// from the screens, corrects them and sends one colour per zone or LED.
#include "engine/lightengine.h"

#include "capture/capture.h"
#include "engine/lightchecks.h"
#include "settings/settings.h"

#include <QCoreApplication>

ColorMath::Sliders LightEngine::colourSliders() const
{
    ColorMath::Sliders s;
    s.brightness = settings.brightness;
    s.saturation = settings.saturation;
    s.red = settings.red;
    s.green = settings.green;
    s.blue = settings.blue;
    s.threshold = settings.threshold;
    return s;
}

void LightEngine::zoneRecalc()
{
    syncLights();
    const QVector<ScreenSpan::Screen> screens = ScreenSpan::desktopScreens();
    for (auto &l : lightList) {
        const LightSettings *ls = settingsOf(*l);
        if (!ls)
            continue;
        const ScreenSpan::Span span = LightChecks::spanOf(*ls, screens);
        if (span.ok())
            l->layout(*ls, span, barsOf(span));
    }
}

void LightEngine::screensChanged()
{
    // The places in the toolkit's list may hold other screens now: what was
    // told of each, its bars and its sums start afresh.
    sources.clear();
    zoneRecalc();
    const QVector<ScreenSpan::Screen> screens = ScreenSpan::desktopScreens();
    if (state.lightsOn && settings.workMode == RunControl::ModeLumivex) {
        for (auto &l : lightList)
            ready(*l, screens);
    }
    updateTray();
    noteStates();
}

bool LightEngine::ready(Light &light, const QVector<ScreenSpan::Screen> &screens)
{
    const LightSettings *ls = settingsOf(light);
    if (!ls || !ls->enabled || light.trouble() == Light::Trouble::Settings)
        return false;
    // A failed output waits (for its port, or for the next switching on)
    // while the other lights run.
    if (light.trouble() == Light::Trouble::Output && state.lightsOn)
        return false;
    const ScreenSpan::Span span = LightChecks::spanOf(*ls, screens);
    if (!span.ok()) {
        // Its screen is gone: dark until it returns, the other lights going on.
        if (light.trouble() != Light::Trouble::Screen || light.reason() != span.reason) {
            light.sendDark(*ls, DarkFlushMs, sendClock.elapsed());
            if (light.trouble() == Light::Trouble::None || light.trouble() == Light::Trouble::Screen)
                setTrouble(light, Light::Trouble::Screen, span.reason);
            updateTray();
        }
        return false;
    }
    if (light.trouble() == Light::Trouble::Screen) {
        light.clearTrouble();
        light.restartSmoothing();
        updateTray();
    }
    if (!light.settled())
        return false;
    light.relayout(*ls, span, barsOf(span));
    return true;
}

void LightEngine::shootScreen()
{
    syncLights();
    const QVector<ScreenSpan::Screen> screens = ScreenSpan::desktopScreens();
    if (sources.size() < std::size_t(screens.size()))
        sources.resize(std::size_t(screens.size()));
    for (int i = 0; i < screens.size(); ++i)
        sources[std::size_t(i)].begin(i, screens[i].geometry);
    if (!captureClock.isValid())
        captureClock.start();

    // The lights that take part, their rectangles rebuilt before the grab
    // (not after it) because a capture of the areas alone needs them.
    QVector<Light *> running;
    for (auto &l : lightList) {
        if (ready(*l, screens))
            running << l.get();
    }
    Light *shownLight = nullptr;
    for (Light *l : std::as_const(running)) {
        if (viewShown && l->number() == previewNumber)
            shownLight = l;
    }
    // Zones painted on the preview change what the later zones average (see
    // engine/paintedmeans.h); the picture shown is painted apart from the
    // one sampled, and the frames keep those means.
    const bool painted = shownLight && settings.viewZoneOnPreview;
    std::vector<char> used(sources.size(), 0);
    std::vector<char> shownOn(sources.size(), 0);
    for (Light *l : std::as_const(running)) {
        for (int i : l->span().indices)
            used[std::size_t(i)] = 1;
        if (l == shownLight) {
            for (int i : l->span().indices)
                shownOn[std::size_t(i)] = 1;
        }
        l->paintZones(painted && l == shownLight, l->activeAreas(*settingsOf(*l)));
        l->addAreas(*settingsOf(*l), sources);
    }

    // The capture learns every screen the lights read before the first of
    // them is looked at, so that a desktop portal is asked for all of them
    // in one selection.
    QVector<QRect> usedScreens;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (used[i])
            usedScreens << sources[i].geometry();
    }
    capture->setScreens(usedScreens);

    // Each screen is told where drawing matters and asked what was drawn;
    // only the areas drawn on since the last run need new sums (see
    // engine/zonecache.h). Bars found (or gone) on a screen move the areas
    // that lie mostly on it onto the picture inside them.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (used[i])
            sources[i].look(*capture, shownOn[i], settings.blackBars, captureClock.elapsed());
    }
    bool laidOut = false;
    for (Light *l : std::as_const(running)) {
        const LightSettings &ls = *settingsOf(*l);
        if (l->relayout(ls, l->span(), barsOf(l->span()))) {
            l->paintZones(painted && l == shownLight, l->activeAreas(ls));
            laidOut = true;
        }
    }
    if (laidOut) {
        for (int i = 0; i < screens.size(); ++i)
            sources[std::size_t(i)].begin(i, screens[i].geometry);
        for (Light *l : std::as_const(running))
            l->addAreas(*settingsOf(*l), sources);
    }

    // The preview shows the whole screens of its light, small, and only
    // drawing outside this window makes that picture out of date. The
    // window's own repainting (the preview, the rate label) shows on the
    // screen too, and counted as a change it would make every run a whole
    // capture that repaints the preview again; the picture in the preview
    // therefore shows this window as it was at the last whole capture. The
    // areas still see it as it is now: they are planned from every change,
    // the window's included. A screen that keeps changing is captured whole
    // for the preview at most every PreviewIntervalMs; a picture the preview
    // has none of yet (just shown, another screen or size) at once. The
    // safety net's full runs capture the areas alone. The preview's capture
    // and its averaging down come after the frames are sent and the next run
    // is timed, so they never make a frame late.
    const qint64 now = captureClock.elapsed();
    if (shownLight)
        lastShownRunMs = now;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!used[i])
            continue;
        const ZoneCache::Plan &plan = sources[i].plan(now);
        if (shownOn[i]) {
            const ScreenSource &src = sources[i];
            previewStale = previewStale || (plan.full && !plan.safetyNet)
                || ZoneCache::drawnOutside(src.changes(), src.size(), ownArea(src.geometry()));
        }
    }
    bool whole = false;
    if (shownLight) {
        const QSize span = shownLight->span().bounds.size();
        const bool previewMissing =
            !previewBaseValid || previewBase.size() != previewPictureSize(span) || previewBaseSpan != span;
        whole = previewMissing
            || (previewStale && (lastPreviewGrabMs < 0 || now - lastPreviewGrabMs >= PreviewIntervalMs));
    } else {
        // Drawing outside the areas goes unreported while nobody looks: the
        // preview needs a whole capture once it is shown again.
        previewBaseValid = false;
    }

    std::vector<char> waiting(sources.size(), 0);
    bool failed = false;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!used[i])
            continue;
        const bool grabbed = sources[i].grab(*capture);
        const ScreenCapture::Status status = grabbed ? ScreenCapture::Status::Ready : capture->status();
        // No picture: none yet (the capture is being set up), and the lights
        // on it keep their colours, or none to be had, the error state, as
        // for a port that went away; the chain then ends.
        waiting[i] = status == ScreenCapture::Status::Waiting;
        failed = failed || status == ScreenCapture::Status::Failed;
    }
    if (failed) {
        applyLights(RunControl::portLost(lights()));
        for (std::size_t i = 0; i < sources.size(); ++i)
            sources[i].dropCache();
        scheduleNext();
        return;
    }

    const ColorMath::Sliders sliders = colourSliders();
    bool sent = false;
    for (Light *l : std::as_const(running)) {
        bool onWaiting = false;
        for (int i : l->span().indices)
            onWaiting = onWaiting || waiting[std::size_t(i)];
        if (onWaiting)
            continue;
        const LightSettings &ls = *settingsOf(*l);
        QVector<ColorMath::Rgb> means;
        if (l->zonesPainted()) {
            // A zone that overlaps earlier ones averages over their colours
            // as the preview paints them.
            means = l->samplePainted(sources, [&](int n, ColorMath::Rgb mean) {
                return ColorMath::correctZone(mean, sliders, ls.zoneBrightness(n));
            });
        } else {
            means = l->sample(sources);
        }
        const QVector<ColorMath::Rgb> colours = Light::correct(means, sliders, ls);
        // The preview paints the colours as corrected, before gamma and smoothing.
        if (l == shownLight && painted)
            previewColours = colours;
        sendFrame(*l, ls, colours);
        sent = true;
    }
    if (state.lightsOn && !anyRunning())
        applyLights(RunControl::portLost(lights()));
    noteStates();
    if (!sent) {
        scheduleNext();
        return;
    }

    updateRefreshRate();
    scheduleNext();
    if (shownLight) {
        const bool newBase = whole && takePreviewBase(*shownLight, now);
        previewAreasFor(*shownLight, painted ? shownLight->activeAreas(*settingsOf(*shownLight)) : 0);
        updatePreview(newBase, painted);
    }
}

QRect LightEngine::ownArea(const QRect &screenGeometry) const
{
    return viewFrame ? viewFrame().translated(-screenGeometry.topLeft()) : QRect();
}
