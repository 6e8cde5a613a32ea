#include "capture/capture_wlr.h"

#include "capture/protocols/wlr-screencopy-unstable-v1-client.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <sys/mman.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace {

// The longest a grab waits for the compositor: it copies at its next refresh,
// so this is only reached by a compositor that hangs or is gone.
constexpr int GrabTimeoutMs = 1000;
// How often a lost compositor is looked for again.
constexpr int ReconnectIntervalMs = 1000;

// wl_shm formats are 32-bit words of the host's order with the named bytes
// from high to low: XRGB8888 is 0xXXRRGGBB, which is what RGB32 holds.
bool rgb32Order(std::uint32_t format)
{
    return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888;
}

bool supportedFormat(std::uint32_t format)
{
    return rgb32Order(format) || format == WL_SHM_FORMAT_XBGR8888
        || format == WL_SHM_FORMAT_ABGR8888;
}

std::size_t alignUp(std::size_t n)
{
    return (n + 63) & ~std::size_t(63);
}

// The pool's mapping, shared with the pictures handed out on it: unmapped
// when the pool is replaced and no picture reads it any more.
struct PoolMapping {
    unsigned char *data;
    std::size_t bytes;
    std::atomic<int> refs;
};

void releaseMapping(void *info)
{
    auto *m = static_cast<PoolMapping *>(info);
    if (m->refs.fetch_sub(1) == 1) {
        munmap(m->data, m->bytes);
        delete m;
    }
}

// Merges rectangles that together form one exact rectangle: side by side with
// the same rows, or stacked with the same columns. The compositor then copies
// the same pixels in fewer frames, and a row of zones across the whole width
// becomes one full-width copy that can land in place.
QVector<QRect> mergedRegions(QVector<QRect> rects)
{
    bool merged = true;
    while (merged) {
        merged = false;
        for (int i = 0; i < rects.size() && !merged; ++i) {
            for (int j = 0; j < rects.size() && !merged; ++j) {
                if (i == j)
                    continue;
                const QRect a = rects[i], b = rects[j];
                QRect u;
                if (a == b)
                    u = a;
                else if (a.top() == b.top() && a.height() == b.height() && a.right() + 1 == b.left())
                    u = QRect(a.left(), a.top(), a.width() + b.width(), a.height());
                else if (a.left() == b.left() && a.width() == b.width() && a.bottom() + 1 == b.top())
                    u = QRect(a.left(), a.top(), a.width(), a.height() + b.height());
                if (u.isNull())
                    continue;
                rects[i] = u;
                rects.removeAt(j);
                merged = true;
            }
        }
    }
    return rects;
}

} // namespace

QVector<QRect> WlrScreenCapture::regionsFor(const QVector<QRect> &rects)
{
    return mergedRegions(rects);
}

bool WlrScreenCapture::readableFormat(std::uint32_t shmFormat)
{
    return supportedFormat(shmFormat);
}

// The byte above blue, green and red is set to 0xff, as the toolkit's grab and
// the shared-memory capture give it.
void WlrScreenCapture::convertRow(const std::uint32_t *__restrict src,
                                  std::uint32_t *__restrict dst, int count, std::uint32_t format)
{
    if (rgb32Order(format)) {
        for (int i = 0; i < count; ++i)
            dst[i] = src[i] | 0xff000000u;
    } else {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t p = src[i];
            dst[i] = 0xff000000u | (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
        }
    }
}

// --- listeners -------------------------------------------------------------

void WlrScreenCapture::onGlobal(void *data, wl_registry *registry, std::uint32_t name,
                                const char *interface, std::uint32_t version)
{
    auto *self = static_cast<WlrScreenCapture *>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !self->shm) {
        self->shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0
               && !self->manager) {
        self->managerVersion = std::min<std::uint32_t>(version, 3);
        self->manager = static_cast<zwlr_screencopy_manager_v1 *>(wl_registry_bind(
            registry, name, &zwlr_screencopy_manager_v1_interface, self->managerVersion));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        static const wl_output_listener outputListener = {
            onOutputGeometry, onOutputMode, onOutputDone, onOutputScale, onOutputName,
            onOutputDescription,
        };
        auto output = std::make_unique<Output>();
        const std::uint32_t v = std::min<std::uint32_t>(version, 4);
        output->proxy = static_cast<wl_output *>(
            wl_registry_bind(registry, name, &wl_output_interface, v));
        output->globalName = name;
        wl_output_add_listener(output->proxy, &outputListener, output.get());
        self->outputs.push_back(std::move(output));
    }
}

