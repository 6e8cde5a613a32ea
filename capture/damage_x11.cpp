#include "capture/damage_x11.h"

#include <QByteArray>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdlib>
#include <limits>

namespace {

// Past this many rectangles in one look their bounding box serves: it covers
// them all, and a screen drawn on in that many places has most zones touched
// anyway.
constexpr int MaxRects = 256;

bool damageVersion(xcb_connection_t *c)
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present)
        return false;
    // The extension wants every client to ask for its version first.
    xcb_damage_query_version_reply_t *v =
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr);
    const bool ok = v != nullptr;
    std::free(v);
    return ok;
}

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name, bool onlyIfExists)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists, std::uint16_t(name.size()), name.constData()),
        nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// Whether two connections reach the same server: an atom made on one is
// known to the other under the same number.
bool sameServer(xcb_connection_t *a, xcb_connection_t *b)
{
    const QByteArray name = "_LUMIVEX_DAMAGE_" + QByteArray::number(qint64(getpid()));
    const xcb_atom_t made = atom(a, name, false);
    return made != XCB_ATOM_NONE && atom(b, name, true) == made;
}

} // namespace

std::unique_ptr<X11Damage> X11Damage::create(xcb_connection_t *connection, std::uint32_t root,
                                             bool callersConnection)
{
    if (!connection || xcb_connection_has_error(connection) || !damageVersion(connection))
        return nullptr;
    std::unique_ptr<X11Damage> d(new X11Damage);
    d->conn = connection;
    if (callersConnection) {
        d->reports = connection;
    } else {
        // The display the toolkit uses, as it found it.
        d->reports = xcb_connect(nullptr, nullptr);
        d->ownReports = true;
        if (xcb_connection_has_error(d->reports) || !sameServer(connection, d->reports)
            || !damageVersion(d->reports))
            return nullptr;
    }
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(d->reports, &xcb_damage_id);
    d->firstEvent = ext->first_event;

    const std::uint32_t id = xcb_generate_id(d->reports);
    if (id == std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    // A report for each rectangle newly drawn on, none for drawing again
    // where the region already holds it.
    xcb_generic_error_t *error = xcb_request_check(
        d->reports,
        xcb_damage_create_checked(d->reports, id, root, XCB_DAMAGE_REPORT_LEVEL_DELTA_RECTANGLES));
    if (error) {
        std::free(error);
        return nullptr;
    }
    d->damage = id;
    return d;
}

X11Damage::~X11Damage()
{
    if (!reports)
        return;
    if (ownReports) {
        // Closing the connection frees the damage on the server.
        xcb_disconnect(reports);
    } else if (damage && !xcb_connection_has_error(reports)) {
        xcb_damage_destroy(reports, damage);
        xcb_flush(reports);
    }
}

ScreenChanges X11Damage::take(const QRect &geometry)
{
    bool reported = false;
    bool watchedDrawn = watched.isEmpty();
    bool failed = false;
    int count = 0;
    QRect bounds;
    ScreenChanges changes = ScreenChanges::none();
    // What has arrived; nothing here waits for the server.
    while (xcb_generic_event_t *e = xcb_poll_for_event(reports)) {
        const std::uint8_t type = e->response_type & 0x7f;
        if (type == 0) {
            failed = true;  // an error, about the damage (nothing else is asked here)
        } else if (type == std::uint8_t(firstEvent + XCB_DAMAGE_NOTIFY)) {
            const auto *n = reinterpret_cast<const xcb_damage_notify_event_t *>(e);
            if (n->damage == damage) {
                ++reportsRead;
                const QRect r(n->area.x, n->area.y, n->area.width, n->area.height);
                bounds |= r;
                for (qsizetype i = 0; !watchedDrawn && i < watched.size(); ++i)
                    watchedDrawn = watched.at(i).intersects(r);
                if (count++ < MaxRects)
                    changes.rects.append(r);
                reported = true;
            }
        }
        std::free(e);
    }
    if (xcb_connection_has_error(reports))
        return ScreenChanges::all();
    if (busy) {
        watchChanged = false;
        if (busySince.hasExpired(BusyForMs)) {
            // Look again: what is drawn from now on is reported.
            busy = false;
            busyLooks = 0;
            xcb_damage_subtract(conn, damage, XCB_NONE, XCB_NONE);
            xcb_flush(conn);
            sinceEmptied.start();
        }
        return ScreenChanges::all();
    }
    if (reported && !failed && !withheld && drawnAllOver(changes.rects, count > MaxRects, bounds, geometry))
        ++busyLooks;
    else
        busyLooks = 0;
    if (busyLooks >= BusyAfterLooks) {
        // The region stays as it is: the server has nothing more to report.
        busy = true;
        busySince.start();
        return ScreenChanges::all();
    }
    const bool emptyAnyway = watchChanged || (reported && !sinceEmptied.isValid())
        || (sinceEmptied.isValid() && sinceEmptied.hasExpired(EmptyAllMs));
    if ((reported && watchedDrawn) || emptyAnyway) {
        // Emptied before the capture's next requests: drawing after this is
        // reported anew, drawing before it is in the next pictures.
        xcb_damage_subtract(conn, damage, XCB_NONE, XCB_NONE);
        xcb_flush(conn);
        sinceEmptied.start();
    }
    if (failed || watchChanged) {
        watchChanged = false;
        return ScreenChanges::all();
    }
    if (withheld)
        return ScreenChanges::none();
    if (count > MaxRects) {
        changes.rects.clear();
        changes.rects.append(bounds);
    }
    // Root coordinates to the screen's, keeping what falls on the screen.
    const QRect screen(QPoint(0, 0), geometry.size());
    qsizetype kept = 0;
    for (const QRect &r : std::as_const(changes.rects)) {
        const QRect local = r.translated(-geometry.topLeft());
        if (local.intersects(screen))
            changes.rects[kept++] = local;
    }
    changes.rects.resize(kept);
    return changes;
}

void X11Damage::watch(const QVector<QRect> &areas)
{
    if (areas == watched)
        return;
    watched = areas;
    watchChanged = true;
}

bool X11Damage::drawnAllOver(const QVector<QRect> &rects, bool onlyBounds, const QRect &bounds,
                             const QRect &geometry) const
{
    const auto met = [&](const QRect &area) {
        if (onlyBounds)
            return bounds.intersects(area);
        for (const QRect &r : rects)
            if (r.intersects(area))
                return true;
        return false;
    };
    if (watched.isEmpty())
        return met(geometry);
    for (const QRect &area : watched)
        if (!met(area))
            return false;
    return true;
}
