// Draws the program's artwork: the window and tray icons, the mode icons and
// the Windows icon. The images are committed beside this file; the program
// itself never runs this code.
//
// To redraw them after changing a picture here:
//
//     cmake --build <build dir> --target lumivex-regenerate-images
//
// which builds this generator (it is not part of the normal build) and writes
// the images into resources/images/ of the source tree. Or run the generator
// by hand with the output folder as its only argument:
//
//     <build dir>/resources/lumivex-generate-images resources/images
//
// Then look at the pictures and commit them.
//
// With --theme-icons it draws only the program's icon at the sizes of the
// desktop's icon theme; the build does that for the installed icons.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtEndian>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// Every picture is drawn in its own unit square scaled to the pixel size, so
// the drawing code reads in the small numbers of a 24 × 24 (or 64, 83) grid.
QImage draw(int size, qreal units, const std::function<void(QPainter &)> &paint)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(size / units, size / units);
    paint(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A soft halo: a radial gradient from the colour at the centre to nothing.
void glow(QPainter &p, const QPointF &centre, qreal rx, qreal ry, const QColor &colour)
{
    p.save();
    p.translate(centre);
    p.scale(1.0, ry / rx);
    QRadialGradient g(QPointF(0, 0), rx);
    QColor c = colour;
    g.setColorAt(0.0, c);
    c.setAlphaF(colour.alphaF() * 0.55);
    g.setColorAt(0.45, c);
    c.setAlphaF(colour.alphaF() * 0.18);
    g.setColorAt(0.75, c);
    c.setAlpha(0);
    g.setColorAt(1.0, c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), rx, rx);
    p.restore();
}

// A shaded ball: light at the upper left, the colour's dark side below.
void shadedDisc(QPainter &p, const QPointF &centre, qreal r, const QColor &light,
                const QColor &base, const QColor &dark)
{
    QRadialGradient g(centre + QPointF(-r * 0.35, -r * 0.4), r * 1.5);
    g.setColorAt(0.0, light);
    g.setColorAt(0.45, base);
    g.setColorAt(1.0, dark);
    p.setPen(QPen(dark.darker(140), r * 0.09));
    p.setBrush(g);
    p.drawEllipse(centre, r, r);
}

// A monitor on a stand, its screen lit blue; used large for the program's
// icon and small for the screen list.
void monitor(QPainter &p, const QRectF &body, qreal standHeight)
{
    const qreal w = body.width();
    const qreal bezel = w * 0.06;

    // Stand: neck and foot.
    const qreal neckW = w * 0.14;
    QRectF neck(body.center().x() - neckW / 2, body.bottom() - bezel,
                neckW, standHeight * 0.75 + bezel);
    QLinearGradient ng(neck.topLeft(), neck.topRight());
    ng.setColorAt(0.0, QColor(70, 74, 82));
    ng.setColorAt(0.5, QColor(130, 136, 146));
    ng.setColorAt(1.0, QColor(60, 64, 72));
    p.setPen(Qt::NoPen);
    p.setBrush(ng);
    p.drawRect(neck);
    const qreal footW = w * 0.5;
    QRectF foot(body.center().x() - footW / 2, body.bottom() + standHeight * 0.68,
                footW, standHeight * 0.32);
    QLinearGradient fg(foot.topLeft(), foot.bottomLeft());
    fg.setColorAt(0.0, QColor(140, 146, 156));
    fg.setColorAt(1.0, QColor(55, 58, 66));
    p.setBrush(fg);
    p.drawRoundedRect(foot, foot.height() * 0.5, foot.height() * 0.5);

    // Case.
    QLinearGradient cg(body.topLeft(), body.bottomLeft());
    cg.setColorAt(0.0, QColor(92, 98, 110));
    cg.setColorAt(1.0, QColor(34, 36, 42));
    p.setPen(QPen(QColor(20, 22, 26), w * 0.02));
    p.setBrush(cg);
    p.drawRoundedRect(body, w * 0.05, w * 0.05);

    // Screen: deep blue with a lighter band where the light falls.
    QRectF screen = body.adjusted(bezel, bezel, -bezel, -bezel);
    QLinearGradient sg(screen.topLeft(), screen.bottomRight());
    sg.setColorAt(0.0, QColor(120, 200, 255));
    sg.setColorAt(0.35, QColor(40, 120, 230));
    sg.setColorAt(1.0, QColor(10, 40, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(sg);
    p.drawRect(screen);

    // A glint across the upper left of the glass.
    QPainterPath glint;
    glint.moveTo(screen.topLeft());
    glint.lineTo(screen.left() + screen.width() * 0.55, screen.top());
    glint.lineTo(screen.left(), screen.top() + screen.height() * 0.7);
    glint.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawPath(glint);
}

// The program's icon; drawn at 83 × 83 for the window, at other sizes for the
// desktop's icon theme.
QImage lumivexIcon(int size = 83)
{
    return draw(size, 83, [](QPainter &p) {
        // The light the strip throws on the wall behind the screen: layers
        // of translucent blue round the case add up to a soft falloff.
        const QRectF body(16, 17, 51, 35);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 140, 255, 26));
        for (int i = 15; i >= 1; --i)
            p.drawRoundedRect(body.adjusted(-i, -i, i, i), 3 + i, 3 + i);
        glow(p, body.center(), 34, 28, QColor(110, 200, 255, 140));
        monitor(p, body, 12);
    });
}

