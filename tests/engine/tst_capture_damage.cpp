// Capturing only what was drawn: the window's frames, run after run while
// another client draws on the screen, against a window that captures
// everything every run; and the safety net that catches a drawing the server
// never reported.
//
// The test starts an Xvfb of its own (it changes the resolution) and draws on
// it through a connection of its own, as any other program would.
#include "capture/capture_shm.h"
#include "tests/engine/tst_capture_display.h"
#include "tests/engine/tst_capture_picture.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <xcb/xcb.h>

namespace {

XServer ownServer;
constexpr int RootWidth = 1920;
constexpr int RootHeight = 1080;
// Moves the safety net's last full run an hour ahead.
constexpr qint64 HoldSafetyNet = 3600 * 1000;

// Another client drawing on the screen: one borderless window over the whole
// root, filled with rectangles by the server.
class Painter
{
public:
    bool open()
    {
        c = xcb_connect(ownServer.name().constData(), nullptr);
        if (!c || xcb_connection_has_error(c))
            return false;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        const uint32_t values[] = {0x000000, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, RootWidth,
                          RootHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, window);
        gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, window, 0, nullptr);
        sync();
        return true;
    }

    ~Painter()
    {
        if (c)
            xcb_disconnect(c);
    }

    void fill(const QRect &r, QRgb colour)
    {
        const uint32_t value = colour & 0xffffffu;
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &value);
        const xcb_rectangle_t rect{std::int16_t(r.x()), std::int16_t(r.y()),
                                   std::uint16_t(r.width()), std::uint16_t(r.height())};
        xcb_poly_fill_rectangle(c, window, gc, 1, &rect);
    }

    // A grid of cells over `area`, each of its own colour, different for each `seed`.
    void pattern(const QRect &area, int seed)
    {
        constexpr int Cell = 90;
        for (int y = area.top(); y <= area.bottom(); y += Cell)
            for (int x = area.left(); x <= area.right(); x += Cell)
                fill(QRect(x, y, Cell, Cell) & area,
                     qRgb((x * 7 + y + seed * 40) & 255, (y * 3 + x / 16 + seed * 90) & 255,
                          (x ^ (y * 5 + seed)) & 255));
    }

    // Returns once the server has drawn everything asked for and sent its
    // reports of it. Those go out with the answer to the first round trip,
    // but possibly just after it; the server has sent them before it
    // answers a second one. (A run that starts in between counts them at the
    // next run, a refresh later, as if the drawing had come that much later.)
    void sync()
    {
        for (int i = 0; i < 2; ++i)
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

private:
    xcb_connection_t *c = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
};

// The window's own capture, with a record of what it was asked to grab.
class RecordingCapture : public ScreenCapture
{
public:
    explicit RecordingCapture(std::unique_ptr<ShmScreenCapture> c) : shm(std::move(c)) {}

    bool grabScreen(int screenNumber, const QRect &geometry, QImage &out) override
    {
        ++wholeGrabs;
        return shm->grabScreen(screenNumber, geometry, out);
    }
    // The preview's whole picture counts as a whole grab too.
    bool grabForPreview(int screenNumber, const QRect &geometry, QImage &out) override
    {
        ++wholeGrabs;
        return shm->grabForPreview(screenNumber, geometry, out);
    }
    bool grabRects(int screenNumber, const QRect &geometry, const QVector<QRect> &rects,
                   QImage &out) override
    {
        rectGrabs.append(rects);
        return shm->grabRects(screenNumber, geometry, rects, out);
    }
    ScreenChanges changes(int screenNumber, const QRect &geometry) override
    {
        lastChanges = shm->changes(screenNumber, geometry);
        return lastChanges;
    }
    void watchAreas(int screenNumber, const QRect &geometry, const QVector<QRect> &areas) override
    {
        shm->watchAreas(screenNumber, geometry, areas);
    }
    const char *name() const override { return shm->name(); }

