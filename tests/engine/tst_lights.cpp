// Lights over several screens and several lights on one screen: a light's
// areas over its span, moved inside the bars of the screen that holds most
// of each, their means from the screens' sums (exact against the pixels
// counted one by one), and the engine handing one run to every light, each
// with its own output and fate.
//
// The screens' pictures come from a capture of the test's own, one picture
// per screen number (the real captures are exercised end to end).
#include "capture/capture.h"
#include "device/deviceframe.h"
#include "engine/light.h"
#include "engine/lightengine.h"
#include "engine/powerlimit.h"
#include "engine/whitebalance.h"
#include "engine/screensource.h"
#include "engine/setupframes.h"
#include "outputs/lightoutput.h"
#include "settings/choices.h"
#include "settings/settings.h"
#include "zones/screenspan.h"

#include <QPainter>
#include <QSignalSpy>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

#include "enginevalues.h"

#include <map>

class EngineProbe
{
public:
    static void useCapture(LightEngine &e, std::unique_ptr<ScreenCapture> c) { e.capture = std::move(c); }
    static void switchOnWithoutPorts(LightEngine &e) { e.applyLights(RunControl::switchedOn(e.lights())); }
};

namespace {

Settings neutral() { return neutralSettings(QStringLiteral("/dev/lumivex-lights-test-absent")); }

// A picture per screen number; counts the grabs of each.
class ScreensCapture : public ScreenCapture
{
public:
    bool grabScreen(int screen, const QRect &, QImage &out) override
    {
        ++grabs[screen];
        out = pictures[screen];
        return !out.isNull();
    }
    bool grabRects(int screen, const QRect &g, const QVector<QRect> &, QImage &out) override
    {
        return grabScreen(screen, g, out);
    }
    ScreenChanges changes(int, const QRect &) override { return ScreenChanges::all(); }
    void setScreens(const QVector<QRect> &geometries) override
    {
        told.append(geometries);
        int n = 0;
        for (const auto &g : grabs)
            n += g.second;
        grabsWhenTold << n;
    }
    const char *name() const override { return "test screens"; }

    std::map<int, QImage> pictures;
    std::map<int, int> grabs;
    QVector<QVector<QRect>> told;   // every setScreens() in turn
    QVector<int> grabsWhenTold;     // the grabs made before each
};

// Stripes of colours, so that every area's mean depends on where it lies.
QImage stripes(const QSize &size, int seed)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    for (int x = 0; x < size.width(); x += 7)
        p.fillRect(x, 0, 7, size.height(), QColor((x * 3 + seed) % 256, (x + 50 * seed) % 256, (seed * 90) % 256));
    p.fillRect(0, size.height() / 3, size.width(), size.height() / 5, QColor(250, 10 * seed % 256, 30));
    return img;
}

// A film: `rows` black rows at the top and the bottom of a bright picture.
QImage film(const QSize &size, int rows)
{
    QImage img = stripes(size, 3);
    QPainter p(&img);
    p.fillRect(0, 0, size.width(), rows, Qt::black);
    p.fillRect(0, size.height() - rows, size.width(), rows, Qt::black);
    return img;
}

ScreenSpan::Span spanOver(const QVector<QRect> &screens)
{
    QVector<ScreenSpan::Screen> all;
    QVector<int> numbers;
    for (int i = 0; i < screens.size(); ++i) {
        all.append({QStringLiteral("S%1").arg(i), screens[i]});
        numbers << i;
    }
    return ScreenSpan::resolve(false, numbers, {}, all);
}

// The mean of `area` (in the span's coordinates) counted pixel by pixel
// over the screens' pictures, each pixel once (the first screen holding it).
ColorMath::Rgb countedMean(const QRect &area, const ScreenSpan::Span &span, const std::map<int, QImage> &pictures)
{
    const QRect wanted = area.isEmpty() ? QRect(QPoint(0, 0), span.bounds.size()) : area;
    quint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = wanted.top(); y <= wanted.bottom(); ++y) {
        for (int x = wanted.left(); x <= wanted.right(); ++x) {
            const QPoint at = QPoint(x, y) + span.bounds.topLeft();
            for (int place = 0; place < span.rects.size(); ++place) {
                if (!span.rects[place].contains(at))
                    continue;
                const QRgb px = pictures.at(span.indices[place]).pixel(at - span.rects[place].topLeft());
                r += qRed(px);
                g += qGreen(px);
                b += qBlue(px);
                ++n;
                break;
            }
        }
    }
    if (n == 0)
        return {};
    return {int(r / n), int(g / n), int(b / n)};
}

