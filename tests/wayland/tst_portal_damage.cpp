// The portal capture's answer to "what changed" from a real PipeWire stream:
// the damage rectangles its frames carry, "nothing" while no frame comes,
// "everything" for a frame that tells nothing or after a frame lost on the
// way, through crops and a picture finer than the screen; and zone means
// summed only where the damage says that equal those of a whole capture of
// the same picture.
//
// Runs inside portal_damage.sh, which starts PipeWire and WirePlumber on a
// session bus of its own. The frames come from a producer stream of the test
// (pw_stream output, each frame sent by hand), because no compositor here
// sends damage lists (GNOME's mutter 43 sends none); the capture reads it
// through PortalScreenCapture::useStream(), the seam that stands in for the
// portal handing out the compositor's stream.
#include "capture/capture_portal.h"
#include "engine/zonecache.h"
#include "engine/zonemean.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/param.h>
#include <spa/param/video/format-utils.h>

#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int DamageRegions = 8;
constexpr int WaitMs = 20000;  // generous: the machine may be busy

// A video source of the test's own: BGRx frames of a fixed size, each sent
// when the test says, with the damage list and crop the test gives.
class Producer
{
public:
    Producer(const QSize &size, bool offerDamage) : size(size), offerDamage(offerDamage) {}

    ~Producer()
    {
        if (loop != nullptr)
            pw_thread_loop_stop(loop);
        if (stream != nullptr)
            pw_stream_destroy(stream);
        if (core != nullptr)
            pw_core_disconnect(core);
        if (context != nullptr)
            pw_context_destroy(context);
        if (loop != nullptr)
            pw_thread_loop_destroy(loop);
    }

    bool start()
    {
        pw_init(nullptr, nullptr);
        loop = pw_thread_loop_new("producer", nullptr);
        context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
        if (loop == nullptr || context == nullptr || pw_thread_loop_start(loop) < 0)
            return false;
        pw_thread_loop_lock(loop);
        core = pw_context_connect(context, nullptr, 0);
        if (core == nullptr) {
            pw_thread_loop_unlock(loop);
            return false;
        }
        stream = pw_stream_new(core, "lumivex-test-screen",
                               pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_TYPE, "Video",
                                                 PW_KEY_MEDIA_CATEGORY, "Source", PW_KEY_MEDIA_ROLE, "Screen",
                                                 nullptr));
        static const pw_stream_events events = [] {
            pw_stream_events e;
            std::memset(&e, 0, sizeof e);
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = &Producer::onState;
            e.param_changed = &Producer::onParam;
            e.process = &Producer::onProcess;
            return e;
        }();
        std::memset(&listener, 0, sizeof listener);
        pw_stream_add_listener(stream, &listener, &events, this);

        uint8_t buffer[512];
        spa_pod_builder b;
        std::memset(&b, 0, sizeof b);
        b.data = buffer;
        b.size = sizeof buffer;
        spa_rectangle rect = {uint32_t(size.width()), uint32_t(size.height())};
        spa_fraction rate = {0, 1};
        const spa_pod *params[1];
        params[0] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&b,
            SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat,
            SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
            SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format, SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx),
            SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&rect),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
        const int result = pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                                             pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS),
                                             params, 1);
        pw_thread_loop_unlock(loop);
        return result >= 0;
    }

    quint32 node()
    {
        pw_thread_loop_lock(loop);
        const quint32 id = pw_stream_get_node_id(stream);
        pw_thread_loop_unlock(loop);
        return id;
    }

    bool streaming()
    {
        pw_thread_loop_lock(loop);
        const bool s = state == PW_STREAM_STATE_STREAMING;
        pw_thread_loop_unlock(loop);
        return s;
    }

    // Sends `picture` (RGB32 of the stream's size) as the next frame, with
    // the damage list `damage` (none: the list is left empty) and the crop
    // `crop` (empty: none); `skip` numbers it as if the one before had been
    // lost. False when the frame could not be sent.
    bool send(const QImage &picture, const std::optional<QVector<QRect>> &damage, const QRect &crop = QRect(),
              bool skip = false)
    {
        // The buffer is queued first, then a cycle of the graph started: that
        // cycle hands it to the capture.
        pw_thread_loop_lock(loop);
        const bool ok = fill(picture, damage, crop, skip);
        if (ok)
            pw_stream_trigger_process(stream);
        pw_thread_loop_unlock(loop);
        return ok;
    }

