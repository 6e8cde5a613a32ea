/*
 * Receives a PipeWire screen cast on Qt's event loop and keeps the newest readable picture in
 * mapped memory for others to copy. A socket notifier on the PipeWire loop's descriptor calls
 * iterate(), which runs the callbacks: they settle the format, then take buffers as they arrive.
 * One buffer stays held between callbacks, and frame() points into it until a newer good frame
 * replaces it or PipeWire removes it. The damage of dequeued buffers is gathered apart from the
 * pictures until takeChanges(). Failures to set up or keep the stream go through end(), which
 * reports only the first.
 */
#include "capture/pipewirestream.h"

#include "capture/streamdamage.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/param.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// The compositor copies the whole screen for every frame it sends; the lights
// gain nothing from more than this many pictures a second.
constexpr int MaxFramesPerSecond = 30;

// Room for this many damage rectangles per frame; a compositor with more to
// tell sends fewer, larger ones.
constexpr int MaxDamageRegions = 16;

// Runs pw_init() before the first stream and not again for later ones. The flag has no lock, so
// streams are to be constructed on one thread.
void initPipeWire()
{
    static bool done = false;
    if (!done) {
        pw_init(nullptr, nullptr);
        done = true;
    }
}

// Returns false for a format outside the four and leaves `layout` as it was; onParamChanged() then
// leaves haveFormat false.
bool layoutOf(spa_video_format format, FrameCopy::Layout &layout)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx: layout = FrameCopy::Layout::BGRx; return true;
    case SPA_VIDEO_FORMAT_BGRA: layout = FrameCopy::Layout::BGRA; return true;
    case SPA_VIDEO_FORMAT_RGBx: layout = FrameCopy::Layout::RGBx; return true;
    case SPA_VIDEO_FORMAT_RGBA: layout = FrameCopy::Layout::RGBA; return true;
    default: return false;
    }
}

} // namespace

// The C callbacks get this object as their `data` and reach the public object, whose signals they
// emit, through q.
struct PipeWireStream::Private
{
    PipeWireStream *q = nullptr;
    pw_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    pw_stream *stream = nullptr;
    spa_hook coreListener;
    spa_hook streamListener;
    QSocketNotifier *notifier = nullptr;

    // While this is false readFrame() refuses every buffer, so size and layout are not used before
    // a format is settled.
    bool haveFormat = false;
    QSize size;
    FrameCopy::Layout layout = FrameCopy::Layout::BGRx;

    pw_buffer *held = nullptr;   // the newest good frame's buffer, kept from PipeWire
    FrameCopy::Frame frame;      // held's picture, crop applied
    StreamDamage damage;         // what the frames taken since the last takeChanges() changed

    static void onCoreError(void *data, uint32_t id, int seq, int res, const char *message);
    static void onStateChanged(void *data, pw_stream_state old, pw_stream_state state, const char *error);
    static void onParamChanged(void *data, uint32_t id, const spa_pod *param);
    static void onRemoveBuffer(void *data, pw_buffer *buffer);
    static void onProcess(void *data);

    bool readFrame(pw_buffer *buffer, FrameCopy::Frame &out);
    QRect cropOf(spa_buffer *b) const;
    void release(pw_buffer *buffer);
};

void PipeWireStream::Private::onCoreError(void *data, uint32_t id, int, int res, const char *message)
{
    auto *d = static_cast<Private *>(data);
    // Errors on other PipeWire objects are passed over here. `res` is a negative errno, hence the
    // sign change for strerror().
    if (id == PW_ID_CORE)
        d->q->end(QStringLiteral("PipeWire: %1 (%2)").arg(QString::fromUtf8(message ? message : ""),
                                                          QString::fromUtf8(strerror(-res))));
}

void PipeWireStream::Private::onStateChanged(void *data, pw_stream_state, pw_stream_state state,
                                             const char *error)
{
    auto *d = static_cast<Private *>(data);
    // An error that is followed by a disconnect is still reported once, with the error's text,
    // because end() ignores later calls.
    if (state == PW_STREAM_STATE_ERROR)
        d->q->end(QStringLiteral("stream error: %1").arg(QString::fromUtf8(error ? error : "")));
    else if (state == PW_STREAM_STATE_UNCONNECTED)
        d->q->end(QStringLiteral("stream disconnected"));
}

