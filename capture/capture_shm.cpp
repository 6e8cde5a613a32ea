#include "capture/capture_shm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstdlib>
#include <limits>

namespace {

// The server leaves the byte above blue, green and red undefined (often 0);
// the picture format wants it 0xff, and so does the toolkit's grab.
void copyOpaque(const std::uint32_t *__restrict src, std::uint32_t *__restrict dst, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src[i] | 0xff000000u;
}

const xcb_visualtype_t *findVisual(const xcb_screen_t *screen, xcb_visualid_t id)
{
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem;
         xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
             xcb_visualtype_next(&v)) {
            if (v.data->visual_id == id)
                return v.data;
        }
    }
    return nullptr;
}

// Whether the server's pictures of this root are what RGB32 holds in memory:
// 32 bits per pixel, red, green and blue in the low three bytes of a native
// 32-bit word. Anything else (16-bit displays, odd masks, a server of the other
// byte order) is left to the toolkit, which converts.
bool pixelsMatchRgb32(const xcb_setup_t *setup, const xcb_screen_t *screen)
{
    const int hostOrder = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST
                                                          : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != hostOrder)
        return false;
    if (screen->root_depth != 24 && screen->root_depth != 32)
        return false;
    bool bpp32 = false;
    const xcb_format_t *format = xcb_setup_pixmap_formats(setup);
    for (int i = 0, n = xcb_setup_pixmap_formats_length(setup); i < n; ++i) {
        if (format[i].depth == screen->root_depth)
            bpp32 = format[i].bits_per_pixel == 32;
    }
    if (!bpp32)
        return false;
    const xcb_visualtype_t *visual = findVisual(screen, screen->root_visual);
    return visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR
        && visual->red_mask == 0xff0000u && visual->green_mask == 0x00ff00u
        && visual->blue_mask == 0x0000ffu;
}

bool fitsRequest(const QRect &r)
{
    constexpr int lo = std::numeric_limits<std::int16_t>::min();
    constexpr int hi = std::numeric_limits<std::int16_t>::max();
    return r.left() >= lo && r.top() >= lo && r.right() <= hi && r.bottom() <= hi;
}

// Requests sent in one go before their answers are read.
constexpr int MaxParts = 64;

constexpr std::uint32_t NoId = std::numeric_limits<std::uint32_t>::max();

} // namespace

// This process's mapping of one segment. Pictures that grabRects() hands out
// read it in place and may live on after the capture has let the segment go
// (the screen grew, the capture was destroyed), so the memory stays mapped
// until the capture and every such picture are done with it; the last one
// unmaps it. Picture copies may be dropped in any thread.
struct ShmScreenCapture::Mapping
{
    explicit Mapping(unsigned char *a) : addr(a) {}
    unsigned char *const addr;
    std::atomic<int> users{1};

    static void release(void *info)
    {
        auto *m = static_cast<Mapping *>(info);
        if (m->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            shmdt(m->addr);
            delete m;
        }
    }
};

std::unique_ptr<ShmScreenCapture> ShmScreenCapture::create()
{
    if (!qGuiApp)
        return nullptr;
    // Both can be missing on their own: the offscreen platform answers the X11
    // interface but has no connection behind it.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return nullptr;
    xcb_connection_t *c = x11->connection();
    if (!c || xcb_connection_has_error(c))
        return nullptr;
    // With several X screens each has a root of its own and the toolkit's
    // screen numbers do not tell which; the toolkit's grab knows.
    if (xcb_setup_roots_length(xcb_get_setup(c)) != 1)
        return nullptr;
    std::unique_ptr<ShmScreenCapture> capture(
        new ShmScreenCapture(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, true));
    return capture->segAddr ? std::move(capture) : nullptr;
}