private:
    static void onState(void *data, pw_stream_state, pw_stream_state state, const char *)
    {
        static_cast<Producer *>(data)->state = state;
    }

    static void onParam(void *data, uint32_t id, const spa_pod *param)
    {
        auto *p = static_cast<Producer *>(data);
        if (param == nullptr || id != SPA_PARAM_Format)
            return;
        const int stride = p->size.width() * 4;
        uint8_t buffer[512];
        spa_pod_builder b;
        std::memset(&b, 0, sizeof b);
        b.data = buffer;
        b.size = sizeof buffer;
        const spa_pod *params[4];
        params[3] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&b,
            SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
            SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
        params[0] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&b,
            SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
            SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(6, 2, 8),
            SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
            SPA_PARAM_BUFFERS_size, SPA_POD_Int(stride * p->size.height()),
            SPA_PARAM_BUFFERS_stride, SPA_POD_Int(stride),
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd)));
        params[1] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&b,
            SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
            SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
        params[2] = static_cast<const spa_pod *>(spa_pod_builder_add_object(&b,
            SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
            SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoDamage),
            SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(int(sizeof(spa_meta_region)) * DamageRegions,
                                                          int(sizeof(spa_meta_region)),
                                                          int(sizeof(spa_meta_region)) * DamageRegions)));
        if (!p->offerDamage)
            params[2] = params[3];
        pw_stream_update_params(p->stream, params, p->offerDamage ? 4 : 3);
    }

    static void onProcess(void *) {}  // frames are queued by send()

    bool fill(const QImage &picture, const std::optional<QVector<QRect>> &damage, const QRect &cropRect, bool skip)
    {
        pw_buffer *buffer = pw_stream_dequeue_buffer(stream);
        if (buffer == nullptr)
            return false;
        spa_buffer *b = buffer->buffer;
        spa_data &plane = b->datas[0];
        const int stride = size.width() * 4;
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(static_cast<uchar *>(plane.data) + std::size_t(y) * stride, picture.constScanLine(y),
                        std::size_t(stride));
        plane.chunk->offset = 0;
        plane.chunk->stride = stride;
        plane.chunk->size = uint32_t(stride * size.height());
        plane.chunk->flags = 0;

        if (auto *crop = static_cast<spa_meta_region *>(
                spa_buffer_find_meta_data(b, SPA_META_VideoCrop, sizeof(spa_meta_region)))) {
            const QRect c = cropRect.isEmpty() ? QRect(QPoint(0, 0), size) : cropRect;
            crop->region = SPA_REGION(c.x(), c.y(), uint32_t(c.width()), uint32_t(c.height()));
        }
        if (spa_meta *meta = spa_buffer_find_meta(b, SPA_META_VideoDamage)) {
            auto *regions = static_cast<spa_meta_region *>(meta->data);
            const int room = int(meta->size / sizeof(spa_meta_region));
            const QVector<QRect> rects = damage.value_or(QVector<QRect>());
            int n = 0;
            for (; n < room && n < rects.size(); ++n)
                regions[n].region = SPA_REGION(rects[n].x(), rects[n].y(), uint32_t(rects[n].width()),
                                               uint32_t(rects[n].height()));
            if (n < room)
                regions[n].region = SPA_REGION(0, 0, 0, 0);  // the end of the list
        }
        // Numbered as a compositor numbers its frames.
        seq += skip ? 2 : 1;
        if (auto *h = static_cast<spa_meta_header *>(
                spa_buffer_find_meta_data(b, SPA_META_Header, sizeof(spa_meta_header))))
            h->seq = seq;
        pw_stream_queue_buffer(stream, buffer);
        return true;
    }

    QSize size;
    bool offerDamage;
    pw_thread_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    pw_stream *stream = nullptr;
    spa_hook listener;
    pw_stream_state state = PW_STREAM_STATE_UNCONNECTED;
    quint64 seq = 0;
};

// A connection to the PipeWire daemon of the session, as the portal hands one out.
int pipeWireConnection()
{
    const QByteArray path = qgetenv("XDG_RUNTIME_DIR") + "/pipewire-0";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) < 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