void PipeWireStream::Private::onParamChanged(void *data, uint32_t id, const spa_pod *param)
{
    auto *d = static_cast<Private *>(data);
    if (param == nullptr || id != SPA_PARAM_Format)
        return;
    uint32_t mediaType = 0;
    uint32_t mediaSubtype = 0;
    spa_video_info_raw info;
    std::memset(&info, 0, sizeof info);
    // Cleared before parsing, so that a new format that cannot be used stops readFrame() from
    // reading buffers with the old size and layout.
    d->haveFormat = false;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video
        || mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0
        || !layoutOf(info.format, d->layout))
        return;
    d->size = QSize(int(info.size.width), int(info.size.height));
    d->haveFormat = !d->size.isEmpty();
    // Rectangles gathered under the old format say nothing about the new picture, so the whole of
    // it counts as changed.
    d->damage.addEverything();

    // Buffers the CPU can read, the part of the buffer that holds the screen,
    // the rectangles each frame changed, and the frames' numbers (a frame
    // lost on the way took its rectangles with it).
    uint8_t buffer[1024];
    // The pods are built inside the stack buffer and are valid only until this function returns.
    // The zeroed builder has no way to grow, so all four must fit in the 1024 bytes.
    spa_pod_builder builder;
    std::memset(&builder, 0, sizeof builder);
    builder.data = buffer;
    builder.size = sizeof buffer;
    const spa_pod *params[4];
    // dataType is a mask with one bit for each kind of memory. The two kinds named here are the
    // two that readFrame() accepts, so change both places together.
    params[0] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&builder,
        SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
        SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    params[1] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&builder,
        SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
        SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
    // At 16 bytes a region the size defaults to 256 bytes for 16 rectangles, and the other side
    // may settle on less, down to 16 bytes for one.
    params[2] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&builder,
        SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
        SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoDamage),
        SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(int(sizeof(spa_meta_region)) * MaxDamageRegions,
                                                      int(sizeof(spa_meta_region)),
                                                      int(sizeof(spa_meta_region)) * MaxDamageRegions)));
    params[3] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&builder,
        SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
        SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
    pw_stream_update_params(d->stream, params, 4);
}

// Called when PipeWire takes a buffer away. For the held one the order matters: frameLeaving()
// goes out while the memory is still mapped, so a directly connected slot can still copy the
// picture, and only then is the pointer dropped. The buffer is not queued back, as it is leaving
// the stream.
void PipeWireStream::Private::onRemoveBuffer(void *data, pw_buffer *buffer)
{
    auto *d = static_cast<Private *>(data);
    if (buffer == d->held) {
        emit d->q->frameLeaving();
        d->held = nullptr;
        d->frame = FrameCopy::Frame();
        d->damage.addEverything();
    }
}

QRect PipeWireStream::Private::cropOf(spa_buffer *b) const
{
    QRect crop;
    auto *region = static_cast<spa_meta_region *>(
        spa_buffer_find_meta_data(b, SPA_META_VideoCrop, sizeof(spa_meta_region)));
    // Without valid crop metadata `crop` stays empty, and cropArea() then gives the whole frame.
    if (region != nullptr && spa_meta_region_is_valid(region))
        crop = QRect(region->region.position.x, region->region.position.y, int(region->region.size.width),
                     int(region->region.size.height));
    return FrameCopy::cropArea(size, crop);
}

