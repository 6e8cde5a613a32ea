// Where the screen picture comes from. Sampling asks for a screen's picture
// and never cares how it was taken, so a faster capture can replace the
// toolkit's grab without touching the colour maths.
#ifndef LUMIVEX_CAPTURE_H
#define LUMIVEX_CAPTURE_H

#include "capture/screenchanges.h"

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

    // The whole screen, to be looked at once (the preview averages it down,
    // and the run sums its zones from it): as grabScreen(), but, as with
    // grabRects(), `out` may be the capture's own memory, read-only and good
    // until the next grab, and the byte above blue, green and red may be
    // anything. The default is grabScreen().
    virtual bool grabForPreview(int screenNumber, const QRect &geometry, QImage &out)
    {
        return grabScreen(screenNumber, geometry, out);
    }

    // Why a grab gave no picture. A capture that is set up in the background
    // (a desktop portal, a stream) may have none yet: then the lights keep
    // their colours until it has. One that cannot capture at all fails: the
    // lights then show the error state. A later grab after a failure tries
    // again.
    enum class Status { Ready, Waiting, Failed };
    virtual Status status() const { return Status::Ready; }

    // What was drawn on screen `screenNumber` at `geometry` since the last
    // call, in screen-local pixels; the screen-following run asks once before
    // each grab and sums again only the zones the answer touches (see
    // engine/zonecache.h). The default, "everything", makes every run sum
    // every zone. A capture that knows better answers with the rectangles
    // drawn on, or with none when nothing was drawn: the X11 capture from the
    // server's damage reports; a capture fed by a stream that delivers frames
    // only when the screen changed answers "nothing" while no new frame came,
    // the frames' damage rectangles where the stream carries them, and
    // "everything" for a new frame without them. An answer must cover every
    // change since the previous call, and a grab after it must give pixels at
    // least as new. Answering drains what was collected: two calls in a row
    // give the second "nothing" unless something was drawn in between.
    virtual ScreenChanges changes(int screenNumber, const QRect &geometry)
    {
        Q_UNUSED(screenNumber);
        Q_UNUSED(geometry);
        return ScreenChanges::all();
    }

    // Where drawing on screen `screenNumber` at `geometry` matters to the
    // next answers of changes(): screen-local rectangles (the zones' pixels
    // while nobody looks at the picture; the whole screen while the preview
    // shows it). Drawing elsewhere may then go unreported, which spares a
    // capture told of every drawing (the X server's damage reports) a video
    // playing in the middle of the screen. The run tells it before each
    // changes(); a capture answers "everything" once after the areas
    // changed. The default ignores it.
    virtual void watchAreas(int screenNumber, const QRect &geometry, const QVector<QRect> &areas)
    {
        Q_UNUSED(screenNumber);
        Q_UNUSED(geometry);
        Q_UNUSED(areas);
    }

    // The screens (their geometries in the virtual desktop) the next runs
    // will grab, told before the grabs whenever they change: a capture that
    // has to be granted its screens (the desktop portal) asks for all of
    // them at once, so that the desktop asks the user once. The default
    // ignores it; grabs of other screens still work.
    virtual void setScreens(const QVector<QRect> &geometries) { Q_UNUSED(geometries); }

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