void WlrScreenCapture::onGlobalRemove(void *data, wl_registry *, std::uint32_t name)
{
    auto *self = static_cast<WlrScreenCapture *>(data);
    for (auto it = self->outputs.begin(); it != self->outputs.end(); ++it) {
        if ((*it)->globalName != name)
            continue;
        self->forgetOutput(it->get());
        if (wl_output_get_version((*it)->proxy) >= 3)
            wl_output_release((*it)->proxy);
        else
            wl_output_destroy((*it)->proxy);
        self->outputs.erase(it);
        return;
    }
}

void WlrScreenCapture::onOutputGeometry(void *data, wl_output *, std::int32_t x, std::int32_t y,
                                        std::int32_t, std::int32_t, std::int32_t, const char *,
                                        const char *, std::int32_t)
{
    auto *o = static_cast<Output *>(data);
    o->x = x;
    o->y = y;
}

void WlrScreenCapture::onOutputMode(void *data, wl_output *, std::uint32_t flags, std::int32_t w,
                                    std::int32_t h, std::int32_t)
{
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        auto *o = static_cast<Output *>(data);
        o->modeWidth = w;
        o->modeHeight = h;
    }
}

void WlrScreenCapture::onOutputDone(void *, wl_output *) {}

void WlrScreenCapture::onOutputScale(void *data, wl_output *, std::int32_t factor)
{
    static_cast<Output *>(data)->scale = factor;
}

void WlrScreenCapture::onOutputName(void *data, wl_output *, const char *name)
{
    static_cast<Output *>(data)->name = QString::fromUtf8(name);
}

void WlrScreenCapture::onOutputDescription(void *, wl_output *, const char *) {}

void WlrScreenCapture::onFrameBuffer(void *data, zwlr_screencopy_frame_v1 *, std::uint32_t format,
                                     std::uint32_t width, std::uint32_t height,
                                     std::uint32_t stride)
{
    auto *f = static_cast<Frame *>(data);
    // Several shared-memory layouts may be offered; keep the first we can read.
    if (f->width != 0 && supportedFormat(f->format))
        return;
    f->format = format;
    f->width = int(width);
    f->height = int(height);
    f->stride = int(stride);
    // Before version 3 there is no buffer_done: this one event describes it all.
    if (f->owner->managerVersion < 3)
        f->described = true;
}

void WlrScreenCapture::onFrameFlags(void *data, zwlr_screencopy_frame_v1 *, std::uint32_t flags)
{
    static_cast<Frame *>(data)->yInvert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void WlrScreenCapture::onFrameReady(void *data, zwlr_screencopy_frame_v1 *, std::uint32_t,
                                    std::uint32_t, std::uint32_t)
{
    static_cast<Frame *>(data)->ready = true;
}

void WlrScreenCapture::onFrameFailed(void *data, zwlr_screencopy_frame_v1 *)
{
    static_cast<Frame *>(data)->failed = true;
}

void WlrScreenCapture::onFrameDamage(void *, zwlr_screencopy_frame_v1 *, std::uint32_t,
                                     std::uint32_t, std::uint32_t, std::uint32_t)
{
}

void WlrScreenCapture::onFrameDmabuf(void *, zwlr_screencopy_frame_v1 *, std::uint32_t,
                                     std::uint32_t, std::uint32_t)
{
    // Only buffers the processor can read are used: there may be no GPU.
}

void WlrScreenCapture::onFrameBufferDone(void *data, zwlr_screencopy_frame_v1 *)
{
    static_cast<Frame *>(data)->described = true;
}

// --- connection ------------------------------------------------------------

std::unique_ptr<WlrScreenCapture> WlrScreenCapture::create(const char *displayName)
{
    std::unique_ptr<WlrScreenCapture> capture(new WlrScreenCapture);
    if (displayName)
        capture->displayName = displayName;
    if (!capture->connectToCompositor(displayName))
        return nullptr;
    return capture;
}

WlrScreenCapture::~WlrScreenCapture()
{
    disconnect();
}

bool WlrScreenCapture::connectToCompositor(const char *name)
{
    display = wl_display_connect(name);
    if (!display)
        return false;
    static const wl_registry_listener listener = {onGlobal, onGlobalRemove};
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, this);
    // The first round trip brings the globals, the second the outputs' details.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0
        || !shm || !manager || outputs.empty()) {
        disconnect();
        return false;
    }
    if (QCoreApplication::instance()) {
        // Events that arrive between grabs (the copies asked for in advance,
        // outputs coming and going) are read as they come.
        notifier = new QSocketNotifier(wl_display_get_fd(display), QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                         [this] { readEvents(); });
    }
    return true;
}

