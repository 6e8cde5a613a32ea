// The shared-memory capture against the toolkit's grab on a real X server.
//
// The test starts an Xvfb of its own (the resolution changes below must not
// disturb other tests sharing a display), shows a window that paints a known
// picture over the whole root, and checks that both captures give that very
// picture: whole screens, the zones' rectangles alone, screens not at the
// desktop's origin, rectangles past the screen's edges, resolution changes,
// and the frames the program builds from them, window shown and hidden.
#include "capture/capture_shm.h"
#include "engine/zonemean.h"
#include "tests/engine/tst_capture_display.h"
#include "tests/engine/tst_capture_picture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <xcb/xcb.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

XServer ownServer;

// A window that the X server fills itself, above the picture: its pixels
// never pass through the toolkit, so the byte above blue, green and red is
// whatever the server keeps there (0 on Xvfb), not the 0xff of the toolkit.
const QRect SolidArea(40, 30, 120, 90);
constexpr QRgb SolidColour = 0xc86432;

void showSolidWindow()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {SolidColour, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, std::int16_t(SolidArea.x()),
                      std::int16_t(SolidArea.y()), std::uint16_t(SolidArea.width()),
                      std::uint16_t(SolidArea.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, w);
    xcb_flush(c);
}

// What the screen at `g` shows: the pattern, and the server's solid window.
QImage knownPicture(const QRect &g)
{
    QImage img = patternImage(g);
    QPainter p(&img);
    p.fillRect(SolidArea.translated(-g.topLeft()), QColor(SolidColour));
    return img;
}

// Whether the system still lists the shared segment `id`.
bool segmentListed(int id)
{
    QFile f(QStringLiteral("/proc/sysvipc/shm"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    f.readLine();
    while (!f.atEnd()) {
        const QList<QByteArray> fields = f.readLine().simplified().split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == id)
            return true;
    }
    return false;
}

} // namespace

class TestCapture : public QObject
{
    Q_OBJECT

private:
    static constexpr int RootWidth = 1920;
    static constexpr int RootHeight = 1200;
    std::unique_ptr<PictureWindow> picture;
    QTemporaryDir dir;
    QString startDir;

    QRect screenGeometry() const { return QGuiApplication::primaryScreen()->geometry(); }

    // Whole screen and rectangles, from both captures, against the picture.
    // The rectangles first: a whole screen's grab before them would leave the
    // picture in the segment, where a copy of rectangles that copied nothing
    // would still find it.
    void compareCaptures(ShmScreenCapture &shm, const QRect &g, const QVector<QRect> &rects)
    {
        QtScreenCapture toolkit;
        const QImage want = knownPicture(g);
        QImage rectsShm;
        QVERIFY(shm.grabRects(0, g, rects, rectsShm));
        const QImage rectsCopy = rectsShm.copy();

        QImage viaShm, viaToolkit;
        QVERIFY(shm.grabScreen(0, g, viaShm));
        QVERIFY(toolkit.grabScreen(0, g, viaToolkit));
        QCOMPARE(firstDifference(viaToolkit, want, want.rect()), QString());
        QCOMPARE(firstDifference(viaShm, want, want.rect()), QString());

        for (const QRect &r : rects) {
            QCOMPARE(firstDifference(rectsCopy, want, r, Pixels::RgbOnly), QString());
            // (An empty rectangle asks for nothing; sampling asks for the whole
            // screen in its place.)
            if (!r.isEmpty()) {
                QCOMPARE(meanOf(rectsCopy, r), meanOf(viaToolkit, r));
                QVERIFY(ZoneMean::mean(rectsCopy, r) == ZoneMean::mean(viaToolkit, r));
            }
        }
    }

