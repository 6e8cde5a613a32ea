// Preview (first cut: the picture scaled into the label).
#include "app/window.h"

#include <QLabel>

void Window::updatePreview()
{
    if (isHidden())
        return;
    previewLabel->setPixmap(screenshot.scaled(previewLabel->size(), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
}
