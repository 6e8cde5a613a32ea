#include "engine/damage_x11.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <limits>

namespace {

// Past this many rectangles their bounding box serves: it covers them all,
// and a screen drawn on in that many places has most zones touched anyway.
constexpr int MaxRects = 256;

bool extensionPresent(xcb_connection_t *c, xcb_extension_t *ext)
{
    const xcb_query_extension_reply_t *data = xcb_get_extension_data(c, ext);
    return data && data->present;
}

bool noError(xcb_connection_t *c, xcb_void_cookie_t cookie)
{
    xcb_generic_error_t *error = xcb_request_check(c, cookie);
    std::free(error);
    return !error;
}

} // namespace

std::unique_ptr<X11Damage> X11Damage::create(xcb_connection_t *c, std::uint32_t root,
                                             bool ownConnection)
{
    if (!c || xcb_connection_has_error(c) || !extensionPresent(c, &xcb_damage_id)
        || !extensionPresent(c, &xcb_xfixes_id))
        return nullptr;
    // Both extensions want their version asked before anything else.
    xcb_damage_query_version_cookie_t dv = xcb_damage_query_version(c, 1, 1);
    xcb_xfixes_query_version_cookie_t fv = xcb_xfixes_query_version(c, 2, 0);
    xcb_damage_query_version_reply_t *damageVersion = xcb_damage_query_version_reply(c, dv, nullptr);
    xcb_xfixes_query_version_reply_t *fixesVersion = xcb_xfixes_query_version_reply(c, fv, nullptr);
    const bool versionsOk = damageVersion && fixesVersion && fixesVersion->major_version >= 2;
    std::free(damageVersion);
    std::free(fixesVersion);
    if (!versionsOk)
        return nullptr;

    const std::uint32_t region = xcb_generate_id(c);
    const std::uint32_t damage = xcb_generate_id(c);
    constexpr std::uint32_t NoId = std::numeric_limits<std::uint32_t>::max();
    if (region == NoId || damage == NoId)
        return nullptr;
    if (!noError(c, xcb_xfixes_create_region_checked(c, region, 0, nullptr)))
        return nullptr;
    // One report when the region stops being empty, none for each drawing: the
    // region is taken by asking, and the reports are only thrown away.
    if (!noError(c, xcb_damage_create_checked(c, damage, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY))) {
        xcb_xfixes_destroy_region(c, region);
        xcb_flush(c);
        return nullptr;
    }
    return std::unique_ptr<X11Damage>(new X11Damage(c, damage, region, ownConnection));
}

void X11Damage::release()
{
    if (xcb_connection_has_error(conn))
        return;
    xcb_damage_destroy(conn, damage);
    xcb_xfixes_destroy_region(conn, region);
    xcb_flush(conn);
}

ScreenChanges X11Damage::take(const QRect &geometry)
{
    // Moves the drawn region into `region` and empties it on the server; the
    // answer to the fetch also says the subtraction went through.
    const xcb_void_cookie_t subtract = xcb_damage_subtract_checked(conn, damage, XCB_NONE, region);
    const xcb_xfixes_fetch_region_cookie_t fetch = xcb_xfixes_fetch_region(conn, region);
    xcb_generic_error_t *error = nullptr;
    xcb_xfixes_fetch_region_reply_t *reply = xcb_xfixes_fetch_region_reply(conn, fetch, &error);
    xcb_generic_error_t *subtractError = xcb_request_check(conn, subtract);
    const bool ok = reply && !error && !subtractError;
    std::free(error);
    std::free(subtractError);

    if (ownConnection) {
        // The reports that came with the answer; nobody else reads them.
        while (xcb_generic_event_t *e = xcb_poll_for_queued_event(conn))
            std::free(e);
    }
    if (!ok) {
        std::free(reply);
        return ScreenChanges::all();
    }

    ScreenChanges changes = ScreenChanges::none();
    if (!withheld) {
        const QRect screen(QPoint(0, 0), geometry.size());
        const int count = xcb_xfixes_fetch_region_rectangles_length(reply);
        const xcb_rectangle_t *r = xcb_xfixes_fetch_region_rectangles(reply);
        auto add = [&](const xcb_rectangle_t &x) {
            const QRect local = QRect(x.x, x.y, x.width, x.height).translated(-geometry.topLeft());
            if (local.intersects(screen))
                changes.rects.append(local);
        };
        if (count > MaxRects) {
            add(reply->extents);
        } else {
            for (int i = 0; i < count; ++i)
                add(r[i]);
        }
    }
    std::free(reply);
    return changes;
}