// Reads the picture of `buffer` into `out` when it has a good one, and
// collects the buffer's damage in any case: a frame handed back unread still
// changed the screen since the one before it.
bool PipeWireStream::Private::readFrame(pw_buffer *buffer, FrameCopy::Frame &out)
{
    spa_buffer *b = buffer->buffer;
    // Without a format or a buffer the damage cannot be read, so everything has to count as
    // changed.
    if (!haveFormat || b == nullptr) {
        damage.addEverything();
        return false;
    }
    QVector<QRect> damaged;
    const bool known = StreamDamage::readList(spa_buffer_find_meta(b, SPA_META_VideoDamage), damaged);
    const QRect crop = cropOf(b);
    const auto *header =
        static_cast<const spa_meta_header *>(spa_buffer_find_meta_data(b, SPA_META_Header, sizeof(spa_meta_header)));
    // The flag tells a missing header apart from a real sequence number 0.
    damage.addFrame(known, damaged, crop, header != nullptr, header != nullptr ? header->seq : 0);

    if (b->n_datas < 1)
        return false;
    // The four formats are packed, so the whole picture is in the first plane. Its data pointer is
    // null when the memory was not mapped.
    const spa_data &plane = b->datas[0];
    if ((plane.type != SPA_DATA_MemFd && plane.type != SPA_DATA_MemPtr) || plane.data == nullptr
        || plane.chunk == nullptr)
        return false;
    const spa_chunk &chunk = *plane.chunk;
    // The offset is checked against maxsize here because the subtraction below is unsigned and
    // would wrap around.
    if (chunk.size == 0 || (chunk.flags & SPA_CHUNK_FLAG_CORRUPTED) || chunk.offset > plane.maxsize)
        return false;
    // Without a positive stride the rows are taken as tightly packed: 1920 pixels give 7680 bytes.
    const int stride = chunk.stride > 0 ? chunk.stride : size.width() * 4;
    // The chunk's own size is capped by the room in the plane: offset 200, size 900 and maxsize
    // 1000 give an end of 200 + 800 = 1000.
    const std::size_t end = std::size_t(chunk.offset)
        + std::min<std::size_t>(chunk.size, plane.maxsize - chunk.offset);
    // Tested for the uncropped size, so whatever crop cropArea() returns lies within the checked
    // bytes too.
    if (!FrameCopy::fits(end, chunk.offset, stride, size))
        return false;

    FrameCopy::Frame whole;
    whole.data = static_cast<const uchar *>(plane.data) + chunk.offset;
    whole.stride = stride;
    whole.size = size;
    whole.layout = layout;
    out = FrameCopy::cropped(whole, crop);
    return true;
}

// Hands a dequeued buffer back to be filled again; its memory must not be read afterwards.
void PipeWireStream::Private::release(pw_buffer *buffer)
{
    pw_stream_queue_buffer(stream, buffer);
}

void PipeWireStream::Private::onProcess(void *data)
{
    auto *d = static_cast<Private *>(data);
    // Take everything waiting; keep only the newest good frame.
    pw_buffer *newest = nullptr;
    FrameCopy::Frame newestFrame;
    // With three good buffers waiting, the first two go straight back and the third is kept, but
    // all three add their damage. An unreadable buffer that comes after a good one does not
    // displace it.
    while (pw_buffer *buffer = pw_stream_dequeue_buffer(d->stream)) {
        FrameCopy::Frame frame;
        if (d->readFrame(buffer, frame)) {
            if (newest != nullptr)
                d->release(newest);
            newest = buffer;
            newestFrame = frame;
        } else {
            d->release(buffer);
        }
    }
    // The earlier picture then stays held and no signal goes out, though the damage just collected
    // remains for takeChanges().
    if (newest == nullptr)
        return;
    // The old buffer goes back only once its replacement is in hand, so frame() has a picture to
    // point at in the meantime.
    if (d->held != nullptr)
        d->release(d->held);
    d->held = newest;
    d->frame = newestFrame;
    // Emitted after both fields are set, so a slot that calls frame() at once gets the new
    // picture.
    emit d->q->frameArrived();
}

