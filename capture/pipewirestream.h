// One PipeWire video stream, read on the GUI thread.
//
// The stream's loop is not run by a thread of its own: its file descriptor is
// watched by the toolkit's event loop, and each time it becomes readable the
// loop is iterated once without waiting. So frames arrive between two runs of
// the refresh loop, in the same thread, and nothing needs a lock.
//
// Only buffers the CPU can read are asked for (memfd and plain memory; a
// machine without a GPU has nothing else), in one of four byte orders. The
// newest good frame is kept (its buffer is handed back when a newer one
// arrives); empty or damaged chunks are handed back unread. A compositor
// sends a frame only when the screen changed, so the kept one may be old.
//
// The damage list the compositor may send with each frame is read from
// every buffer taken, kept or not, with the frame's sequence number, and
// collected until takeChanges() (capture/streamdamage.h).
#ifndef LUMIVEX_PIPEWIRESTREAM_H
#define LUMIVEX_PIPEWIRESTREAM_H

#include "capture/framecopy.h"
#include "capture/screenchanges.h"

#include <QObject>
#include <QRect>
#include <QString>

class QSocketNotifier;
struct pw_buffer;

class PipeWireStream : public QObject
{
    Q_OBJECT

public:
    // Takes `fd`, a connection to PipeWire (the portal's remote), and reads
    // node `node` on it. A connection that fails at once still reports its
    // end through streamEnded(), from the event loop, after the caller has
    // connected to it.
    PipeWireStream(int fd, quint32 node, QObject *parent = nullptr);
    ~PipeWireStream() override;

    // The newest good frame (crop applied); null before the first. Valid
    // until the next return to the event loop.
    FrameCopy::Frame frame() const;

    // What the frames since the last call changed, in the pixels of frame()
    // (crop applied); "everything" where the stream did not tell, and at
    // first. Collecting starts afresh.
    ScreenChanges takeChanges();

    bool ended() const { return hasEnded; }

signals:
    // A new frame is in frame().
    void frameArrived();
    // The frame in frame() is about to go (its buffer is taken back): copy it
    // now if it is still needed.
    void frameLeaving();
    // The stream is over (the node went away, PipeWire went away, an error);
    // no frame comes any more. Emitted once, from the event loop.
    void streamEnded(const QString &reason);

private:
    struct Private;
    friend struct Private;
    Private *d;
    bool hasEnded = false;

    void iterate();
    void end(const QString &reason);
};

#endif