    // Every row twice: rectangles copied into the shared pixmap, and fetched
    // packed and copied over (the way of servers without shared pixmaps).
    static void addPixmapColumn() { QTest::addColumn<bool>("pixmaps"); }
    template <typename... Values>
    static void newRows(const char *name, const Values &...values)
    {
        for (bool pixmaps : {true, false}) {
            const QByteArray row = QByteArray(name) + (pixmaps ? ", shared pixmap" : ", packed fetch");
            (QTest::newRow(row.constData()) << ... << values) << pixmaps;
        }
    }

    std::unique_ptr<ShmScreenCapture> createShm(bool pixmaps)
    {
        std::unique_ptr<ShmScreenCapture> shm = ShmScreenCapture::create();
        if (shm) {
            shm->setSharedPixmaps(pixmaps);
            if (shm->sharedPixmaps() != pixmaps)
                return nullptr;
        }
        return shm;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QCOMPARE(screenGeometry(), QRect(0, 0, RootWidth, RootHeight));
        picture = std::make_unique<PictureWindow>(QSize(RootWidth, RootHeight));
        picture->show();
        QVERIFY(QTest::qWaitForWindowExposed(picture.get()));
        showSolidWindow();
        // The toolkit's grab sees the picture once it has been drawn.
        QtScreenCapture toolkit;
        QImage got;
        const QImage want = knownPicture(screenGeometry());
        QVERIFY(QTest::qWaitFor([&] {
            syncDisplay();
            toolkit.grabScreen(0, screenGeometry(), got);
            return firstDifference(got, want, want.rect()).isEmpty();
        }, 10000));
    }

    void cleanupTestCase()
    {
        picture.reset();
        QDir::setCurrent(startDir);
    }

    void sharedMemoryChosenOnLocalDisplay()
    {
        QCOMPARE(ScreenCapture::createDefault()->name(), "shm");
        std::unique_ptr<ShmScreenCapture> shm = ShmScreenCapture::create();
        QVERIFY(shm);
        QImage out;
        QVERIFY(shm->grabScreen(0, screenGeometry(), out));
        QCOMPARE(shm->segmentBytes(), std::size_t(RootWidth) * RootHeight * 4);
    }

    void samePixels_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QVector<QRect>>("rects");
        addPixmapColumn();

