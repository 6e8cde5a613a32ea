// lumivex-engine-bench: what one run of the screen-following mode costs on
// the display it runs on.
//
//   lumivex-engine-bench [--runs N]
//
// Builds a real window with 14 zones around the screen's edges (Channels 42,
// lights off, so no port is written) and times shootScreen() as the refresh
// loop calls it: capture, recalculation when the geometry changed, the 14
// exact means and corrections, the frame. Also its parts (the capture alone,
// the 14 means alone) and the same run with the window shown (whole-screen
// grab, pixmap and preview). Every figure is the median of N runs, set
// against the median of a memcpy of one screen's pixels timed in the same run.
//
// bench/run_capture_bench.sh starts a display of each size and runs this.
#include "views/window.h"
#include "engine/lightengine.h"
#include "outputs/serialoutput.h"
#include "views/advancedpanel.h"
#include "views/areapanel.h"
#include "views/colorspanel.h"
#include "views/hardwarepanel.h"
#include "views/mainpanel.h"
#include "views/tray.h"

#include "capture/capture.h"
#include "engine/zonemean.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    void shootScreen()
    {
        w.engine->shootScreen();
        w.engine->runTimer->stop();
    }
    const char *captureName() const { return w.engine->capture->name(); }
    ScreenCapture &capture() { return *w.engine->capture; }
    QImage &grabImage() { return w.engine->sources.at(0).picture(); }
    const QVector<QRect> &zoneRects() const { return w.engine->zoneRects(); }
    int frameSize() const { return int(w.engine->output()->lastFrame().size()); }
};

namespace {

// 14 zones around the edges, in percent: left, top, width, height.
const int EdgeZones[14][4] = {
    {0, 0, 25, 10},   {25, 0, 25, 10},  {50, 0, 25, 10},  {75, 0, 25, 10},  {90, 10, 10, 27},
    {90, 37, 10, 27}, {90, 64, 10, 26}, {75, 90, 25, 10}, {50, 90, 25, 10}, {25, 90, 25, 10},
    {0, 90, 25, 10},  {0, 64, 10, 26},  {0, 37, 10, 27},  {0, 10, 10, 27}};

bool writeSettings(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A port name that does not exist, and the lights off: nothing is opened.
    f.write("[General]\nComPort=ttyLumivexAbsent\nChannels=42\nWorkMode=0\nonLumivex=false\n");
    for (int n = 0; n < 14; ++n)
        for (int c = 0; c < 4; ++c)
            f.write(QStringLiteral("Zone_%1_%2=%3\n").arg(n).arg(c).arg(EdgeZones[n][c]).toLatin1());
    return true;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median milliseconds of `runs` calls after a few unmeasured ones.
double timeIt(int runs, const std::function<void()> &work)
{
    for (int i = 0; i < 5; ++i)
        work();
    std::vector<double> ms;
    ms.reserve(std::size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int runs = 200;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            runs = std::max(1, args[++i].toInt());
        } else {
            std::fprintf(stderr, "usage: lumivex-engine-bench [--runs N]\n");
            return 2;
        }
    }

    QTemporaryDir dir;
    if (!dir.isValid() || !writeSettings(dir.filePath(QStringLiteral("settings.ini"))))
        return 1;
    QDir::setCurrent(dir.path());

    Window w;
    WindowProbe p(w);
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    const std::size_t bytes = std::size_t(size.width()) * std::size_t(size.height()) * 4;

    std::vector<char> from(bytes, 1), to(bytes, 0);
    const auto copyOnce = [&] {
        std::memcpy(to.data(), from.data(), bytes);
        asm volatile("" : : "r"(to.data()) : "memory");
    };

    // The parts, on the zones' rectangles as the hidden run asks for them.
    QVector<QRect> rects;
    const QRect screenRect(QPoint(0, 0), size);
    for (const QRect &r : p.zoneRects())
        rects.append(r.isEmpty() ? screenRect : (r & screenRect));
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    unsigned sink = 0;

    const double copyBefore = timeIt(runs, copyOnce);
    const double hidden = timeIt(runs, [&] { p.shootScreen(); });
    const double captureRects = timeIt(runs, [&] { p.capture().grabRects(0, geometry, rects, p.grabImage()); });
    const double captureWhole = timeIt(runs, [&] { p.capture().grabScreen(0, geometry, p.grabImage()); });
    const double means = timeIt(runs, [&] {
        for (const QRect &r : p.zoneRects())
            sink += unsigned(ZoneMean::mean(p.grabImage(), r).r);
    });
    w.show();
    QCoreApplication::processEvents();
    const double shown = timeIt(std::max(10, runs / 4), [&] {
        p.shootScreen();
        QCoreApplication::processEvents();
    });
    w.hide();
    const double copyAfter = timeIt(runs, copyOnce);
    const double copy = (copyBefore + copyAfter) / 2;

    std::printf("screen %dx%d, capture \"%s\", 14 zones, frame %d bytes, median of %d runs\n",
                size.width(), size.height(), p.captureName(), p.frameSize(), runs);
    const auto line = [copy](const char *what, double ms) {
        std::printf("  %-38s %9.3f ms  %7.2f x memcpy\n", what, ms, ms / copy);
    };
    line("memcpy of one screen", copy);
    line("run, window hidden (the usual case)", hidden);
    line("  capture of the zones alone", captureRects);
    line("  14 exact means alone", means);
    line("capture of the whole screen", captureWhole);
    line("run, window shown, with preview", shown);
    std::fflush(stdout);
    return sink == 0xFFFFFFFFu ? 1 : 0; // keeps the means from being optimised away
}
