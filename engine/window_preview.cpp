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

    if (viewGridCheckBox->isChecked() && !screenshot.isNull()) {
        const int width = screenshot.width();
        const int height = screenshot.height();
        const int step = gridStepSpinBox->value();
        // The default pen: black, one pixel, drawn at full resolution, so the
        // downscale thins the lines.
        QPainter painter(&screenshot);
        for (int x : PreviewGrid::lines(width, step))
            painter.drawLine(x, 0, x, height);
        for (int y : PreviewGrid::lines(height, step))
            painter.drawLine(0, y, width, y);
    }

    previewLabel->setPixmap(screenshot.scaled(previewLabel->size(), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
}