        const QRect full(0, 0, RootWidth, RootHeight);
        newRows("whole screen, fourteen edge zones", full, pixelRects(edgeZones(), full.size()));
        // Root coordinates are desktop coordinates: a screen to the right of
        // and below another starts there, and its pixel (0, 0) is that corner.
        newRows("screen not at the origin", QRect(960, 0, 960, 1200),
                pixelRects(edgeZones(), QSize(960, 1200)));
        newRows("screen offset both ways", QRect(301, 157, 800, 600),
                pixelRects(edgeZones(), QSize(800, 600)));
        newRows("rectangles past every edge", full,
                QVector<QRect>{QRect(-50, -40, 200, 100), QRect(1800, 1150, 300, 300),
                               QRect(1900, -10, 100, 2000), QRect(-5, 600, 10, 10)});
        newRows("entirely outside, empty, nested and repeated", full,
                QVector<QRect>{QRect(2000, 0, 10, 10), QRect(0, -30, 5, 10), QRect(10, 10, 0, 5),
                               QRect(100, 100, 400, 300), QRect(150, 150, 20, 20),
                               QRect(100, 100, 400, 300), QRect(90, 90, 420, 320)});
        newRows("more than a screen's worth", full,
                QVector<QRect>{full, QRect(0, 0, 1900, 1100), QRect(20, 20, 1900, 1100),
                               QRect(5, 5, 10, 10)});
        newRows("filled by the server", full, QVector<QRect>{SolidArea, QRect(0, 0, 100, 100)});
        newRows("one pixel in each corner", full,
                QVector<QRect>{QRect(0, 0, 1, 1), QRect(RootWidth - 1, 0, 1, 1),
                               QRect(0, RootHeight - 1, 1, 1),
                               QRect(RootWidth - 1, RootHeight - 1, 1, 1)});
        QVector<QRect> many;
        for (int i = 0; i < 100; ++i)
            many.append(QRect(i * 19, i * 11, 7, 5));
        newRows("a hundred small rectangles", full, many);
        newRows("nothing needed", full, QVector<QRect>{});
    }

    void samePixels()
    {
        QFETCH(QRect, geometry);
        QFETCH(QVector<QRect>, rects);
        QFETCH(bool, pixmaps);
        std::unique_ptr<ShmScreenCapture> shm = createShm(pixmaps);
        QVERIFY(shm);
        compareCaptures(*shm, geometry, rects);
    }

    // Pictures are reused: the whole screen's run after run, and while hidden
    // the one on the shared segment; the segment stays the same.
    void reusesPicture_data()
    {
        addPixmapColumn();
        newRows("reuse");
    }

    void reusesPicture()
    {
        QFETCH(bool, pixmaps);
        std::unique_ptr<ShmScreenCapture> shm = createShm(pixmaps);
        QVERIFY(shm);
        const QRect g = screenGeometry();
        const QVector<QRect> zones = pixelRects(edgeZones(), g.size());
        QImage out;
        QVERIFY(shm->grabScreen(0, g, out));
        const uchar *bits = out.constBits();
        const int id = shm->segmentId();
        QVERIFY(shm->grabScreen(0, g, out));
        QCOMPARE(out.constBits(), bits);

        QVERIFY(shm->grabRects(0, g, zones, out));
        const uchar *hiddenBits = out.constBits();
        QVERIFY(shm->grabRects(0, g, zones, out));
        QCOMPARE(out.constBits(), hiddenBits);
        QCOMPARE(shm->segmentId(), id);
    }

    // Hidden, shown, hidden again, as the window switches: the shown picture
    // is always the program's own to paint on, painting never reaches the
    // segment nor a hidden picture someone still holds, and such a picture
    // stays readable after the segment is given up (the screen grew, the
    // capture went away); each segment is gone once nobody holds it.
    void switchingShownAndHidden_data()
    {
        addPixmapColumn();
        newRows("switching");
    }

    void switchingShownAndHidden()
    {
        QFETCH(bool, pixmaps);
        std::unique_ptr<ShmScreenCapture> shm = createShm(pixmaps);
        QVERIFY(shm);
        const QRect g = screenGeometry();
        const QRect small(0, 0, 800, 600);
        const QImage want = knownPicture(g);
        const QVector<QRect> zones = pixelRects(edgeZones(), g.size());
        const QVector<QRect> smallZones = pixelRects(edgeZones(), small.size());
        auto sameInZones = [&](const QImage &img, const QVector<QRect> &rects) {
            for (const QRect &r : rects) {
                const QString d = firstDifference(img, want.copy(img.rect()), r, Pixels::RgbOnly);
                if (!d.isEmpty())
                    return d;
            }
            return QString();
        };
        auto paintOver = [](QImage &img) {
            QPainter painter(&img);
            painter.fillRect(img.rect(), Qt::green);
        };

        // Held from a smaller screen's time, until the end.
        QImage early;
        QVERIFY(shm->grabRects(0, small, smallZones, early));
        const QImage earlyCopy = early.copy();
        const int oldId = shm->segmentId();

        QImage picture;
        for (int round = 0; round < 2; ++round) {
            QVERIFY(shm->grabRects(0, g, zones, picture));
            QCOMPARE(sameInZones(picture, zones), QString());
            QImage held = picture;
            QImage painted = picture;
            paintOver(painted);
            QCOMPARE(sameInZones(held, zones), QString());

            QVERIFY(shm->grabScreen(0, g, picture));
            QCOMPARE(firstDifference(picture, want, want.rect()), QString());
            QVERIFY(picture.constBits() != held.constBits());
            paintOver(picture);
            QCOMPARE(picture.pixel(0, 0), qRgb(0, 255, 0));
            QCOMPARE(sameInZones(held, zones), QString());
        }

        // Painted on while nobody else holds it: the segment stays as the
        // server left it, as a grab that needs nothing new shows.
        QVERIFY(shm->grabRects(0, g, zones, picture));
        paintOver(picture);
        QCOMPARE(picture.pixel(0, 0), qRgb(0, 255, 0));
        if (pixmaps) {
            QImage probe;
            QVERIFY(shm->grabRects(0, g, {}, probe));
            QCOMPARE(sameInZones(probe, zones), QString());
        }

        // The segment grew with the screen: the early picture reads its own.
        QVERIFY(shm->segmentId() != oldId);
        QCOMPARE(segmentListed(oldId), pixmaps);
        QCOMPARE(early, earlyCopy);
        QCOMPARE(sameInZones(early, smallZones), QString());

        QVERIFY(shm->grabRects(0, g, zones, picture));
        const int newId = shm->segmentId();
        shm.reset();
        QCOMPARE(early, earlyCopy);
        QCOMPARE(sameInZones(picture, zones), QString());
        early = QImage();
        QVERIFY(!segmentListed(oldId));
        QCOMPARE(segmentListed(newId), pixmaps);
        picture = QImage();
        QVERIFY(!segmentListed(newId));
    }

    void resolutionChanges_data()
    {
        addPixmapColumn();
        newRows("resolutions");
    }

    void resolutionChanges()
    {
        QFETCH(bool, pixmaps);
        QVERIFY(switchResolution(QSize(1024, 768)));
        std::unique_ptr<ShmScreenCapture> shm = createShm(pixmaps);
        QVERIFY(shm);
        QVector<int> oldIds{shm->segmentId()};
        const QSize sizes[] = {QSize(1024, 768), QSize(1600, 900), QSize(800, 600),
                               QSize(RootWidth, RootHeight)};
        for (const QSize &size : sizes) {
            QVERIFY(switchResolution(size));
            const QRect g = screenGeometry();
            QCOMPARE(g.size(), size);
            QVector<QRect> rects = pixelRects(edgeZones(), size);
            rects.append(QRect(size.width() - 20, size.height() - 20, 100, 100));
            compareCaptures(*shm, g, rects);
            if (QTest::currentTestFailed())
                break;
            QVERIFY(shm->segmentBytes() >= std::size_t(size.width()) * size.height() * 4);
            if (!oldIds.contains(shm->segmentId()))
                oldIds.append(shm->segmentId());
        }
        // It grew three times (to 1024 x 768, 1600 x 900 and the full size),
        // never shrank, and every segment given up is gone from the system.
        QCOMPARE(oldIds.size(), 4);
        QCOMPARE(shm->segmentBytes(), std::size_t(RootWidth) * RootHeight * 4);
        const int last = oldIds.takeLast();
        for (int id : std::as_const(oldIds))
            QVERIFY2(!segmentListed(id), qPrintable(QStringLiteral("segment %1 leaked").arg(id)));
        QVERIFY(segmentListed(last));
        shm.reset();
        QVERIFY(!segmentListed(last));
    }

    // One root split into two screens side by side: the right one starts at
    // x = 960 of the desktop, and both captures take it from there.
    void secondScreenBesideTheFirst()
    {
        QVERIFY(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("left"),
                        QStringLiteral("960/254x1200/318+0+0"), QStringLiteral("screen")}));
        QVERIFY(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("right"),
                        QStringLiteral("960/254x1200/318+960+0"), QStringLiteral("none")}));
        auto screenAt = [](int x) {
            const QList<QScreen *> screens = QGuiApplication::screens();
            for (int i = 0; i < screens.size(); ++i)
                if (screens[i]->geometry() == QRect(x, 0, 960, 1200))
                    return i;
            return -1;
        };
        QVERIFY(QTest::qWaitFor([&] { return screenAt(960) >= 0 && screenAt(0) >= 0; }, 10000));

        std::unique_ptr<ShmScreenCapture> shm = ShmScreenCapture::create();
        QVERIFY(shm);
        QtScreenCapture toolkit;
        const int right = screenAt(960);
        const QRect g = QGuiApplication::screens().at(right)->geometry();
        const QImage want = knownPicture(g);
        QImage viaShm, viaToolkit, rects;
        const QVector<QRect> zones = pixelRects(edgeZones(), g.size());
        QVERIFY(shm->grabRects(right, g, zones, rects));
        for (const QRect &r : zones)
            QCOMPARE(firstDifference(rects, want, r, Pixels::RgbOnly), QString());
        QVERIFY(shm->grabScreen(right, g, viaShm));
        QVERIFY(toolkit.grabScreen(right, g, viaToolkit));
        QCOMPARE(firstDifference(viaToolkit, want, want.rect()), QString());
        QCOMPARE(firstDifference(viaShm, want, want.rect()), QString());

        xrandr({QStringLiteral("--delmonitor"), QStringLiteral("left")});
        xrandr({QStringLiteral("--delmonitor"), QStringLiteral("right")});
        QVERIFY(QTest::qWaitFor([&] {
            return QGuiApplication::screens().size() == 1 && screenGeometry() == QRect(0, 0, RootWidth, RootHeight);
        }, 10000));
    }

    // A capture on a display the application does not use, through the
    // seam that takes a connection. The local one is served; one without the
    // extension and one reached over the network (the server cannot share our
    // memory) are not, and the program keeps the toolkit's grab there.
    void servedOnlyWhereMemoryIsShared_data()
    {
        QTest::addColumn<QStringList>("serverArgs");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("served");

        QTest::newRow("local") << QStringList() << QString() << true;
        QTest::newRow("no shared-memory extension")
            << QStringList{QStringLiteral("-extension"), QStringLiteral("MIT-SHM")} << QString()
            << false;
        QTest::newRow("over the network")
            << QStringList{QStringLiteral("-listen"), QStringLiteral("tcp")}
            << QStringLiteral("127.0.0.1") << false;
    }

    void servedOnlyWhereMemoryIsShared()
    {
        QFETCH(QStringList, serverArgs);
        QFETCH(QString, host);
        QFETCH(bool, served);

        XServer server;
        QVERIFY(server.start(QStringLiteral("640x480"), serverArgs));
        const QByteArray name = host.toLatin1() + server.name();
        xcb_connection_t *c = xcb_connect(name.constData(), nullptr);
        QVERIFY(c && !xcb_connection_has_error(c));
        std::unique_ptr<ShmScreenCapture> shm = ShmScreenCapture::create(c);
        QCOMPARE(bool(shm), served);
        if (shm) {
            QImage out;
            QVERIFY(shm->grabScreen(0, QRect(0, 0, 640, 480), out));
            QCOMPARE(out.size(), QSize(640, 480));
        }
        shm.reset();
        xcb_disconnect(c);
    }

    // The program's own frames: the window's capture swapped between the two,
    // with neutral colours so that each triplet is the zone's mean.
    void sameFrames_data()
    {
        QTest::addColumn<ZoneLayout>("zones");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("viewZones");
        addPixmapColumn();

        const ZoneLayout edges = edgeZones();
        ZoneLayout odd = edges;
        odd[1] = {90, 90, 30, 30};     // past the right and bottom edges
        odd[2] = {-10, -10, 20, 20};   // past the left and top edges (hand-edited file)
        odd[3] = {150, 150, 10, 10};   // entirely outside: black
        odd[4] = {10, 10, 0, 10};      // width 0: the whole screen
        odd[5] = {0, 0, 30, 30};       // overlaps zone 0
        // (Shown, the whole screen is grabbed either way.)
        newRows("edge zones, hidden", edges, false, false);
        QTest::newRow("edge zones, shown") << edges << true << false << true;
        newRows("past the edges, hidden", odd, false, false);
        QTest::newRow("past the edges, shown") << odd << true << false << true;
        QTest::newRow("past the edges, shown, zones painted") << odd << true << true << true;
    }

    void sameFrames()
    {
        QFETCH(ZoneLayout, zones);
        QFETCH(bool, shown);
        QFETCH(bool, viewZones);
        QFETCH(bool, pixmaps);

        QVERIFY(writeWindowSettings(dir.filePath(QStringLiteral("settings.ini"))));

        Window w;
        WindowProbe p(w);
        QCOMPARE(p.captureName(), "shm");
        std::unique_ptr<ShmScreenCapture> shm = createShm(pixmaps);
        QVERIFY(shm);
        p.useCapture(std::move(shm));
        p.neutralColours();
        p.setChannels(42);
        p.setViewZones(viewZones);
        for (int n = 0; n < zones.size(); ++n)
            p.setZone(n, zones[n].left, zones[n].top, zones[n].width, zones[n].height);
        p.recalc();
        if (shown) {
            // Shown, but off the root, so that it never covers the picture.
            w.move(RootWidth + 100, 0);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(!w.frameGeometry().intersects(screenGeometry()));
        } else {
            w.hide();
        }

        const QByteArray viaShm = p.shoot();
        p.useCapture(std::make_unique<QtScreenCapture>());
        const QByteArray viaToolkit = p.shoot();
        QCOMPARE(viaShm.size(), 1 + 3 * Window::ZoneCount);
        QCOMPARE(viaShm.toHex(' '), viaToolkit.toHex(' '));

        if (!viewZones) {
            const QByteArray expected = expectedFrame(knownPicture(screenGeometry()), p);
            QCOMPARE(viaShm.toHex(' '), expected.toHex(' '));
        }
    }

    // The window shown and hidden again and again, zones painted on the
    // preview while shown and overlapping so that painting changes later
    // zones: every frame as the toolkit's grab gives it in the same state.
    // Painting while shown must never reach the pictures sampled while hidden.
    void framesWhileSwitching_data()
    {
        addPixmapColumn();
        newRows("switching");
    }

    void framesWhileSwitching()
    {
        QFETCH(bool, pixmaps);
        QVERIFY(writeWindowSettings(dir.filePath(QStringLiteral("settings.ini"))));
        Window w;
        WindowProbe p(w);
        p.neutralColours();
        p.setChannels(42);
        p.setViewZones(true);
        ZoneLayout zones = edgeZones();
        zones[1] = {0, 0, 30, 30};     // over zone 0, painted first
        zones[2] = {10, 10, 0, 10};    // the whole screen
        zones[3] = {90, 90, 30, 30};   // past the edges
        for (int n = 0; n < zones.size(); ++n)
            p.setZone(n, zones[n].left, zones[n].top, zones[n].width, zones[n].height);
        p.recalc();
        w.move(RootWidth + 100, 0);

        auto show = [&](bool on) {
            if (on) {
                w.show();
                return QTest::qWaitForWindowExposed(&w);
            }
            w.hide();
            return !w.isVisible();
        };
        p.useCapture(std::make_unique<QtScreenCapture>());
        QVERIFY(show(true));
        const QByteArray shownFrame = p.shoot();
        QVERIFY(show(false));
        const QByteArray hiddenFrame = p.shoot();
        QCOMPARE(hiddenFrame.toHex(' '), expectedFrame(knownPicture(screenGeometry()), p).toHex(' '));
        QVERIFY(shownFrame != hiddenFrame);

        std::unique_ptr<ShmScreenCapture> shm = createShm(pixmaps);
        QVERIFY(shm);
        p.useCapture(std::move(shm));
        for (bool shown : {false, true, true, false, false, true, false}) {
            QVERIFY(show(shown));
            const QByteArray frame = p.shoot();
            QCOMPARE(frame.toHex(' '), (shown ? shownFrame : hiddenFrame).toHex(' '));
        }
    }
};

int main(int argc, char **argv)
{
    // A display of the test's own, at the largest size it will switch to.
    return OwnXServer::run<TestCapture>(argc, argv, ownServer, QStringLiteral("1920x1200"));
}

#include "tst_capture.moc"
