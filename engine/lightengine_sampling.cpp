// The screen-following mode: grab the chosen screen, average each active
// zone, correct its colour and send one colour per zone.
#include "engine/lightengine.h"

#include "capture/capture.h"
#include "device/deviceframe.h"
#include "engine/zonemean.h"
#include "settings/settings.h"
#include "zones/zonegeometry.h"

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

LedLayout::Edges LightEngine::settingsEdges() const
{
    LedLayout::Edges e;
    e.top = settings.ledsTop;
    e.right = settings.ledsRight;
    e.bottom = settings.ledsBottom;
    e.left = settings.ledsLeft;
    e.bottomGap = settings.ledBottomGap;
    e.start = LedLayout::Corner(qBound(0, settings.ledStart, 3));
    e.direction = LedLayout::Direction(qBound(0, settings.ledDirection, 1));
    e.depth = settings.ledDepth;
    return LedLayout::clamped(e);
}

int LightEngine::frameLength() const
{
    if (settings.ledEdges)
        return qMin(settingsEdges().count(), int(LedLayout::MaxLeds));
    return DeviceFrame::tripletCount(settings.channels);
}

void LightEngine::zoneRecalc()
{
    const QRect g = ZoneGeometry::screenGeometry(settings.screen);
    lastScreenGeometry = g;
    rectsForEdges = settings.ledEdges;
    rectsEdges = settingsEdges();
    // Inside black bars the layout's percentages apply to the picture between them.
    const QRect area = BlackBars::inner(QRect(QPoint(0, 0), g.size()), rectsBars);
    if (rectsForEdges) {
        rects = LedLayout::rects(rectsEdges, area.width(), area.height());
        if (rects.size() > LedLayout::MaxLeds)
            rects.resize(LedLayout::MaxLeds);
    } else {
        rects.resize(ZoneCount);
        for (int n = 0; n < ZoneCount; ++n) {
            const auto &z = settings.zones[std::size_t(n)];
            rects[n] = ZoneGeometry::zoneRect(area.width(), area.height(), z[0], z[1], z[2], z[3]);
        }
    }
    if (area.topLeft() != QPoint(0, 0)) {
        for (QRect &r : rects) {
            // An empty zone stands for the whole picture: inside the bars, that is the inner one.
            r = r.isEmpty() ? area : r.translated(area.topLeft());
        }
    }
}

BlackBars::Bars LightEngine::currentBars(int screenNumber, const QRect &g, const ScreenChanges &changes)
{
    if (!settings.blackBars) {
        barsTracker.reset();
        barLinesRead = false;
        return BlackBars::Bars();
    }
    if (!captureClock.isValid())
        captureClock.start();
    const qint64 now = captureClock.elapsed();

    // Drawing on the bars in use may be the picture growing back into them,
    // which takes effect at once: the lines are read in this run. Elsewhere
    // the lines can only bring new bars, which count after a second anyway:
    // they are read every BarsReadIntervalMs while anything is drawn, and
    // every BarsSafetyMs besides. They are not watched themselves: a film's
    // middle crosses them all the time, and watching them would cost a
    // report and a capture per run. Bars that appear or change are drawing
    // on the edges, where the zones and LEDs are watched.
    const QRect screen(QPoint(0, 0), g.size());
    const QRect usedBars[] = {
        QRect(0, 0, g.width(), rectsBars.rows), QRect(0, g.height() - rectsBars.rows, g.width(), rectsBars.rows),
        QRect(0, 0, rectsBars.columns, g.height()),
        QRect(g.width() - rectsBars.columns, 0, rectsBars.columns, g.height())};
    bool onBars = changes.everything && rectsBars != BlackBars::Bars();
    for (const QRect &c : changes.rects) {
        const QRect drawn = c & screen;
        for (const QRect &b : usedBars)
            onBars = onBars || (!b.isEmpty() && b.intersects(drawn));
    }
    const bool unknown = !barLinesRead || barLines.width != g.width() || barLines.height != g.height();
    drawnSinceRead = drawnSinceRead || changes.everything || !changes.rects.isEmpty();
    const qint64 since = lastLinesReadMs < 0 ? BarsSafetyMs : now - lastLinesReadMs;
    const bool due = (drawnSinceRead && since >= BarsReadIntervalMs) || since >= BarsSafetyMs;
    if (unknown || onBars || due) {
        // Only the pieces that decide; the picture is read at once, before
        // the zones' grab reuses the capture's memory.
        if (capture->grabRects(screenNumber, g, barAreas, grabImage)) {
            BlackBars::readLines(grabImage, barLines);
            seenBars = BlackBars::detect(barLines);
            barLinesRead = true;
            drawnSinceRead = false;
            lastLinesReadMs = now;
        } else {
            barLinesRead = false;
        }
    }
    return barsTracker.update(seenBars, now);
}