std::unique_ptr<ShmScreenCapture> ShmScreenCapture::create(xcb_connection_t *connection)
{
    if (!connection || xcb_connection_has_error(connection))
        return nullptr;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    if (xcb_setup_roots_length(setup) < 1)
        return nullptr;
    std::unique_ptr<ShmScreenCapture> capture(
        new ShmScreenCapture(connection, xcb_setup_roots_iterator(setup).data->root, false));
    return capture->segAddr ? std::move(capture) : nullptr;
}

// Leaves segAddr null when shared memory cannot be used; the factories then
// answer null.
ShmScreenCapture::ShmScreenCapture(xcb_connection_t *connection, std::uint32_t rootWindow,
                                   bool ownedByApplication)
    : conn(connection), root(rootWindow), applicationConnection(ownedByApplication)
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(conn, &xcb_shm_id);
    if (!ext || !ext->present)
        return;
    xcb_shm_query_version_reply_t *version =
        xcb_shm_query_version_reply(conn, xcb_shm_query_version(conn), nullptr);
    if (!version)
        return;
    const bool offersPixmaps =
        version->shared_pixmaps && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    std::free(version);

    const xcb_setup_t *setup = xcb_get_setup(conn);
    const xcb_screen_t *screen = nullptr;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it)) {
        if (it.data->root == root)
            screen = it.data;
    }
    if (!screen || !pixelsMatchRgb32(setup, screen))
        return;
    depth = screen->root_depth;

    // Attaching a first small segment is the proof that the server shares
    // memory with us; the first grab makes it the size of the screen.
    if (!ensureSegment(4096))
        return;
    damage = X11Damage::create(conn, root, !applicationConnection);
    if (!offersPixmaps)
        return;

    // Copies from the root take the windows on it too, as fetching the root's
    // image does; a part of the root nobody can see sends no expose events.
    const std::uint32_t name = xcb_generate_id(conn);
    if (name == NoId)
        return;
    const std::uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_generic_error_t *error = xcb_request_check(
        conn, xcb_create_gc_checked(conn, name, root,
                                    XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values));
    if (error) {
        std::free(error);
        return;
    }
    gc = name;
    pixmapsOffered = pixmapsUsable = true;
}

ShmScreenCapture::~ShmScreenCapture()
{
    releaseSegment();
    if (gc && connectionAlive())
        xcb_free_gc(conn, gc);
}

bool ShmScreenCapture::connectionAlive() const
{
    if (applicationConnection) {
        // The application may already have closed its connection.
        if (!qGuiApp)
            return false;
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || x11->connection() != conn)
            return false;
    }
    return !xcb_connection_has_error(conn);
}

