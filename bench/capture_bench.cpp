// lumivex-capture-bench: what one run of the screen-following mode costs.
//
//   lumivex-capture-bench runs [--sizes 3840x2160,1920x1080] [--runs N]
//       Times shootScreen() of a real window on this display with 14 edge
//       zones, switching the screen to each size with xrandr (start the X
//       server at the largest): window hidden and shown with the capture the
//       program chooses, and, for comparison, the shared-memory capture
//       without shared pixmaps, the toolkit's grab with the same exact means,
//       and the old way (the toolkit's grab, each zone scaled to 1 x 1
//       smoothly). Each against a memcpy of one screen in the same run.
//
//   lumivex-capture-bench oldpath
//       Runs the window as the program does (settings.ini in the working
//       directory), but sampling the old way, so that its CPU share can be
//       set beside the program's. Ends on SIGTERM.
//
//   lumivex-capture-bench everyrun
//       The same with the program's own capture, but never told what was
//       drawn: every active zone is captured and summed every run, as before
//       the capture followed the screen's changes.
//
// Run from bench/capture_bench.sh, which provides the displays, a tray host
// and a strip and prints everything side by side.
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
#include "capture/capture_shm.h"
#include "tests/device/testpty.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    void useCapture(std::unique_ptr<ScreenCapture> c) { w.engine->capture = std::move(c); }
    const char *captureName() const { return w.engine->capture->name(); }
    const QVector<QRect> &zoneRects() const { return w.engine->zoneRects(); }
    void choosePort(const QString &path)
    {
        w.hardware->portComboBox->addItem(path);
        w.hardware->portComboBox->setCurrentIndex(w.hardware->portComboBox->count() - 1);
    }
    void on() { w.engine->on_lumivex(); }
    bool lightsOn() const { return w.engine->state.lightsOn; }
    // One run as the timer would start it; the pending timer is stopped so
    // that only the runs the benchmark starts take place.
    void run()
    {
        w.engine->shootScreen();
        w.engine->runTimer->stop();
    }
    double labelRate() const { return w.advanced->rateLabel->text().toDouble(); }
};

namespace {

// The program's old sampling: the toolkit's grab of the whole screen, and for
// every active zone a copy of its part scaled to one pixel with smooth
// (area-averaging) scaling. Kept here only to measure against.
class OldPathCapture : public ScreenCapture
{
public:
    OldPathCapture(const QVector<QRect> &rects, int zones)
        : rects(rects), zones(zones)
    {
    }

    bool grabScreen(int screenNumber, const QRect &geometry, QImage &out) override
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (screenNumber < 0 || screenNumber >= screens.size())
            return false;
        QScreen *screen = screens.at(screenNumber);
        const QRect local = geometry.translated(-screen->geometry().topLeft());
        const QPixmap shot =
            screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
        for (int n = 0; n < zones; ++n) {
            const QImage one = shot.copy(rects[n])
                                   .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .toImage();
            sink += one.isNull() ? 0u : one.pixel(0, 0);
        }
        // The window's own sampling runs on top; it costs a small part of this.
        out = shot.toImage().convertToFormat(QImage::Format_RGB32);
        return !out.isNull();
    }

    // The old program grabbed the whole screen whether shown or not.
    bool grabRects(int screenNumber, const QRect &geometry, const QVector<QRect> &,
                   QImage &out) override
    {
        return grabScreen(screenNumber, geometry, out);
    }

    const char *name() const override { return "old path"; }

    unsigned sink = 0;

private:
    const QVector<QRect> &rects;
    int zones;
};

// The program's capture that never says what changed (the interface's
// default answer, "everything"): every run captures and sums every zone.
class EveryRunCapture : public ScreenCapture
{
public:
    explicit EveryRunCapture(std::unique_ptr<ScreenCapture> c) : inner(std::move(c)) {}

    bool grabScreen(int screenNumber, const QRect &geometry, QImage &out) override
    {
        return inner->grabScreen(screenNumber, geometry, out);
    }
    bool grabRects(int screenNumber, const QRect &geometry, const QVector<QRect> &rects,
                   QImage &out) override
    {
        return inner->grabRects(screenNumber, geometry, rects, out);
    }
    const char *name() const override { return "every zone every run"; }

private:
    std::unique_ptr<ScreenCapture> inner;
};

