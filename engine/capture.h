// Where the screen picture comes from. Sampling asks for a screen's picture
// and never cares how it was taken, so a faster capture can replace the
// toolkit's grab without touching the colour maths.
#ifndef LUMIVEX_CAPTURE_H
#define LUMIVEX_CAPTURE_H

#include <QImage>
#include <QRect>
#include <QVector>

#include <memory>

class ScreenCapture
{
public:
    virtual ~ScreenCapture() = default;

    // The whole picture of screen `screenNumber`, whose geometry in the virtual
    // desktop is `geometry`, into `out` (pixel (0, 0) is the screen's top-left
    // corner; format RGB32 with 0xff above blue, green and red, in memory of
    // the picture's own that the caller may paint on). `out` is reused from run
    // to run. False when nothing could be grabbed; `out` is then a null image.
    virtual bool grabScreen(int screenNumber, const QRect &geometry, QImage &out) = 0;

    // Only what `rects` cover (screen-local, already clipped to the screen) has
    // to be valid in `out`, an image of the screen's size. Used while nobody
    // looks at the picture, so `out` only has to be good for averaging: its
    // format is RGB32, but the byte above blue, green and red may be anything,
    // and it may point into the capture's own memory, read-only (painting on
    // it copies first): readable as long as the picture lives, but what it
    // shows is only good until the capture's next grab. The default grabs the
    // whole screen.
    virtual bool grabRects(int screenNumber, const QRect &geometry, const QVector<QRect> &rects,
                           QImage &out)
    {
        Q_UNUSED(rects);
        return grabScreen(screenNumber, geometry, out);
    }

    // Why a grab gave no picture. A capture that is set up in the background
    // (a desktop portal, a stream) may have none yet: then the lights keep
    // their colours until it has. One that cannot capture at all fails: the
    // lights then show the error state. A later grab after a failure tries
    // again.
    enum class Status { Ready, Waiting, Failed };
    virtual Status status() const { return Status::Ready; }

    // A short name for diagnostics and benchmarks.
    virtual const char *name() const = 0;

    // The best capture this display offers.
    static std::unique_ptr<ScreenCapture> createDefault();
};

// The toolkit's grab of the desktop window: works everywhere the toolkit can grab.
class QtScreenCapture : public ScreenCapture
{
public:
    bool grabScreen(int screenNumber, const QRect &geometry, QImage &out) override;
    const char *name() const override { return "toolkit"; }
};

#endif