void WlrScreenCapture::disconnect()
{
    delete notifier;
    notifier = nullptr;
    for (auto &o : outputs)
        forgetOutput(o.get());
    batches.clear();
    for (auto &o : outputs) {
        if (wl_output_get_version(o->proxy) >= 3)
            wl_output_release(o->proxy);
        else
            wl_output_destroy(o->proxy);
    }
    outputs.clear();
    if (manager)
        zwlr_screencopy_manager_v1_destroy(manager);
    manager = nullptr;
    if (shm)
        wl_shm_destroy(shm);
    shm = nullptr;
    if (registry)
        wl_registry_destroy(registry);
    registry = nullptr;
    if (display)
        wl_display_disconnect(display);
    display = nullptr;
}

bool WlrScreenCapture::ensureConnected()
{
    if (display && wl_display_get_error(display) == 0)
        return true;
    if (display)
        disconnect();
    // A compositor that went away may come back (a restart): look again, but
    // not on every frame.
    if (lastConnectTry.isValid() && lastConnectTry.elapsed() < ReconnectIntervalMs)
        return false;
    lastConnectTry.start();
    return connectToCompositor(displayName.isEmpty() ? nullptr : displayName.constData());
}

void WlrScreenCapture::readEvents()
{
    if (!display)
        return;
    while (wl_display_prepare_read(display) != 0)
        wl_display_dispatch_pending(display);
    wl_display_flush(display);
    // The socket is readable; a grab may have read it first, then this finds
    // nothing and returns at once.
    pollfd p = {wl_display_get_fd(display), POLLIN, 0};
    if (poll(&p, 1, 0) > 0)
        wl_display_read_events(display);
    else
        wl_display_cancel_read(display);
    wl_display_dispatch_pending(display);
    if (wl_display_get_error(display) != 0) {
        // Gone: stop watching a dead socket; the next grab connects again.
        notifier->setEnabled(false);
        return;
    }
    advanceAll();
}

bool WlrScreenCapture::dispatchUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const int fd = wl_display_get_fd(display);
    for (;;) {
        if (wl_display_dispatch_pending(display) < 0)
            return false;
        advanceAll();
        if (done())
            return true;
        if (wl_display_prepare_read(display) != 0)
            continue;
        wl_display_flush(display);
        const int left = timeoutMs - int(clock.elapsed());
        pollfd p = {fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) {
            wl_display_cancel_read(display);
            if (left <= 0 || clock.elapsed() >= timeoutMs)
                return false;
            continue;
        }
        if (wl_display_read_events(display) < 0)
            return false;
    }
}

// --- outputs ---------------------------------------------------------------

WlrScreenCapture::Output *WlrScreenCapture::outputFor(int screenNumber, const QRect &geometry)
{
    // By name where the toolkit knows the screen's (a native Wayland client),
    // else by position in the layout, else the only one, else by number.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (screenNumber >= 0 && screenNumber < screens.size()) {
            const QString name = screens.at(screenNumber)->name();
            for (auto &o : outputs) {
                if (!o->name.isEmpty() && o->name == name)
                    return o.get();
            }
        }
    }
    for (auto &o : outputs) {
        if (o->x == geometry.x() && o->y == geometry.y())
            return o.get();
    }
    if (outputs.size() == 1)
        return outputs.front().get();
    if (screenNumber >= 0 && std::size_t(screenNumber) < outputs.size())
        return outputs[std::size_t(screenNumber)].get();
    return nullptr;
}

// --- batches of frames -----------------------------------------------------

WlrScreenCapture::Batch &WlrScreenCapture::batchOf(Output *output)
{
    for (auto &b : batches) {
        if (b->output == output)
            return *b;
    }
    batches.push_back(std::make_unique<Batch>());
    batches.back()->output = output;
    return *batches.back();
}