LightSettings edges(int top, int right, int bottom, int left, int depth)
{
    LightSettings s;
    s.ledEdges = true;
    s.ledsTop = top;
    s.ledsRight = right;
    s.ledsBottom = bottom;
    s.ledsLeft = left;
    s.ledDepth = depth;
    return s;
}

// One run of the screen-following steps for `lights` over the sources.
void run(std::vector<ScreenSource> &sources, const QVector<QRect> &screens, ScreensCapture &capture,
         const QVector<std::pair<Light *, LightSettings>> &lights, bool blackBars, qint64 now)
{
    sources.resize(std::size_t(screens.size()));
    for (int i = 0; i < screens.size(); ++i)
        sources[std::size_t(i)].begin(i, screens[i]);
    for (const auto &l : lights)
        l.first->addAreas(l.second, sources);
    for (ScreenSource &s : sources) {
        s.look(capture, false, blackBars, now);
        s.plan(now);
        QVERIFY(s.grab(capture));
    }
}

// A light (light 1: the settings themselves) sending WLED to a local sink.
void sendToSink(LightSettings &light, const QUdpSocket &sink)
{
    light.output = Choices::OutputWled;
    light.outputHost = QStringLiteral("127.0.0.1");
    light.outputPort = sink.localPort();
}

QVector<ColorMath::Rgb> corrected(const QVector<ColorMath::Rgb> &means)
{
    QVector<ColorMath::Rgb> out;
    for (const ColorMath::Rgb &m : means)
        out << ColorMath::correctZone(m, {255, 0, 128, 128, 128, 0}, 100);
    return out;
}

} // namespace

class TestLights : public QObject
{
    Q_OBJECT

private slots:
    // Areas over screens of different sizes, side by side, stacked, in a
    // row of three: each takes the exact mean of its pixels on a screen,
    // and an area on none is black.
    void spanMeansAreExact_data()
    {
        QTest::addColumn<QVector<QRect>>("screens");
        QTest::addColumn<int>("depth");
        QTest::newRow("one screen") << QVector<QRect>{QRect(0, 0, 160, 90)} << 10;
        QTest::newRow("side by side, the left one lower")
            << QVector<QRect>{QRect(0, 0, 160, 90), QRect(160, 0, 160, 120)} << 20;
        QTest::newRow("stacked, of three widths")
            << QVector<QRect>{QRect(20, 0, 100, 40), QRect(0, 40, 160, 40), QRect(50, 80, 40, 40)} << 15;
        QTest::newRow("a row of three, not at the origin")
            << QVector<QRect>{QRect(100, 50, 80, 60), QRect(180, 50, 80, 60), QRect(260, 30, 60, 100)} << 10;
    }

    void spanMeansAreExact()
    {
        QFETCH(QVector<QRect>, screens);
        QFETCH(int, depth);
        ScreensCapture capture;
        for (int i = 0; i < screens.size(); ++i)
            capture.pictures[i] = stripes(screens[i].size(), i + 1);
        const ScreenSpan::Span span = spanOver(screens);
        QVERIFY(span.ok());
        const LightSettings s = edges(9, 5, 7, 4, depth);
        Light light(1);
        light.layout(s, span, QVector<BlackBars::Bars>(screens.size()));
        std::vector<ScreenSource> sources;
        run(sources, span.rects, capture, {{&light, s}}, false, 0);

        const QVector<ColorMath::Rgb> means = light.sample(sources);
        QCOMPARE(means.size(), s.ledCount());
        int none = 0;
        for (int n = 0; n < means.size(); ++n) {
            const ColorMath::Rgb want = countedMean(light.rects()[n], span, capture.pictures);
            QVERIFY2(means[n] == want, qPrintable(QStringLiteral("LED %1").arg(n)));
            none += SpanAreas::split(light.rects()[n], span.inSpan()).isEmpty() ? 1 : 0;
        }
        // Each screen grabbed once for the run, and only where it holds an area.
        for (int i = 0; i < screens.size(); ++i)
            QCOMPARE(capture.grabs[i], sources[std::size_t(i)].areaCount() > 0 ? 1 : 0);
        if (screens.size() == 3 && screens[0].left() == 20)
            QVERIFY(none > 0);  // the stacked screens leave LEDs on no screen
    }