// Takes over `fd`: the early failures close it here, and from pw_context_connect_fd() on PipeWire
// closes it, even when connecting fails. A failure leaves a partly built object that the
// destructor can still take down, because it tests each pointer.
PipeWireStream::PipeWireStream(int fd, quint32 node, QObject *parent)
    : QObject(parent), d(new Private)
{
    d->q = this;
    initPipeWire();
    std::memset(&d->coreListener, 0, sizeof d->coreListener);
    std::memset(&d->streamListener, 0, sizeof d->streamListener);

    d->loop = pw_loop_new(nullptr);
    if (d->loop == nullptr) {
        ::close(fd);
        end(QStringLiteral("no PipeWire loop"));
        return;
    }
    // Makes this thread the loop's own; iterate() and the destructor must run on the same one.
    pw_loop_enter(d->loop);
    // Qt waits on the PipeWire loop's descriptor, so the callbacks run in this object's thread and
    // share its state without locks.
    d->notifier = new QSocketNotifier(pw_loop_get_fd(d->loop), QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, &PipeWireStream::iterate);

    d->context = pw_context_new(d->loop, nullptr, 0);
    if (d->context == nullptr) {
        ::close(fd);
        end(QStringLiteral("no PipeWire context"));
        return;
    }
    d->core = pw_context_connect_fd(d->context, fd, nullptr, 0);
    if (d->core == nullptr) {
        end(QStringLiteral("cannot connect to PipeWire: %1").arg(QString::fromUtf8(strerror(errno))));
        return;
    }
    // Static because the listener keeps a pointer to this table, not a copy, so it must outlive
    // the stream. Events left at zero are not delivered.
    static const pw_core_events coreEvents = [] {
        pw_core_events e;
        std::memset(&e, 0, sizeof e);
        e.version = PW_VERSION_CORE_EVENTS;
        e.error = &Private::onCoreError;
        return e;
    }();
    pw_core_add_listener(d->core, &d->coreListener, &coreEvents, d);

    d->stream = pw_stream_new(d->core, "lumivex",
                              pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (d->stream == nullptr) {
        end(QStringLiteral("cannot make a PipeWire stream"));
        return;
    }
    static const pw_stream_events streamEvents = [] {
        pw_stream_events e;
        std::memset(&e, 0, sizeof e);
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = &Private::onStateChanged;
        e.param_changed = &Private::onParamChanged;
        e.remove_buffer = &Private::onRemoveBuffer;
        e.process = &Private::onProcess;
        return e;
    }();
    pw_stream_add_listener(d->stream, &d->streamListener, &streamEvents, d);

    // Raw pictures in any of the four byte orders, any size, at most
    // MaxFramesPerSecond; no modifier is offered, so no DMA-BUF.
    uint8_t buffer[1024];
    spa_pod_builder builder;
    std::memset(&builder, 0, sizeof builder);
    builder.data = buffer;
    builder.size = sizeof buffer;
    spa_rectangle sizeDefault = {1920, 1080};
    spa_rectangle sizeMin = {1, 1};
    spa_rectangle sizeMax = {16384, 16384};
    // A frame rate of 0/1 means a variable rate, with frames sent as the screen changes; the limit
    // itself goes into maxFramerate.
    spa_fraction rateNone = {0, 1};
    spa_fraction rateAny = {1000, 1};
    spa_fraction rateMax = {MaxFramesPerSecond, 1};
    const spa_pod *params[1];
    // The first value of an enum choice is its default, which is why five values are passed for
    // four formats and BGRx appears twice.
    params[0] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&builder,
        SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat,
        SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format, SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                                                        SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx,
                                                        SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&sizeDefault, &sizeMin, &sizeMax),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rateNone, &rateNone, &rateAny),
        SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&rateMax, &rateNone, &rateMax)));
    // MAP_BUFFERS has PipeWire map the buffers into this process, which is what fills the data
    // pointer that readFrame() needs.
    const int result = pw_stream_connect(d->stream, PW_DIRECTION_INPUT, node,
                                         pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                                         params, 1);
    if (result < 0)
        end(QStringLiteral("cannot connect the stream: %1").arg(QString::fromUtf8(strerror(-result))));
}

// Takes everything down in the reverse order of its making, since the stream needs the core, the
// core the context and the context the loop. The notifier goes first, so that no iterate() can
// start on a loop being destroyed.
PipeWireStream::~PipeWireStream()
{
    delete d->notifier;
    d->notifier = nullptr;
    // Only forgotten, not queued back: destroying the stream gives up its buffers.
    d->held = nullptr;
    if (d->stream != nullptr) {
        // Going away on purpose is no end to report.
        spa_hook_remove(&d->streamListener);
        pw_stream_destroy(d->stream);
    }
    if (d->core != nullptr) {
        spa_hook_remove(&d->coreListener);
        pw_core_disconnect(d->core);
    }
    if (d->context != nullptr)
        pw_context_destroy(d->context);
    if (d->loop != nullptr) {
        pw_loop_leave(d->loop);
        pw_loop_destroy(d->loop);
    }
    delete d;
}

// Null until the first good frame. The pointer leads into the held buffer, so use it before
// control returns to the event loop, where the next iterate() may give that buffer back.
FrameCopy::Frame PipeWireStream::frame() const
{
    return d->frame;
}

ScreenChanges PipeWireStream::takeChanges()
{
    return d->damage.take();
}

void PipeWireStream::iterate()
{
    // A timeout of 0 handles what is ready and returns, so Qt's event loop is not held up.
    if (d->loop != nullptr)
        pw_loop_iterate(d->loop, 0);
}

void PipeWireStream::end(const QString &reason)
{
    if (hasEnded)
        return;
    hasEnded = true;
    // A connection that went away may stay readable: stop watching it.
    if (d->notifier != nullptr)
        d->notifier->setEnabled(false);
    // Queued because end() can run in the constructor, before anyone could connect to the signal,
    // or inside a PipeWire callback, where a slot deleting this object would destroy the loop
    // still running. If the object goes first, Qt drops the call.
    QMetaObject::invokeMethod(this, [this, reason] { emit streamEnded(reason); }, Qt::QueuedConnection);
}
