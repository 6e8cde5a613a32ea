// The preview on the Main tab: the grabbed screen (with the zones already
// painted during sampling) and the optional grid, scaled into the label.
#include "app/window.h"

#include "engine/previewgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>

void Window::updatePreview()
{
    if (isHidden())
        return;

    // Scaling the whole screen and repainting the label cost more than the
    // rest of a run: done only when the picture, the label or the grid changed.
    const PreviewSource source{screenshot.cacheKey(), previewLabel->size(),
                               viewGridCheckBox->isChecked() ? gridStepSpinBox->value() : 0};
    if (source == previewShown)
        return;
    previewShown = source;

    QImage picture = screenshot.toImage();
    if (source.grid > 0 && !picture.isNull()) {
        const int width = picture.width();
        const int height = picture.height();
        // The default pen: black, one pixel, drawn at full resolution, so the
        // downscale thins the lines. Drawn on a copy: the picture itself is
        // scaled again without them when the grid goes.
        QPainter painter(&picture);
        for (int x : PreviewGrid::lines(width, source.grid))
            painter.drawLine(x, 0, x, height);
        for (int y : PreviewGrid::lines(height, source.grid))
            painter.drawLine(0, y, width, y);
    }

    previewLabel->setPixmap(QPixmap::fromImage(
        picture.scaled(source.size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
