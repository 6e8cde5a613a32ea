// Where shared memory cannot be had the program keeps the toolkit's grab, and
// its pictures and frames are still right. The offscreen platform is such a
// place: it answers the X11 native interface but has no X connection behind
// it, and its grab shows this process's own windows.
#include "capture/capture_shm.h"
#include "tests/engine/tst_capture_picture.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

class TestCaptureFallback : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PictureWindow> picture;
    QTemporaryDir dir;
    QString startDir;

    QRect screenGeometry() const { return QGuiApplication::primaryScreen()->geometry(); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        picture = std::make_unique<PictureWindow>(screenGeometry().size());
        picture->show();
        QVERIFY(QTest::qWaitForWindowExposed(picture.get()));
    }

    void cleanupTestCase()
    {
        picture.reset();
        QDir::setCurrent(startDir);
    }

    void toolkitChosen()
    {
        // The case the capture checks for twice: an interface without a connection.
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11)
            QVERIFY(!x11->connection());
        QVERIFY(!ShmScreenCapture::create());
        QCOMPARE(ScreenCapture::createDefault()->name(), "toolkit");
    }

    void picturesRight()
    {
        std::unique_ptr<ScreenCapture> capture = ScreenCapture::createDefault();
        const QRect g = screenGeometry();
        const QImage want = patternImage(g);
        QImage out;
        QVERIFY(QTest::qWaitFor([&] {
            return capture->grabScreen(0, g, out) && firstDifference(out, want, want.rect()).isEmpty();
        }, 5000));
        const QVector<QRect> rects = pixelRects(edgeZones(), g.size());
        QImage rectsOut;
        QVERIFY(capture->grabRects(0, g, rects, rectsOut));
        for (const QRect &r : rects)
            QCOMPARE(firstDifference(rectsOut, want, r, Pixels::RgbOnly), QString());
    }

    void framesRight_data()
    {
        QTest::addColumn<ZoneLayout>("zones");

        ZoneLayout odd = edgeZones();
        odd[0] = {90, 90, 30, 30};     // past the right and bottom edges
        odd[1] = {150, 150, 10, 10};   // entirely outside: black
        odd[2] = {10, 10, 0, 10};      // width 0: the whole screen
        QTest::newRow("edge zones") << edgeZones();
        QTest::newRow("past the edges") << odd;
    }

    void framesRight()
    {
        QFETCH(ZoneLayout, zones);
        QVERIFY(writeWindowSettings(dir.filePath(QStringLiteral("settings.ini"))));
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.captureName(), "toolkit");
        p.neutralColours();
        p.setChannels(42);
        for (int n = 0; n < zones.size(); ++n)
            p.setZone(n, zones[n].left, zones[n].top, zones[n].width, zones[n].height);
        p.recalc();
        w.hide();
        const QByteArray frame = p.shoot();
        QCOMPARE(frame.toHex(' '), expectedFrame(patternImage(screenGeometry()), p).toHex(' '));
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestCaptureFallback test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_capture_fallback.moc"
