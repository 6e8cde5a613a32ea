// The preview on the Main tab: the grabbed screen (with the zones already
// painted during sampling) and the optional grid, scaled into the label.
#include "app/window.h"

#include "engine/previewgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>

int Window::previewGridStep() const
{
    return viewGridCheckBox->isChecked() ? gridStepSpinBox->value() : 0;
}

void Window::updatePreview(bool newPicture)
{
    if (isHidden())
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

    // Scaling the whole screen and repainting the label cost more than the
    // rest of a run: done only when the picture or the label's size changed.
    const PreviewSource source{screenshot.cacheKey(), previewLabel->size(), step};
    if (source == previewShown)
        return;
    previewShown = source;
    previewLabel->setPixmap(screenshot.scaled(previewLabel->size(), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
}
