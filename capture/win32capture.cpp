/*
 * Copies the pixels of one monitor into memory the CPU can read, four bytes each with the top row
 * first, through either DXGI Desktop Duplication or GDI. createBest() tries duplication first and
 * falls back to GDI when it cannot be set up. Both captures share the same pattern: grab()
 * refreshes the wanted areas in a picture of the whole monitor and sets the base class's bits,
 * stride and size, which pixels() then hands out as a view. Areas are relative to the monitor's
 * corner, and the parts not asked for keep what an earlier grab left there.
 */
#include "capture/win32capture.h"

#include <d3d11.h>
#include <dxgi1_2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Win32Capture {

namespace {

// Holds one COM reference and releases it.
template<typename T>
class Ref
{
public:
    Ref() = default;
    ~Ref() { reset(); }
    // A copy would release the same reference a second time.
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;

    T *get() const { return p; }
    T *operator->() const { return p; }
    T **out()
    {
        // Lets one Ref be filled again and again, as the enumeration loops in create() do, without
        // leaking the interface it held before.
        reset();
        return &p;
    }
    void reset()
    {
        if (p)
            p->Release();
        p = nullptr;
    }

private:
    T *p = nullptr;
};

std::string hresultText(const char *what, HRESULT hr)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (0x%08lx)", what, static_cast<unsigned long>(hr));
    return text;
}

// Carries the question to visitMonitor() and the answer back through the callback's LPARAM. The
// name is only pointed to, so it must outlive the enumeration.
struct MonitorSearch
{
    const std::wstring *name = nullptr;
    bool found = false;
    Rect rect;
};

// Returning TRUE goes on to the next monitor and FALSE stops the enumeration, so a monitor that
// cannot be queried is merely passed over. An empty name matches the primary monitor.
BOOL CALLBACK visitMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    auto *search = reinterpret_cast<MonitorSearch *>(data);
    MONITORINFOEXW info{};
    // The size tells GetMonitorInfoW that this is the extended structure, the one with room for
    // szDevice.
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    const bool match = search->name->empty() ? (info.dwFlags & MONITORINFOF_PRIMARY) != 0
                                             : *search->name == info.szDevice;
    if (!match)
        return TRUE;
    search->found = true;
    search->rect = {int(info.rcMonitor.left), int(info.rcMonitor.top),
                    int(info.rcMonitor.right - info.rcMonitor.left), int(info.rcMonitor.bottom - info.rcMonitor.top)};
    return FALSE;
}

// The areas to fetch: those asked for, clipped to the monitor, or the whole
// monitor when none is asked for.
std::vector<Rect> areasToFetch(const Rect &monitor, const std::vector<Rect> &areas)
{
    // Only an empty request means the whole monitor. When areas are given but all lie outside it,
    // the result is empty and nothing is fetched.
    if (areas.empty())
        return {Rect{0, 0, monitor.width, monitor.height}};
    std::vector<Rect> inside;
    inside.reserve(areas.size());
    for (const Rect &a : areas) {
        if (a.width <= 0 || a.height <= 0)
            continue;
        // Worked in 64 bits so that left plus width cannot overflow. On a 1920 by 1080 monitor, an
        // area at (1900, -10) of 50 by 30 becomes (1900, 0) of 20 by 20.
        const long long left = std::max<long long>(a.left, 0);
        const long long top = std::max<long long>(a.top, 0);
        const long long right = std::min<long long>((long long)a.left + a.width, monitor.width);
        const long long bottom = std::min<long long>((long long)a.top + a.height, monitor.height);
        if (left < right && top < bottom)
            inside.push_back({int(left), int(top), int(right - left), int(bottom - top)});
    }
    return inside;
}

} // namespace

bool monitorRect(const std::wstring &deviceName, Rect *rect)
{
    MonitorSearch search;
    search.name = &deviceName;
    EnumDisplayMonitors(nullptr, nullptr, visitMonitor, reinterpret_cast<LPARAM>(&search));
    // EnumDisplayMonitors() also returns FALSE when the callback stops it at a match, so success
    // is read from found. Without a match, *rect is left as it was.
    if (search.found)
        *rect = search.rect;
    return search.found;
}

