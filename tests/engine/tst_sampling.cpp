// The screen-following mode through the window's own slots: a known picture,
// zones on it, and the frame bytes that result; the preview's zone fills and
// grid; the backlight and mood-lamp frames and swatches.
#include "enginefixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>

namespace {
const QColor TopLeft(200, 100, 50);
const QColor TopRight(0, 0, 255);
} // namespace

class TestSampling : public QObject
{
    Q_OBJECT

    SettingsFolder folder;
    QSize screen;

    // A window on the quadrant picture, neutral colours, the eight zones
    // of the quadrant test and Channels 24.
    PictureCapture *setUp(WindowProbe &p)
    {
        auto capture = std::make_unique<PictureCapture>(quadrantPicture(screen));
        PictureCapture *raw = capture.get();
        p.setCapture(std::move(capture));
        p.setColours(255, 0, 128, 128, 128, 0);
        p.setZone(0, 0, 0, 50, 50);     // top-left
        p.setZone(1, 50, 0, 50, 50);    // top-right
        p.setZone(2, 0, 50, 50, 50);    // bottom-left
        p.setZone(3, 50, 50, 50, 50);   // bottom-right
        p.setZone(4, 25, 25, 50, 50);   // a quarter of each
        p.setZone(5, 10, 10, 0, 20);    // width 0: the whole picture
        p.setZone(6, 150, 150, 10, 10); // entirely outside
        p.setZone(7, 90, 0, 20, 50);    // reaches past the right edge
        p.zoneRecalc();
        p.channels()->setValue(24);
        return raw;
    }

private slots:
    void initTestCase()
    {
        folder.write({});
        screen = QGuiApplication::primaryScreen()->geometry().size();
        // The straddling zone must cover exactly a quarter of each quadrant.
        if (screen.width() % 4 || screen.height() % 4)
            QSKIP("the screen's size is not a multiple of 4");
    }

