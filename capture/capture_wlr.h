// Screen capture on wlroots compositors (sway, Hyprland, river, ...) through
// their screen copy protocol, zwlr_screencopy_manager_v1: no portal, no dialog.
//
// The capture keeps a Wayland connection of its own to the compositor named by
// WAYLAND_DISPLAY, so it works the same whether the toolkit runs as a native
// Wayland client or through XWayland. Its events are read by the event loop
// (a socket notifier) and, while a grab waits, by the grab itself.
//
// While the window is hidden only the zones' rectangles are copied: one frame
// per rectangle (zones side by side or stacked that together form one exact
// rectangle are one), all of them asked for together so that one output
// refresh serves them all. A region across the whole width lands straight in
// the picture handed out, which lives in memory shared with the compositor;
// the others are copied into it. That picture changes under its reader when
// the copy asked for in advance (below) arrives, which the event loop takes
// in after the run that read it. While the window is shown the whole output
// is copied, into a picture of the caller's own. The compositor announces
// each buffer's size and layout; on a scaled output a rectangle's buffer has
// more pixels than the rectangle, and is averaged down to it.
//
// A copy waits for the compositor's next refresh. So that the refresh loop
// does not wait for it on every run, each grab asks at once for the next copy
// of the same rectangles; the following grab, when it comes soon enough
// (within PrefetchLifetimeMs) and asks for the same, takes that copy, which
// is then at most one refresh delay old. Otherwise it copies afresh and waits.
//
// When the compositor goes away the grabs fail; the next grab, at most once a
// second, connects again (a restarted compositor is picked up).
#ifndef LUMIVEX_CAPTURE_WLR_H
#define LUMIVEX_CAPTURE_WLR_H

#include "capture/capture.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
struct wl_buffer;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct wl_shm_pool;
struct zwlr_screencopy_frame_v1;
struct zwlr_screencopy_manager_v1;

class WlrScreenCapture : public ScreenCapture
{
public:
    // Connects to the compositor `displayName` names (null: WAYLAND_DISPLAY's);
    // null when there is none or it lacks screen copy, shared memory or outputs.
    static std::unique_ptr<WlrScreenCapture> create(const char *displayName = nullptr);

    ~WlrScreenCapture() override;

    bool grabScreen(int screenNumber, const QRect &geometry, QImage &out) override;
    bool grabRects(int screenNumber, const QRect &geometry, const QVector<QRect> &rects,
                   QImage &out) override;
    const char *name() const override { return "wlr-screencopy"; }

    // How long a copy asked for in advance stays good enough to hand out.
    static constexpr int PrefetchLifetimeMs = 250;

    // Whether copies are asked for in advance (on by default). Benchmarks and
    // tests turn it off to see the plain wait for each copy.
    void setPrefetch(bool on) { prefetchOn = on; }

    // The regions copied for these rectangles: the same pixels, with
    // rectangles that together form one exact rectangle merged.
    static QVector<QRect> regionsFor(const QVector<QRect> &rects);

    // Test seams: what the last grab did. Frames asked for together, and
    // whether the grab was served by a copy asked for in advance.
    int lastBatchSize() const { return lastFrames; }
    bool lastGrabPrefetched() const { return lastPrefetched; }

    // Whether buffers of this wl_shm format can be read, and one row of such a
    // buffer turned into the picture's RGB32 (the byte above blue, green and
    // red set to 0xff).
    static bool readableFormat(std::uint32_t shmFormat);
    static void convertRow(const std::uint32_t *src, std::uint32_t *dst, int count,
                           std::uint32_t shmFormat);

    // The outputs the compositor announced, as the capture sees them.
    struct Output {
        wl_output *proxy = nullptr;
        std::uint32_t globalName = 0;
        QString name;          // from wl_output version 4, else empty
        int x = 0, y = 0;      // position in the compositor's layout
        int modeWidth = 0, modeHeight = 0;
        int scale = 1;
    };

private:
    // One frame of a batch: a rectangle of the output (or all of it).
    struct Frame {
        WlrScreenCapture *owner = nullptr;
        zwlr_screencopy_frame_v1 *proxy = nullptr;
        QRect rect;            // where it goes in the picture; null: the whole output
        std::uint32_t format = 0;
        int width = 0, height = 0, stride = 0;
        bool described = false, copied = false, ready = false, failed = false;
        bool yInvert = false;
        bool inPlace = false;  // its buffer is its place in the picture at the pool's start
        std::size_t offset = 0; // of its buffer in the pool
        wl_buffer *buffer = nullptr;
    };

