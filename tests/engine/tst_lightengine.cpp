// The light engine on its own: no window, no widget (this test links the
// engine library only and runs on a QGuiApplication). The engine reads the
// settings value at every run and tells what a window would show by signals.
//
// The screen picture comes from a capture of the test's own (on a display
// shared with other tests the real screen is no known picture; the real
// captures are exercised end to end).
#include "capture/capture.h"
#include "device/deviceframe.h"
#include "engine/colormath.h"
#include "engine/lightengine.h"
#include "engine/runcontrol.h"
#include "outputs/lightoutput.h"
#include "settings/settings.h"
#include "zones/zonegeometry.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "enginevalues.h"

class EngineProbe
{
public:
    static void useCapture(LightEngine &e, std::unique_ptr<ScreenCapture> c) { e.capture = std::move(c); }
};

namespace {

Settings neutral() { return neutralSettings(QStringLiteral("/dev/lumivex-engine-test-absent")); }

class PictureCapture : public ScreenCapture
{
public:
    explicit PictureCapture(QImage picture) : picture(std::move(picture)) {}
    bool grabScreen(int, const QRect &, QImage &out) override
    {
        out = picture.copy();
        return true;
    }
    const char *name() const override { return "test picture"; }
    QImage picture;
};

// The left half red (200, 0, 0), the right half blue (0, 0, 100).
QImage halves(const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, size.width() / 2, size.height(), QColor(200, 0, 0));
    p.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), QColor(0, 0, 100));
    return img;
}

} // namespace

class TestLightEngine : public QObject
{
    Q_OBJECT

private slots:
    void noWidgetsAnywhere()
    {
        // A widget-free application: the engine needs none.
        QVERIFY(!QCoreApplication::instance()->inherits("QApplication"));
    }

    // The value is read at every run: a change shows in the next frame.
    void plainRunsFollowTheValue()
    {
        Settings s = neutral();
        s.workMode = RunControl::ModeBacklight;
        s.channels = 6;
        s.red = 128;
        LightEngine engine(s);
        QSignalSpy rates(&engine, &LightEngine::rateChanged);
        QSignalSpy previews(&engine, &LightEngine::swatchChanged);

        engine.backLight();
        const ColorMath::Rgb first = ColorMath::correctPlain({128, 128, 128}, {255, 0, 128, 128, 128, 0});
        QCOMPARE(engine.output()->lastFrame(), frameOf({first, first}));

        s.channels = 9;
        s.red = 0;
        engine.backLight();
        const ColorMath::Rgb second = ColorMath::correctPlain({0, 128, 128}, {255, 0, 128, 128, 128, 0});
        QCOMPARE(engine.output()->lastFrame(), frameOf({second, second, second}));

        QCOMPARE(rates.count(), 2);
        // Nobody looks: no swatch is made.
        QCOMPARE(previews.count(), 0);
        engine.setViewShown(true);
        engine.backLight();
        QCOMPARE(previews.count(), 1);
        const QImage swatch = previews.last().at(0).value<QPixmap>().toImage();
        QCOMPARE(swatch.size(), QSize(10, 10));
        QCOMPARE(QColor(swatch.pixel(5, 5)), QColor(second.r, second.g, second.b));
    }

    void zonesFromTheValue()
    {
        Settings s = neutral();
        s.channels = 6;
        // Zone 0 the left half, zone 1 the right half, at half brightness.
        s.zones[0] = {0, 0, 50, 100, 100};
        s.zones[1] = {50, 0, 50, 100, 50};
        LightEngine engine(s);
        const QRect g = ZoneGeometry::screenGeometry(0);
        QVERIFY(!g.isEmpty());
        EngineProbe::useCapture(engine, std::make_unique<PictureCapture>(halves(g.size())));

        engine.shootScreen();
        const ColorMath::Sliders n{255, 0, 128, 128, 128, 0};
        const ColorMath::Rgb left = ColorMath::correctZone({200, 0, 0}, n, 100);
        const ColorMath::Rgb right = ColorMath::correctZone({0, 0, 100}, n, 50);
        QCOMPARE(engine.output()->lastFrame(), frameOf({left, right}));

        // The zones painted on the preview, only while someone looks; the
        // picture at the size the view asks for, fitted to the screen.
        s.viewZoneOnPreview = true;
        engine.setPreviewSize([] { return QSize(200, 200); });
        engine.setViewShown(true);
        QSignalSpy previews(&engine, &LightEngine::previewChanged);
        engine.shootScreen();
        QCOMPARE(previews.count(), 1);
        const QImage shown = previews.last().at(0).value<QPixmap>().toImage();
        QCOMPARE(shown.size(), g.size().scaled(200, 200, Qt::KeepAspectRatio));
        QCOMPARE(QColor(shown.pixel(shown.width() / 4, shown.height() / 2)), QColor(left.r, left.g, left.b));
        QCOMPARE(QColor(shown.pixel(3 * shown.width() / 4, shown.height() / 2)), QColor(right.r, right.g, right.b));
    }

    // Switching on a port that cannot be opened: the tray's pictures in
    // order (on, then the error with its reason), the menu offering
    // "On lumivex" again, nothing sent.
    void switchingOnAnAbsentPort()
    {
        Settings s = neutral();
        s.workMode = RunControl::ModeBacklight;
        LightEngine engine(s);
        QSignalSpy icons(&engine, &LightEngine::trayIconChanged);
        QSignalSpy actions(&engine, &LightEngine::actionsChanged);

        engine.on_lumivex();
        QCOMPARE(icons.count(), 2);
        QCOMPARE(icons.at(0).at(0).toInt(), int(RunControl::TrayOn));
        QCOMPARE(icons.at(1).at(0).toInt(), int(RunControl::TrayError));
        QVERIFY(engine.failure().contains(QStringLiteral("lumivex-engine-test-absent")));
        QVERIFY(!engine.lightsOn());
        QVERIFY(!engine.output()->isOpen());
        QCOMPARE(actions.last().at(0).toBool(), true);
        QCOMPARE(actions.last().at(1).toBool(), false);
        QVERIFY(!engine.runPending());
    }

    // The mode hot key cycles the value's mode and tells the views.
    void switchMode()
    {
        Settings s = neutral();
        s.workMode = 2;
        LightEngine engine(s);
        QSignalSpy modes(&engine, &LightEngine::modeChanged);
        engine.switchMode();
        engine.switchMode();
        QCOMPARE(s.workMode, 1);
        QCOMPARE(modes.count(), 2);
        QCOMPARE(modes.at(0).at(0).toInt(), 0);
        QCOMPARE(modes.at(1).at(0).toInt(), 1);
        // No mode at all: the next is the first.
        s.workMode = -1;
        engine.switchMode();
        QCOMPARE(s.workMode, 0);
    }
};

QTEST_MAIN(TestLightEngine)
#include "tst_lightengine.moc"