    // Black bars on one screen move the areas that lie mostly on it inside
    // them; the other screen's areas stay where they were. On a single
    // screen the layout is made over the picture inside the bars.
    void barsMoveOnlyTheirScreensAreas()
    {
        const QVector<QRect> screens{QRect(0, 0, 200, 100), QRect(200, 0, 200, 100)};
        const ScreenSpan::Span span = spanOver(screens);
        const LightSettings s = edges(8, 3, 8, 3, 10);
        Light plain(1), barred(2);
        plain.layout(s, span, {BlackBars::Bars(), BlackBars::Bars()});
        const BlackBars::Bars bars{12, 0};
        barred.layout(s, span, {bars, BlackBars::Bars()});
        const QRect inner = BlackBars::inner(QRect(0, 0, 200, 100), bars);
        int moved = 0;
        for (int n = 0; n < plain.rects().size(); ++n) {
            const int place = SpanAreas::mostOf(plain.rects()[n], span.inSpan());
            if (place == 0) {
                QVERIFY2(inner.contains(barred.rects()[n]), qPrintable(QStringLiteral("LED %1").arg(n)));
                moved += barred.rects()[n] != plain.rects()[n] ? 1 : 0;
            } else {
                QCOMPARE(barred.rects()[n], plain.rects()[n]);
            }
        }
        QVERIFY(moved > 0);

        // One screen: the layout's own rectangles over the inner picture.
        const ScreenSpan::Span one = spanOver({QRect(0, 0, 200, 100)});
        Light single(1);
        single.layout(s, one, {bars});
        QVector<QRect> want = LedLayout::rects(Light::edgesOf(s), inner.width(), inner.height());
        for (QRect &r : want)
            r.translate(inner.topLeft());
        QCOMPARE(single.rects(), want);
    }

    // Bars found on one screen's picture, through the sources, reach only
    // the light on that screen.
    void barsFoundPerScreen()
    {
        const QVector<QRect> screens{QRect(0, 0, 200, 100), QRect(200, 0, 200, 100)};
        ScreensCapture capture;
        capture.pictures[0] = film(QSize(200, 100), 12);
        capture.pictures[1] = stripes(QSize(200, 100), 2);
        std::vector<ScreenSource> sources;
        sources.resize(2);
        for (qint64 now : {0, 1500}) {
            for (int i = 0; i < 2; ++i) {
                sources[std::size_t(i)].begin(i, screens[i]);
                sources[std::size_t(i)].look(capture, false, true, now);
            }
        }
        QCOMPARE(sources[0].bars(), (BlackBars::Bars{12, 0}));
        QCOMPARE(sources[1].bars(), BlackBars::Bars());
    }

    // Two lights on one screen: one look and one grab of the screen for
    // both, each light its own frame from its own layout.
    void twoLightsShareTheirScreen()
    {
        Settings s = neutral();
        s.ledEdges = true;
        s.ledsTop = 6;
        s.ledsBottom = 6;
        s.ledsLeft = 3;
        s.ledsRight = 3;
        LightSettings second = edges(10, 4, 10, 4, 7);
        second.number = 2;
        second.name = QStringLiteral("Shelf");
        second.output = Choices::OutputSerial;
        second.currentPort = QStringLiteral("/dev/lumivex-lights-test-absent-2");
        s.putLight(second);

        LightEngine engine(s);
        auto capture = std::make_unique<ScreensCapture>();
        const QRect g = ScreenSpan::desktopScreens().value(0).geometry;
        QVERIFY(!g.isEmpty());
        capture->pictures[0] = stripes(g.size(), 4);
        ScreensCapture *cap = capture.get();
        EngineProbe::useCapture(engine, std::move(capture));

        engine.shootScreen();
        QCOMPARE(cap->grabs[0], 1);
        // The screen both lights read is named once, before it is grabbed.
        QCOMPARE(cap->told.value(0), QVector<QRect>{g});
        QCOMPARE(cap->grabsWhenTold.value(0), 0);
        const ScreenSpan::Span span = spanOver({g});
        for (int number : {1, 2}) {
            QVector<ColorMath::Rgb> means;
            for (const QRect &r : engine.zoneRects(number))
                means << countedMean(r, span, cap->pictures);
            QCOMPARE(engine.output(number)->lastFrame(), frameOf(corrected(means)));
        }
        QCOMPARE(engine.zoneRects(1).size(), 18);
        QCOMPARE(engine.zoneRects(2).size(), 28);
    }