void LightEngine::shootScreen()
{
    QElapsedTimer stopwatch;
    stopwatch.start();

    const int screenNumber = settings.screen;
    const QRect g = ZoneGeometry::screenGeometry(screenNumber);
    // The rectangles are rebuilt before the grab (not after it) because a
    // capture of the zones alone needs them; the grab itself does not use them.
    if (g != lastScreenGeometry || settings.ledEdges != rectsForEdges
        || (rectsForEdges && settingsEdges() != rectsEdges))
        zoneRecalc();
    if (settings.blackBars)
        BlackBars::decidingAreas(g.width(), g.height(), barAreas);

    // Zones: zone 0 always, zone n ≥ 1 while Channels > 3n, one zone per
    // triplet. LEDs: every one of them.
    const int zones = rectsForEdges ? qMin(frameLength(), int(rects.size()))
                                    : qBound(1, frameLength(), int(ZoneCount));
    const bool edges = rectsForEdges;
    const bool shown = viewShown;
    // Zones painted on the preview change what the later zones average (see
    // engine/paintedmeans.h); the picture shown is painted apart from the one
    // sampled, and the frames keep those means.
    const bool painted = shown && settings.viewZoneOnPreview;

    // Only the zones drawn on since the last run need new sums; the others
    // have the means they had (see engine/zonecache.h).
    if (!captureClock.isValid())
        captureClock.start();
    ZoneCache::watchedAreas(rects.constData(), zones, g.size(), shown, watchedAreaList);
    // Drawing on the bars in use is the picture growing back into them, which
    // counts at once; the lines elsewhere are read on a clock instead (see
    // currentBars()), so a film moving across them costs no report per frame.
    if (settings.blackBars && !shown) {
        const QSize sz = g.size();
        const BlackBars::Bars &b = rectsBars;
        for (const QRect &band : {QRect(0, 0, sz.width(), b.rows), QRect(0, sz.height() - b.rows, sz.width(), b.rows),
                                  QRect(0, 0, b.columns, sz.height()),
                                  QRect(sz.width() - b.columns, 0, b.columns, sz.height())}) {
            if (!band.isEmpty())
                watchedAreaList.append(band);
        }
    }
    capture->watchAreas(screenNumber, g, watchedAreaList);
    const ScreenChanges changes = capture->changes(screenNumber, g);
    // Bars found (or gone) move the zones onto the picture inside them; the
    // cache sees the new rectangles and sums those zones anew.
    const BlackBars::Bars bars = currentBars(screenNumber, g, changes);
    if (bars != rectsBars) {
        rectsBars = bars;
        zoneRecalc();
    }
    // Sampled over painted zones from now on, or no longer: every zone anew,
    // as when the zones overlap differently.
    const bool overPainted = painted && !edges;
    const bool newCovers = overPainted && updateCovers(zones, g.size());
    if (overPainted != paintedLast || newCovers)
        zoneCache.drop();
    paintedLast = overPainted;
    const qint64 now = captureClock.elapsed();
    if (shown)
        lastShownRunMs = now;
    const ZoneCache::Plan plan = zoneCache.plan(screenNumber, g, rects.constData(), zones, changes, now);

    // The preview shows the whole screen, small, and only drawing outside
    // this window makes that picture out of date. The window's own repainting
    // (the preview, the rate label) shows on the screen too, and counted as a
    // change it would make every run a whole capture that repaints the
    // preview again; the picture in the preview therefore shows this window
    // as it was at the last whole capture. The zones still see it as it is
    // now: they are planned from every change, the window's included. A
    // screen that keeps changing is captured whole for the preview at most
    // every PreviewIntervalMs; a picture the preview has none of yet (just
    // shown, another screen or size) at once. The safety net's full runs
    // capture the zones alone. The preview's capture and its averaging down
    // come after the frame is sent and the next run is timed, so they never
    // make a frame late.
    const QSize small = shown ? previewPictureSize(g.size()) : QSize();
    if (shown) {
        previewStale = previewStale || (plan.full && !plan.safetyNet)
            || ZoneCache::drawnOutside(changes, g.size(), ownArea(g));
    }
    const bool previewMissing =
        !previewBaseValid || previewBase.size() != small || previewBaseScreen != g.size();
    const bool whole = shown
        && (previewMissing
            || (previewStale && (lastPreviewGrabMs < 0 || now - lastPreviewGrabMs >= PreviewIntervalMs)));
    bool grabbed = true;
    if (plan.any()) {
        // Only the pixels of the zones to sum again are needed. The picture
        // may be the capture's own memory: it is only read here.
        grabRectList.clear();
        for (int n = 0; n < zones; ++n) {
            if (!plan.needs(n))
                continue;
            const QRect r = ZoneCache::sampledArea(rects[n], g.size());
            if (!r.isEmpty())
                grabRectList.append(r);
        }
        ZoneCache::joinNeighbours(grabRectList);
        grabbed = capture->grabRects(screenNumber, g, grabRectList, grabImage);
    }
    // Drawing outside the zones goes unreported while nobody looks: the
    // preview needs a whole capture once it is shown again.
    if (!shown)
        previewBaseValid = false;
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

    colours.clear();
    for (int n = 0; n < zones; ++n) {
        // A failed grab leaves no picture: every zone black, as without a cache.
        const bool sum = plan.needs(n) || !grabbed;
        ColorMath::Rgb average;
        if (overPainted && grabbed && covers[n].overlapped()) {
            // Earlier zones painted over part of this one.
            if (sum) {
                openSums[std::size_t(n)] = PaintedMeans::openSums(grabImage, covers[n].open);
                zoneCache.store(n, {});
            }
            average = PaintedMeans::mean(covers[n], openSums[std::size_t(n)], colours);
        } else if (sum) {
            average = ZoneMean::mean(grabImage, rects[n]);
            zoneCache.store(n, average);
        } else {
            average = zoneCache.mean(n);
        }
        if (edges) {
            // Every LED takes the exact mean of its own pixels: the preview's
            // painting comes after all of them, since the corners overlap.
            colours.append(ColorMath::correctZone(average, colourSliders(), 100));
        } else {
            zoneColor(rects[n], settings.zoneBrightness(n), average);
        }
    }
    if (!grabbed)
        zoneCache.drop();
    // The preview paints the colours as corrected, before gamma and smoothing.
    if (painted)
        previewColours = colours;

    sendFrame();
    updateRefreshRate(double(stopwatch.elapsed()));
    scheduleNext();
    if (shown) {
        const bool newBase = whole && capture->grabForPreview(screenNumber, g, grabImage);
        if (newBase)
            takePreviewBase(g.size(), now);
        previewAreasFor(painted ? zones : 0, g.size());
        updatePreview(newBase, painted);
    }
}

bool LightEngine::updateCovers(int zones, const QSize &screen)
{
    if (coverScreen == screen && coverRects.size() == zones
        && std::equal(coverRects.constBegin(), coverRects.constEnd(), rects.constBegin()))
        return false;
    coverRects = QVector<QRect>(rects.constBegin(), rects.constBegin() + zones);
    coverScreen = screen;
    covers = PaintedMeans::covers(rects.constData(), zones, screen);
    openSums.assign(std::size_t(zones), ZoneSum::Sums());
    return true;
}

QRect LightEngine::ownArea(const QRect &screenGeometry) const
{
    return viewFrame ? viewFrame().translated(-screenGeometry.topLeft()) : QRect();
}

void LightEngine::zoneColor(QRect rect, int zb, ColorMath::Rgb average)
{
    Q_UNUSED(rect);
    colours.append(ColorMath::correctZone(average, colourSliders(), zb));
}
