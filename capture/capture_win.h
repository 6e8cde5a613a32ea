// Screen capture on Windows behind the capture interface: Desktop Duplication
// where the system offers it, GDI otherwise (win32capture.h), the toolkit's
// grab where neither serves (a monitor scaled for high DPI, whose picture is
// not the size of the screen's geometry).
#ifndef LUMIVEX_CAPTURE_WIN_H
#define LUMIVEX_CAPTURE_WIN_H

#include "capture/capture.h"
#include "capture/win32capture.h"

#include <memory>
#include <string>
#include <vector>

class Win32ScreenCapture : public ScreenCapture
{
public:
    bool grabScreen(int screenNumber, const QRect &geometry, QImage &out) override;
    bool grabRects(int screenNumber, const QRect &geometry, const QVector<QRect> &rects, QImage &out) override;
    const char *name() const override;

private:
    // Fetches `areas` of the screen into the capture's picture; false when the
    // screen is not one the capture can serve.
    bool fetch(int screenNumber, const QRect &geometry, const std::vector<Win32Capture::Rect> &areas);

    std::unique_ptr<Win32Capture::Capture> capture;
    Win32Capture::Rect monitor;
    std::vector<Win32Capture::Rect> areaList;  // reused per frame
    QtScreenCapture fallback;
    bool usedFallback = false;
};

#endif