bool ShmScreenCapture::ensureSegment(std::size_t bytes)
{
    if (bytes == 0)
        bytes = 4;
    if (segAddr && bytes <= segBytes)
        return true;
    releaseSegment();
    if (!connectionAlive())
        return false;

    // Only we may use the segment (mode 0600). A server that cannot prove it
    // runs as our user, as one reached over the network cannot, is refused
    // the attach, which is how a remote display ends up with the toolkit.
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void *addr = shmat(id, nullptr, 0);
    if (addr == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t name = xcb_generate_id(conn);
    xcb_generic_error_t *error = nullptr;
    if (name != NoId)
        error = xcb_request_check(conn, xcb_shm_attach_checked(conn, name, std::uint32_t(id), 0));
    // Marked for removal as soon as both sides hold it: the system frees it
    // when we and the server let go, even if this process is killed.
    shmctl(id, IPC_RMID, nullptr);
    if (error || name == NoId) {
        std::free(error);
        shmdt(addr);
        return false;
    }
    seg = name;
    segAddr = static_cast<unsigned char *>(addr);
    mapping = new Mapping(segAddr);
    segBytes = bytes;
    segId = id;
    return true;
}

// A pixmap of `size` on the segment (which must hold it), rows packed.
bool ShmScreenCapture::ensurePixmap(const QSize &size)
{
    if (pixmap && pixmapSize == size)
        return true;
    if (!connectionAlive())
        return false;
    if (pixmap) {
        xcb_free_pixmap(conn, pixmap);
        pixmap = 0;
        pixmapSize = QSize();
    }
    const std::uint32_t name = xcb_generate_id(conn);
    if (name == NoId)
        return false;
    xcb_generic_error_t *error = xcb_request_check(
        conn, xcb_shm_create_pixmap_checked(conn, name, root, std::uint16_t(size.width()),
                                            std::uint16_t(size.height()), depth, seg, 0));
    if (error) {
        // Not offered after all: the packed fetch serves from now on.
        std::free(error);
        pixmapsUsable = false;
        return false;
    }
    pixmap = name;
    pixmapSize = size;
    return true;
}

void ShmScreenCapture::releaseSegment()
{
    if (!segAddr)
        return;
    if (connectionAlive()) {
        if (pixmap)
            xcb_free_pixmap(conn, pixmap);
        std::free(xcb_request_check(conn, xcb_shm_detach_checked(conn, seg)));
    }
    pixmap = 0;
    pixmapSize = QSize();
    Mapping::release(mapping);
    mapping = nullptr;
    segAddr = nullptr;
    segBytes = 0;
    segId = -1;
    seg = 0;
}

bool ShmScreenCapture::usableScreen(int screenNumber, const QRect &geometry) const
{
    if (geometry.isEmpty() || !fitsRequest(geometry))
        return false;
    if (!applicationConnection)
        return true;
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screenNumber < 0 || screenNumber >= screens.size())
        return false;
    // With a scale factor the toolkit's geometry is not in the root's pixels.
    return screens.at(screenNumber)->devicePixelRatio() == 1.0;
}

ScreenChanges ShmScreenCapture::changes(int screenNumber, const QRect &geometry)
{
    // A screen this capture leaves to the toolkit is not in the root's pixels.
    if (!damage || !usableScreen(screenNumber, geometry) || !connectionAlive())
        return ScreenChanges::all();
    ScreenLook &asked = looks[screenNumber];
    asked.geometry = geometry;
    // The reports in the coordinates of the rectangle holding every screen
    // asked about, shared out to each.
    QRect all;
    for (const auto &l : looks)
        all |= l.second.geometry;
    const ScreenChanges got = damage->take(all);
    constexpr int MostKept = 64;
    for (auto &entry : looks) {
        ScreenLook &l = entry.second;
        if (got.everything) {
            l.everything = true;
            l.rects.clear();
            continue;
        }
        if (l.everything)
            continue;
        for (const QRect &r : got.rects) {
            const QRect root = r.translated(all.topLeft());
            if (root.intersects(l.geometry))
                l.rects.append(root);
        }
        if (l.rects.size() > MostKept) {
            QRect bounds;
            for (const QRect &r : std::as_const(l.rects))
                bounds |= r;
            l.rects = {bounds};
        }
    }
    ScreenChanges answer = ScreenChanges::all();
    if (!asked.everything) {
        answer = ScreenChanges::none();
        for (const QRect &r : std::as_const(asked.rects))
            answer.rects.append(r.translated(-geometry.topLeft()));
    }
    asked.everything = false;
    asked.rects.clear();
    return answer;
}

void ShmScreenCapture::watchAreas(int screenNumber, const QRect &geometry, const QVector<QRect> &watched)
{
    if (!damage || !usableScreen(screenNumber, geometry))
        return;
    ScreenLook &look = looks[screenNumber];
    look.geometry = geometry;
    look.watched.clear();
    for (const QRect &r : watched)
        look.watched.append(r.translated(geometry.topLeft()));
    watchedRoot.clear();
    for (const auto &l : looks)
        watchedRoot += l.second.watched;
    damage->watch(watchedRoot);
}

bool ShmScreenCapture::grabScreen(int screenNumber, const QRect &geometry, QImage &out)
{
    if (usableScreen(screenNumber, geometry)) {
        areas.clear();
        areas.append(QRect(QPoint(0, 0), geometry.size()));
        if (fetch(geometry, areas, out))
            return true;
    }
    return fallback.grabScreen(screenNumber, geometry, out);
}

