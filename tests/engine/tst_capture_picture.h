// What the capture tests share: a known picture, a window that shows it, exact
// comparisons and means, and a way into the window's capture and frames.
#ifndef LUMIVEX_TST_CAPTURE_PICTURE_H
#define LUMIVEX_TST_CAPTURE_PICTURE_H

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

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVector>
#include <QWidget>
#include <QtTest>

#include <memory>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    void useCapture(std::unique_ptr<ScreenCapture> c) { w.engine->capture = std::move(c); }
    const char *captureName() const { return w.engine->capture->name(); }
    QByteArray shoot()
    {
        w.engine->shootScreen();
        return w.engine->output()->lastFrame();
    }
    void setZone(int n, int left, int top, int width, int height)
    {
        const int values[4] = {left, top, width, height};
        for (int c = 0; c < 4; ++c)
            w.area->zoneModel->setData(w.area->zoneModel->index(n, c), values[c]);
        w.area->zoneModel->setData(w.area->zoneModel->index(n, 4), 100);
    }
    void recalc() { w.engine->zoneRecalc(); }
    QRect zoneRect(int n) const { return w.engine->zoneRects()[n]; }
    void neutralColours()
    {
        w.colors->brightnessSlider->setValue(255);
        w.colors->saturationSlider->setValue(0);
        w.colors->redSlider->setValue(128);
        w.colors->greenSlider->setValue(128);
        w.colors->blueSlider->setValue(128);
        w.colors->thresholdSlider->setValue(0);
    }
    void setChannels(int c) { w.advanced->channelsSpinBox->setValue(c); }
    void setBrightness(int v) { w.colors->brightnessSlider->setValue(v); }
    // As if `ms` of the zone cache's safety net had gone by (negative: held off).
    void ageZoneCache(qint64 ms) { for (ScreenSource &s : w.engine->sources) s.ageCache(ms); }
    // As if `ms` had gone by since the preview's last picture (negative: the
    // next one held off); its interval cannot be waited for on a busy machine.
    void agePreview(qint64 ms)
    {
        w.engine->lastPreviewGrabMs -= ms;
        w.engine->lastComposeMs -= ms;
    }
    void setViewZones(bool on) { w.area->viewZoneCheckBox->setChecked(on); }
    // Changes whenever the preview label is given a new picture.
    qint64 previewKey() const { return w.mainPanel->previewLabel->pixmap().cacheKey(); }
    QRect ownArea() const { return w.engine->ownArea(QGuiApplication::primaryScreen()->geometry()); }
};

namespace {

// Every pixel differs from its neighbours in all three components, so a
// shifted row, an offset, swapped components or a wrong stride all show.
inline QRgb patternAt(int x, int y)
{
    return qRgb((x * 7 + y) & 255, (y * 3 + (x >> 4)) & 255, (x ^ (y * 5)) & 255);
}

inline QImage patternImage(const QRect &area)
{
    QImage img(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            line[x] = patternAt(area.x() + x, area.y() + y);
    }
    return img;
}

// Paints the known picture over the whole root; no window manager moves it.
class PictureWindow : public QWidget
{
public:
    explicit PictureWindow(const QSize &size)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
          picture(patternImage(QRect(QPoint(0, 0), size)))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(QRect(QPoint(0, 0), size));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, picture);
    }

private:
    QImage picture;
};

// What a picture must hold: a whole screen's grab is opaque (0xff above blue,
// green and red); of a grab of rectangles only red, green and blue count.
enum class Pixels { Opaque, RgbOnly };

// The first pixel of `part` where `got` differs from `want` (or, for an opaque
// picture, has an alpha other than 0xff), as text; empty when all agree.
inline QString firstDifference(const QImage &got, const QImage &want, const QRect &part,
                        Pixels pixels = Pixels::Opaque)
{
    const QRgb mask = pixels == Pixels::Opaque ? 0xffffffffu : 0x00ffffffu;
    if (got.size() != want.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(got.width()).arg(got.height()).arg(want.width()).arg(want.height());
    if (got.format() != QImage::Format_RGB32)
        return QStringLiteral("format %1").arg(int(got.format()));
    const QRect area = part & want.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *g = reinterpret_cast<const QRgb *>(got.constScanLine(y));
        const auto *w = reinterpret_cast<const QRgb *>(want.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb expected = (w[x] | 0xff000000u) & mask;
            if ((g[x] & mask) != expected)
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x).arg(y).arg(g[x] & mask, 8, 16, QLatin1Char('0'))
                    .arg(expected, 8, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

// Exact integer mean of the picture in `rect` clipped to it; an empty rect
// means the whole picture, one outside gives black.
inline QByteArray meanOf(const QImage &img, const QRect &rect)
{
    const QRect area = rect.isEmpty() ? img.rect() : (rect & img.rect());
    if (area.isEmpty())
        return QByteArray(3, '\0');
    quint64 r = 0, g = 0, b = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            r += qRed(line[x]);
            g += qGreen(line[x]);
            b += qBlue(line[x]);
        }
    }
    const quint64 n = quint64(area.width()) * area.height();
    QByteArray out;
    out.append(char(r / n));
    out.append(char(g / n));
    out.append(char(b / n));
    return out;
}

// Fourteen zones around the edges, as users place them (percent).
struct ZoneSpec
{
    int left, top, width, height;
};
using ZoneLayout = QVector<ZoneSpec>;

inline ZoneLayout edgeZones()
{
    return {{0, 0, 25, 10},   {25, 0, 25, 10},  {50, 0, 25, 10},  {75, 0, 25, 10},
            {90, 10, 10, 27}, {90, 37, 10, 27}, {90, 64, 10, 26}, {75, 90, 25, 10},
            {50, 90, 25, 10}, {25, 90, 25, 10}, {0, 90, 25, 10},  {0, 64, 10, 26},
            {0, 37, 10, 27},  {0, 10, 10, 27}};
}

// Pixel rectangles of a layout on a screen of `size`, as the zone geometry does.
inline QVector<QRect> pixelRects(const ZoneLayout &zones, const QSize &size)
{
    QVector<QRect> rects;
    for (const ZoneSpec &z : zones)
        rects.append(QRect(size.width() * z.left / 100, size.height() * z.top / 100,
                           size.width() * z.width / 100, size.height() * z.height / 100));
    return rects;
}

// settings.ini for a window under test: every zone active, and a port name
// that does not exist, so the lights never reach a real port.
inline bool writeWindowSettings(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write("[General]\nComPort=ttyLumivexAbsent\nChannels=42\nWorkMode=0\n");
    return true;
}

// The frame that neutral colours give for `picture`: each triplet the mean of
// its zone's rectangle.
inline QByteArray expectedFrame(const QImage &picture, const WindowProbe &p)
{
    QByteArray frame(1, char(0xFF));
    for (int n = 0; n < Window::ZoneCount; ++n)
        frame += meanOf(picture, p.zoneRect(n));
    return frame;
}

} // namespace

Q_DECLARE_METATYPE(ZoneLayout)

#endif