void WlrScreenCapture::advanceAll()
{
    for (auto &b : batches)
        advance(*b);
}

void WlrScreenCapture::forgetOutput(Output *output)
{
    for (auto it = batches.begin(); it != batches.end(); ++it) {
        if ((*it)->output != output)
            continue;
        dropBatch(**it);
        releaseBuffers((*it)->pool);
        releasePool((*it)->pool);
        batches.erase(it);
        return;
    }
}

void WlrScreenCapture::startBatch(Batch &batch, Output *output, const QSize &screenSize,
                                  bool whole, const QVector<QRect> &rects)
{
    static const zwlr_screencopy_frame_v1_listener frameListener = {
        onFrameBuffer, onFrameFlags,  onFrameReady,      onFrameFailed,
        onFrameDamage, onFrameDmabuf, onFrameBufferDone,
    };
    batch.output = output;
    batch.screenSize = screenSize;
    batch.whole = whole;
    batch.rects = rects;
    batch.asked.start();
    batch.active = true;
    auto ask = [&](const QRect &rect) {
        auto *f = new Frame;
        f->owner = this;
        f->rect = rect;
        f->proxy = rect.isNull()
            ? zwlr_screencopy_manager_v1_capture_output(manager, 0, output->proxy)
            : zwlr_screencopy_manager_v1_capture_output_region(
                  manager, 0, output->proxy, rect.x(), rect.y(), rect.width(), rect.height());
        zwlr_screencopy_frame_v1_add_listener(f->proxy, &frameListener, f);
        batch.frames.append(f);
    };
    if (whole) {
        ask(QRect());
    } else {
        // All rectangles in one go: the compositor serves them from one refresh.
        for (const QRect &r : rects)
            ask(r);
    }
    wl_display_flush(display);
}

// Once every frame of the batch is described, lays their buffers out in the
// pool and asks for all the copies.
void WlrScreenCapture::advance(Batch &batch)
{
    if (!batch.active || batch.frames.isEmpty() || batch.frames.front()->copied)
        return;
    for (const Frame *f : qAsConst(batch.frames)) {
        if (!f->described && !f->failed)
            return;
    }
    Pool &pool = batch.pool;
    std::vector<PooledBuffer> layout;
    // Without the window, the pool starts with a picture of the screen: a
    // region across the whole width, whose rows the compositor lays out as
    // the picture's, is copied straight to its place there; the others come
    // after it and are copied into it.
    const int screenStride = batch.screenSize.width() * 4;
    const std::size_t screenBytes =
        batch.whole ? 0 : alignUp(std::size_t(screenStride) * std::size_t(batch.screenSize.height()));
    std::size_t bytes = screenBytes;
    for (Frame *f : qAsConst(batch.frames)) {
        f->copied = true;
        if (f->failed)
            continue;
        if (!supportedFormat(f->format) || f->width <= 0 || f->height <= 0
            || f->stride < f->width * 4) {
            f->failed = true;
            continue;
        }
        f->inPlace = !batch.whole && f->rect.x() == 0 && f->rect.width() == f->width
            && f->width == batch.screenSize.width() && f->rect.height() == f->height
            && f->stride == screenStride && rgb32Order(f->format);
        if (f->inPlace) {
            f->offset = std::size_t(f->rect.y()) * std::size_t(screenStride);
        } else {
            f->offset = bytes;
            bytes = alignUp(bytes + std::size_t(f->stride) * std::size_t(f->height));
        }
        layout.push_back({f->offset, f->width, f->height, f->stride, f->format, nullptr});
    }
    // The buffers of the last batch serve again while the layout is the same.
    bool same = layout.size() == pool.buffers.size();
    for (std::size_t i = 0; same && i < layout.size(); ++i) {
        const PooledBuffer &a = layout[i], &b = pool.buffers[i];
        same = a.offset == b.offset && a.width == b.width && a.height == b.height
            && a.stride == b.stride && a.format == b.format;
    }
    if (!same) {
        releaseBuffers(pool);
        if (!ensurePool(pool, bytes)) {
            for (Frame *f : qAsConst(batch.frames))
                f->failed = true;
            return;
        }
        for (PooledBuffer &b : layout)
            b.buffer = wl_shm_pool_create_buffer(pool.proxy, int(b.offset), b.width, b.height, b.stride,
                                                 b.format);
        pool.buffers = std::move(layout);
    }
    std::size_t i = 0;
    for (Frame *f : qAsConst(batch.frames)) {
        if (f->failed)
            continue;
        f->buffer = pool.buffers[i++].buffer;
        zwlr_screencopy_frame_v1_copy(f->proxy, f->buffer);
    }
    wl_display_flush(display);
}

