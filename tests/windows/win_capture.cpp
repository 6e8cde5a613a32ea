// Screen capture under wine: the picture that the test script put on the X
// root window is read back through Win32Capture and must match the picture
// file pixel for pixel; the zone means, taken by the program's own sums from
// the captured pixels, must equal those that the Linux path computed from the
// same picture.
//
//   win_capture PICTURE.ppm MEANS.txt EXPECTED-BACKEND
//
// MEANS.txt holds one zone a line: "left top width height r g b".
// EXPECTED-BACKEND is the capture createBest() must choose ("gdi" under wine,
// which offers no Desktop Duplication).
#include "capture/win32capture.h"
#include "capture/zonesum.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const std::string &what)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
    if (!ok)
        ++failures;
}

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

bool readPpm(const char *path, Picture *p)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> p->width >> p->height >> maxValue;
    in.get();
    if (!in || magic != "P6" || maxValue != 255 || p->width <= 0 || p->height <= 0)
        return false;
    p->rgb.resize(std::size_t(p->width) * std::size_t(p->height) * 3);
    in.read(reinterpret_cast<char *>(p->rgb.data()), std::streamsize(p->rgb.size()));
    return bool(in);
}

struct Zone
{
    Win32Capture::Rect rect;
    ColorMath::Rgb mean;
};

std::vector<Zone> readMeans(const char *path)
{
    std::vector<Zone> zones;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Zone z;
        if (fields >> z.rect.left >> z.rect.top >> z.rect.width >> z.rect.height >> z.mean.r >> z.mean.g >> z.mean.b)
            zones.push_back(z);
    }
    return zones;
}

// Pixels of the capture that differ from the picture, the first few printed.
long mismatches(const ZoneSum::Pixels &got, const Picture &want)
{
    long count = 0;
    for (int y = 0; y < want.height; ++y) {
        const auto *row = reinterpret_cast<const std::uint32_t *>(got.bits + y * got.stride);
        for (int x = 0; x < want.width; ++x) {
            const unsigned char *w = &want.rgb[(std::size_t(y) * want.width + x) * 3];
            const std::uint32_t expected = (std::uint32_t(w[0]) << 16) | (std::uint32_t(w[1]) << 8) | w[2];
            if ((row[x] & 0xffffffu) != expected) {
                if (count < 5)
                    std::printf("  pixel %d,%d: captured %06x, picture %06x\n", x, y, unsigned(row[x] & 0xffffffu),
                                unsigned(expected));
                ++count;
            }
        }
    }
    return count;
}

void compareMeans(const char *how, const ZoneSum::Pixels &pixels, const std::vector<Zone> &zones)
{
    int wrong = 0;
    for (const Zone &z : zones) {
        const ZoneSum::Area area{z.rect.left, z.rect.top, z.rect.width, z.rect.height};
        const ColorMath::Rgb m = ZoneSum::mean(pixels, area);
        if (m != z.mean) {
            ++wrong;
            std::printf("  zone %d,%d %dx%d: %d,%d,%d here, %d,%d,%d on the Linux path\n", z.rect.left, z.rect.top,
                        z.rect.width, z.rect.height, m.r, m.g, m.b, z.mean.r, z.mean.g, z.mean.b);
        }
    }
    check(wrong == 0, std::string(how) + ": all " + std::to_string(zones.size()) + " zone means equal the Linux path's");
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc != 4) {
        std::printf("usage: win_capture PICTURE.ppm MEANS.txt EXPECTED-BACKEND\n");
        return 2;
    }
    Picture picture;
    if (!readPpm(argv[1], &picture)) {
        std::printf("cannot read %s\n", argv[1]);
        return 2;
    }
    const std::vector<Zone> zones = readMeans(argv[2]);
    check(!zones.empty(), "zones to compare");

    Win32Capture::Rect monitor;
    check(Win32Capture::monitorRect(L"", &monitor), "the primary monitor is found");
    std::printf("monitor %d,%d %dx%d\n", monitor.left, monitor.top, monitor.width, monitor.height);
    check(monitor.width == picture.width && monitor.height == picture.height, "it is the picture's size");
    if (failures)
        return 1;

    std::string why;
    const bool duplication = Win32Capture::DxgiCapture::create(monitor, &why) != nullptr;
    std::printf("Desktop Duplication: %s\n", duplication ? "offered" : ("not offered: " + why).c_str());
    std::string log;
    std::unique_ptr<Win32Capture::Capture> best = Win32Capture::createBest(monitor, &log);
    std::printf("%s\n", log.c_str());
    check(std::strcmp(best->name(), argv[3]) == 0, std::string("the capture chosen is ") + argv[3]);
    check(duplication == (std::strcmp(best->name(), "dxgi") == 0), "duplication is taken exactly when it is offered");

    // The whole monitor, as while the window is shown.
    check(best->grab(monitor, {}), "the whole monitor is grabbed");
    const long wrongPixels = mismatches(best->pixels(), picture);
    check(wrongPixels == 0, "the picture is pixel-exact (" + std::to_string(wrongPixels) + " of "
                                + std::to_string(long(picture.width) * picture.height) + " pixels differ)");
    compareMeans("whole grab", best->pixels(), zones);

    // Only the zones, as while the window is hidden, by a capture that has
    // grabbed nothing before (its other pixels are blank).
    std::unique_ptr<Win32Capture::Capture> zonesOnly = Win32Capture::createBest(monitor, &log);
    std::vector<Win32Capture::Rect> areas;
    for (const Zone &z : zones) {
        if (z.rect.width > 0 && z.rect.height > 0)
            areas.push_back(z.rect);
        else
            areas.push_back({0, 0, monitor.width, monitor.height});  // the whole picture
    }
    check(zonesOnly->grab(monitor, areas), "the zones alone are grabbed");
    compareMeans("zones-only grab", zonesOnly->pixels(), zones);

    // A monitor that does not exist is refused, not guessed.
    Win32Capture::Rect none;
    check(!Win32Capture::monitorRect(L"\\\\.\\DISPLAY99", &none), "an unknown monitor name is refused");

    std::printf(failures ? "FAILED\n" : "DONE\n");
    return failures ? 1 : 0;
}
