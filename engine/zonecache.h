// The zone means of the last runs, and which of them a run has to sum again.
//
// A zone whose pixels were not drawn on since its mean was taken has the same
// mean, so a run needs new sums only for the zones that the screen's changes
// touch. Everything is summed again (a full run) when the capture cannot tell
// what changed, when the screen or its geometry changed, when the cache was
// dropped (a failed grab, a new capture, a picture painted on), and at least
// every SafetyNetMs whatever the changes say, so that a drawing the capture
// missed is never wrong for long. Time is given by the caller in milliseconds
// of a monotonic clock.
#ifndef LUMIVEX_ZONECACHE_H
#define LUMIVEX_ZONECACHE_H

#include "engine/colormath.h"
#include "capture/screenchanges.h"

#include <QRect>
#include <QVector>

#include <cstdint>
#include <vector>

class ZoneCache
{
public:
    // The areas of every light on one screen: the LEDs of all lights
    // together are at most 2000, and an area split by a screen's edge or
    // painted over by earlier zones counts once per piece.
    static constexpr int MaxZones = 8192;
    static constexpr qint64 SafetyNetMs = 2000;

    // Valid until the cache plans again.
    struct Plan
    {
        bool full = false;          // every active zone summed anew
        bool nothingDrawn = false;  // not full, and the screen had no change at all
        bool safetyNet = false;     // full only because SafetyNetMs went by
        int count = 0;              // zones that need new sums
        const std::vector<unsigned char> *marks = nullptr;

        bool needs(int zone) const
        {
            return marks && zone >= 0 && std::size_t(zone) < marks->size() && (*marks)[std::size_t(zone)];
        }
        bool any() const { return count > 0; }
        // Bit n for zone n < 32: what the tests compare.
        std::uint32_t mask() const;
    };

    // The pixels zone `rect` averages on a screen of `size`: an empty rect
    // stands for the whole screen, others are clipped to it (possibly to
    // nothing, which averages to black and never changes).
    static QRect sampledArea(const QRect &rect, const QSize &size);

    // Joins each rectangle of `rects` to the one before it where the two make
    // one rectangle (the same rows side by side, or the same columns one
    // above the other, touching or overlapping): LEDs along an edge come in
    // the strip's order, so their hundreds of areas become a few strips that
    // a capture fetches in one piece each.
    static void joinNeighbours(QVector<QRect> &rects);

    // Where drawing can change a run's result on a screen of `size`: the
    // sampled areas of the first `active` zones of `rects`, or the whole
    // screen while the picture is shown. Written into `out`.
    static void watchedAreas(const QRect *rects, int active, const QSize &size, bool shown,
                             QVector<QRect> &out);

    // Whether `changes` on a screen of `size` hold drawing anywhere but in
    // `own` (screen-local): "everything" does, rectangles that `own` holds
    // whole do not. The preview tells its own repainting apart this way.
    static bool drawnOutside(const ScreenChanges &changes, const QSize &size, const QRect &own);

    // Which of the first `active` zones of `rects` (screen-local, as the zone
    // geometry gives them) need new sums in a run at `nowMs` on screen
    // `screenNumber` at `geometry`, given what changed since the last run.
    // A full plan starts the safety net's two seconds anew. Zones beyond
    // `active` are forgotten: they are summed anew when they come back.
    Plan plan(int screenNumber, const QRect &geometry, const QRect *rects, int active,
              const ScreenChanges &changes, qint64 nowMs);

    // The mean of zone `zone` as summed in this run, kept for the next runs.
    void store(int zone, ColorMath::Rgb mean);
    ColorMath::Rgb mean(int zone) const { return entries[std::size_t(zone)].mean; }

    // The next plan is full.
    void drop() { valid = false; }

    // Moves the last full run `ms` into the past, as if that time had gone by
    // (a negative `ms` moves it ahead, holding the safety net off). A seam
    // for tests, which cannot wait for the clock nor count on its speed.
    void age(qint64 ms) { lastFullMs -= ms; }

private:
    struct Entry
    {
        bool valid = false;
        QRect rect;  // the zone's rectangle when summed
        ColorMath::Rgb mean;
    };

    // Grown to the most zones ever planned, never shrunk: a run allocates nothing.
    std::vector<Entry> entries;
    bool valid = false;
    int screen = -1;
    QRect screenGeometry;
    qint64 lastFullMs = 0;
    std::vector<unsigned char> planned;  // zones of the current plan, with their rects
    std::vector<QRect> plannedRects;
};

#endif