    // A light whose screen is not there goes into its own error state with
    // the reason, the others go on; named again to a screen that is there,
    // it comes back by itself. The states list every light in order.
    void screenGoneIsOneLightsError()
    {
        QUdpSocket sink1, sink2;
        QVERIFY(sink1.bind(QHostAddress::LocalHost, 0));
        QVERIFY(sink2.bind(QHostAddress::LocalHost, 0));
        Settings s = neutral();
        sendToSink(s, sink1);
        s.channels = 3;
        LightSettings second;
        second.number = 2;
        second.name = QStringLiteral("Shelf");
        sendToSink(second, sink2);
        second.channels = 6;
        second.screenName = QStringLiteral("HDMI-9");
        s.putLight(second);
        LightSettings third = second;
        third.number = 3;
        third.name = QStringLiteral("Desk");
        third.enabled = false;
        s.putLight(third);

        LightEngine engine(s);
        auto capture = std::make_unique<ScreensCapture>();
        const QRect g = ScreenSpan::desktopScreens().value(0).geometry;
        capture->pictures[0] = stripes(g.size(), 5);
        EngineProbe::useCapture(engine, std::move(capture));
        QSignalSpy changes(&engine, &LightEngine::lightsChanged);
        QSignalSpy icons(&engine, &LightEngine::trayIconChanged);

        engine.openOutput();
        EngineProbe::switchOnWithoutPorts(engine);
        engine.shootScreen();
        using LightStates::State;
        const QVector<LightStates::Light> states = engine.lightStates();
        QCOMPARE(states.size(), 3);
        QCOMPARE(states[0].name, QStringLiteral("Light 1"));
        QCOMPARE(states[0].state, State::On);
        QCOMPARE(states[1].name, QStringLiteral("Shelf"));
        QCOMPARE(states[1].state, State::Error);
        QCOMPARE(states[1].reason, QStringLiteral("Screen HDMI-9 is not connected."));
        QCOMPARE(states[2].state, State::Disabled);
        QVERIFY(changes.count() > 0);
        QCOMPARE(engine.lights().trayIcon, int(RunControl::TrayError));
        QVERIFY(engine.lights().lightsOn);
        QCOMPARE(engine.failure(), QStringLiteral("Shelf: Screen HDMI-9 is not connected."));
        QTRY_VERIFY(sink1.hasPendingDatagrams());
        QVERIFY(!sink2.hasPendingDatagrams());

        // The screen "comes back": the light follows, the tray shows on.
        s.lights[0].screenName.clear();
        engine.shootScreen();
        QCOMPARE(engine.lightStates()[1].state, State::On);
        QCOMPARE(engine.lights().trayIcon, int(RunControl::TrayOn));
        QTRY_VERIFY(sink2.hasPendingDatagrams());
        QCOMPARE(icons.last().at(0).toInt(), int(RunControl::TrayOn));
    }

    // A light added while the lights are on joins them at the next run; one
    // taken out gets its dark frame and closes.
    void lightAddedWhileOnJoins()
    {
        QUdpSocket sink1, sink2;
        QVERIFY(sink1.bind(QHostAddress::LocalHost, 0));
        QVERIFY(sink2.bind(QHostAddress::LocalHost, 0));
        Settings s = neutral();
        s.workMode = RunControl::ModeBacklight;
        sendToSink(s, sink1);
        LightEngine engine(s);
        engine.openOutput();
        EngineProbe::switchOnWithoutPorts(engine);
        engine.backLight();
        QTRY_VERIFY(sink1.hasPendingDatagrams());

        LightSettings second;
        second.number = 2;
        sendToSink(second, sink2);
        s.putLight(second);
        engine.backLight();
        QTRY_VERIFY(sink2.hasPendingDatagrams());
        QCOMPARE(engine.lightStates()[1].state, LightStates::State::On);
        QCOMPARE(engine.lights().trayIcon, int(RunControl::TrayOn));
        while (sink2.hasPendingDatagrams())
            sink2.receiveDatagram();

        s.removeLight(2);
        engine.backLight();
        QCOMPARE(engine.lightStates().size(), 1);
        // Its last datagram is dark: DRGB, the timeout, then black.
        QTRY_VERIFY(sink2.hasPendingDatagrams());
        QByteArray last;
        while (sink2.hasPendingDatagrams())
            last = sink2.receiveDatagram().data();
        QVERIFY(last.size() > 2);
        QCOMPARE(last.mid(2), QByteArray(last.size() - 2, '\0'));
    }

