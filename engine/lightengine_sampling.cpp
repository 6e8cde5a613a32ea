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
    if (!light.rectsCurrent(*ls, span, barsOf(span)))
        light.layout(*ls, span, barsOf(span));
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
    // Zones painted on the preview change what the later zones average, so
    // such a run sums every zone of those screens and keeps none of the means.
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
        l->addAreas(*settingsOf(*l), sources);
    }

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
        const QVector<BlackBars::Bars> bars = barsOf(l->span());
        if (!l->rectsCurrent(ls, l->span(), bars)) {
            l->layout(ls, l->span(), bars);
            laidOut = true;
        }
    }
    if (laidOut) {
        for (int i = 0; i < screens.size(); ++i)
            sources[std::size_t(i)].begin(i, screens[i].geometry);
        for (Light *l : std::as_const(running))
            l->addAreas(*settingsOf(*l), sources);
    }

    // The preview shows the whole screens of its light, and only drawing
    // outside this window makes that picture out of date. The window's own
    // repainting (the preview, the rate label) shows on the screen too, and
    // counted as a change it would make every run a whole capture that
    // repaints the preview again; the picture in the preview therefore shows
    // this window as it was at the last whole capture. The areas still see
    // it as it is now: they are planned from every change, the window's
    // included. A grid changed since the last picture needs a new one to be
    // drawn on. The safety net's full runs capture the areas alone: a whole
    // capture and a scaling of the preview every two seconds made those
    // frames late, and the preview follows the next drawing reported anyway.
    const qint64 now = captureClock.elapsed();
    bool whole = shownLight
        && (painted || screenshot.size() != shownLight->span().bounds.size() || previewGridStep() != previewGrid);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!used[i])
            continue;
        const ZoneCache::Plan &plan = sources[i].plan(painted && shownOn[i], now);
        if (shownOn[i]) {
            const ScreenSource &src = sources[i];
            whole = whole || !src.wholeKept() || (plan.full && !plan.safetyNet)
                || ZoneCache::drawnOutside(src.changes(), src.size(), ownArea(src.geometry()));
        }
    }

    std::vector<char> waiting(sources.size(), 0);
    bool failed = false;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!used[i])
            continue;
        ScreenSource &src = sources[i];
        const bool grabbed = src.grab(*capture, whole && shownOn[i], painted && shownOn[i]);
        // Drawing outside the areas goes unreported while nobody looks: the
        // preview needs a whole capture once it is shown again.
        if (!shownOn[i])
            src.forgetWhole();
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
        const bool paint = painted && l == shownLight;
        QVector<ColorMath::Rgb> means;
        if (paint && !ls.ledEdges) {
            // Each zone painted as soon as it is known: a later zone that
            // overlaps it averages the colour painted.
            means = l->samplePainting(sources, [&](int n, ColorMath::Rgb mean) {
                return ColorMath::correctZone(mean, sliders, ls.zoneBrightness(n));
            });
        } else {
            means = l->sample(sources);
        }
        const QVector<ColorMath::Rgb> colours = Light::correct(means, sliders, ls);
        // Every LED takes the exact mean of its own pixels: the preview's
        // painting comes after all of them, since the corners overlap.
        if (paint && ls.ledEdges)
            l->paint(sources, colours);
        sendFrame(*l, ls, colours);
        sent = true;
    }
    if (whole)
        composePreview(*shownLight);
    if (state.lightsOn && !anyRunning())
        applyLights(RunControl::portLost(lights()));
    noteStates();
    if (!sent) {
        scheduleNext();
        return;
    }

    updateRefreshRate();
    if (shownLight)
        updatePreview(whole);
    scheduleNext();
}

QRect LightEngine::ownArea(const QRect &screenGeometry) const
{
    return viewFrame ? viewFrame().translated(-screenGeometry.topLeft()) : QRect();
}