    void quadrantFrame_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("viewZones");
        QTest::newRow("hidden") << false << false;
        QTest::newRow("hidden, zones to be viewed") << false << true;
        QTest::newRow("shown") << true << false;
    }

    void quadrantFrame()
    {
        QFETCH(bool, shown);
        QFETCH(bool, viewZones);
        Window w;
        WindowProbe p(w);
        PictureCapture *capture = setUp(p);
        p.viewZones()->setChecked(viewZones);
        if (shown)
            w.show();
        p.shootScreen();

        // (465, 375, 590) / 4 truncated for the straddling and the empty zone.
        const QByteArray expected = bytes({0xFF, 200, 100, 50, 0, 0, 255, 10, 20, 30, 255, 255, 255,
                                           116, 93, 147, 116, 93, 147, 0, 0, 0, 0, 0, 255});
        QCOMPARE(p.frame(), expected);

        // Shown, the preview took the whole screen once, when the window
        // was shown (the lights are off here); the run needed the zones alone.
        QCOMPARE(capture->wholeGrabs, shown ? 1 : 0);
        {
            // Only the zones were asked for: the empty one as the whole
            // screen, the outside one not at all, the one past the edge
            // clipped, and zones side by side as one piece.
            QCOMPARE(capture->rectGrabs, 1);
            const int w2 = screen.width() / 2, h2 = screen.height() / 2;
            const QVector<QRect> rects{QRect(0, 0, 2 * w2, h2),
                                       QRect(0, h2, 2 * w2, h2),
                                       QRect(w2 / 2, h2 / 2, w2, h2),
                                       QRect(QPoint(0, 0), screen),
                                       QRect(QPoint(screen.width() * 90 / 100, 0),
                                             QPoint(screen.width() - 1, h2 - 1))};
            QCOMPARE(capture->lastRects, rects);
        }
    }

    // A capture without a picture sends nothing: while it is set up the
    // strip keeps its colours and the runs go on; when it failed the lights
    // go to the error state and the chain ends.
    void noPicture_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("status");
        QTest::newRow("waiting, hidden") << false << int(ScreenCapture::Status::Waiting);
        QTest::newRow("waiting, shown") << true << int(ScreenCapture::Status::Waiting);
        QTest::newRow("failed, hidden") << false << int(ScreenCapture::Status::Failed);
        QTest::newRow("failed, shown") << true << int(ScreenCapture::Status::Failed);
    }

    void noPicture()
    {
        QFETCH(bool, shown);
        QFETCH(int, status);
        Window w;
        WindowProbe p(w);
        p.setCapture(std::make_unique<NoPictureCapture>(ScreenCapture::Status(status)));
        if (shown)
            w.show();
        p.switchOnWithoutPort();
        const QByteArray before = p.frame();
        p.shootScreen();

        QCOMPARE(p.frame(), before);  // nothing built, nothing sent
        if (status == int(ScreenCapture::Status::Waiting)) {
            QVERIFY(p.lights().lightsOn);
            QCOMPARE(p.lights().trayIcon, int(RunControl::TrayOn));
            QVERIFY(p.runPending());
        } else {
            QVERIFY(!p.lights().lightsOn);
            QCOMPARE(p.lights().trayIcon, int(RunControl::TrayError));
            QVERIFY(!p.runPending());
        }
    }

    // A first start (no settings.ini at all) follows the screen along its
    // edges: 14 zones clockwise from the bottom-left corner and a triplet
    // for each. The expected triplets are the exact means of the zones of the
    // table, summed here pixel by pixel on a picture in which every place has
    // a colour of its own.
    void firstStartFrame_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("hidden") << false;
        QTest::newRow("shown") << true;
    }

    void firstStartFrame()
    {
        QFETCH(bool, shown);
        QTemporaryDir fresh;
        QVERIFY(fresh.isValid());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(fresh.path()));
        auto back = qScopeGuard([&before] { QDir::setCurrent(before); });

        QImage picture(screen, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 256 / screen.width(), y * 256 / screen.height(), (x + 3 * y) % 256));
        }
        // Left, top, width, height in percent, from the bottom-left corner clockwise.
        const int table[14][4] = {
            {0, 66, 10, 34}, {0, 33, 10, 33}, {0, 0, 10, 33},
            {0, 0, 25, 10}, {25, 0, 25, 10}, {50, 0, 25, 10}, {75, 0, 25, 10},
            {90, 0, 10, 33}, {90, 33, 10, 33}, {90, 66, 10, 34},
            {75, 90, 25, 10}, {50, 90, 25, 10}, {25, 90, 25, 10}, {0, 90, 25, 10},
        };
        QByteArray expected = bytes({0xFF});
        for (const auto &z : table) {
            const QRect r(screen.width() * z[0] / 100, screen.height() * z[1] / 100, screen.width() * z[2] / 100,
                          screen.height() * z[3] / 100);
            long long sum[3] = {0, 0, 0};
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QRgb c = picture.pixel(x, y);
                    sum[0] += qRed(c);
                    sum[1] += qGreen(c);
                    sum[2] += qBlue(c);
                }
            }
            const long long n = static_cast<long long>(r.width()) * r.height();
            for (long long v : sum)
                expected.append(char(v / n));
        }

        Window w;
        WindowProbe p(w);
        QCOMPARE(p.channels()->value(), 42);
        // Loading wrote nothing; the sliders set below store themselves.
        QVERIFY(!QFileInfo::exists(fresh.filePath(QStringLiteral("settings.ini"))));
        p.setCapture(std::make_unique<PictureCapture>(picture));
        p.setColours(255, 0, 128, 128, 128, 0);  // the means unchanged
        if (shown)
            w.show();
        p.shootScreen();
        QCOMPARE(p.frame().size(), 1 + 42);
        QCOMPARE(p.frame(), expected);
    }

    void channelsChooseZones_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("1") << 1 << bytes({0xFF, 200, 100, 50});
        QTest::newRow("3") << 3 << bytes({0xFF, 200, 100, 50});
        QTest::newRow("4") << 4 << bytes({0xFF, 200, 100, 50, 0, 0, 255});
        QTest::newRow("7: a third zone") << 7 << bytes({0xFF, 200, 100, 50, 0, 0, 255, 10, 20, 30});
    }

    void channelsChooseZones()
    {
        QFETCH(int, channels);
        QFETCH(QByteArray, expected);
        Window w;
        WindowProbe p(w);
        setUp(p);
        p.channels()->setValue(channels);
        p.shootScreen();
        QCOMPARE(p.frame(), expected);
    }

    void fourteenZones()
    {
        Window w;
        WindowProbe p(w);
        setUp(p);
        for (int n = 8; n < Window::ZoneCount; ++n)
            p.setZone(n, 0, 0, 50, 50);
        p.zoneRecalc();
        p.channels()->setValue(42);
        p.shootScreen();
        QCOMPARE(p.frame().size(), 43);
        QCOMPARE(p.frame().right(3), bytes({200, 100, 50}));
    }

    void correctedWithSlidersAndZoneBrightness()
    {
        Window w;
        WindowProbe p(w);
        setUp(p);
        p.setColours(192, 96, 128, 128, 128, 0); // the defaults
        p.setZone(1, 50, 0, 50, 50, 0);          // zone brightness 0
        p.channels()->setValue(6);
        p.shootScreen();
        // The worked example on the top-left quadrant; zone 1 is black.
        QCOMPARE(p.frame(), bytes({0xFF, 197, 65, 0, 0, 0, 0}));

        // The brightness column is read at every frame, without "Apply".
        p.setZone(1, 50, 0, 50, 50, 100);
        p.shootScreen();
        // (0, 0, 255): L0 85; c1 (0, 0, 446); L1 148, d 63; c2 (-63, -63, 383).
        QCOMPARE(p.frame(), bytes({0xFF, 197, 65, 0, 0, 0, 255}));
    }

    void geometryChangeRecalculatesBeforeSampling()
    {
        Window w;
        WindowProbe p(w);
        setUp(p);
        p.channels()->setValue(3);
        // An edit without "Apply" waits in the table...
        p.setZone(0, 50, 50, 50, 50);
        p.shootScreen();
        QCOMPARE(p.frame(), bytes({0xFF, 200, 100, 50}));
        // ...until the screen's geometry is found changed: then the zones are
        // rebuilt before this very frame is sampled.
        p.setLastScreenGeometry(QRect(0, 0, 640, 480));
        p.shootScreen();
        QCOMPARE(p.frame(), bytes({0xFF, 255, 255, 255}));
        QCOMPARE(p.zoneRect(0), QRect(QPoint(screen.width() / 2, screen.height() / 2), screen / 2));
    }

    void overlappingZones_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("viewZones");
        QTest::addColumn<QByteArray>("expected");

        // Zone 0 (top-left, zone brightness 50) is sent as (100, 50, 25).
        // Zone 1 covers the top half: unpainted it averages (200, 100, 50)
        // and (0, 0, 255); painted, zone 0's (100, 50, 25) and (0, 0, 255).
        QTest::newRow("shown, zones painted") << true << true << bytes({0xFF, 100, 50, 25, 50, 25, 140});
        QTest::newRow("shown, not painted") << true << false << bytes({0xFF, 100, 50, 25, 100, 50, 152});
        QTest::newRow("hidden, zones on") << false << true << bytes({0xFF, 100, 50, 25, 100, 50, 152});
        QTest::newRow("hidden, zones off") << false << false << bytes({0xFF, 100, 50, 25, 100, 50, 152});
    }

    void overlappingZones()
    {
        QFETCH(bool, shown);
        QFETCH(bool, viewZones);
        QFETCH(QByteArray, expected);
        Window w;
        WindowProbe p(w);
        setUp(p);
        p.setZone(0, 0, 0, 50, 50, 50);
        p.setZone(1, 0, 0, 100, 50);
        p.zoneRecalc();
        p.channels()->setValue(6);
        p.viewZones()->setChecked(viewZones);
        if (shown)
            w.show();
        p.shootScreen();
        QCOMPARE(p.frame(), expected);

        if (shown) {
            const QImage picture = p.screenshot().toImage();
            QCOMPARE(picture.size(), screen.scaled(p.preview()->size(), Qt::KeepAspectRatio));
            const auto at = [&](int x, int y) { return picture.pixelColor(onPicture({x, y}, screen, picture.size())); };
            // Zone 1 was painted last, over zone 0.
            const QColor topLeft = viewZones ? QColor(50, 25, 140) : TopLeft;
            const QColor topRight = viewZones ? QColor(50, 25, 140) : TopRight;
            QCOMPARE(at(screen.width() / 8, screen.height() / 8), topLeft);
            QCOMPARE(at(screen.width() * 7 / 8, screen.height() / 8), topRight);
            QCOMPARE(at(screen.width() / 8, screen.height() * 7 / 8), QColor(10, 20, 30));
        }
    }

    // LEDs along the edges on the preview: each LED's piece in the colour
    // sent for it, painted after every mean was taken, so the LEDs sharing a
    // corner keep their exact means; the middle stays the picture.
    void ledsOnPreview()
    {
        Window w;
        WindowProbe p(w);
        setUp(p);
        Settings &s = p.editSettings();
        s.ledEdges = true;
        s.ledsTop = 2;
        s.ledsRight = 1;
        s.ledsBottom = 2;
        s.ledsLeft = 1;
        s.ledDepth = 10;
        p.viewZones()->setChecked(true);
        w.show();
        p.shootScreen();
        // Clockwise from the bottom-left: left, top (2), right, bottom (right part first).
        const QByteArray frame = p.frame();
        QCOMPARE(frame.size(), 1 + 3 * 6);
        const auto sent = [&frame](int led) {
            return QColor(quint8(frame[1 + 3 * led]), quint8(frame[2 + 3 * led]), quint8(frame[3 + 3 * led]));
        };
        QCOMPARE(sent(1), TopLeft);   // top(0): the top-left quadrant alone
        QCOMPARE(sent(2), TopRight);  // top(1)
        const QImage picture = p.screenshot().toImage();
        const auto at = [&](int x, int y) { return picture.pixelColor(onPicture({x, y}, screen, picture.size())); };
        // In the middle of each LED's piece (depth 10 %).
        const int sw = screen.width(), sh = screen.height();
        QCOMPARE(at(sw / 4, sh / 20), sent(1));
        QCOMPARE(at(sw * 3 / 4, sh / 20), sent(2));
        QCOMPARE(at(sw / 20, sh / 2), sent(0));
        QCOMPARE(at(sw / 4, sh - sh / 20), sent(5));
        QCOMPARE(at(sw / 4, sh / 4), TopLeft);
    }

    // 300 LEDs along the edges of a screen in one colour: on the preview
    // each LED's piece is outlined in a colour that stands out from its
    // fill, so that neighbours are told apart; the frame keeps the exact means.
    void ledOutlinesOnPreview()
    {
        Window w;
        WindowProbe p(w);
        PictureCapture *capture = setUp(p);
        capture->picture.fill(qRgb(250, 250, 250));
        Settings &s = p.editSettings();
        s.ledEdges = true;
        s.ledsTop = 100;
        s.ledsRight = 50;
        s.ledsBottom = 100;
        s.ledsLeft = 50;
        s.ledBottomGap = 0;
        s.ledDepth = 10;
        p.viewZones()->setChecked(true);
        w.show();
        p.preview()->resize(800, 450);
        p.shootScreen();
        const QByteArray frame = p.frame();
        QCOMPARE(frame.size(), 1 + 3 * 300);
        QCOMPARE(frame.mid(1), QByteArray(3 * 300, char(250)));

        const QImage picture = p.screenshot().toImage();
        QVERIFY(picture.width() >= 400);
        const QColor fill(250, 250, 250), outline(0, 0, 0);
        // The top edge's LEDs away from the corners (where the sides' LEDs,
        // painted later, cover them).
        int checked = 0;
        for (int n = 0; n < 300; ++n) {
            const QRect r = p.zoneRect(n);
            if (r.top() != 0 || r.width() >= screen.width() / 20 || r.left() < screen.width() / 8
                || r.right() > screen.width() * 7 / 8)
                continue;
            const QPoint edge = onPicture(r.topLeft() + QPoint(0, r.height() / 2), screen, picture.size());
            const QPoint middle = onPicture(r.center(), screen, picture.size());
            QVERIFY(middle.x() > edge.x());
            QCOMPARE(picture.pixelColor(edge), outline);
            QCOMPARE(picture.pixelColor(middle), fill);
            ++checked;
        }
        QVERIFY(checked >= 70);
    }

    // The lights off and the window shown: the preview shows the screen at
    // once and then about once a second, its areas outlined, and nothing
    // goes to the output; hidden, or once the lights are on, it stops.
    void previewWithTheLightsOff()
    {
        Window w;
        WindowProbe p(w);
        PictureCapture *capture = setUp(p);
        p.viewZones()->setChecked(true);
        QVERIFY(!p.lights().lightsOn);
        QVERIFY(!p.idlePreviewRunning());
        QCOMPARE(capture->wholeGrabs, 0);

        w.show();
        QVERIFY(p.idlePreviewRunning());
        QCOMPARE(capture->wholeGrabs, 1);
        QVERIFY(!p.preview()->pixmap().isNull());
        QImage picture = p.screenshot().toImage();
        const auto at = [&](int x, int y) { return picture.pixelColor(onPicture({x, y}, screen, picture.size())); };
        // The screen, not filled with the zones' colours (the straddling
        // zone 4 would be (116, 93, 147)); zone 0 (the top-left quadrant)
        // outlined in white over its dark orange.
        QCOMPARE(at(screen.width() / 8, screen.height() / 8), TopLeft);
        QCOMPARE(at(screen.width() * 3 / 8, screen.height() * 3 / 8), TopLeft);
        QCOMPARE(picture.pixelColor(0, picture.height() / 8), QColor(255, 255, 255));

        // The screen changes: the preview follows within about a second, and
        // no frame is made of it (the last one built is the start's).
        const QByteArray startFrame = p.frame();
        capture->picture.fill(qRgb(1, 200, 3));
        QTRY_COMPARE_WITH_TIMEOUT(p.screenshot().toImage().pixelColor(picture.width() / 8, picture.height() / 8),
                                  QColor(1, 200, 3), 5000);
        QCOMPARE(capture->rectGrabs, 0);
        QCOMPARE(p.frame(), startFrame);
        QVERIFY(!p.outputOpen());

        // Hidden: no more pictures.
        w.hide();
        QVERIFY(!p.idlePreviewRunning());
        const int grabs = capture->wholeGrabs;
        QTest::qWait(LightEngine::IdlePreviewMs * 3 / 2);
        QCOMPARE(capture->wholeGrabs, grabs);

        // Shown again at once; the lights on stop it (their runs show the screen).
        w.show();
        QVERIFY(p.idlePreviewRunning());
        QCOMPARE(capture->wholeGrabs, grabs + 1);
        p.switchOnWithoutPort();
        QVERIFY(!p.idlePreviewRunning());
        QTest::qWait(LightEngine::IdlePreviewMs * 3 / 2);
        QCOMPARE(capture->wholeGrabs, grabs + 1);
    }

    void zonesBeyondChannelsNotPainted()
    {
        Window w;
        WindowProbe p(w);
        setUp(p);
        p.channels()->setValue(3);
        p.viewZones()->setChecked(true);
        w.show();
        p.shootScreen();
        const QImage picture = p.screenshot().toImage();
        const auto at = [&](int x, int y) { return picture.pixelColor(onPicture({x, y}, screen, picture.size())); };
        QCOMPARE(at(screen.width() / 8, screen.height() / 8), TopLeft); // zone 0 painted with its own colour
        QCOMPARE(at(screen.width() * 7 / 8, screen.height() / 8), TopRight);
        // The straddling zone 4 was not painted either: the centre keeps the quadrants.
        QCOMPARE(at(screen.width() * 3 / 8, screen.height() * 3 / 8), TopLeft);
    }

    void gridOnPreview_data()
    {
        // Where the lines are, in halves of the picture's width and height.
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("100: the lines at 0") << 100 << QList<int>{0} << QList<int>{0};
        QTest::newRow("50: and through the middle") << 50 << QList<int>{0, 1} << QList<int>{0, 1};
    }

    void gridOnPreview()
    {
        QFETCH(int, step);
        QFETCH(QList<int>, columns);
        QFETCH(QList<int>, rows);
        Window w;
        WindowProbe p(w);
        setUp(p);
        p.viewGrid()->setChecked(true);
        p.gridStep()->setValue(step);
        w.show();
        p.shootScreen();
        const QImage picture = p.screenshot().toImage();
        const QColor black(0, 0, 0);
        int blackColumns = 0, blackRows = 0;
        for (int x = 0; x < picture.width(); ++x)
            blackColumns += picture.pixelColor(x, picture.height() / 4 + 1) == black;
        for (int y = 0; y < picture.height(); ++y)
            blackRows += picture.pixelColor(picture.width() / 4 + 1, y) == black;
        QCOMPARE(blackColumns, int(columns.size()));
        QCOMPARE(blackRows, int(rows.size()));
        for (int x : columns)
            QCOMPARE(picture.pixelColor(x * (picture.width() / 2), picture.height() / 4 + 1), black);
        for (int y : rows)
            QCOMPARE(picture.pixelColor(picture.width() / 4 + 1, y * (picture.height() / 2)), black);
        // The grid is drawn on the preview only, after sampling.
        QCOMPARE(p.frame().left(4), bytes({0xFF, 200, 100, 50}));
    }

    void previewKeepsAspectRatio()
    {
        Window w;
        WindowProbe p(w);
        setUp(p);
        w.show();
        p.preview()->resize(400, 300);
        p.shootScreen();
        const QSize expected = screen.scaled(400, 300, Qt::KeepAspectRatio);
        QCOMPARE(p.preview()->pixmap().size(), expected);
    }

    void hiddenWindowLeavesPreview()
    {
        Window w;
        WindowProbe p(w);
        setUp(p);
        p.viewZones()->setChecked(true);
        p.viewGrid()->setChecked(true);
        p.shootScreen();
        QVERIFY(p.preview()->pixmap().isNull());
        QVERIFY(p.screenshot().isNull());
    }

    void backlightFrames_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("triplets");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("3") << 3 << 1;
        QTest::newRow("4") << 4 << 2;
        QTest::newRow("24") << 24 << 8;
        QTest::newRow("25") << 25 << 9;
        QTest::newRow("42") << 42 << 14;
    }

    void backlightFrames()
    {
        QFETCH(int, channels);
        QFETCH(int, triplets);
        Window w;
        WindowProbe p(w);
        p.setColours(192, 96, 128, 128, 128, 0);
        p.channels()->setValue(channels);
        p.backLight();
        QByteArray expected = bytes({0xFF});
        for (int i = 0; i < triplets; ++i)
            expected += bytes({168, 168, 168});
        QCOMPARE(p.frame(), expected);
        // The lights are off: nothing was sent, so no rate is shown.
        QCOMPARE(p.rate()->text(), QString());
    }

    void backlightThresholdStillApplies()
    {
        Window w;
        WindowProbe p(w);
        p.setColours(255, 0, 10, 128, 255, 100);
        p.modes()->setCurrentIndex(1);
        p.changeMode();
        QVERIFY(!p.sliders()[5]->isEnabled()); // the Threshold slider is greyed out...
        p.channels()->setValue(3);
        p.backLight();
        QCOMPARE(p.frame(), bytes({0xFF, 0, 128, 255})); // ...but still zeroes red
    }

    void swatchWhenShown()
    {
        Window w;
        WindowProbe p(w);
        p.setColours(192, 96, 128, 128, 128, 0);
        p.backLight();
        QVERIFY(p.screenshot().isNull()); // hidden: no swatch

        w.show();
        p.preview()->resize(400, 300);
        p.backLight();
        const QImage swatch = p.screenshot().toImage();
        QCOMPARE(swatch.size(), QSize(10, 10));
        QCOMPARE(swatch.pixelColor(0, 0), QColor(168, 168, 168));
        QCOMPARE(swatch.pixelColor(9, 9), QColor(168, 168, 168));
        QCOMPARE(p.preview()->pixmap().size(), QSize(300, 300));
    }

    void moodLampFirstRunAndState()
    {
        Window w;
        WindowProbe p(w);
        p.setColours(192, 96, 128, 128, 128, 0);
        p.channels()->setValue(24);
        p.modes()->setCurrentIndex(2);
        p.moodLamp();
        // The first run draws a target and steps once from black; with the
        // default colours one unit is still sent as 0.
        int moved = 0;
        for (int c = 0; c < 3; ++c) {
            QVERIFY(p.mood().current[c] <= 1);
            moved += p.mood().current[c];
        }
        QVERIFY(moved > 0 || (p.mood().target[0] == 0 && p.mood().target[1] == 0 && p.mood().target[2] == 0));
        QByteArray black = bytes({0xFF});
        for (int i = 0; i < 8; ++i)
            black += bytes({0, 0, 0});
        QCOMPARE(p.frame(), black);

        for (int i = 0; i < 30; ++i)
            p.moodLamp();
        const MoodLamp before = p.mood();

        // A trip through the other modes leaves the lamp where it was.
        p.modes()->setCurrentIndex(0);
        p.backLight();
        p.modes()->setCurrentIndex(2);
        QCOMPARE(p.mood().current[0], before.current[0]);
        QCOMPARE(p.mood().current[1], before.current[1]);
        QCOMPARE(p.mood().current[2], before.current[2]);
        p.moodLamp();
        for (int c = 0; c < 3; ++c)
            QVERIFY(qAbs(p.mood().current[c] - before.current[c]) <= 1);
    }

    void moodLampFrameIsItsCorrectedColour()
    {
        Window w;
        WindowProbe p(w);
        p.setColours(255, 0, 0, 0, 0, 0); // brightness 255, saturation 0: the colour itself
        p.channels()->setValue(6);
        MoodLamp &m = p.mood();
        m.current[0] = m.target[0] = 40;
        m.current[1] = 10;
        m.target[1] = 200;
        m.current[2] = 90;
        m.target[2] = 0;
        p.moodLamp();
        QCOMPARE(p.frame(), bytes({0xFF, 40, 11, 89, 40, 11, 89}));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestSampling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sampling.moc"