    // Backlight on every light, each in its own length.
    void backlightOnEveryLight()
    {
        Settings s = neutral();
        s.workMode = RunControl::ModeBacklight;
        s.channels = 6;
        LightSettings second = edges(3, 0, 3, 0, 10);
        second.number = 2;
        second.currentPort = QStringLiteral("/dev/lumivex-lights-test-absent-2");
        s.putLight(second);
        LightEngine engine(s);
        engine.backLight();
        const ColorMath::Rgb c = ColorMath::correctPlain({128, 128, 128}, {255, 0, 128, 128, 128, 0});
        QCOMPARE(engine.output(1)->lastFrame(), frameOf({c, c}));
        QCOMPARE(engine.output(2)->lastFrame(), frameOf({c, c, c, c, c, c}));
    }

    // A light being set up shows its setup's frame in place of the mode's:
    // the LED alone white at the brightness slider, or the test pattern past
    // the sliders but through the white balance; the other light keeps the
    // mode's frames, and an LED the strip lacks or switching off ends it.
    void setupReplacesTheModesFrames()
    {
        // Outputs that open here: WLED to sockets of the test's own.
        QUdpSocket sink1, sink2;
        QVERIFY(sink1.bind(QHostAddress::LocalHost, 0));
        QVERIFY(sink2.bind(QHostAddress::LocalHost, 0));
        Settings s = neutral();
        s.workMode = RunControl::ModeBacklight;
        s.channels = 6;
        sendToSink(s, sink1);
        LightSettings second = edges(3, 0, 3, 0, 10);
        second.number = 2;
        sendToSink(second, sink2);
        second.tuning.whiteBalance = {255, 128, 255};
        s.putLight(second);
        LightEngine engine(s);
        engine.openOutput();
        QSignalSpy told(&engine, &LightEngine::setupChanged);
        QCOMPARE(engine.lightAt(0), 1);
        QCOMPARE(engine.lightAt(1), 2);
        QCOMPARE(engine.lightAt(2), -1);
        QCOMPARE(engine.lightAt(-1), -1);
        // Only while the lights are on, only on a light that is there.
        QVERIFY(!engine.identify(2, 1));
        EngineProbe::switchOnWithoutPorts(engine);
        QVERIFY(!engine.identify(3, 1));
        QCOMPARE(told.count(), 0);

        const auto balanced = [&](QByteArray bytes) {
            ColorMath::applyWhiteBalance(bytes, second.tuning.whiteBalance);
            return bytes;
        };
        // WLED's two bytes of header, then the colours; each run after the
        // output's gap between frames.
        const auto run = [&] {
            QTest::qWait(30);
            engine.backLight();
        };
        run();
        const QByteArray mode1 = engine.output(1)->lastFrame();
        const QByteArray mode2 = engine.output(2)->lastFrame();

        QVERIFY(engine.identify(2, 1));
        QCOMPARE(engine.identified(2), 1);
        run();
        QCOMPARE(engine.output(2)->lastFrame().mid(2), balanced(SetupFrames::identify(6, 1, 255)));
        QCOMPARE(engine.output(1)->lastFrame(), mode1);

        // The pattern replaces the LED; the brightness slider does not dim it.
        s.brightness = 10;
        QVERIFY(engine.showTestPattern(2, true));
        QCOMPARE(engine.identified(2), -1);
        run();
        QCOMPARE(engine.output(2)->lastFrame().mid(2), balanced(SetupFrames::edgesTestPattern(Light::edgesOf(second))));
        s.brightness = 255;

        // An LED past the end ends it as -1 does (the pattern stays until released).
        QVERIFY(engine.showTestPattern(2, false));
        QVERIFY(engine.identify(2, 0));
        QVERIFY(engine.identify(2, 6));
        QCOMPARE(engine.identified(2), -1);
        run();
        QCOMPARE(engine.output(2)->lastFrame(), mode2);

        // Switching off ends what is shown.
        QVERIFY(engine.showTestPattern(2, true));
        engine.off_lumivex();
        QVERIFY(!engine.testPatternShown(2));
        QCOMPARE(told.count(), 7);
        QVERIFY(told.constLast().at(0).toInt() == 2);
    }

