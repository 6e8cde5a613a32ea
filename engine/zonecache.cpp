/*
 * Decides which zones a run has to sum again and keeps the means of the others. A run calls plan()
 * first, which checks the kept entries against the zones' rectangles and the reported changes and
 * marks the zones to sum. The caller then hands each new mean to store(), which accepts marked
 * zones only, and reads the rest through mean(). The static functions work on areas alone and
 * touch none of the kept state.
 */
#include "engine/zonecache.h"

QRect ZoneCache::sampledArea(const QRect &rect, const QSize &size)
{
    const QRect screen(QPoint(0, 0), size);
    return rect.isEmpty() ? screen : (rect & screen);
}

bool ZoneCache::drawnOutside(const ScreenChanges &changes, const QSize &size, const QRect &own)
{
    if (changes.everything)
        return true;
    const QRect screen(QPoint(0, 0), size);
    for (const QRect &c : changes.rects) {
        // Clipped first, so that a change reaching past the screen's edge is judged by its visible
        // part only.
        const QRect drawn = c & screen;
        if (!drawn.isEmpty() && !own.contains(drawn))
            return true;
    }
    return false;
}

ZoneCache::Plan ZoneCache::plan(int screenNumber, const QRect &geometry, const QRect *rects,
                                int active, const ScreenChanges &changes, qint64 nowMs)
{
    active = qBound(0, active, MaxZones);
    if (entries.size() < std::size_t(active)) {
        entries.resize(std::size_t(active));
        plannedRects.resize(std::size_t(active));
    }
    // Sized to all entries, not just the active ones, so needs() is false for a zone beyond
    // `active`.
    planned.assign(entries.size(), 0);
    Plan p;
    p.marks = &planned;
    const bool known = valid && !changes.everything && screenNumber == screen
        && geometry == screenGeometry;
    p.safetyNet = known && nowMs - lastFullMs >= SafetyNetMs;
    p.full = !known || p.safetyNet;

    const QRect screenRect(QPoint(0, 0), geometry.size());
    bool drawn = false;
    for (const QRect &c : changes.rects)
        drawn = drawn || c.intersects(screenRect);
    p.nothingDrawn = !p.full && !drawn;

    for (int n = 0; n < active; ++n) {
        const Entry &e = entries[std::size_t(n)];
        bool again = p.full || !e.valid || e.rect != rects[n];
        if (!again && drawn) {
            const QRect area = sampledArea(rects[n], geometry.size());
            for (const QRect &c : changes.rects) {
                if (area.intersects(c)) {
                    again = true;
                    break;
                }
            }
        }
        if (again) {
            // The old entry stays valid until store() replaces it, and these changes are not
            // remembered. A run that gives up before storing must therefore call drop(), or a
            // later plan would take the old mean as current.
            planned[std::size_t(n)] = 1;
            ++p.count;
            plannedRects[std::size_t(n)] = rects[n];
        }
    }
    for (std::size_t n = std::size_t(active); n < entries.size(); ++n)
        entries[n].valid = false;

    if (p.full) {
        // Whatever was kept belongs to another screen, capture or time.
        for (Entry &e : entries)
            e.valid = false;
        // The next plan may build on this one, though each entry still waits for its store().
        valid = true;
        screen = screenNumber;
        screenGeometry = geometry;
        lastFullMs = nowMs;
    }
    return p;
}

void ZoneCache::store(int zone, ColorMath::Rgb mean)
{
    if (zone < 0 || std::size_t(zone) >= planned.size() || !planned[std::size_t(zone)])
        return;
    Entry &e = entries[std::size_t(zone)];
    e.valid = true;
    e.rect = plannedRects[std::size_t(zone)];
    e.mean = mean;
}

void ZoneCache::joinNeighbours(QVector<QRect> &rects)
{
    int kept = 0;
    for (int i = 0; i < rects.size(); ++i) {
        const QRect r = rects.at(i);
        if (kept > 0) {
            QRect &last = rects[kept - 1];
            // QRect's right() is the last column inside: columns 0 to 9 and 10 to 19 touch because
            // 10 <= 9 + 1. Testing both ways lets a strip grow in either direction.
            const bool sameRows = r.top() == last.top() && r.height() == last.height()
                && r.left() <= last.right() + 1 && last.left() <= r.right() + 1;
            const bool sameColumns = r.left() == last.left() && r.width() == last.width()
                && r.top() <= last.bottom() + 1 && last.top() <= r.bottom() + 1;
            if (sameRows || sameColumns) {
                last = last.united(r);
                continue;
            }
        }
        rects[kept++] = r;
    }
    rects.resize(kept);
}

void ZoneCache::watchedAreas(const QRect *rects, int active, const QSize &size, bool shown,
                             QVector<QRect> &out)
{
    out.clear();
    if (shown) {
        out.append(QRect(QPoint(0, 0), size));
        return;
    }
    for (int n = 0; n < active; ++n) {
        const QRect r = sampledArea(rects[n], size);
        if (!r.isEmpty())
            out.append(r);
    }
    joinNeighbours(out);
}

std::uint32_t ZoneCache::Plan::mask() const
{
    std::uint32_t bits = 0;
    for (int n = 0; n < 32; ++n) {
        if (needs(n))
            bits |= 1u << n;
    }
    return bits;
}