bool ShmScreenCapture::grabRects(int screenNumber, const QRect &geometry,
                                 const QVector<QRect> &rects, QImage &out)
{
    if (!usableScreen(screenNumber, geometry))
        return fallback.grabRects(screenNumber, geometry, rects, out);

    // Fetch each needed part once: clip to the screen, drop empty rectangles
    // and those inside another. Edge zones that share a corner still overlap
    // a little; that costs less than cutting them apart.
    const QRect screenRect(QPoint(0, 0), geometry.size());
    areas.clear();
    qint64 total = 0;
    for (const QRect &r : rects) {
        const QRect c = r.normalized() & screenRect;
        if (c.isEmpty())
            continue;
        bool covered = false;
        for (const QRect &a : std::as_const(areas))
            covered = covered || a.contains(c);
        if (covered)
            continue;
        for (int i = areas.size() - 1; i >= 0; --i) {
            if (c.contains(areas.at(i))) {
                total -= qint64(areas.at(i).width()) * areas.at(i).height();
                areas.remove(i);
            }
        }
        areas.append(c);
        total += qint64(c.width()) * c.height();
    }
    // Past a screen's worth (or past what one fetch sends), one request for
    // the whole screen is cheaper and fits the segment.
    if (total >= qint64(screenRect.width()) * screenRect.height() || areas.size() > MaxParts) {
        areas.clear();
        areas.append(screenRect);
    }
    if (pixmapsUsable && copyIntoPixmap(geometry, areas, out))
        return true;
    if (fetch(geometry, areas, out))
        return true;
    return fallback.grabRects(screenNumber, geometry, rects, out);
}

bool ShmScreenCapture::grabForPreview(int screenNumber, const QRect &geometry, QImage &out)
{
    if (!usableScreen(screenNumber, geometry))
        return fallback.grabScreen(screenNumber, geometry, out);
    areas.clear();
    areas.append(QRect(QPoint(0, 0), geometry.size()));
    if (pixmapsUsable && copyIntoPixmap(geometry, areas, out))
        return true;
    return grabScreen(screenNumber, geometry, out);
}

bool ShmScreenCapture::wrapsSegment(const QImage &image) const
{
    return segAddr && image.constBits() == segAddr;
}

// Copies `parts` (screen-local) of the screen at `geometry` into the shared
// pixmap, each at its own place, and hands out the segment itself as `out`.
// Nothing is copied on this side; the byte above blue, green and red is
// whatever the server keeps there.
bool ShmScreenCapture::copyIntoPixmap(const QRect &geometry, const QVector<QRect> &parts,
                                      QImage &out)
{
    const int w = geometry.width(), h = geometry.height();
    // One pixmap serves screens of several sizes in turn: it grows to hold
    // the largest, and a smaller screen's picture is its top-left part, so
    // two monitors of different sizes do not make a new pixmap each grab.
    const QSize need(qMax(w, pixmapSize.width()), qMax(h, pixmapSize.height()));
    const qsizetype stride = qsizetype(need.width()) * 4;
    if (parts.size() > MaxParts || !ensureSegment(std::size_t(stride) * need.height()) || !ensurePixmap(need))
        return false;

    if (!parts.isEmpty()) {
        xcb_void_cookie_t cookies[MaxParts];
        for (int i = 0; i < parts.size(); ++i) {
            const QRect &p = parts.at(i);
            cookies[i] = xcb_copy_area_checked(
                conn, root, pixmap, gc, std::int16_t(geometry.x() + p.x()),
                std::int16_t(geometry.y() + p.y()), std::int16_t(p.x()), std::int16_t(p.y()),
                std::uint16_t(p.width()), std::uint16_t(p.height()));
        }
        // The answer to a request sent after the copies says they are done,
        // and gives the root's size now. A part outside the root (the screen
        // just shrank and the toolkit does not know yet) would be left as it
        // was, where fetching it fails: fail here too, so that the same
        // fallback as before takes over.
        xcb_get_geometry_reply_t *rootGeometry =
            xcb_get_geometry_reply(conn, xcb_get_geometry(conn, root), nullptr);
        const QRect rootRect = rootGeometry
            ? QRect(0, 0, rootGeometry->width, rootGeometry->height) : QRect();
        std::free(rootGeometry);
        // Every copy's outcome is collected (no further round trip: the
        // answer above came later), so none is left queued.
        bool ok = !rootRect.isEmpty();
        for (int i = 0; i < parts.size(); ++i) {
            xcb_generic_error_t *error = xcb_request_check(conn, cookies[i]);
            ok = ok && !error && rootRect.contains(parts.at(i).translated(geometry.topLeft()));
            std::free(error);
        }
        if (!ok)
            return false;
    }

    if (!wrapsSegment(out) || out.size() != geometry.size() || out.bytesPerLine() != stride
        || out.format() != QImage::Format_RGB32) {
        // Read-only: painting on the picture copies it first, and never
        // writes into what the server fills.
        QImage wrapped(static_cast<const uchar *>(segAddr), w, h, stride, QImage::Format_RGB32,
                       &Mapping::release, mapping);
        if (wrapped.isNull())
            return false;
        mapping->users.fetch_add(1, std::memory_order_relaxed);
        out = std::move(wrapped);
    }
    return true;
}