    // One shared-memory pool holds every frame's buffer of a batch.
    struct PooledBuffer {
        std::size_t offset;
        int width, height, stride;
        std::uint32_t format;
        wl_buffer *buffer;
    };
    struct Pool {
        int fd = -1;
        unsigned char *data = nullptr;
        void *mapping = nullptr; // data's mapping, shared with the pictures on it
        std::size_t bytes = 0;
        wl_shm_pool *proxy = nullptr;
        std::vector<PooledBuffer> buffers; // the last batch's layout, reused while it fits
    };

    // All frames asked for together, and what they were asked for. Each
    // output copied from has one of its own, with its own pool: the copies
    // of several screens asked for in advance wait side by side, and the
    // picture handed out for one screen stays good while another is copied.
    struct Batch {
        QVector<Frame *> frames;
        Output *output = nullptr;
        QSize screenSize;
        bool whole = false;    // the whole output, else `rects`
        QVector<QRect> rects;
        QElapsedTimer asked;
        bool active = false;
        Pool pool;
    };

    WlrScreenCapture() = default;

    bool connectToCompositor(const char *displayName);
    void disconnect();
    bool ensureConnected();
    void readEvents();
    bool dispatchUntil(const std::function<bool()> &done, int timeoutMs);
    Output *outputFor(int screenNumber, const QRect &geometry);
    // The batch of `output`, made on first use.
    Batch &batchOf(Output *output);
    // Every batch a step further (the events read may have described frames).
    void advanceAll();
    // Drops the batch of `output` and frees its pool.
    void forgetOutput(Output *output);
    void startBatch(Batch &batch, Output *output, const QSize &screenSize, bool whole,
                    const QVector<QRect> &rects);
    void advance(Batch &batch);
    bool finishBatch(Batch &batch);
    void dropBatch(Batch &batch);
    bool ensurePool(Pool &pool, std::size_t bytes);
    void releasePool(Pool &pool);
    bool grab(int screenNumber, const QRect &geometry, bool whole, const QVector<QRect> &rects,
              QImage &out);
    bool assemble(const Batch &batch, QImage &out) const;
    void releaseBuffers(Pool &pool);

    // wl_registry / wl_output / frame listeners
    static void onGlobal(void *data, wl_registry *registry, std::uint32_t name,
                         const char *interface, std::uint32_t version);
    static void onGlobalRemove(void *data, wl_registry *registry, std::uint32_t name);
    static void onOutputGeometry(void *data, wl_output *, std::int32_t x, std::int32_t y,
                                 std::int32_t, std::int32_t, std::int32_t, const char *,
                                 const char *, std::int32_t);
    static void onOutputMode(void *data, wl_output *, std::uint32_t flags, std::int32_t w,
                             std::int32_t h, std::int32_t);
    static void onOutputDone(void *, wl_output *);
    static void onOutputScale(void *data, wl_output *, std::int32_t factor);
    static void onOutputName(void *data, wl_output *, const char *name);
    static void onOutputDescription(void *, wl_output *, const char *);
    static void onFrameBuffer(void *data, zwlr_screencopy_frame_v1 *, std::uint32_t format,
                              std::uint32_t width, std::uint32_t height, std::uint32_t stride);
    static void onFrameFlags(void *data, zwlr_screencopy_frame_v1 *, std::uint32_t flags);
    static void onFrameReady(void *data, zwlr_screencopy_frame_v1 *, std::uint32_t,
                             std::uint32_t, std::uint32_t);
    static void onFrameFailed(void *data, zwlr_screencopy_frame_v1 *);
    static void onFrameDamage(void *, zwlr_screencopy_frame_v1 *, std::uint32_t, std::uint32_t,
                              std::uint32_t, std::uint32_t);
    static void onFrameDmabuf(void *, zwlr_screencopy_frame_v1 *, std::uint32_t, std::uint32_t,
                              std::uint32_t);
    static void onFrameBufferDone(void *data, zwlr_screencopy_frame_v1 *);

    QByteArray displayName;
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_shm *shm = nullptr;
    zwlr_screencopy_manager_v1 *manager = nullptr;
    std::uint32_t managerVersion = 0;
    std::vector<std::unique_ptr<Output>> outputs;
    QSocketNotifier *notifier = nullptr;
    QElapsedTimer lastConnectTry;

    // One per output copied from: being waited for by a grab, or asked for
    // in advance.
    std::vector<std::unique_ptr<Batch>> batches;
    bool prefetchOn = true;
    QElapsedTimer sinceLastGrab;
    int lastFrames = 0;
    bool lastPrefetched = false;
};

#endif