    // Each light's own white balance and power limit, after its gamma and
    // smoothing; a light without them sends the colours as they are.
    void tuningPerLight()
    {
        Settings s = neutral();
        s.workMode = RunControl::ModeBacklight;
        s.channels = 6;
        s.red = 255;
        LightSettings second;
        second.number = 2;
        second.channels = 12;
        second.currentPort = QStringLiteral("/dev/lumivex-lights-test-absent-2");
        second.tuning.whiteBalance = {255, 128, 200};
        second.tuning.maxCurrent = 100;
        second.tuning.ledCurrent = 60;
        s.putLight(second);
        LightEngine engine(s);
        engine.backLight();

        const ColorMath::Rgb c = ColorMath::correctPlain({255, 128, 128}, {255, 0, 128, 128, 128, 0});
        QCOMPARE(engine.output(1)->lastFrame(), frameOf({c, c}));
        QByteArray bytes;
        for (int i = 0; i < 4; ++i)
            bytes.append(char(c.r)).append(char(c.g)).append(char(c.b));
        ColorMath::applyWhiteBalance(bytes, second.tuning.whiteBalance);
        QVERIFY(PowerLimit::apply(bytes, 60, 100));
        QVector<ColorMath::Rgb> want;
        for (int i = 0; i < 4; ++i)
            want << ColorMath::Rgb{quint8(bytes[3 * i]), quint8(bytes[3 * i + 1]), quint8(bytes[3 * i + 2])};
        QCOMPARE(engine.output(2)->lastFrame(), frameOf(want));
        QCOMPARE(engine.powerLimited(1), 0);
        QCOMPARE(engine.powerLimited(2), 1);
    }

    // A light's output delay holds its frames back on the engine's one
    // timer; the other light's frames go at once. Switching off sends what
    // waits first, in order, then the dark frame, and nothing after it.
    void outputDelayPerLight()
    {
        QUdpSocket sink1, sink2;
        QVERIFY(sink1.bind(QHostAddress::LocalHost, 0));
        QVERIFY(sink2.bind(QHostAddress::LocalHost, 0));
        Settings s = neutral();
        s.workMode = RunControl::ModeBacklight;
        sendToSink(s, sink1);
        LightSettings second;
        second.number = 2;
        sendToSink(second, sink2);
        second.tuning.outputDelay = 300;
        s.putLight(second);
        LightEngine engine(s);
        engine.openOutput();
        EngineProbe::switchOnWithoutPorts(engine);
        engine.backLight();
        // Light 1's frame is built now, light 2's waits.
        QVERIFY(!engine.output(1)->lastFrame().isEmpty());
        QVERIFY(engine.output(2)->lastFrame().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!engine.output(2)->lastFrame().isEmpty(), 5000);
        QCOMPARE(engine.output(2)->lastFrame().mid(2), engine.output(1)->lastFrame().mid(2));

        // Two frames of different colours in flight, then the lights go off.
        s.red = 10;
        engine.backLight();
        s.red = 250;
        engine.backLight();
        // Light 1's output holds the second frame back by its gap: this is the first.
        const QByteArray bright = engine.output(1)->lastFrame();
        engine.off_lumivex();
        QTRY_VERIFY_WITH_TIMEOUT(!engine.output(2)->isOpen(), 5000);
        QVector<QByteArray> grams;
        QTRY_VERIFY(sink2.hasPendingDatagrams());
        while (sink2.hasPendingDatagrams())
            grams << sink2.receiveDatagram().data();
        const QByteArray dark = grams.last();
        QCOMPARE(dark.mid(2), QByteArray(dark.size() - 2, '\0'));
        // Both frames that waited, in order, before it: red 10, then red 250.
        int dim = -1;
        for (int i = 0; i < grams.size(); ++i) {
            if (grams[i].mid(2) == bright.mid(2))
                dim = i;
        }
        QVERIFY(dim >= 0 && dim < grams.size() - 2);
        QCOMPARE(quint8(grams[grams.size() - 2].at(2)), quint8(250));
        QTest::qWait(400);
        QVERIFY(!sink2.hasPendingDatagrams());
        QVERIFY(bright != engine.output(1)->lastFrame());
    }

    // Two lights on one serial port: the second stays dark and says why,
    // the first opens as ever.
    void portTakenKeepsTheSecondDark()
    {
        Settings s = neutral();
        LightSettings second;
        second.number = 2;
        second.name = QStringLiteral("Shelf");
        second.currentPort = s.currentPort;
        s.putLight(second);
        LightEngine engine(s);
        engine.openOutput();
        EngineProbe::switchOnWithoutPorts(engine);
        const QVector<LightStates::Light> states = engine.lightStates();
        QCOMPARE(states[1].state, LightStates::State::Error);
        QVERIFY2(states[1].reason.contains(QLatin1String("Light 1")), qPrintable(states[1].reason));
        QVERIFY2(states[1].reason.contains(QLatin1String("lumivex-lights-test-absent")), qPrintable(states[1].reason));
    }
};

QTEST_MAIN(TestLights)
#include "tst_lights.moc"