// Fetches `parts` (screen-local) of the screen at `geometry` into `out`, an
// RGB32 picture of the screen's size. All requests are sent before the first
// answer is awaited, so the parts cost one round trip together.
bool ShmScreenCapture::fetch(const QRect &geometry, const QVector<QRect> &parts, QImage &out)
{
    // A picture still shared with someone (the preview's pixmap of the last
    // run) is replaced rather than detached: detaching would copy pixels that
    // are about to be overwritten. So is one reading the segment, which the
    // fetch below overwrites and which must stay read-only.
    if (out.size() != geometry.size() || out.format() != QImage::Format_RGB32
        || !out.isDetached() || wrapsSegment(out)) {
        out = QImage(geometry.size(), QImage::Format_RGB32);
        if (out.isNull())
            return false;
    }
    std::size_t bytes = 0;
    for (const QRect &p : parts)
        bytes += std::size_t(p.width()) * p.height() * 4;
    if (!ensureSegment(bytes))
        return false;

    if (parts.size() > MaxParts)
        return false;
    xcb_shm_get_image_cookie_t cookies[MaxParts];
    std::uint32_t offset = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const QRect &p = parts.at(i);
        cookies[i] = xcb_shm_get_image(conn, root, std::int16_t(geometry.x() + p.x()),
                                       std::int16_t(geometry.y() + p.y()),
                                       std::uint16_t(p.width()), std::uint16_t(p.height()),
                                       ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, seg, offset);
        offset += std::uint32_t(p.width()) * std::uint32_t(p.height()) * 4;
    }
    // Every answer is collected, even after a failure, so none is left queued.
    bool ok = true;
    for (int i = 0; i < parts.size(); ++i) {
        xcb_generic_error_t *error = nullptr;
        xcb_shm_get_image_reply_t *reply = xcb_shm_get_image_reply(conn, cookies[i], &error);
        const QRect &p = parts.at(i);
        ok = ok && reply && !error && reply->size == std::uint32_t(p.width()) * p.height() * 4;
        std::free(reply);
        std::free(error);
    }
    if (!ok)
        return false;

    const auto *src = reinterpret_cast<const std::uint32_t *>(segAddr);
    uchar *bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    for (const QRect &p : parts) {
        for (int y = 0; y < p.height(); ++y) {
            auto *dst = reinterpret_cast<std::uint32_t *>(bits + (p.y() + y) * stride) + p.x();
            copyOpaque(src, dst, p.width());
            src += p.width();
        }
    }
    return true;
}
