// The preview: the grabbed screen (with the zones already painted during
// sampling) and the optional grid, drawn at the screen's size.
#include "engine/lightengine.h"

#include "engine/previewgrid.h"
#include "settings/settings.h"

#include <QPainter>

int LightEngine::previewGridStep() const
{
    return settings.viewGridOnPreview ? settings.stepGrid : 0;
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