bool WlrScreenCapture::finishBatch(Batch &batch)
{
    const bool done = dispatchUntil(
        [&batch] {
            for (const Frame *f : qAsConst(batch.frames)) {
                if (!f->ready && !f->failed)
                    return false;
            }
            return true;
        },
        GrabTimeoutMs);
    if (!done)
        return false;
    for (const Frame *f : qAsConst(batch.frames)) {
        if (f->failed)
            return false;
    }
    return true;
}

void WlrScreenCapture::dropBatch(Batch &batch)
{
    for (Frame *f : qAsConst(batch.frames)) {
        if (f->proxy)
            zwlr_screencopy_frame_v1_destroy(f->proxy);
        delete f;
    }
    batch.frames.clear();
    batch.active = false;
}

void WlrScreenCapture::releaseBuffers(Pool &pool)
{
    for (PooledBuffer &b : pool.buffers) {
        if (b.buffer)
            wl_buffer_destroy(b.buffer);
    }
    pool.buffers.clear();
}

void WlrScreenCapture::releasePool(Pool &pool)
{
    if (pool.proxy)
        wl_shm_pool_destroy(pool.proxy);
    pool.proxy = nullptr;
    if (pool.mapping)
        releaseMapping(pool.mapping);
    pool.mapping = nullptr;
    pool.data = nullptr;
    if (pool.fd >= 0)
        close(pool.fd);
    pool.fd = -1;
    pool.bytes = 0;
}

bool WlrScreenCapture::ensurePool(Pool &pool, std::size_t bytes)
{
    if (pool.proxy && pool.bytes >= bytes)
        return true;
    releasePool(pool);
    if (bytes == 0 || bytes > std::size_t(std::numeric_limits<std::int32_t>::max()))
        return false;
    pool.fd = memfd_create("lumivex-screencopy", MFD_CLOEXEC);
    if (pool.fd < 0 || ftruncate(pool.fd, off_t(bytes)) != 0)
        return false;
    void *data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, pool.fd, 0);
    if (data == MAP_FAILED)
        return false;
    pool.data = static_cast<unsigned char *>(data);
    pool.bytes = bytes;
    pool.mapping = new PoolMapping{pool.data, bytes, {1}};
    pool.proxy = wl_shm_create_pool(shm, pool.fd, std::int32_t(bytes));
    return true;
}

// --- pictures --------------------------------------------------------------