// The result is a view, not a copy: a later grab() may overwrite or replace the memory it points
// to.
ZoneSum::Pixels Capture::pixels() const
{
    ZoneSum::Pixels p;
    p.bits = bits;
    p.stride = stride;
    p.width = width;
    p.height = height;
    return p;
}

// ---- GDI ----

GdiCapture::~GdiCapture()
{
    release();
}

void GdiCapture::release()
{
    // A bitmap cannot be deleted while it is selected into a device context, so the earlier one is
    // put back first. The null checks let this also clean up after an ensureBitmap() that got only
    // halfway.
    if (memoryDc && previousBitmap)
        SelectObject(memoryDc, previousBitmap);
    if (bitmap)
        DeleteObject(bitmap);
    if (memoryDc)
        DeleteDC(memoryDc);
    memoryDc = nullptr;
    bitmap = nullptr;
    previousBitmap = nullptr;
    bits = nullptr;
    width = height = 0;
    stride = 0;
}

bool GdiCapture::ensureBitmap(int w, int h)
{
    // Keeping the bitmap while the size stays the same also keeps the pixels of areas that the
    // next grab does not ask for.
    if (bitmap && w == width && h == height)
        return true;
    release();
    memoryDc = CreateCompatibleDC(nullptr);
    if (!memoryDc)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // negative: the first row is the top one
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *memory = nullptr;
    bitmap = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (!bitmap || !memory) {
        release();
        return false;
    }
    previousBitmap = SelectObject(memoryDc, bitmap);
    // The memory belongs to the bitmap and goes with it, which is why release() clears bits too.
    bits = static_cast<const unsigned char *>(memory);
    width = w;
    height = h;
    stride = std::ptrdiff_t(w) * 4;  // 32-bit rows need no padding
    return true;
}

bool GdiCapture::grab(const Rect &monitor, const std::vector<Rect> &areas)
{
    if (monitor.width <= 0 || monitor.height <= 0 || !ensureBitmap(monitor.width, monitor.height))
        return false;
    HDC screen = GetDC(nullptr);
    if (!screen)
        return false;
    bool ok = true;
    // The screen's device context spans the whole desktop, so the monitor's corner is added on the
    // source side only: with a monitor at left -1920, area column 100 is read from -1820 and
    // written to 100. BitBlt stands before "&& ok" so that one failed area does not keep the later
    // ones from being copied.
    for (const Rect &a : areasToFetch(monitor, areas)) {
        // CAPTUREBLT: layered (translucent) windows are part of the picture too.
        ok = BitBlt(memoryDc, a.left, a.top, a.width, a.height, screen, monitor.left + a.left,
                    monitor.top + a.top, SRCCOPY | CAPTUREBLT)
            && ok;
    }
    ReleaseDC(nullptr, screen);
    GdiFlush();  // the pixels are read straight from the section's memory
    return ok;
}

// ---- DXGI Desktop Duplication ----

struct DxgiCapture::Parts
{
    // The place and size the duplication was made for; grab() refuses any other.
    Rect monitor;
    Ref<ID3D11Device> device;
    Ref<ID3D11DeviceContext> context;
    Ref<IDXGIOutputDuplication> duplication;
    Ref<ID3D11Texture2D> last;     // the last frame, on the graphics card
    Ref<ID3D11Texture2D> staging;  // the areas of it, readable here
};

DxgiCapture::DxgiCapture()
    : d(new Parts)
{
}

DxgiCapture::~DxgiCapture() = default;

