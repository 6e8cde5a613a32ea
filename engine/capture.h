// Where the screen picture comes from. Sampling asks for one screen's picture
// and never cares how it was taken, so a faster capture can replace the
// toolkit's grab without touching the colour maths.
#ifndef LUMIVEX_CAPTURE_H
#define LUMIVEX_CAPTURE_H

#include <QImage>
#include <QRect>

#include <memory>

class ScreenCapture
{
public:
    virtual ~ScreenCapture() = default;

    // The picture of screen `screenNumber` in `geometry` (virtual-desktop
    // coordinates); pixel (0, 0) is the screen's top-left corner.
    virtual QImage grabScreen(int screenNumber, const QRect &geometry) = 0;

    static std::unique_ptr<ScreenCapture> createDefault();
};

// The toolkit's grab of the desktop window.
class QtScreenCapture : public ScreenCapture
{
public:
    QImage grabScreen(int screenNumber, const QRect &geometry) override;
};

#endif
