// What the X server says was drawn on the root window, from the DAMAGE
// extension's reports.
//
// The server reports each rectangle that is newly drawn on since the drawn
// region was last emptied; a look takes the reports that have arrived and, if
// there were any, empties the region, so that drawing there again is reported
// again. The reports come on a connection of their own that only this object
// reads, so a look is one read of that connection and never waits for the
// server: a still screen costs next to nothing. The region is emptied on the
// capture's connection, in order with the capture's own requests, so that
// everything drawn after the emptying is reported again and everything drawn
// before it is in the pictures the capture takes next.
//
// Where the program says only some areas matter (watch()), drawing reported
// only elsewhere is left in the region: drawing there again is then not
// reported again, so a video playing away from the zones costs neither the
// server nor the program a report per frame. Once anything reported meets
// the watched areas the region is emptied whole, as always, so drawing in
// them is never left unreported; and every EmptyAllMs whatever was reported.
//
// A screen drawn all over, run after run (a full-screen game or video), needs
// every zone captured every run anyway; reading a burst of reports each run
// would only add to that. After BusyAfterLooks looks in a row whose reports
// met every watched area the region is left as it is, so the server reports
// nothing more, and every look answers everything; after BusyForMs the
// region is emptied and the reports are read again, to see whether the
// screen has calmed down.
//
// A report is a moment late when the drawing happened just before the look:
// it then counts at the next look. Drawing on any window shows as drawing on
// the root, child windows included. Some direct-rendering paths draw without
// telling the server; the zone cache's safety net covers them.
#ifndef LUMIVEX_DAMAGE_X11_H
#define LUMIVEX_DAMAGE_X11_H

#include "capture/screenchanges.h"

#include <QElapsedTimer>
#include <QRect>
#include <QVector>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

class X11Damage
{
public:
    // For the capture on `connection` of `root`. With `callersConnection`
    // (a connection that nobody else reads events from) the reports come on
    // it; otherwise (the application's connection, whose events the toolkit
    // reads) on a connection of its own to the same display. Null when the
    // server lacks the extension or that connection cannot be had.
    static std::unique_ptr<X11Damage> create(xcb_connection_t *connection, std::uint32_t root,
                                             bool callersConnection);
    ~X11Damage();

    // What was drawn since the last take() (or since create()), in the
    // coordinates of a screen at `geometry` of the root. Everything when the
    // server reported an error or the reports' connection broke.
    ScreenChanges take(const QRect &geometry);

    // From now on only drawing in `areas` (root coordinates) has to be
    // reported; empty: everywhere. The next take() after a change answers
    // everything, since drawing there may have gone unreported before.
    void watch(const QVector<QRect> &areas);

    static constexpr qint64 EmptyAllMs = 2000;
    static constexpr int BusyAfterLooks = 5;
    static constexpr qint64 BusyForMs = 2000;

    // How many reports have been read so far; for tests.
    quint64 reportCount() const { return reportsRead; }

    // Drops every report, as if the server had never sent it. No X server at
    // hand draws without reporting it (some direct-rendering paths on real
    // hardware do), so tests withhold the reports here to see the safety net
    // catch such a drawing.
    void setWithheld(bool on) { withheld = on; }

private:
    X11Damage() = default;
    // Whether the reports (`rects`, or only their `bounds`) met every
    // watched area (or the screen at `geometry`, where all is watched).
    bool drawnAllOver(const QVector<QRect> &rects, bool onlyBounds, const QRect &bounds,
                      const QRect &geometry) const;

    xcb_connection_t *conn = nullptr;     // the capture's
    xcb_connection_t *reports = nullptr;  // where the reports come; conn or our own
    bool ownReports = false;
    std::uint32_t damage = 0;
    std::uint8_t firstEvent = 0;
    bool withheld = false;
    QVector<QRect> watched;  // root coordinates; empty: everywhere
    bool watchChanged = false;
    QElapsedTimer sinceEmptied;  // since the region was last emptied
    int busyLooks = 0;           // looks in a row that met every watched area
    bool busy = false;
    QElapsedTimer busySince;
    quint64 reportsRead = 0;
};

#endif