// Each step that fails fills *why and returns null, and the references gathered so far are
// released by their holders. The later checks keep out outputs whose frames would not match the
// monitor pixel for pixel.
std::unique_ptr<DxgiCapture> DxgiCapture::create(const Rect &monitor, std::string *why)
{
    Ref<IDXGIFactory1> factory;
    HRESULT hr = CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void **>(factory.out()));
    if (FAILED(hr)) {
        *why = hresultText("CreateDXGIFactory1", hr);
        return nullptr;
    }
    // The output whose place on the desktop is the monitor's.
    Ref<IDXGIAdapter1> adapter;
    Ref<IDXGIOutput> output;
    DXGI_OUTPUT_DESC outputDesc{};
    bool found = false;
    // found is tested before EnumAdapters1(), because another call to adapter.out() would release
    // the adapter just matched. The device below must be made on that very adapter to duplicate
    // its output.
    for (UINT a = 0; !found && factory->EnumAdapters1(a, adapter.out()) != DXGI_ERROR_NOT_FOUND; ++a) {
        for (UINT o = 0; adapter->EnumOutputs(o, output.out()) != DXGI_ERROR_NOT_FOUND; ++o) {
            if (FAILED(output->GetDesc(&outputDesc)))
                continue;
            const RECT &c = outputDesc.DesktopCoordinates;
            const Rect place{int(c.left), int(c.top), int(c.right - c.left), int(c.bottom - c.top)};
            if (outputDesc.AttachedToDesktop && place == monitor) {
                found = true;
                break;
            }
        }
    }
    if (!found) {
        *why = "no DXGI output covers the monitor";
        return nullptr;
    }
    // A rotated output's frames come unrotated; GDI serves it as it is seen.
    if (outputDesc.Rotation != DXGI_MODE_ROTATION_IDENTITY && outputDesc.Rotation != DXGI_MODE_ROTATION_UNSPECIFIED) {
        *why = "the output is rotated";
        return nullptr;
    }
    Ref<IDXGIOutput1> output1;
    hr = output->QueryInterface(__uuidof(IDXGIOutput1), reinterpret_cast<void **>(output1.out()));
    if (FAILED(hr)) {
        *why = hresultText("IDXGIOutput1", hr);
        return nullptr;
    }
    std::unique_ptr<DxgiCapture> capture(new DxgiCapture);
    Parts &p = *capture->d;
    p.monitor = monitor;
    // Direct3D demands the UNKNOWN driver type when an adapter is named.
    hr = D3D11CreateDevice(adapter.get(), D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                           p.device.out(), nullptr, p.context.out());
    if (FAILED(hr)) {
        *why = hresultText("D3D11CreateDevice", hr);
        return nullptr;
    }
    hr = output1->DuplicateOutput(p.device.get(), p.duplication.out());
    if (FAILED(hr)) {
        *why = hresultText("DuplicateOutput", hr);
        return nullptr;
    }
    DXGI_OUTDUPL_DESC desc{};
    p.duplication->GetDesc(&desc);
    if (int(desc.ModeDesc.Width) != monitor.width || int(desc.ModeDesc.Height) != monitor.height) {
        *why = "the duplicated frames are not the monitor's size";
        return nullptr;
    }
    return capture;
}

