// The Windows desktop's picture, without the toolkit: DXGI Desktop Duplication
// where the system offers it (Windows 8 and later, a display driver that
// supports it), otherwise GDI (BitBlt from the screen into a 32-bit top-down
// DIB section).
//
// Either way the picture is a monitor's size, 32-bit pixels 0xAARRGGBB (blue
// first in memory), top-down: the layout that zonesum.h averages and that the
// toolkit calls RGB32, except that the top byte is not set (GDI leaves it 0).
// Only the parts asked for are fetched; the rest of the picture keeps what an
// earlier grab put there.
#ifndef LUMIVEX_WIN32CAPTURE_H
#define LUMIVEX_WIN32CAPTURE_H

#include "capture/zonesum.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace Win32Capture {

// A rectangle: on the desktop (a monitor) or in a picture (an area).
struct Rect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect &o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

// The desktop rectangle of the monitor with the given GDI device name (such as
// "\\.\DISPLAY1", which is also the toolkit's screen name); the primary
// monitor for an empty name. False when there is no such monitor.
bool monitorRect(const std::wstring &deviceName, Rect *rect);

class Capture
{
public:
    virtual ~Capture() = default;

    // Fetches `areas` (picture coordinates, inside the monitor) of the monitor
    // at `monitor` (desktop coordinates) into the picture, which is made the
    // monitor's size; no areas fetches the whole monitor. False when nothing
    // could be fetched; the picture is then not to be used.
    virtual bool grab(const Rect &monitor, const std::vector<Rect> &areas) = 0;

    // The picture of the last grab; valid until the next grab.
    ZoneSum::Pixels pixels() const;

    // "dxgi" or "gdi".
    virtual const char *name() const = 0;

protected:
    const unsigned char *bits = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

// BitBlt from the screen's device context into a DIB section of the monitor's
// size, kept from grab to grab; the picture is the DIB section itself.
class GdiCapture : public Capture
{
public:
    GdiCapture() = default;
    ~GdiCapture() override;
    GdiCapture(const GdiCapture &) = delete;
    GdiCapture &operator=(const GdiCapture &) = delete;

    bool grab(const Rect &monitor, const std::vector<Rect> &areas) override;
    const char *name() const override { return "gdi"; }

private:
    bool ensureBitmap(int w, int h);
    void release();

    HDC screenDc = nullptr;
    HDC memoryDc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
};

// Desktop Duplication of the one output that covers the monitor. The system
// hands over a new frame only when the desktop changed; until then the last
// picture stands.
class DxgiCapture : public Capture
{
public:
    // Null, with the reason in `why`, when duplication is not offered for that
    // monitor (no such output, a rotated output, no Direct3D 11 device, or the
    // system refuses: E_NOTIMPL under wine, DXGI_ERROR_UNSUPPORTED on some
    // drivers, a remote session).
    static std::unique_ptr<DxgiCapture> create(const Rect &monitor, std::string *why);

    ~DxgiCapture() override;
    DxgiCapture(const DxgiCapture &) = delete;
    DxgiCapture &operator=(const DxgiCapture &) = delete;

    bool grab(const Rect &monitor, const std::vector<Rect> &areas) override;
    const char *name() const override { return "dxgi"; }

private:
    struct Parts;
    DxgiCapture();

    std::unique_ptr<Parts> d;
    std::vector<unsigned char> picture;
    bool haveFrame = false;
};

// The best capture of the monitor: duplication where offered, else GDI. `log`
// gets one line saying which was taken and, for GDI, why not duplication.
std::unique_ptr<Capture> createBest(const Rect &monitor, std::string *log);

} // namespace Win32Capture

#endif