QImage onIcon()
{
    return draw(24, 24, [](QPainter &p) {
        const QPointF c(12, 12);
        p.setPen(QPen(QColor(245, 170, 0), 1.9, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            p.drawLine(c + QPointF(qCos(a), qSin(a)) * 7.6,
                       c + QPointF(qCos(a), qSin(a)) * 10.8);
        }
        shadedDisc(p, c, 5.6, QColor(255, 255, 200), QColor(255, 214, 0), QColor(240, 150, 0));
    });
}

QImage offIcon()
{
    return draw(24, 24, [](QPainter &p) {
        shadedDisc(p, QPointF(12, 12), 9.5, QColor(235, 235, 235), QColor(160, 160, 160),
                   QColor(95, 95, 95));
    });
}

QImage errorIcon()
{
    return draw(24, 24, [](QPainter &p) {
        shadedDisc(p, QPointF(12, 12), 9.5, QColor(255, 170, 160), QColor(225, 30, 25),
                   QColor(140, 0, 0));
    });
}

QImage settingsIcon()
{
    return draw(24, 24, [](QPainter &p) {
        const QPointF c(12, 12);
        const int teeth = 8;
        const qreal outer = 10.6, inner = 7.8;
        // Each tooth: a flat top between two flanks, then the root arc.
        QPainterPath wheel;
        for (int i = 0; i < teeth; ++i) {
            const qreal step = 2 * M_PI / teeth;
            const qreal a = i * step - M_PI / 2;
            const qreal angles[4] = {a - step * 0.30, a - step * 0.17, a + step * 0.17,
                                     a + step * 0.30};
            const qreal radii[4] = {inner, outer, outer, inner};
            for (int k = 0; k < 4; ++k) {
                const QPointF pt = c + QPointF(qCos(angles[k]), qSin(angles[k])) * radii[k];
                if (i == 0 && k == 0)
                    wheel.moveTo(pt);
                else
                    wheel.lineTo(pt);
            }
            const qreal next = a + step * 0.70;
            wheel.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner),
                        -qRadiansToDegrees(a + step * 0.30),
                        -qRadiansToDegrees(next - (a + step * 0.30)));
        }
        wheel.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(c, 3.3, 3.3);
        wheel = wheel.subtracted(hole);

        QLinearGradient g(QPointF(4, 2), QPointF(20, 22));
        g.setColorAt(0.0, QColor(200, 208, 220));
        g.setColorAt(0.5, QColor(120, 130, 148));
        g.setColorAt(1.0, QColor(60, 66, 80));
        p.setPen(QPen(QColor(40, 44, 54), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(g);
        p.drawPath(wheel);
    });
}

QImage backlightIcon()
{
    return draw(24, 24, [](QPainter &p) {
        glow(p, QPointF(12, 9), 11, 10, QColor(255, 230, 90, 150));

        // Glass: a ball narrowing into the neck above the screw base.
        QPainterPath glass;
        glass.moveTo(9.3, 16.2);
        glass.cubicTo(9.0, 13.6, 5.2, 12.0, 5.2, 8.6);
        glass.cubicTo(5.2, 4.6, 8.3, 2.0, 12.0, 2.0);
        glass.cubicTo(15.7, 2.0, 18.8, 4.6, 18.8, 8.6);
        glass.cubicTo(18.8, 12.0, 15.0, 13.6, 14.7, 16.2);
        glass.closeSubpath();
        QRadialGradient g(QPointF(10.5, 7), 9);
        g.setColorAt(0.0, QColor(255, 255, 235));
        g.setColorAt(0.5, QColor(255, 230, 80));
        g.setColorAt(1.0, QColor(235, 165, 0));
        p.setPen(QPen(QColor(180, 120, 0), 0.8));
        p.setBrush(g);
        p.drawPath(glass);

        // Filament.
        p.setPen(QPen(QColor(200, 90, 0), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath filament;
        filament.moveTo(10.4, 15.6);
        filament.lineTo(10.4, 10.5);
        filament.lineTo(11.2, 9.2);
        filament.lineTo(12.0, 10.5);
        filament.lineTo(12.8, 9.2);
        filament.lineTo(13.6, 10.5);
        filament.lineTo(13.6, 15.6);
        p.drawPath(filament);

        // Screw base with its threads and contact.
        QLinearGradient b(QPointF(9, 0), QPointF(15, 0));
        b.setColorAt(0.0, QColor(110, 115, 125));
        b.setColorAt(0.45, QColor(215, 220, 228));
        b.setColorAt(1.0, QColor(90, 95, 105));
        p.setPen(QPen(QColor(60, 64, 72), 0.6));
        p.setBrush(b);
        p.drawRoundedRect(QRectF(9.2, 16.2, 5.6, 4.2), 0.8, 0.8);
        p.drawLine(QPointF(9.4, 17.6), QPointF(14.6, 17.6));
        p.drawLine(QPointF(9.4, 19.0), QPointF(14.6, 19.0));
        p.setBrush(QColor(60, 64, 72));
        p.drawRoundedRect(QRectF(10.6, 20.4, 2.8, 1.6), 0.7, 0.7);
    });
}

QImage moodlampIcon()
{
    return draw(64, 64, [](QPainter &p) {
        // Coloured light spilling round the lamp.
        glow(p, QPointF(32, 28), 31, 28, QColor(230, 60, 200, 170));
        glow(p, QPointF(32, 26), 20, 22, QColor(90, 170, 255, 150));

        const qreal left = 20, right = 44, top = 10, bottom = 48, ry = 3.6;
        const qreal w = right - left;

        // Cylinder body: the side lit in drifting colours, shaded at the edges.
        QPainterPath body;
        body.moveTo(left, top);
        body.lineTo(left, bottom);
        body.arcTo(QRectF(left, bottom - ry, w, 2 * ry), 180, 180);
        body.lineTo(right, top);
        body.arcTo(QRectF(left, top - ry, w, 2 * ry), 0, -180);
        body.closeSubpath();
        QLinearGradient colours(QPointF(0, top), QPointF(0, bottom));
        colours.setColorAt(0.0, QColor(120, 220, 255));
        colours.setColorAt(0.35, QColor(160, 110, 255));
        colours.setColorAt(0.7, QColor(255, 80, 190));
        colours.setColorAt(1.0, QColor(255, 150, 80));
        p.setPen(Qt::NoPen);
        p.setBrush(colours);
        p.drawPath(body);
        QLinearGradient shade(QPointF(left, 0), QPointF(right, 0));
        shade.setColorAt(0.0, QColor(0, 0, 0, 90));
        shade.setColorAt(0.3, QColor(255, 255, 255, 110));
        shade.setColorAt(0.45, QColor(255, 255, 255, 30));
        shade.setColorAt(1.0, QColor(0, 0, 0, 110));
        p.setBrush(shade);
        p.drawPath(body);
        p.setPen(QPen(QColor(90, 40, 120, 160), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(body);

        // Top face, brightest.
        QRadialGradient topFace(QPointF(32, top), w / 2);
        topFace.setColorAt(0.0, QColor(255, 255, 255));
        topFace.setColorAt(1.0, QColor(170, 230, 255));
        p.setPen(QPen(QColor(90, 150, 200), 0.8));
        p.setBrush(topFace);
        p.drawEllipse(QRectF(left, top - ry, w, 2 * ry));

        // Dark base the lamp stands on.
        QPainterPath base;
        const qreal bl = left - 3, br = right + 3, bt = bottom + 1, bb = bottom + 8;
        base.moveTo(bl, bt);
        base.lineTo(bl, bb);
        base.arcTo(QRectF(bl, bb - ry, br - bl, 2 * ry), 180, 180);
        base.lineTo(br, bt);
        base.arcTo(QRectF(bl, bt - ry, br - bl, 2 * ry), 0, -180);
        base.closeSubpath();
        QLinearGradient bg(QPointF(bl, 0), QPointF(br, 0));
        bg.setColorAt(0.0, QColor(40, 40, 48));
        bg.setColorAt(0.35, QColor(120, 120, 135));
        bg.setColorAt(1.0, QColor(25, 25, 30));
        p.setPen(QPen(QColor(15, 15, 20), 0.8));
        p.setBrush(bg);
        p.drawPath(base);
    });
}

QImage tvIcon()
{
    return draw(24, 24, [](QPainter &p) { monitor(p, QRectF(1.5, 3, 21, 14.5), 4.5); });
}

QImage cpuIcon()
{
    return draw(24, 24, [](QPainter &p) {
        // Pins, four on every side.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 170, 80));
        for (int i = 0; i < 4; ++i) {
            const qreal at = 6.3 + i * 3.8;
            p.drawRect(QRectF(at - 0.8, 1.5, 1.6, 3));
            p.drawRect(QRectF(at - 0.8, 19.5, 1.6, 3));
            p.drawRect(QRectF(1.5, at - 0.8, 3, 1.6));
            p.drawRect(QRectF(19.5, at - 0.8, 3, 1.6));
        }
        // Package.
        QLinearGradient g(QPointF(4, 4), QPointF(20, 20));
        g.setColorAt(0.0, QColor(80, 86, 96));
        g.setColorAt(1.0, QColor(24, 26, 32));
        p.setPen(QPen(QColor(10, 10, 14), 0.8));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 1.5, 1.5);
        // Die.
        QLinearGradient d(QPointF(8, 8), QPointF(16, 16));
        d.setColorAt(0.0, QColor(190, 200, 215));
        d.setColorAt(1.0, QColor(110, 120, 140));
        p.setPen(QPen(QColor(60, 66, 80), 0.6));
        p.setBrush(d);
        p.drawRect(QRectF(8, 8, 8, 8));
        // Pin-one mark.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 220, 220));
        p.drawEllipse(QPointF(6.3, 6.3), 0.9, 0.9);
    });
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// A Windows icon file with one image in the classic 32-bit form: the icon
// directory, one directory entry, then a bitmap whose header claims twice the
// height (colour rows followed by the AND mask), rows stored bottom-up as
// blue, green, red, alpha. The mask marks fully transparent pixels so that
// readers that ignore alpha still cut the shape out.
QByteArray icoFile(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    const int colourRow = w * 4;
    const int maskRow = ((w + 31) / 32) * 4;
    const quint32 bitmapSize = 40 + colourRow * h + maskRow * h;

    QByteArray out;
    // ICONDIR: reserved, type 1 (icon), one image.
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    // ICONDIRENTRY: width and height (one byte each; 0 would mean 256), no
    // palette, planes, bits per pixel, size and offset of the bitmap.
    out.append(char(w));
    out.append(char(h));
    out.append(char(0));
    out.append(char(0));
    put16(out, 1);
    put16(out, 32);
    put32(out, bitmapSize);
    put32(out, 6 + 16);
    // BITMAPINFOHEADER.
    put32(out, 40);
    put32(out, quint32(w));
    put32(out, quint32(2 * h));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0); // BI_RGB
    put32(out, quint32(colourRow * h + maskRow * h));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // Colour rows, bottom-up, straight (not premultiplied) alpha.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
            out.append(char(qAlpha(line[x])));
        }
    }
    // AND mask, bottom-up, one bit per pixel, rows padded to 32 bits.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

bool savePng(const QImage &image, const QDir &dir, const char *name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

// The program's icon at the sizes of the desktop's icon theme, laid out as
// the theme's folders: <folder>/<N>x<N>/apps/lumivex.png. The build runs this
// for the installed icons.
int themeIcons(const char *folder)
{
    QDir dir(QString::fromLocal8Bit(folder));
    bool ok = true;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString sub = QStringLiteral("%1x%1/apps").arg(size);
        if (!dir.mkpath(sub)) {
            std::fprintf(stderr, "cannot make %s/%s\n", folder, qPrintable(sub));
            ok = false;
            continue;
        }
        ok = savePng(lumivexIcon(size), QDir(dir.filePath(sub)), "lumivex.png") && ok;
    }
    return ok ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--theme-icons")
        return themeIcons(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n       %s --theme-icons <output folder>\n", argv[0], argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        std::fprintf(stderr, "no such folder: %s\n", argv[1]);
        return 2;
    }

    const QImage icon = lumivexIcon();
    bool ok = savePng(icon, dir, "lumivex_icon.png");
    ok = savePng(onIcon(), dir, "on.png") && ok;
    ok = savePng(offIcon(), dir, "off.png") && ok;
    ok = savePng(errorIcon(), dir, "error.png") && ok;
    ok = savePng(settingsIcon(), dir, "settings.png") && ok;
    ok = savePng(backlightIcon(), dir, "backlight.png") && ok;
    ok = savePng(moodlampIcon(), dir, "moodlamp.png") && ok;
    ok = savePng(tvIcon(), dir, "tv.png") && ok;
    ok = savePng(cpuIcon(), dir, "cpu.png") && ok;

    QFile ico(dir.filePath(QStringLiteral("lumivex_icon.ico")));
    const QByteArray icoBytes = icoFile(icon);
    if (!ico.open(QIODevice::WriteOnly) || ico.write(icoBytes) != icoBytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(ico.fileName()));
        ok = false;
    }
    return ok ? 0 : 1;
}
