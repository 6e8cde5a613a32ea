// The preview: the grabbed screen (with the zones already painted during
// sampling) and the optional grid, drawn at the screen's size.
#include "engine/lightengine.h"

#include "engine/previewgrid.h"
#include "settings/settings.h"

#include <QPainter>

void LightEngine::updatePreview()
{
    if (!viewShown)
        return;

    if (settings.viewGridOnPreview && !screenshot.isNull()) {
        const int width = screenshot.width();
        const int height = screenshot.height();
        const int step = settings.stepGrid;
        // The default pen: black, one pixel, drawn at full resolution, so the
        // downscale thins the lines.
        QPainter painter(&screenshot);
        for (int x : PreviewGrid::lines(width, step))
            painter.drawLine(x, 0, x, height);
        for (int y : PreviewGrid::lines(height, step))
            painter.drawLine(0, y, width, y);
    }

    emit previewChanged(screenshot);
}
