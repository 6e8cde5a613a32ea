// Puts a known picture on the X root window of $DISPLAY (as its background,
// so it stays after this program ends) and writes what the windows capture
// test compares against:
//   lumivex-root-picture PICTURE.ppm MEANS.txt
// PICTURE.ppm is the picture itself; MEANS.txt the zone means that the Linux
// path (ZoneMean::mean on the picture as the program holds it) finds for a
// table of zones, one "left top width height r g b" a line.
#include "engine/zonemean.h"

#include <QFile>
#include <QImage>
#include <QRect>
#include <QTextStream>
#include <QVector>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Every pixel different from its neighbours in all three components, so that a
// shift, a swapped channel or a lost bit anywhere shows.
QImage makePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            int r = (x * 7 + y * 3) & 0xff;
            int g = (x ^ y) & 0xff;
            int b = int(seed >> 16) & 0xff;
            // Solid blocks of known colours, as zones of one colour see them.
            if (x >= 100 && x < 300 && y >= 500 && y < 700) {
                r = 0x12, g = 0x34, b = 0x56;
            } else if (x >= 700 && x < 900 && y >= 100 && y < 300) {
                r = 0xfe, g = 0xdc, b = 0xba;
            }
            row[x] = 0xff000000u | quint32(r) << 16 | quint32(g) << 8 | quint32(b);
        }
    }
    return image;
}

QVector<QRect> zones(int w, int h)
{
    QVector<QRect> z;
    // Fourteen zones around the edges, as a strip behind a monitor sees it.
    const int cols = 5;
    for (int i = 0; i < cols; ++i)
        z << QRect(i * w / cols, 0, w / cols, h / 8) << QRect(i * w / cols, h - h / 8, w / cols, h / 8);
    for (int i = 0; i < 2; ++i)
        z << QRect(0, h / 8 + i * (h * 3 / 8), w / 10, h * 3 / 8) << QRect(w - w / 10, h / 8 + i * (h * 3 / 8), w / 10, h * 3 / 8);
    z << QRect(0, 0, 1, 1) << QRect(w - 1, h - 1, 1, 1)       // single pixels at the corners
      << QRect(333, 217, 101, 77)                              // odd sizes
      << QRect(100, 500, 200, 200) << QRect(700, 100, 200, 200)  // the solid blocks
      << QRect(0, 0, w, h)                                     // the whole picture
      << QRect(5, 5, 0, 4)                                     // no width: the whole picture
      << QRect(w - 30, 10, 100, 50)                            // past the right edge: clipped
      << QRect(-20, -20, 60, 60)                               // past the top-left corner: clipped
      << QRect(w + 5, 0, 10, 10);                              // beside it: black
    return z;
}

bool writePpm(const QImage &image, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("P6\n%1 %2\n255\n").arg(image.width()).arg(image.height()).toLatin1());
    QByteArray row(image.width() * 3, '\0');
    for (int y = 0; y < image.height(); ++y) {
        const auto *px = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            row[3 * x] = char(px[x] >> 16);
            row[3 * x + 1] = char(px[x] >> 8);
            row[3 * x + 2] = char(px[x]);
        }
        f.write(row);
    }
    return f.error() == QFile::NoError;
}

bool putOnRoot(xcb_connection_t *c, xcb_screen_t *screen, const QImage &image)
{
    if (screen->root_depth != 24) {
        std::fprintf(stderr, "the root is %d bits deep, not 24\n", screen->root_depth);
        return false;
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, uint16_t(image.width()), uint16_t(image.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // A 24-bit TrueColor Xvfb takes 32-bit pixels 0x00RRGGBB in its byte order,
    // the layout of the picture's rows; sent in bands that fit one request.
    const int rowsPerBand = qMax(1, 65536 / image.width());
    for (int y = 0; y < image.height(); y += rowsPerBand) {
        const int rows = qMin(rowsPerBand, image.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(image.width()), uint16_t(rows), 0, int16_t(y),
                      0, 24, uint32_t(image.bytesPerLine() * rows), image.constScanLine(y));
    }
    const uint32_t back = pixmap;
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &back);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);  // the root keeps it as its background
    xcb_generic_error_t *error = nullptr;
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), &error));
    const bool ok = !error && !xcb_connection_has_error(c);
    std::free(error);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumivex-root-picture PICTURE.ppm MEANS.txt\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const QImage picture = makePicture(screen->width_in_pixels, screen->height_in_pixels);
    if (!putOnRoot(c, screen, picture)) {
        std::fprintf(stderr, "the picture could not be put on the root window\n");
        return 1;
    }
    xcb_disconnect(c);
    if (!writePpm(picture, QString::fromLocal8Bit(argv[1])))
        return 1;

    QFile means(QString::fromLocal8Bit(argv[2]));
    if (!means.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    QTextStream out(&means);
    for (const QRect &z : zones(picture.width(), picture.height())) {
        const ColorMath::Rgb m = ZoneMean::mean(picture, z);
        out << z.left() << ' ' << z.top() << ' ' << z.width() << ' ' << z.height() << ' ' << m.r << ' ' << m.g << ' '
            << m.b << '\n';
    }
    return 0;
}
