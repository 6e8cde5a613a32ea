// The screen-following mode: grab the chosen screen, average each active
// zone, correct its colour and send one triplet per zone.
#include "app/window.h"

#include "device/deviceframe.h"

#include "engine/capture.h"
#include "engine/colormath.h"
#include "engine/zonemean.h"
#include "zones/zonegeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>

ColorMath::Sliders Window::colourSliders() const
{
    ColorMath::Sliders s;
    s.brightness = brightnessSlider->value();
    s.saturation = saturationSlider->value();
    s.red = redSlider->value();
    s.green = greenSlider->value();
    s.blue = blueSlider->value();
    s.threshold = thresholdSlider->value();
    return s;
}

int Window::thresholdClamp(int v) const
{
    return ColorMath::thresholdClamp(v, thresholdSlider->value());
}

void Window::shootScreen()
{
    QElapsedTimer stopwatch;
    stopwatch.start();

    const int screenNumber = screenComboBox->currentIndex();
    const QRect g = ZoneGeometry::screenGeometry(screenNumber);
    // The rectangles are rebuilt before the grab (not after it) because a
    // capture of the zones alone needs them; the grab itself does not use them.
    if (g != lastScreenGeometry)
        zoneRecalc();

    const int channels = channelsSpinBox->value();
    // Zone 0 always, zone n ≥ 1 while Channels > 3n: one zone per triplet.
    const int zones = qBound(1, DeviceFrame::tripletCount(channels), int(ZoneCount));
    const bool shown = !isHidden();

    bool grabbed = false;
    if (shown) {
        // The preview shows the whole picture.
        grabbed = capture->grabScreen(screenNumber, g, grabImage);
    } else {
        // Nobody looks: only the pixels that the active zones average are
        // needed. An empty rectangle averages the whole screen. The picture
        // may be the capture's own memory: it is only read here.
        const QRect screenRect(0, 0, g.width(), g.height());
        grabRectList.clear();
        for (int n = 0; n < zones; ++n) {
            const QRect r = zoneRects[n].isEmpty() ? screenRect : (zoneRects[n] & screenRect);
            if (!r.isEmpty())
                grabRectList.append(r);
        }
        grabbed = capture->grabRects(screenNumber, g, grabRectList, grabImage);
    }
    const ScreenCapture::Status status = grabbed ? ScreenCapture::Status::Ready : capture->status();
    if (status != ScreenCapture::Status::Ready) {
        // No picture: none yet (the capture is being set up), and the lights
        // keep their colours, or none to be had, the error state, as for a
        // port that went away; the chain then ends.
        if (status == ScreenCapture::Status::Failed)
            applyLights(RunControl::portLost(lights()));
        scheduleNext();
        return;
    }

    DeviceFrame::start(*frameBuffer);
    for (int n = 0; n < zones; ++n)
        zoneColor(zoneRects[n], zoneValue(n, 4));

    if (shown)
        screenshot = QPixmap::fromImage(grabImage);

    sendFrame();
    updateRefreshRate(double(stopwatch.elapsed()));
    updatePreview();
    scheduleNext();
}

void Window::zoneColor(QRect rect, int zb)
{
    const ColorMath::Rgb average = ZoneMean::mean(grabImage, rect);
    const ColorMath::Rgb out = ColorMath::correctZone(average, colourSliders(), zb);
    DeviceFrame::appendTriplet(*frameBuffer, out.r, out.g, out.b);

    // Painted on the picture the later zones are sampled from, so a zone that
    // overlaps an earlier one averages over the earlier one's colour.
    if (!isHidden() && viewZoneCheckBox->isChecked() && !grabImage.isNull()) {
        QPainter painter(&grabImage);
        painter.fillRect(rect, QColor(out.r, out.g, out.b));
    }
}