struct Figures
{
    double median = 0, min = 0, max = 0;
    double labelHz = 0;  // median of what the refresh-rate label showed
};

Figures summarise(std::vector<double> ms, std::vector<double> hz = {})
{
    Figures f;
    if (ms.empty())
        return f;
    std::sort(ms.begin(), ms.end());
    f.median = ms[ms.size() / 2];
    f.min = ms.front();
    f.max = ms.back();
    if (!hz.empty()) {
        std::sort(hz.begin(), hz.end());
        f.labelHz = hz[hz.size() / 2];
    }
    return f;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The settings the runs use: 14 zones around the edges (percent), Delay 40.
void writeSettings(const QString &path)
{
    static const int zones[14][4] = {
        {0, 0, 25, 10},   {25, 0, 25, 10},  {50, 0, 25, 10},  {75, 0, 25, 10},  {90, 10, 10, 27},
        {90, 37, 10, 27}, {90, 64, 10, 26}, {75, 90, 25, 10}, {50, 90, 25, 10}, {25, 90, 25, 10},
        {0, 90, 25, 10},  {0, 64, 10, 26},  {0, 37, 10, 27},  {0, 10, 10, 27}};
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write("[General]\nComPort=ttyLumivexAbsent\nChannels=42\nWorkMode=0\nDelay=40\n");
    for (int n = 0; n < 14; ++n)
        for (int c = 0; c < 4; ++c)
            f.write(QStringLiteral("Zone_%1_%2=%3\n").arg(n).arg(c).arg(zones[n][c]).toLatin1());
}

bool switchResolution(const QSize &size)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen->geometry().size() == size)
        return true;
    const QString mode = QStringLiteral("%1x%2_lvx").arg(size.width()).arg(size.height());
    const int w = size.width(), h = size.height();
    auto xrandr = [](const QStringList &args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("xrandr"), args);
        p.waitForFinished(10000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    xrandr({QStringLiteral("--newmode"), mode, QStringLiteral("60"), QString::number(w),
            QString::number(w + 8), QString::number(w + 16), QString::number(w + 24),
            QString::number(h), QString::number(h + 1), QString::number(h + 2),
            QString::number(h + 3)});
    xrandr({QStringLiteral("--addmode"), QStringLiteral("screen"), mode});
    xrandr({QStringLiteral("--output"), QStringLiteral("screen"), QStringLiteral("--mode"), mode});
    QElapsedTimer t;
    t.start();
    while (screen->geometry().size() != size && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return screen->geometry().size() == size;
}


// Between runs: let the window paint and empty the terminal, outside the timing.
void settle(TestPty &pty)
{
    QCoreApplication::processEvents();
    pty.drain();
}

Figures timeRuns(WindowProbe &p, TestPty &pty, int runs)
{
    std::vector<double> ms, hz;
    for (int i = 0; i < 5; ++i) {
        p.run();
        settle(pty);
    }
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        p.run();
        ms.push_back(msSince(t));
        hz.push_back(p.labelRate());
        settle(pty);
    }
    return summarise(ms, hz);
}

Figures timeMemcpy(std::size_t bytes, int runs)
{
    std::vector<char> from(bytes, 1), to(bytes, 0);
    std::vector<double> ms;
    for (int i = 0; i < runs + 5; ++i) {
        QElapsedTimer t;
        t.start();
        std::memcpy(to.data(), from.data(), bytes);
        asm volatile("" : : "r"(to.data()) : "memory");
        if (i >= 5)
            ms.push_back(msSince(t));
    }
    return summarise(ms);
}

struct Column
{
    QString title;
    Figures f;
};

void printTable(const QSize &size, const Figures &copy, const QVector<Column> &cols)
{
    std::printf("\n%dx%d, 14 edge zones, Delay 40 (run times in ms; x = multiple of the memcpy's median)\n",
                size.width(), size.height());
    std::printf("  %-40s %9s %9s %9s %9s %9s\n", "", "median", "min", "max", "x memcpy",
                "label Hz");
    std::printf("  %-40s %9.3f %9.3f %9.3f %9s %9s\n", "memcpy of one screen", copy.median,
                copy.min, copy.max, "1.00", "");
    for (const Column &c : cols)
        std::printf("  %-40s %9.3f %9.3f %9.3f %9.2f %9.2f\n", qPrintable(c.title), c.f.median,
                    c.f.min, c.f.max, c.f.median / copy.median, c.f.labelHz);
    std::fflush(stdout);
}

