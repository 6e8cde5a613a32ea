// What a screen-cast stream tells of the pixels each of its frames changed,
// collected from frame to frame until the capture is asked what was drawn
// (ScreenCapture::changes(), capture/capture.h).
//
// A compositor may send with a frame the rectangles drawn on since its
// previous frame: PipeWire's video damage metadata, a list of regions of the
// whole buffer that ends at its first region without width or height, or at
// the end of its memory. The picture the program reads is the buffer's crop,
// stretched to the screen's size when the two differ. Whatever cannot be
// told counts as "everything": a frame without the list, a list left empty,
// a crop that moved, a new format or stream, and a frame lost on the way.
// Frames do get lost between the compositor and the program (seen with
// PipeWire when the reader falls behind), and their rectangles with them; a
// compositor that numbers its frames (the sequence number in the buffer's
// header) shows it by a gap.
#ifndef LUMIVEX_STREAMDAMAGE_H
#define LUMIVEX_STREAMDAMAGE_H

#include "capture/screenchanges.h"

#include <QRect>
#include <QSize>
#include <QVector>

#include <cstddef>

struct spa_meta;

class StreamDamage
{
public:
    // Beyond this many rectangles the collection keeps their bounding
    // rectangle instead: a busy screen is summed a little more, never less.
    static constexpr int MaxRects = 32;

    // The regions of the damage list `meta` (null: the frame has none), in
    // buffer pixels, into `out`. False when the list tells nothing: missing,
    // or ended before its first region (a list the compositor did not fill).
    static bool readList(const spa_meta *meta, QVector<QRect> &out);

    // `rects` of a buffer whose picture is its part `crop`, in the picture's
    // own pixels: moved by the crop's corner and clipped to it.
    static QVector<QRect> inCrop(const QVector<QRect> &rects, const QRect &crop);

    // The screen pixels whose value may depend on the pixels `rect` of a
    // picture of `picture` size, once the picture is placed on a screen of
    // `screen` size: the same rectangle when the sizes agree, else every
    // pixel the smooth stretch may have blended them into, rounded outwards.
    static QRect onScreen(const QRect &rect, const QSize &picture, const QSize &screen);

    // `changes` of a picture of `picture` size, as the screen of `screen`
    // size shows them.
    static ScreenChanges onScreen(const ScreenChanges &changes, const QSize &picture, const QSize &screen);

    // One frame taken from the stream, whether it is kept or not: its damage
    // regions in buffer pixels (`known` false: not told), the part `crop`
    // of the buffer its picture is, and its sequence number when it has one.
    // A number that skips ahead means frames were lost: everything. One that
    // stays the same tells nothing (a compositor that does not count).
    void addFrame(bool known, const QVector<QRect> &bufferRects, const QRect &crop, bool hasSeq = false,
                  quint64 seq = 0);

    // Anything may have changed (a new format, a frame that went).
    void addEverything();

    // What the frames since the last take() changed, in picture pixels;
    // collecting starts afresh with nothing.
    ScreenChanges take();

private:
    bool everything = true;  // a new stream's first frame may be anything
    QVector<QRect> rects;
    bool haveCrop = false;
    QRect lastCrop;          // the crop of the last frame, for the next
    bool haveSeq = false;
    quint64 lastSeq = 0;     // the sequence number of the last frame
};

#endif