bool DxgiCapture::grab(const Rect &monitor, const std::vector<Rect> &areas)
{
    Parts &p = *d;
    if (!(monitor == p.monitor))
        return false;  // another monitor, or this one changed: a new capture is needed

    // The system's frame is lent only until ReleaseFrame(), so a new one is
    // copied whole into a texture of ours on the graphics card (cheap there);
    // the areas come from that copy, also in runs that bring no new frame and
    // ask for other areas than the run before.
    DXGI_OUTDUPL_FRAME_INFO info{};
    Ref<IDXGIResource> resource;
    // The first frame may take a moment; later, no new frame means no change.
    const HRESULT hr = p.duplication->AcquireNextFrame(haveFrame ? 0 : 500, &info, resource.out());
    if (hr == DXGI_ERROR_WAIT_TIMEOUT && !haveFrame)
        return false;
    if (FAILED(hr) && hr != DXGI_ERROR_WAIT_TIMEOUT)
        return false;  // DXGI_ERROR_ACCESS_LOST and the like: the duplication is gone

    bool ok = true;
    if (SUCCEEDED(hr)) {
        Ref<ID3D11Texture2D> frame;
        // From here to ReleaseFrame() failures are only noted in ok, since returning early would
        // leave the frame acquired and the next AcquireNextFrame() would fail.
        ok = SUCCEEDED(resource->QueryInterface(__uuidof(ID3D11Texture2D), reinterpret_cast<void **>(frame.out())));
        D3D11_TEXTURE2D_DESC desc{};
        if (ok) {
            frame->GetDesc(&desc);
            // The row copy below counts four bytes a pixel, and CopyResource() needs both textures
            // to agree in size and format.
            ok = desc.Format == DXGI_FORMAT_B8G8R8A8_UNORM && int(desc.Width) == monitor.width
                && int(desc.Height) == monitor.height;
        }
        // Both textures take their size and format from the first frame. They differ in usage: the
        // card copies into the default one, while only the staging one can be mapped for reading.
        if (ok && !p.last.get()) {
            desc.MipLevels = 1;
            desc.ArraySize = 1;
            desc.Usage = D3D11_USAGE_DEFAULT;
            desc.BindFlags = 0;
            desc.CPUAccessFlags = 0;
            desc.MiscFlags = 0;
            ok = SUCCEEDED(p.device->CreateTexture2D(&desc, nullptr, p.last.out()));
            desc.Usage = D3D11_USAGE_STAGING;
            desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
            ok = ok && SUCCEEDED(p.device->CreateTexture2D(&desc, nullptr, p.staging.out()));
        }
        if (ok)
            p.context->CopyResource(p.last.get(), frame.get());
        p.duplication->ReleaseFrame();
        if (!ok)
            return false;
        // Set only once p.last holds a picture, since from then on grab() no longer waits for a
        // frame.
        haveFrame = true;
    }

    const std::vector<Rect> fetch = areasToFetch(monitor, areas);
    for (const Rect &a : fetch) {
        // The right, bottom and back edges of the box are exclusive, so a flat texture has a depth
        // from 0 to 1. Each area keeps its coordinates in the staging texture.
        const D3D11_BOX box{UINT(a.left), UINT(a.top), 0, UINT(a.left + a.width), UINT(a.top + a.height), 1};
        p.context->CopySubresourceRegion(p.staging.get(), 0, UINT(a.left), UINT(a.top), 0, p.last.get(), 0, &box);
    }
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Without the do-not-wait flag, Map() blocks until the card has finished the copies queued
    // above.
    if (FAILED(p.context->Map(p.staging.get(), 0, D3D11_MAP_READ, 0, &mapped)))
        return false;
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(monitor.width) * 4;
    picture.resize(std::size_t(rowBytes) * std::size_t(monitor.height));
    const auto *source = static_cast<const unsigned char *>(mapped.pData);
    for (const Rect &a : fetch) {
        for (int y = a.top; y < a.top + a.height; ++y) {
            // Rows are copied one by one because the mapped pitch may exceed the picture's. At
            // 1366 pixels a row takes 5464 bytes; with a pitch of 5632, row 2 starts at 11264 in
            // the source and at 10928 in the picture.
            std::memcpy(picture.data() + y * rowBytes + std::ptrdiff_t(a.left) * 4,
                        source + y * std::ptrdiff_t(mapped.RowPitch) + std::ptrdiff_t(a.left) * 4,
                        std::size_t(a.width) * 4);
        }
    }
    p.context->Unmap(p.staging.get(), 0);
    bits = picture.data();
    stride = rowBytes;
    width = monitor.width;
    height = monitor.height;
    return true;
}

// The choice is made once, here: a DXGI capture whose grab() fails later is not exchanged for GDI
// by itself. *log is written in either case, with the reason when duplication was not possible.
std::unique_ptr<Capture> createBest(const Rect &monitor, std::string *log)
{
    std::string why;
    if (std::unique_ptr<DxgiCapture> dxgi = DxgiCapture::create(monitor, &why)) {
        *log = "capture: DXGI Desktop Duplication";
        return dxgi;
    }
    *log = "capture: GDI (no Desktop Duplication: " + why + ")";
    return std::unique_ptr<Capture>(new GdiCapture);
}

} // namespace Win32Capture
