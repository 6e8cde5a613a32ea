// What the X server says was drawn on the root window: the DAMAGE extension
// collects the drawn region between two looks, and each look takes it (one
// round trip for the whole region, however many zones there are).
//
// Drawing on any window shows as drawing on the root, child windows included.
// Some direct-rendering paths draw without telling the server; the zone cache's
// safety net covers them.
#ifndef LUMIVEX_DAMAGE_X11_H
#define LUMIVEX_DAMAGE_X11_H

#include "engine/screenchanges.h"

#include <QRect>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

class X11Damage
{
public:
    // Null when the server lacks DAMAGE or XFixes 2 (regions). With
    // `ownConnection` the connection is the caller's and nobody else reads its
    // events, so take() throws away the damage events queued on it; on the
    // application's connection the toolkit reads (and ignores) them.
    static std::unique_ptr<X11Damage> create(xcb_connection_t *connection, std::uint32_t root,
                                             bool ownConnection);

    // Frees the server's objects; call while the connection is alive.
    void release();

    // What was drawn since the last take() (or since create()), in the
    // coordinates of a screen at `geometry` of the root. Everything when the
    // server does not answer.
    ScreenChanges take(const QRect &geometry);

    // Drops every report, as if the server had never sent it. No X server at
    // hand draws without reporting it (some direct-rendering paths on real
    // hardware do), so tests withhold the reports here to see the safety net
    // catch such a drawing.
    void setWithheld(bool on) { withheld = on; }

private:
    X11Damage(xcb_connection_t *c, std::uint32_t d, std::uint32_t r, bool own)
        : conn(c), damage(d), region(r), ownConnection(own)
    {
    }

    xcb_connection_t *conn;
    std::uint32_t damage;
    std::uint32_t region;  // where each take() puts the drawn region
    bool ownConnection;
    bool withheld = false;
};

#endif
