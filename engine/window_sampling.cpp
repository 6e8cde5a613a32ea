// The screen-following mode: grab the chosen screen, average each active
// zone, correct its colour and send one triplet per zone.
#include "app/window.h"

#include "device/deviceframe.h"

#include "engine/capture.h"
#include "engine/colormath.h"
#include "engine/zonecache.h"
#include "engine/zonemean.h"
#include "zones/zonegeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>

ColorMath::Sliders Window::colourSliders() const
{
    ColorMath::Sliders s;
    s.brightness = brightnessSlider->value();
    s.saturation = saturationSlider->value();
    s.red = redSlider->value();
    s.green = greenSlider->value();
    s.blue = blueSlider->value();
    s.threshold = thresholdSlider->value();
    return s;
}

int Window::thresholdClamp(int v) const
{
    return ColorMath::thresholdClamp(v, thresholdSlider->value());
}

void Window::shootScreen()
{
    QElapsedTimer stopwatch;
    stopwatch.start();

    const int screenNumber = screenComboBox->currentIndex();
    const QRect g = ZoneGeometry::screenGeometry(screenNumber);
    // The rectangles are rebuilt before the grab (not after it) because a
    // capture of the zones alone needs them; the grab itself does not use them.
    if (g != lastScreenGeometry)
        zoneRecalc();

    const int channels = channelsSpinBox->value();
    // Zone 0 always, zone n ≥ 1 while Channels > 3n: one zone per triplet.
    const int zones = qBound(1, DeviceFrame::tripletCount(channels), int(ZoneCount));
    const bool shown = !isHidden();
    // Zones painted on the preview change what the later zones average, so
    // such a run sums every zone and keeps none of the means.
    const bool painted = shown && viewZoneCheckBox->isChecked();

    // Only the zones drawn on since the last run need new sums; the others
    // have the means they had (see engine/zonecache.h).
    if (!captureClock.isValid())
        captureClock.start();
    ZoneCache::watchedAreas(zoneRects.data(), zones, g.size(), shown, watchedAreaList);
    capture->watchAreas(screenNumber, g, watchedAreaList);
    const ScreenChanges changes = capture->changes(screenNumber, g);
    if (painted)
        zoneCache.drop();
    const ZoneCache::Plan plan =
        zoneCache.plan(screenNumber, g, zoneRects.data(), zones, changes, captureClock.elapsed());

    // The preview shows the whole screen, and only drawing outside this
    // window makes that picture out of date. The window's own repainting (the
    // preview, the rate label) shows on the screen too, and counted as a
    // change it would make every run a whole capture that repaints the
    // preview again; the picture in the preview therefore shows this window
    // as it was at the last whole capture. The zones still see it as it is
    // now: they are planned from every change, the window's included. A
    // grid changed since the last picture needs a new one to be drawn on.
    // The safety net's full runs capture the zones alone: a whole capture
    // and a scaling of the preview every two seconds made those frames late,
    // and the preview follows the next drawing reported anyway.
    const bool whole = shown
        && (painted || !grabWhole || (plan.full && !plan.safetyNet)
            || screenshot.size() != g.size()
            || previewGridStep() != previewShown.grid
            || ZoneCache::drawnOutside(changes, g.size(), ownArea(g)));
    bool grabbed = true;
    if (whole) {
        grabbed = capture->grabScreen(screenNumber, g, grabImage);
        grabWhole = grabbed;
    } else if (plan.recompute) {
        // Only the pixels of the zones to sum again are needed. The picture
        // may be the capture's own memory: it is only read here.
        grabRectList.clear();
        for (int n = 0; n < zones; ++n) {
            if (!plan.needs(n))
                continue;
            const QRect r = ZoneCache::sampledArea(zoneRects[n], g.size());
            if (!r.isEmpty())
                grabRectList.append(r);
        }
        grabbed = capture->grabRects(screenNumber, g, grabRectList, grabImage);
    }
    // Drawing outside the zones goes unreported while nobody looks: the
    // preview needs a whole capture once it is shown again.
    if (!shown)
        grabWhole = false;
    const ScreenCapture::Status status = grabbed ? ScreenCapture::Status::Ready : capture->status();
    if (status != ScreenCapture::Status::Ready) {
        // No picture: none yet (the capture is being set up), and the lights
        // keep their colours, or none to be had, the error state, as for a
        // port that went away; the chain then ends.
        if (status == ScreenCapture::Status::Failed)
            applyLights(RunControl::portLost(lights()));
        // What the capture told of changes was used up: sum everything next time.
        zoneCache.drop();
        scheduleNext();
        return;
    }

    DeviceFrame::start(*frameBuffer);
    for (int n = 0; n < zones; ++n) {
        // A failed grab leaves no picture: every zone black, as without a cache.
        ColorMath::Rgb average;
        if (plan.needs(n) || !grabbed) {
            average = ZoneMean::mean(grabImage, zoneRects[n]);
            zoneCache.store(n, average);
        } else {
            average = zoneCache.mean(n);
        }
        zoneColor(zoneRects[n], zoneValue(n, 4), average);
    }
    if (painted)
        grabWhole = false;
    if (painted || !grabbed)
        zoneCache.drop();

    if (whole)
        screenshot = QPixmap::fromImage(grabImage);

    sendFrame();
    updateRefreshRate(double(stopwatch.elapsed()));
    updatePreview(whole);
    scheduleNext();
}

QRect Window::ownArea(const QRect &screenGeometry) const
{
    return frameGeometry().translated(-screenGeometry.topLeft());
}

void Window::zoneColor(QRect rect, int zb, ColorMath::Rgb average)
{
    const ColorMath::Rgb out = ColorMath::correctZone(average, colourSliders(), zb);
    DeviceFrame::appendTriplet(*frameBuffer, out.r, out.g, out.b);

    // Painted on the picture the later zones are sampled from, so a zone that
    // overlaps an earlier one averages over the earlier one's colour.
    if (!isHidden() && viewZoneCheckBox->isChecked() && !grabImage.isNull()) {
        QPainter painter(&grabImage);
        painter.fillRect(rect, QColor(out.r, out.g, out.b));
    }
}