QImage noise(const QSize &size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

// `picture` with `rect` painted over in new colours.
QImage drawnOn(const QImage &picture, const QRect &rect, quint32 seed)
{
    QImage out = picture.copy();
    QRandomGenerator random(seed);
    const QRect r = rect & out.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            out.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
    return out;
}

// The picture the capture shows for `frame` (crop `crop`) on a screen of `screen` size.
QImage onScreen(const QImage &frame, const QRect &crop, const QSize &screen)
{
    const QImage part = crop.isEmpty() ? frame : frame.copy(crop);
    return part.size() == screen ? part : part.scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString describe(const ScreenChanges &c)
{
    if (c.everything)
        return QStringLiteral("everything");
    QStringList parts;
    for (const QRect &r : c.rects)
        parts << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return QStringLiteral("[") + parts.join(QStringLiteral("; ")) + QStringLiteral("]");
}

} // namespace

class TestPortalDamage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<Producer> producer;
    std::unique_ptr<PortalScreenCapture> capture;
    QRect geometry;

    // A producer of `size` frames and the capture reading it as the screen at `screen`.
    bool connectStream(const QSize &size, const QRect &screen, bool offerDamage = true)
    {
        capture.reset();
        producer = std::make_unique<Producer>(size, offerDamage);
        if (!producer->start())
            return false;
        capture = std::make_unique<PortalScreenCapture>(dir.filePath(QStringLiteral("settings.ini")));
        geometry = screen;
        QDeadlineTimer deadline(WaitMs);
        while (producer->node() == SPA_ID_INVALID && !deadline.hasExpired())
            QTest::qWait(20);
        const int fd = pipeWireConnection();
        if (fd < 0)
            return false;
        capture->useStream(fd, producer->node(), geometry);
        // Linked by the session manager, then streaming.
        while (!producer->streaming() && !deadline.hasExpired())
            QTest::qWait(20);
        if (!producer->streaming())
            return false;
        // A first frame, sent again until it arrives: one sent while the
        // link is still being set up may be lost.
        QImage first(size, QImage::Format_RGB32);
        first.fill(0xff203040u);
        const QImage firstShown = onScreen(first, QRect(), screen.size());
        while (!deadline.hasExpired()) {
            if (producer->send(first, std::nullopt) && shows(firstShown, 2000, true))
                break;
        }
        capture->changes(0, geometry);
        return !deadline.hasExpired();
    }

    // Waits until the capture shows `expected` (the screen's picture).
    bool shows(const QImage &expected, int timeoutMs = WaitMs, bool quiet = false)
    {
        QImage got;
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (capture->grabScreen(0, geometry, got) && got == expected)
                return true;
            QTest::qWait(10);
        }
        if (quiet)
            return false;
        QPoint differs(-1, -1);
        for (int y = 0; y < got.height() && differs.x() < 0 && got.size() == expected.size(); ++y)
            for (int x = 0; x < got.width(); ++x)
                if (got.pixel(x, y) != expected.pixel(x, y)) {
                    differs = QPoint(x, y);
                    break;
                }
        qWarning() << "the capture shows" << got.size() << got.format() << "status" << int(capture->status())
                   << "expected" << expected.size() << expected.format() << "first difference at" << differs
                   << (differs.x() >= 0 ? QString::number(got.pixel(differs), 16) + QLatin1Char(' ')
                                              + QString::number(expected.pixel(differs), 16)
                                        : QString());
        return false;
    }

    bool sendAndWait(const QImage &frame, const std::optional<QVector<QRect>> &damage, const QRect &crop = QRect())
    {
        if (!producer->send(frame, damage, crop)) {
            qWarning("the producer could not send a frame");
            return false;
        }
        if (!shows(onScreen(frame, crop, geometry.size()))) {
            qWarning("the capture did not show the frame sent");
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const int fd = pipeWireConnection();
        if (fd < 0)
            QSKIP("no PipeWire daemon in XDG_RUNTIME_DIR: run through portal_damage.sh");
        ::close(fd);
    }

    void cleanup()
    {
        capture.reset();
        producer.reset();
    }

    // The rectangles each frame names, "nothing" in between, and frames
    // handed over in one go adding up.
    void damageRectangles()
    {
        const QSize size(320, 200);
        QVERIFY(connectStream(size, QRect(QPoint(1920, 0), size)));
        QImage frame = noise(size, 1);
        QVERIFY(sendAndWait(frame, QVector<QRect>{}));
        QVERIFY2(capture->changes(0, geometry).everything, "a stream's first frame is new");
        QCOMPARE(describe(capture->changes(0, geometry)), QStringLiteral("[]"));

        const QRect middle(140, 80, 40, 30);
        frame = drawnOn(frame, middle, 2);
        QVERIFY(sendAndWait(frame, QVector<QRect>{middle}));
        QCOMPARE(describe(capture->changes(0, geometry)), describe(ScreenChanges::in({middle})));
        QCOMPARE(describe(capture->changes(0, geometry)), QStringLiteral("[]"));

        // No frame, no change, however long the capture waits.
        QTest::qWait(300);
        QCOMPARE(describe(capture->changes(0, geometry)), QStringLiteral("[]"));

        // Two frames sent before the capture looks: the older one is handed
        // back unread when both come in one go, its rectangles still count.
        // On a busy machine PipeWire may lose the older one on the way: the
        // gap in the frames' numbers then makes it "everything".
        const QRect corner(0, 0, 16, 16), edge(300, 150, 20, 50);
        frame = drawnOn(frame, corner, 3);
        QVERIFY(producer->send(frame, QVector<QRect>{corner}));
        frame = drawnOn(frame, edge, 4);
        QVERIFY(producer->send(frame, QVector<QRect>{edge}));
        QVERIFY(shows(frame));
        const QString both = describe(capture->changes(0, geometry));
        QVERIFY2(both == describe(ScreenChanges::in({corner, edge})) || both == QStringLiteral("everything"),
                 qPrintable(both));

        // A frame lost on the way, as its successor's number tells.
        frame = drawnOn(frame, corner, 12);
        QVERIFY(producer->send(frame, QVector<QRect>{corner}, QRect(), true));
        QVERIFY(shows(frame));
        QCOMPARE(describe(capture->changes(0, geometry)), QStringLiteral("everything"));
        frame = drawnOn(frame, edge, 13);
        QVERIFY(sendAndWait(frame, QVector<QRect>{edge}));
        QCOMPARE(describe(capture->changes(0, geometry)), describe(ScreenChanges::in({edge})));

        // A frame whose list was left empty may have changed anything.
        frame = drawnOn(frame, middle, 5);
        QVERIFY(sendAndWait(frame, std::nullopt));
        QCOMPARE(describe(capture->changes(0, geometry)), QStringLiteral("everything"));
        QCOMPARE(describe(capture->changes(0, geometry)), QStringLiteral("[]"));
    }

    // Two screens, each with a stream of its own (as a session sharing two
    // monitors hands them out): each screen's grabs show its own frames,
    // whole and in rectangles, and what changed on one is not news on the
    // other.
    void twoScreens()
    {
        const QSize leftSize(320, 200), rightSize(240, 160);
        const QRect left(QPoint(0, 0), leftSize), right(QPoint(320, 0), rightSize);
        QVERIFY(connectStream(leftSize, left));
        Producer second(rightSize, true);
        QVERIFY(second.start());
        QDeadlineTimer deadline(WaitMs);
        while (second.node() == SPA_ID_INVALID && !deadline.hasExpired())
            QTest::qWait(20);
        const int fd = pipeWireConnection();
        QVERIFY(fd >= 0);
        capture->useStream(fd, second.node(), right);
        while (!second.streaming() && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY(second.streaming());

        const auto showsOn = [this](const QRect &screen, const QImage &expected) {
            QImage got;
            QDeadlineTimer until(WaitMs);
            while (!until.hasExpired()) {
                if (capture->grabScreen(0, screen, got) && got == expected)
                    return true;
                QTest::qWait(10);
            }
            return false;
        };
        const QImage leftFrame = noise(leftSize, 21);
        QImage rightFrame = noise(rightSize, 22);
        QVERIFY(producer->send(leftFrame, QVector<QRect>{}));
        // The first frames of a link being set up may be lost: sent until one comes.
        bool shown = false;
        while (!shown && !deadline.hasExpired()) {
            QVERIFY(second.send(rightFrame, QVector<QRect>{}));
            shown = showsOn(right, rightFrame);
        }
        QVERIFY(shown);
        QVERIFY(showsOn(left, leftFrame));
        QVERIFY(showsOn(right, rightFrame));
        capture->changes(0, left);
        capture->changes(0, right);

        // Drawn on the right screen only.
        const QRect spot(30, 40, 20, 10);
        rightFrame = drawnOn(rightFrame, spot, 23);
        QVERIFY(second.send(rightFrame, QVector<QRect>{spot}));
        QVERIFY(showsOn(right, rightFrame));
        QCOMPARE(describe(capture->changes(0, left)), QStringLiteral("[]"));
        QCOMPARE(describe(capture->changes(0, right)), describe(ScreenChanges::in({spot})));

        // Rectangles of each, grabbed in turn.
        const QVector<QRect> rects{QRect(0, 0, 50, 20), QRect(100, 100, 30, 30)};
        for (int round = 0; round < 2; ++round) {
            QImage a, b;
            QVERIFY(capture->grabRects(0, left, rects, a));
            QVERIFY(capture->grabRects(1, right, rects, b));
            for (const QRect &r : rects) {
                QCOMPARE(a.copy(r), leftFrame.copy(r));
                QCOMPARE(b.copy(r & QRect(QPoint(0, 0), rightSize)), rightFrame.copy(r & QRect(QPoint(0, 0), rightSize)));
            }
        }
        QCOMPARE(int(capture->status()), int(ScreenCapture::Status::Ready));
        capture.reset();
    }

    void streamWithoutDamageLists()
    {
        const QSize size(160, 100);
        QVERIFY(connectStream(size, QRect(QPoint(0, 0), size), false));
        QImage frame = noise(size, 6);
        QVERIFY(sendAndWait(frame, QVector<QRect>{}));
        QCOMPARE(describe(capture->changes(0, geometry)), QStringLiteral("everything"));
        for (int i = 0; i < 2; ++i) {
            frame = drawnOn(frame, QRect(10, 10, 5, 5), 7 + i);
            QVERIFY(sendAndWait(frame, QVector<QRect>{QRect(10, 10, 5, 5)}));
            QCOMPARE(describe(capture->changes(0, geometry)), QStringLiteral("everything"));
        }
    }

    void croppedAndScaled_data()
    {
        QTest::addColumn<QSize>("bufferSize");
        QTest::addColumn<QRect>("crop");
        QTest::addColumn<QSize>("screen");

        QTest::newRow("crop") << QSize(360, 240) << QRect(20, 30, 320, 200) << QSize(320, 200);
        QTest::newRow("finer than the screen") << QSize(480, 300) << QRect() << QSize(320, 200);
        QTest::newRow("crop, then stretched") << QSize(400, 300) << QRect(40, 50, 300, 180) << QSize(200, 120);
    }

    // Damage in buffer pixels, answered in screen pixels: the crop's corner
    // taken off, the stretch applied, every changed screen pixel inside.
    void croppedAndScaled()
    {
        QFETCH(QSize, bufferSize);
        QFETCH(QRect, crop);
        QFETCH(QSize, screen);
        QVERIFY(connectStream(bufferSize, QRect(QPoint(0, 0), screen)));
        QImage frame = noise(bufferSize, 10);
        QVERIFY(sendAndWait(frame, QVector<QRect>{}, crop));
        QVERIFY(capture->changes(0, geometry).everything);

        const QRect area = crop.isEmpty() ? QRect(QPoint(0, 0), bufferSize) : crop;
        const QRect drawn(area.x() + 100, area.y() + 60, 30, 20);
        const QImage before = onScreen(frame, crop, screen);
        frame = drawnOn(frame, drawn, 11);
        QVERIFY(sendAndWait(frame, QVector<QRect>{drawn}, crop));
        const ScreenChanges c = capture->changes(0, geometry);
        QVERIFY2(!c.everything && c.rects.size() == 1, qPrintable(describe(c)));
        const QImage after = onScreen(frame, crop, screen);
        int changedPixels = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                if (after.pixel(x, y) == before.pixel(x, y))
                    continue;
                ++changedPixels;
                QVERIFY2(c.rects[0].contains(x, y),
                         qPrintable(QStringLiteral("(%1, %2) outside %3").arg(x).arg(y).arg(describe(c))));
            }
        }
        QVERIFY(changedPixels > 0);
        if (screen == area.size())
            QCOMPARE(c.rects[0], drawn.translated(-area.topLeft()));
        // Not the whole screen: the answer stays near what was drawn.
        QVERIFY2(c.rects[0].width() < screen.width() / 2 && c.rects[0].height() < screen.height() / 2,
                 qPrintable(describe(c)));

        // The crop moving shifts the whole picture.
        const QRect moved = crop.isEmpty() ? QRect(0, 0, bufferSize.width() - 1, bufferSize.height())
                                           : crop.translated(1, 0);
        QVERIFY(sendAndWait(frame, QVector<QRect>{}, moved));
        QCOMPARE(describe(capture->changes(0, geometry)), QStringLiteral("everything"));
    }

    void zoneMeansAsFromWholePictures_data()
    {
        QTest::addColumn<QSize>("bufferSize");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("same size") << QSize(320, 200) << QSize(320, 200);
        QTest::newRow("finer than the screen") << QSize(480, 300) << QSize(320, 200);
    }

    // Runs as the screen-following mode makes them while nobody looks (the
    // zones to sum again chosen from changes(), only their rectangles
    // grabbed): every zone mean equals the mean over a whole grab of the
    // same frame, so the bytes on the wire are those of a run that captured
    // everything.
    void zoneMeansAsFromWholePictures()
    {
        QFETCH(QSize, bufferSize);
        QFETCH(QSize, screen);
        QVERIFY(connectStream(bufferSize, QRect(QPoint(0, 0), screen)));
        const int w = screen.width(), h = screen.height();
        const QVector<QRect> zones = {
            QRect(-8, 0, w / 4 + 8, h / 10),  QRect(w / 4, 0, w / 4, h / 10),       QRect(w / 2, 0, w / 4, h / 10),
            QRect(3 * w / 4, -5, w / 4 + 9, h / 10 + 5), QRect(0, 9 * h / 10, w / 3, h / 10),
            QRect(w / 3, 9 * h / 10, w / 3, h / 10), QRect(2 * w / 3, 9 * h / 10, w / 3 + 20, h / 10 + 20),
            QRect(0, h / 10, w / 10, 2 * h / 5),   QRect(0, h / 2, w / 10, 2 * h / 5),
            QRect(9 * w / 10, h / 10, w / 10, 2 * h / 5), QRect(9 * w / 10, h / 2, w / 10, 2 * h / 5),
            QRect(w / 2 - 20, h / 2 - 20, 40, 40), QRect(0, 0, 0, 0),  // the whole screen
            QRect(w + 10, 0, 10, 10),              // past the edge: black
        };
        ZoneCache cache;
        QRandomGenerator random(12);
        QImage frame = noise(bufferSize, 13);
        QImage grabbed, whole;
        int summedZones = 0, partialRuns = 0;
        for (int run = 0; run < 24; ++run) {
            std::optional<QVector<QRect>> damage = QVector<QRect>{};
            if (run > 0) {
                // One or two rectangles drawn, some tiny, some large, some
                // at the edges; now and then a frame that tells nothing.
                QVector<QRect> rects;
                const int count = 1 + random.bounded(2);
                for (int i = 0; i < count; ++i) {
                    const int rw = 1 + random.bounded(run % 3 == 0 ? bufferSize.width() / 2 : 12);
                    const int rh = 1 + random.bounded(run % 3 == 0 ? bufferSize.height() / 2 : 12);
                    const QRect r(random.bounded(bufferSize.width() - rw + 1), random.bounded(bufferSize.height() - rh + 1),
                                  rw, rh);
                    frame = drawnOn(frame, r, 100 + quint32(run * 2 + i));
                    rects.append(r);
                }
                damage = rects;
                if (run % 7 == 0)
                    damage.reset();
            }
            QVERIFY(sendAndWait(frame, damage));

            const ScreenChanges changes = capture->changes(0, geometry);
            const ZoneCache::Plan plan = cache.plan(0, geometry, zones.constData(), zones.size(), changes, 0);
            QVector<QRect> rects;
            for (int n = 0; n < zones.size(); ++n) {
                const QRect area = ZoneCache::sampledArea(zones[n], screen);
                if (plan.needs(n) && !area.isEmpty())
                    rects.append(area);
            }
            if (plan.any())
                QVERIFY(capture->grabRects(0, geometry, rects, grabbed));
            for (int n = 0; n < zones.size(); ++n) {
                if (plan.needs(n)) {
                    cache.store(n, ZoneMean::mean(grabbed, zones[n]));
                    ++summedZones;
                }
            }
            QVERIFY(capture->grabScreen(0, geometry, whole));
            for (int n = 0; n < zones.size(); ++n) {
                const ColorMath::Rgb expected = ZoneMean::mean(whole, zones[n]);
                const ColorMath::Rgb got = cache.mean(n);
                QVERIFY2(got.r == expected.r && got.g == expected.g && got.b == expected.b,
                         qPrintable(QStringLiteral("run %1 zone %2 changes %3").arg(run).arg(n).arg(describe(changes))));
            }
            if (!plan.full)
                ++partialRuns;
        }
        // The damage did save work: most runs summed only some zones.
        QVERIFY2(partialRuns >= 12, qPrintable(QString::number(partialRuns)));
        QVERIFY2(summedZones < 24 * zones.size() * 2 / 3, qPrintable(QString::number(summedZones)));
    }
};

QTEST_MAIN(TestPortalDamage)
#include "tst_portal_damage.moc"
