// One screen as the screen-following run sees it: what was drawn on it, its
// black bars, the areas of every light that lie on it with their sums, and
// the last picture taken of it. The lights on a screen share it, so two
// lights on one screen cost one look at the screen, one grab and one sum of
// each area they have in common.
//
// A run goes through it in steps, all screens one step after the other:
//   begin()   the screen's areas are forgotten, and each light adds its
//             pieces on this screen (addArea(), screen-local rectangles);
//   look()    the capture is told where drawing matters and asked what was
//             drawn; the bars' lines are read when due;
//   plan()    the zone cache decides which areas need new sums;
//   grab()    the areas to sum again are grabbed and summed at once (the capture's memory is only good
//             until its next grab, which may be of another screen);
//   sum()     what each light reads back, area by area.
#ifndef LUMIVEX_SCREENSOURCE_H
#define LUMIVEX_SCREENSOURCE_H

#include "capture/capture.h"
#include "capture/spanareas.h"
#include "engine/blackbars.h"
#include "engine/zonecache.h"

#include <QImage>
#include <QRect>
#include <QVector>

#include <vector>

class ScreenSource
{
public:
    // How often the lines that find black bars are read while the screen is
    // drawn on, and at least.
    static constexpr int BarsReadIntervalMs = 250;
    static constexpr int BarsSafetyMs = 2000;

    // The screen at place `number` of the toolkit's list, at `geometry` in
    // the desktop; the areas of the last run are dropped.
    void begin(int number, const QRect &geometry);
    int number() const { return screen; }
    const QRect &geometry() const { return screenGeometry; }
    QSize size() const { return screenGeometry.size(); }

    // An area of a light on this screen (screen-local, non-empty, inside
    // the screen). Its place, for sum(). An area equal to the one added just
    // before shares its place.
    int addArea(const QRect &onScreen);
    int areaCount() const { return int(areas.size()); }

    // Tells the capture where drawing matters (every area, or the whole
    // screen while `shown`, and the bands of the bars in use) and takes what
    // was drawn. With `blackBars` the six lines are read when due and the
    // bars that count now are kept (bars()); without, there are none.
    // `nowMs` is on one monotonic clock for every run.
    void look(ScreenCapture &capture, bool shown, bool blackBars, qint64 nowMs);
    const ScreenChanges &changes() const { return drawn; }
    // The bars the areas of the lights on this screen are to be placed inside.
    BlackBars::Bars bars() const { return usedBars; }

    // Which areas need new sums.
    const ZoneCache::Plan &plan(qint64 nowMs);

    // The pixels of the areas planned, summed at once. False when no
    // picture came.
    bool grab(ScreenCapture &capture);
    // The picture of the last grab: its areas' pixels only.
    QImage &picture() { return grabImage; }

    // The sums of area `place` in this run.
    const SpanAreas::Sum &sum(int place) const { return sums[std::size_t(place)]; }

    // The next plan is full: what the capture told was used up without a grab.
    void dropCache() { cache.drop(); }
    void ageCache(qint64 ms) { cache.age(ms); }

    // The sums of `rect` (screen-local) in `image`, clipped to it.
    static SpanAreas::Sum sumOf(const QImage &image, const QRect &rect);

private:
    void readBars(ScreenCapture &capture, bool blackBars, qint64 nowMs);

    int screen = -1;
    QRect screenGeometry;

    std::vector<QRect> areas;
    std::vector<SpanAreas::Sum> sums;
    QVector<QRect> watched;
    QVector<QRect> grabList;
    ScreenChanges drawn;
    ZoneCache cache;
    ZoneCache::Plan lastPlan;
    QImage grabImage;

    // Black bars: the ones in use, the tracker that decides when found bars
    // count, the pieces of the six lines that decide and the lines read.
    BlackBars::Bars usedBars;
    BlackBars::Tracker barsTracker;
    BlackBars::Bars seenBars;
    QVector<QRect> barAreas;
    BlackBars::Lines barLines;
    bool barLinesRead = false;
    qint64 lastLinesReadMs = -1;
    bool drawnSinceRead = false;
};

#endif