    void forget()
    {
        wholeGrabs = 0;
        rectGrabs.clear();
    }
    bool grabbedNothing() const { return wholeGrabs == 0 && rectGrabs.isEmpty(); }

    std::unique_ptr<ShmScreenCapture> shm;
    int wholeGrabs = 0;
    QVector<QVector<QRect>> rectGrabs;
    ScreenChanges lastChanges;  // the last answer of the capture
};

std::unique_ptr<ShmScreenCapture> createShm(bool pixmaps)
{
    std::unique_ptr<ShmScreenCapture> shm = ShmScreenCapture::create();
    if (shm) {
        shm->setSharedPixmaps(pixmaps);
        if (shm->sharedPixmaps() != pixmaps || !shm->tracksDamage())
            return nullptr;
    }
    return shm;
}

} // namespace

class TestCaptureDamage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString startDir;
    Painter painter;

    QRect screenGeometry() const { return QGuiApplication::primaryScreen()->geometry(); }

    static void placeZones(WindowProbe &p, const ZoneLayout &zones)
    {
        p.setChannels(42);
        for (int n = 0; n < zones.size(); ++n)
            p.setZone(n, zones[n].left, zones[n].top, zones[n].width, zones[n].height);
        p.recalc();
    }

    // Shown off the root, so that it never covers the drawing; or hidden.
    static bool showOrHide(Window &w, bool shown)
    {
        if (!shown) {
            w.hide();
            return true;
        }
        w.move(RootWidth + 100, 0);
        w.show();
        return QTest::qWaitForWindowExposed(&w);
    }

    // One run of each window, compared: empty when the frames are the same
    // bytes, else what differs, named by `what`.
    static QString sameRun(const char *what, WindowProbe &p, WindowProbe &everything)
    {
        const QByteArray got = p.shoot();
        const QByteArray want = everything.shoot();
        if (got == want)
            return QString();
        return QStringLiteral("%1: %2, expected %3")
            .arg(QLatin1String(what), QString::fromLatin1(got.toHex(' ')), QString::fromLatin1(want.toHex(' ')));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QCOMPARE(screenGeometry(), QRect(0, 0, RootWidth, RootHeight));
        QVERIFY(painter.open());
        painter.pattern(QRect(0, 0, RootWidth, RootHeight), 0);
        painter.sync();
        QVERIFY(writeWindowSettings(dir.filePath(QStringLiteral("settings.ini"))));
    }

    void cleanupTestCase() { QDir::setCurrent(startDir); }

    void sameFramesAsCapturingEverything_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("pixmaps");
        QTest::addColumn<bool>("wholeScreenZone");
        QTest::addColumn<bool>("painted");

        QTest::newRow("hidden, shared pixmap") << false << true << false << false;
        QTest::newRow("hidden, packed fetch") << false << false << false << false;
        QTest::newRow("hidden, a zone of the whole screen") << false << true << true << false;
        QTest::newRow("shown") << true << true << false << false;
        QTest::newRow("shown, packed fetch") << true << false << false << false;
        // Zones over each other painted on the preview: the later ones
        // average over the earlier ones' colours.
        QTest::newRow("shown, zones painted over each other") << true << true << false << true;
    }

    // Picture after picture, each frame as a run that captures everything
    // gives it, and (hidden) nothing captured that was not drawn on.
    void sameFramesAsCapturingEverything()
    {
        QFETCH(bool, shown);
        QFETCH(bool, pixmaps);
        QFETCH(bool, wholeScreenZone);
        QFETCH(bool, painted);

        ZoneLayout zones = edgeZones();
        if (wholeScreenZone)
            zones[13] = {10, 10, 0, 10};
        if (painted) {
            zones[13] = {0, 5, 30, 40};   // over zones 0, 1 and 12
            zones[6] = {80, 50, 20, 45};  // over 5 and 7, under 7 to 12
        }

        Window w;
        WindowProbe p(w);
        std::unique_ptr<ShmScreenCapture> shm = createShm(pixmaps);
        QVERIFY(shm);
        auto *recording = new RecordingCapture(std::move(shm));
        p.useCapture(std::unique_ptr<ScreenCapture>(recording));
        placeZones(p, zones);

        // The same settings, capturing everything every run.
        Window all;
        WindowProbe everything(all);
        everything.useCapture(std::make_unique<QtScreenCapture>());
        placeZones(everything, zones);
        p.setViewZones(painted);
        everything.setViewZones(painted);

        QVERIFY(showOrHide(w, shown));
        QVERIFY(showOrHide(all, shown));

        painter.pattern(QRect(0, 0, RootWidth, RootHeight), 1);
        painter.sync();
        auto step = [&](const char *what) {
            recording->forget();
            return sameRun(what, p, everything);
        };

        QCOMPARE(step("first run"), QString());
        // What is captured between the safety net's full runs is checked
        // below, however slowly this machine runs them.
        p.ageZoneCache(-HoldSafetyNet);
        p.agePreview(-HoldSafetyNet);
        QCOMPARE(step("nothing drawn"), QString());
        if (!shown)
            QVERIFY(recording->grabbedNothing());
        else
            QCOMPARE(recording->wholeGrabs, 0);

        // A video in the middle of the screen, touching no edge zone.
        const QRect centre(640, 360, 640, 360);
        QByteArray before = p.shoot();
        int unreported = 0;  // frames after the first that the server did not report
        for (int frame = 0; frame < 3; ++frame) {
            painter.pattern(centre, 10 + frame);
            painter.sync();
            // The preview's picture is taken at most every PreviewIntervalMs:
            // the first frame after such a pause, not the two that follow.
            if (frame == 0)
                p.agePreview(HoldSafetyNet + LightEngine::PreviewIntervalMs);
            QCOMPARE(step("the centre drawn"), QString());
            if (shown) {
                QCOMPARE(recording->wholeGrabs, frame == 0 ? 1 : 0);
                if (frame == 0)
                    p.agePreview(-HoldSafetyNet);
            } else if (wholeScreenZone) {
                QCOMPARE(recording->rectGrabs,
                         QVector<QVector<QRect>>{{QRect(0, 0, RootWidth, RootHeight)}});
            } else {
                QVERIFY(recording->grabbedNothing());
                if (frame > 0 && recording->lastChanges.rects.isEmpty())
                    ++unreported;
                QVERIFY(!recording->lastChanges.everything);
                QCOMPARE(p.shoot(), before);
            }
        }
        // Drawn there once, the area stays drawn for the server: drawing it
        // again away from the zones is not reported again. (The drawn region
        // is emptied every two seconds all the same, which a slow machine
        // may see once between these frames.)
        if (!shown && !wholeScreenZone)
            QVERIFY(unreported >= 1);

        // Inside the first zone only.
        painter.fill(QRect(30, 20, 200, 60), qRgb(250, 10, 120));
        painter.sync();
        QCOMPARE(step("one edge zone drawn"), QString());
        if (!shown) {
            QVector<QRect> want{p.zoneRect(0)};
            if (wholeScreenZone)
                want.append(QRect(0, 0, RootWidth, RootHeight));
            QCOMPARE(recording->rectGrabs, QVector<QVector<QRect>>{want});
        }
        QCOMPARE(step("nothing drawn after it"), QString());

        painter.pattern(QRect(0, 0, RootWidth, RootHeight), 2);
        painter.sync();
        QCOMPARE(step("the whole screen drawn"), QString());
        QCOMPARE(step("nothing drawn after it"), QString());

        QVERIFY(switchResolution(QSize(1280, 720)));
        QCOMPARE(step("smaller screen"), QString());
        painter.fill(QRect(1200, 300, 100, 100), qRgb(1, 2, 3));
        painter.sync();
        QCOMPARE(step("drawn on the right edge of the smaller screen"), QString());
        QVERIFY(switchResolution(QSize(RootWidth, RootHeight)));
        QCOMPARE(step("larger again"), QString());
        painter.pattern(QRect(0, 0, RootWidth, RootHeight), 0);
        painter.sync();
        QCOMPARE(step("the first picture again"), QString());
    }

    // With nothing drawn, a moved slider still shows in the very next frame.
    void sliderWhileNothingDrawn()
    {
        Window w;
        WindowProbe p(w);
        std::unique_ptr<ShmScreenCapture> shm = createShm(true);
        QVERIFY(shm);
        auto *recording = new RecordingCapture(std::move(shm));
        p.useCapture(std::unique_ptr<ScreenCapture>(recording));
        placeZones(p, edgeZones());
        w.hide();
        p.setBrightness(255);
        p.shoot();
        p.ageZoneCache(-HoldSafetyNet);
        const QByteArray bright = p.shoot();

        recording->forget();
        p.setBrightness(100);
        const QByteArray dim = p.shoot();
        QVERIFY(recording->grabbedNothing());
        QVERIFY(dim != bright);

        Window all;
        WindowProbe everything(all);
        everything.useCapture(std::make_unique<QtScreenCapture>());
        placeZones(everything, edgeZones());
        everything.setBrightness(100);
        QCOMPARE(dim.toHex(' '), everything.shoot().toHex(' '));
    }

    // A drawing the program is never told about (the reports dropped) is in
    // the frames once the safety net's two seconds have gone by.
    void unreportedDrawingCaughtBySafetyNet_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("hidden") << false;
        QTest::newRow("shown") << true;
    }

    void unreportedDrawingCaughtBySafetyNet()
    {
        QFETCH(bool, shown);
        Window w;
        WindowProbe p(w);
        std::unique_ptr<ShmScreenCapture> shm = createShm(true);
        QVERIFY(shm);
        ShmScreenCapture *capture = shm.get();
        p.useCapture(std::move(shm));
        placeZones(p, edgeZones());
        QVERIFY(showOrHide(w, shown));
        p.shoot();
        const QByteArray before = p.shoot();
        p.ageZoneCache(-HoldSafetyNet);

        capture->setDamageWithheld(true);
        painter.fill(QRect(30, 20, 200, 60), qRgb(20, 240, 60));
        painter.sync();
        // Not told: the zone keeps its mean (which shows that the report
        // really was dropped).
        QCOMPARE(p.shoot().toHex(' '), before.toHex(' '));

        Window all;
        WindowProbe everything(all);
        everything.useCapture(std::make_unique<QtScreenCapture>());
        placeZones(everything, edgeZones());
        const QByteArray want = everything.shoot();
        QVERIFY(want != before);

        // Two seconds after the last full run (the boundary itself is
        // tst_zonecache's).
        p.ageZoneCache(HoldSafetyNet + ZoneCache::SafetyNetMs);
        QCOMPARE(p.shoot().toHex(' '), want.toHex(' '));

        // And on the real clock, run after run as the refresh loop goes.
        painter.fill(QRect(30, 20, 200, 60), qRgb(90, 40, 200));
        painter.sync();
        const QByteArray newWant = everything.shoot();
        QElapsedTimer t;
        t.start();
        QTRY_COMPARE_WITH_TIMEOUT(p.shoot().toHex(' '), newWant.toHex(' '), 20000);
        qInfo("unreported drawing in the frames after %lld ms", t.elapsed());
        capture->setDamageWithheld(false);
        painter.pattern(QRect(0, 0, 300, 200), 0);
        painter.sync();
    }

    // The window shown on the screen, over the top-left zones: its own
    // repainting (the preview, the rate label) is drawn on the screen like
    // anything else. It must not make every run a whole capture and a new
    // preview, yet the zones under the window average it as it is, and
    // drawing elsewhere still shows in the frames and in the preview.
    void ownRepaintIsNoChangeForThePreview()
    {
        painter.pattern(QRect(0, 0, RootWidth, RootHeight), 3);
        painter.sync();
        Window w;
        WindowProbe p(w);
        std::unique_ptr<ShmScreenCapture> shm = createShm(true);
        QVERIFY(shm);
        auto *recording = new RecordingCapture(std::move(shm));
        p.useCapture(std::unique_ptr<ScreenCapture>(recording));
        placeZones(p, edgeZones());
        w.move(0, 0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        syncDisplay();
        const QRect own = p.ownArea();
        QVERIFY2(own.intersects(p.zoneRect(0)), "the window must cover a zone");

        // The reference captures the screen as it is, this window included;
        // it is hidden, so that it draws nothing itself.
        Window all;
        WindowProbe everything(all);
        everything.useCapture(std::make_unique<QtScreenCapture>());
        placeZones(everything, edgeZones());
        all.hide();

        // Between the two runs of a step nothing is painted: the window's
        // repaints happen (and reach the server) before them.
        auto step = [&](const char *what) {
            syncDisplay();
            recording->forget();
            return sameRun(what, p, everything);
        };

        // Each run below may take the preview's picture as far as its
        // interval goes: only what was drawn decides.
        p.agePreview(HoldSafetyNet);
        QCOMPARE(step("first run"), QString());
        QCOMPARE(recording->wholeGrabs, 1);
        p.ageZoneCache(-HoldSafetyNet);
        int ownReported = 0;
        for (int run = 0; run < 4; ++run) {
            const qint64 preview = p.previewKey();
            p.agePreview(HoldSafetyNet);
            QCOMPARE(step("only the window repainted"), QString());
            QCOMPARE(recording->wholeGrabs, 0);
            QCOMPARE(p.previewKey(), preview);
            QVERIFY(!recording->lastChanges.everything);
            for (const QRect &r : recording->lastChanges.rects)
                QVERIFY2(own.contains(r), "only the window itself was drawn");
            ownReported += recording->lastChanges.rects.size();
            // The zones the repaint touched, and only those, were captured.
            for (const QVector<QRect> &grab : recording->rectGrabs)
                for (const QRect &r : grab)
                    QVERIFY(r.intersects(own));
        }
        // The rate label is new every run: the test saw the window's own drawing.
        QVERIFY(ownReported > 0);

        // The safety net's full run sums every zone without a whole capture.
        p.ageZoneCache(HoldSafetyNet + ZoneCache::SafetyNetMs);
        p.agePreview(HoldSafetyNet);
        QCOMPARE(step("the safety net"), QString());
        QCOMPARE(recording->wholeGrabs, 0);
        QCOMPARE(recording->rectGrabs.size(), 1);
        // Every zone, neighbours along an edge fetched as one piece.
        const QVector<QRect> &pieces = recording->rectGrabs[0];
        QVERIFY(!pieces.isEmpty() && pieces.size() <= 14);
        for (int n = 0; n < 14; ++n) {
            QVERIFY2(std::any_of(pieces.begin(), pieces.end(),
                                 [&](const QRect &r) { return r.contains(p.zoneRect(n)); }),
                     qPrintable(QStringLiteral("zone %1 not captured").arg(n)));
        }
        p.ageZoneCache(-HoldSafetyNet);

        // Drawn on a zone away from the window: in the frame and the preview.
        qint64 preview = p.previewKey();
        painter.fill(QRect(1500, 20, 200, 60), qRgb(10, 250, 120));
        painter.sync();
        p.agePreview(HoldSafetyNet);
        QCOMPARE(step("a zone away from the window drawn"), QString());
        QCOMPARE(recording->wholeGrabs, 1);
        QVERIFY(p.previewKey() != preview);

        // Drawn in the middle, no zone touched: the preview follows.
        preview = p.previewKey();
        painter.pattern(QRect(800, 500, 200, 100), 4);
        painter.sync();
        p.agePreview(HoldSafetyNet);
        QCOMPARE(step("the middle drawn"), QString());
        QCOMPARE(recording->wholeGrabs, 1);
        QVERIFY(p.previewKey() != preview);
        p.agePreview(HoldSafetyNet);
        QCOMPARE(step("nothing drawn after it"), QString());
        QCOMPARE(recording->wholeGrabs, 0);

        // Hidden and shown again: a whole capture for the preview at once
        // (the lights are off here: the preview of the lights off takes it).
        w.hide();
        QCOMPARE(step("hidden"), QString());
        recording->forget();
        w.show();
        QCOMPARE(recording->wholeGrabs, 1);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(step("shown again"), QString());
        painter.pattern(QRect(0, 0, RootWidth, RootHeight), 0);
        painter.sync();
    }

    // A screen drawn all over run after run (a full-screen game) is captured
    // whole every run without a burst of reports each time; once it calms
    // down, what is drawn is told again.
    void busyScreenCapturedWholeWithoutReports()
    {
        std::unique_ptr<ShmScreenCapture> shm = createShm(true);
        QVERIFY(shm);
        const QRect g = screenGeometry();
        const QVector<QRect> zones{QRect(0, 0, RootWidth, 100), QRect(0, RootHeight - 100, RootWidth, 100)};
        // A run: what changed, then the grab (which the server answers after
        // the region was emptied, as in the refresh loop).
        QImage picture;
        auto look = [&] {
            shm->watchAreas(0, g, zones);
            const ScreenChanges c = shm->changes(0, g);
            shm->grabRects(0, g, zones, picture);
            return c;
        };
        QVERIFY(look().everything);  // the areas are new
        QVERIFY(look().rects.isEmpty());

        int frame = 20;
        auto drawAllOver = [&] {
            painter.pattern(QRect(0, 0, RootWidth, RootHeight), frame++);
            painter.sync();
        };
        for (int n = 1; n < X11Damage::BusyAfterLooks; ++n) {
            drawAllOver();
            const ScreenChanges c = look();
            QVERIFY(!c.everything);
            QVERIFY(!c.rects.isEmpty());
        }
        drawAllOver();
        QVERIFY(look().everything);

        // Busy: everything, and the server reports nothing more.
        const quint64 reports = shm->damageReportCount();
        for (int n = 0; n < 3; ++n) {
            drawAllOver();
            QVERIFY(look().everything);
        }
        QCOMPARE(shm->damageReportCount(), reports);

        // Calm again: after the busy spell what is drawn is told again,
        // and a still screen is still.
        QTest::qWait(int(X11Damage::BusyForMs) + 100);
        QVERIFY(look().everything);
        QVERIFY(look().rects.isEmpty());
        painter.fill(QRect(30, 20, 200, 60), qRgb(5, 6, 7));
        painter.sync();
        const ScreenChanges drawn = look();
        QVERIFY(!drawn.everything);
        QVERIFY(!drawn.rects.isEmpty());
        QVERIFY(shm->damageReportCount() > reports);
        QVERIFY(look().rects.isEmpty());
    }

    // A server without the damage extension: every run is told "everything".
    void withoutDamageEverythingChanges()
    {
        XServer server;
        QVERIFY(server.start(QStringLiteral("640x480"), {QStringLiteral("-extension"),
                                                         QStringLiteral("DAMAGE")}));
        xcb_connection_t *c = xcb_connect(server.name().constData(), nullptr);
        QVERIFY(c && !xcb_connection_has_error(c));
        {
            std::unique_ptr<ShmScreenCapture> shm = ShmScreenCapture::create(c);
            QVERIFY(shm);
            QVERIFY(!shm->tracksDamage());
            const QRect g(0, 0, 640, 480);
            for (int i = 0; i < 2; ++i)
                QVERIFY(shm->changes(0, g).everything);
        }
        xcb_disconnect(c);

        // And with it, on a connection of the caller's: told what was drawn.
        XServer other;
        QVERIFY(other.start(QStringLiteral("640x480")));
        c = xcb_connect(other.name().constData(), nullptr);
        QVERIFY(c && !xcb_connection_has_error(c));
        {
            std::unique_ptr<ShmScreenCapture> shm = ShmScreenCapture::create(c);
            QVERIFY(shm);
            QVERIFY(shm->tracksDamage());
            const QRect g(0, 0, 640, 480);
            shm->changes(0, g);
            ScreenChanges none = shm->changes(0, g);
            QVERIFY(!none.everything);
            QVERIFY(none.rects.isEmpty());

            const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            const xcb_window_t win = xcb_generate_id(c);
            const uint32_t values[] = {0x123456, 1};
            xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, 100, 50, 30, 20, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                              XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
            xcb_map_window(c, win);
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            // Seen from a screen whose left edge is at x = 60 of the root.
            const ScreenChanges drawn = shm->changes(0, QRect(60, 0, 580, 480));
            QVERIFY(!drawn.everything);
            QRect bounds;
            for (const QRect &r : drawn.rects)
                bounds |= r;
            QCOMPARE(bounds, QRect(40, 50, 30, 20));
            QVERIFY(shm->changes(0, g).rects.isEmpty());
            // The reports on the caller's connection were thrown away.
            QCOMPARE(xcb_poll_for_queued_event(c), nullptr);
        }
        xcb_disconnect(c);
    }

    // Two screens of one root, asked one after the other as the run asks
    // them: each is told of the drawing on it, none loses what was drawn on
    // the other, and watching both is no change from run to run.
    void twoScreensOfOneRootEachToldTheirDrawing()
    {
        XServer server;
        QVERIFY(server.start(QStringLiteral("800x300")));
        xcb_connection_t *c = xcb_connect(server.name().constData(), nullptr);
        QVERIFY(c && !xcb_connection_has_error(c));
        {
            std::unique_ptr<ShmScreenCapture> shm = ShmScreenCapture::create(c);
            QVERIFY(shm && shm->tracksDamage());
            const QRect left(0, 0, 400, 300), right(400, 0, 400, 300);
            const auto look = [&](int n, const QRect &g) {
                shm->watchAreas(n, g, {QRect(0, 0, 100, 300), QRect(300, 0, 100, 300)});
                return shm->changes(n, g);
            };
            for (int run = 0; run < 2; ++run) {
                look(0, left);
                look(1, right);
            }
            const ScreenChanges still = look(0, left);
            QVERIFY(!still.everything);
            QVERIFY(still.rects.isEmpty());
            QVERIFY(look(1, right).rects.isEmpty());

            // Drawn on the right screen's left band only.
            const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            const xcb_window_t win = xcb_generate_id(c);
            const uint32_t values[] = {0x123456, 1};
            xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, 420, 40, 30, 20, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                              XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
            xcb_map_window(c, win);
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            QTest::qWait(50);

            const ScreenChanges onLeft = look(0, left);
            QVERIFY(!onLeft.everything);
            QVERIFY(onLeft.rects.isEmpty());
            const ScreenChanges onRight = look(1, right);
            QVERIFY(!onRight.everything);
            QRect bounds;
            for (const QRect &r : onRight.rects)
                bounds |= r;
            QCOMPARE(bounds, QRect(20, 40, 30, 20));
            QVERIFY(look(1, right).rects.isEmpty());
        }
        xcb_disconnect(c);
    }
};

int main(int argc, char **argv)
{
    return OwnXServer::run<TestCaptureDamage>(argc, argv, ownServer,
                                              QStringLiteral("%1x%2").arg(RootWidth).arg(RootHeight));
}

#include "tst_capture_damage.moc"
