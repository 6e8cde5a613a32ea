// The preview: the grabbed screens of the preview's light (with its zones
// already painted during sampling) and the optional grid, drawn at the size
// of the light's span.
#include "engine/lightengine.h"

#include "engine/previewgrid.h"
#include "settings/settings.h"

#include <QPainter>

int LightEngine::previewGridStep() const
{
    return settings.viewGridOnPreview ? settings.stepGrid : 0;
}

void LightEngine::composePreview(const Light &light)
{
    const ScreenSpan::Span &span = light.span();
    // A span that is one screen is that screen's picture as it was grabbed.
    if (span.indices.size() == 1 && span.rects.first() == span.bounds) {
        screenshot = QPixmap::fromImage(sources[std::size_t(span.indices.first())].picture());
        return;
    }
    // Several: each screen at its place, the span's parts on no screen black.
    QImage picture(span.bounds.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (int place = 0; place < span.indices.size(); ++place)
        painter.drawImage(span.rects[place].topLeft() - span.bounds.topLeft(),
                          sources[std::size_t(span.indices[place])].picture());
    painter.end();
    screenshot = QPixmap::fromImage(picture);
}

void LightEngine::updatePreview(bool newPicture)
{
    if (!viewShown)
        return;

    const int step = previewGridStep();
    // The grid goes on a new picture only: a picture drawn on before keeps
    // its lines, and a changed grid asks for a new picture (see shootScreen()).
    if (newPicture && step > 0 && !screenshot.isNull()) {
        const int width = screenshot.width();
        const int height = screenshot.height();
        // The default pen: black, one pixel, drawn at full resolution, so the
        // downscale thins the lines.
        QPainter painter(&screenshot);
        for (int x : PreviewGrid::lines(width, step))
            painter.drawLine(x, 0, x, height);
        for (int y : PreviewGrid::lines(height, step))
            painter.drawLine(0, y, width, y);
    }

    previewGrid = step;
    emit previewChanged(screenshot, step);
}