bool WlrScreenCapture::assemble(const Batch &batch, QImage &out) const
{
    const QSize size = batch.screenSize;
    const int screenStride = size.width() * 4;
    unsigned char *const poolData = batch.pool.data;
    void *const poolMapping = batch.pool.mapping;
    if (batch.whole) {
        // The caller may paint on this picture: it is its own.
        if (out.size() != size || out.format() != QImage::Format_RGB32)
            out = QImage(size, QImage::Format_RGB32);
        if (out.isNull())
            return false;
    } else if (out.constBits() != poolData || out.size() != size) {
        // The picture of the screen at the start of the pool, read-only; it
        // keeps the mapping alive while it lives.
        static_cast<PoolMapping *>(poolMapping)->refs.fetch_add(1);
        out = QImage(static_cast<const uchar *>(poolData), size.width(), size.height(),
                     screenStride, QImage::Format_RGB32, releaseMapping, poolMapping);
    }
    auto targetLine = [&](int y) -> std::uint32_t * {
        return batch.whole ? reinterpret_cast<std::uint32_t *>(out.scanLine(y))
                           : reinterpret_cast<std::uint32_t *>(poolData + std::size_t(y) * std::size_t(screenStride));
    };
    for (const Frame *f : batch.frames) {
        const QRect target = batch.whole ? QRect(QPoint(0, 0), size) : f->rect;
        unsigned char *base = poolData + f->offset;
        if (f->inPlace) {
            // Already at its place; only a copy upside down needs turning.
            if (f->yInvert) {
                std::vector<unsigned char> row(std::size_t(f->stride));
                for (int y = 0; y < f->height / 2; ++y) {
                    unsigned char *a = base + std::size_t(y) * std::size_t(f->stride);
                    unsigned char *b = base + std::size_t(f->height - 1 - y) * std::size_t(f->stride);
                    std::memcpy(row.data(), a, row.size());
                    std::memcpy(a, b, row.size());
                    std::memcpy(b, row.data(), row.size());
                }
            }
            continue;
        }
        auto srcRow = [&](int y) {
            return reinterpret_cast<const std::uint32_t *>(
                base + std::size_t(f->stride) * std::size_t(f->yInvert ? f->height - 1 - y : y));
        };
        if (f->width == target.width() && f->height == target.height()) {
            // The usual case: one buffer pixel per screen pixel. Without the
            // window the byte above blue, green and red may stay as it came.
            const bool plain = !batch.whole && rgb32Order(f->format);
            for (int y = 0; y < f->height; ++y) {
                std::uint32_t *dst = targetLine(target.y() + y) + target.x();
                if (plain)
                    std::memcpy(dst, srcRow(y), std::size_t(f->width) * 4);
                else
                    convertRow(srcRow(y), dst, f->width, f->format);
            }
            continue;
        }
        // A scaled output: the buffer has the output's own pixels, more than
        // the screen's; average them down to the screen's.
        QImage own(f->width, f->height, QImage::Format_RGB32);
        for (int y = 0; y < f->height; ++y)
            convertRow(srcRow(y), reinterpret_cast<std::uint32_t *>(own.scanLine(y)), f->width,
                       f->format);
        const QImage fitted = own.scaled(target.size(), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < target.height(); ++y)
            std::memcpy(targetLine(target.y() + y) + target.x(), fitted.constScanLine(y),
                        std::size_t(target.width()) * 4);
    }
    return true;
}

bool WlrScreenCapture::grab(int screenNumber, const QRect &geometry, bool whole,
                            const QVector<QRect> &rects, QImage &out)
{
    // Copies are asked for in advance only while grabs follow each other
    // closely; a slow loop copies afresh each time.
    const bool following = sinceLastGrab.isValid()
        && sinceLastGrab.elapsed() <= PrefetchLifetimeMs;
    sinceLastGrab.start();
    lastPrefetched = false;
    lastFrames = 0;

    Output *output = ensureConnected() ? outputFor(screenNumber, geometry) : nullptr;
    if (!output || geometry.isEmpty()) {
        out = QImage();
        return false;
    }
    Batch &current = batchOf(output);
    if (current.active) {
        const bool same = current.screenSize == geometry.size()
            && current.whole == whole && (whole || current.rects == rects)
            && current.asked.elapsed() <= PrefetchLifetimeMs;
        if (same)
            lastPrefetched = true;
        else
            dropBatch(current);
    }
    if (!current.active)
        startBatch(current, output, geometry.size(), whole, rects);
    bool ok = finishBatch(current) && assemble(current, out);
    lastFrames = current.frames.size();
    dropBatch(current);
    if (!ok) {
        out = QImage();
        return false;
    }
    if (prefetchOn && following)
        startBatch(current, output, geometry.size(), whole, rects);
    return true;
}

bool WlrScreenCapture::grabScreen(int screenNumber, const QRect &geometry, QImage &out)
{
    return grab(screenNumber, geometry, true, {}, out);
}

bool WlrScreenCapture::grabRects(int screenNumber, const QRect &geometry,
                                 const QVector<QRect> &rects, QImage &out)
{
    // Only what lies on the screen can be copied; the caller clips already.
    const QRect screen(QPoint(0, 0), geometry.size());
    QVector<QRect> parts;
    parts.reserve(rects.size());
    for (const QRect &r : rects) {
        const QRect c = r & screen;
        if (!c.isEmpty())
            parts.append(c);
    }
    if (parts.isEmpty()) {
        // Nothing to copy: a picture of the screen's size, no pixel needed.
        if (out.size() != geometry.size() || out.format() != QImage::Format_RGB32)
            out = QImage(geometry.size(), QImage::Format_RGB32);
        return !out.isNull();
    }
    return grab(screenNumber, geometry, false, mergedRegions(parts), out);
}