QSize parseSize(const QString &s)
{
    const QStringList wh = s.split(QLatin1Char('x'));
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

int runsMode(const QStringList &args)
{
    QList<QSize> sizes;
    int runs = 200;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes") && i + 1 < args.size()) {
            for (const QString &s : args[++i].split(QLatin1Char(',')))
                sizes.append(parseSize(s));
        } else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            runs = args[++i].toInt();
        }
    }
    if (sizes.isEmpty())
        sizes.append(QGuiApplication::primaryScreen()->geometry().size());

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    writeSettings(dir.filePath(QStringLiteral("settings.ini")));
    TestPty pty;
    if (pty.master < 0) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }

    Window w;
    WindowProbe p(w);
    const QString chosen = QString::fromLatin1(p.captureName());
    p.choosePort(pty.path);
    p.on();
    if (!p.lightsOn()) {
        std::fprintf(stderr, "the lights did not go on\n");
        return 1;
    }
    std::printf("capture chosen by the program: %s; %d runs per figure\n", qPrintable(chosen), runs);

    for (const QSize &size : sizes) {
        if (!switchResolution(size)) {
            std::fprintf(stderr, "cannot switch the screen to %dx%d\n", size.width(), size.height());
            return 1;
        }
        const std::size_t bytes = std::size_t(size.width()) * size.height() * 4;
        QVector<Column> cols;
        Figures copyBefore = timeMemcpy(bytes, runs);

        p.useCapture(ScreenCapture::createDefault());
        w.hide();
        settle(pty);
        cols.append({QStringLiteral("%1, window hidden").arg(chosen), timeRuns(p, pty, runs)});
        w.move(0, 0);
        w.show();
        for (int i = 0; i < 20; ++i)
            settle(pty);
        cols.append({QStringLiteral("%1, window shown").arg(chosen), timeRuns(p, pty, runs)});
        w.hide();
        settle(pty);

        // The shared-memory capture of servers without shared pixmaps: the
        // zones' parts fetched packed and copied into a picture.
        if (std::unique_ptr<ShmScreenCapture> packed = ShmScreenCapture::create()) {
            packed->setSharedPixmaps(false);
            p.useCapture(std::move(packed));
            cols.append({QStringLiteral("shm packed fetch, hidden"), timeRuns(p, pty, runs)});
        }

        p.useCapture(std::make_unique<QtScreenCapture>());
        cols.append({QStringLiteral("toolkit grab, hidden"), timeRuns(p, pty, std::max(20, runs / 4))});
        p.useCapture(std::make_unique<OldPathCapture>(p.zoneRects(), Window::ZoneCount));
        cols.append({QStringLiteral("old path (1x1 smooth), hidden"),
                     timeRuns(p, pty, std::max(20, runs / 4))});
        p.useCapture(ScreenCapture::createDefault());

        // memcpy before and after the runs; the median of both sets.
        Figures copyAfter = timeMemcpy(bytes, runs);
        Figures copy = copyBefore;
        copy.median = (copyBefore.median + copyAfter.median) / 2;
        copy.min = std::min(copyBefore.min, copyAfter.min);
        copy.max = std::max(copyBefore.max, copyAfter.max);
        printTable(size, copy, cols);
    }
    return 0;
}

int oldPathMode()
{
    Window w;
    WindowProbe p(w);
    p.useCapture(std::make_unique<OldPathCapture>(p.zoneRects(), Window::ZoneCount));
    std::printf("sampling the old way\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int everyRunMode()
{
    Window w;
    WindowProbe p(w);
    p.useCapture(std::make_unique<EveryRunCapture>(ScreenCapture::createDefault()));
    std::printf("capturing every zone every run\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    const QString mode = args.isEmpty() ? QString() : args.takeFirst();
    if (mode == QLatin1String("runs"))
        return runsMode(args);
    if (mode == QLatin1String("oldpath"))
        return oldPathMode();
    if (mode == QLatin1String("everyrun"))
        return everyRunMode();
    std::fprintf(stderr,
                 "usage: lumivex-capture-bench runs [--sizes WxH,...] [--runs N] | oldpath | everyrun\n");
    return 2;
}
