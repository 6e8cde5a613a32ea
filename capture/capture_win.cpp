#include "capture/capture_win.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdint>
#include <cstring>

bool Win32ScreenCapture::fetch(int screenNumber, const QRect &geometry, const std::vector<Win32Capture::Rect> &areas)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screenNumber < 0 || screenNumber >= screens.size())
        return false;
    // The toolkit names a screen after its GDI device ("\\.\DISPLAY1").
    Win32Capture::Rect m;
    if (!Win32Capture::monitorRect(screens.at(screenNumber)->name().toStdWString(), &m))
        return false;
    // The zones are placed on the screen's geometry; a monitor scaled for high
    // DPI has more pixels than that, and is left to the toolkit's grab.
    if (m.width != geometry.width() || m.height != geometry.height())
        return false;
    if (!capture || !(m == monitor)) {
        std::string log;
        capture = Win32Capture::createBest(m, &log);
        monitor = m;
    }
    if (capture->grab(m, areas))
        return true;
    // Duplication ends with a mode change, a secure desktop (log-on screen,
    // elevation prompt) or a full-screen program that takes the output; GDI
    // carries on from there.
    if (std::strcmp(capture->name(), "dxgi") != 0)
        return false;
    capture = std::make_unique<Win32Capture::GdiCapture>();
    return capture->grab(m, areas);
}

bool Win32ScreenCapture::grabScreen(int screenNumber, const QRect &geometry, QImage &out)
{
    areaList.clear();
    usedFallback = !fetch(screenNumber, geometry, areaList);
    if (usedFallback)
        return fallback.grabScreen(screenNumber, geometry, out);

    // A picture of its own that may be painted on, with the top byte 0xff.
    const ZoneSum::Pixels p = capture->pixels();
    if (out.width() != p.width || out.height() != p.height || out.format() != QImage::Format_RGB32
        || out.constBits() == p.bits)
        out = QImage(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y) {
        const auto *from = reinterpret_cast<const std::uint32_t *>(p.bits + y * p.stride);
        auto *to = reinterpret_cast<std::uint32_t *>(out.scanLine(y));
        for (int x = 0; x < p.width; ++x)
            to[x] = from[x] | 0xff000000u;
    }
    return true;
}

bool Win32ScreenCapture::grabRects(int screenNumber, const QRect &geometry, const QVector<QRect> &rects, QImage &out)
{
    areaList.clear();
    for (const QRect &r : rects)
        areaList.push_back({r.left(), r.top(), r.width(), r.height()});
    usedFallback = !fetch(screenNumber, geometry, areaList);
    if (usedFallback)
        return fallback.grabRects(screenNumber, geometry, rects, out);

    // The capture's own memory, read-only: painting on it would copy first.
    const ZoneSum::Pixels p = capture->pixels();
    out = QImage(p.bits, p.width, p.height, qsizetype(p.stride), QImage::Format_RGB32);
    return true;
}

const char *Win32ScreenCapture::name() const
{
    if (usedFallback || !capture)
        return fallback.name();
    return capture->name();
}

std::unique_ptr<ScreenCapture> ScreenCapture::createDefault()
{
    return std::make_unique<Win32ScreenCapture>();
}
