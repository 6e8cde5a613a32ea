// Pictures that arrive in a screen-cast stream's own memory, copied into the
// program's RGB32 picture (0xff above red, green and blue) that the zone
// averages and the preview read. Streams hand over four byte orders; the crop
// the compositor announces is applied before anything else sees the frame.
#ifndef LUMIVEX_FRAMECOPY_H
#define LUMIVEX_FRAMECOPY_H

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstddef>

namespace FrameCopy {

// The byte order of one pixel in memory, as the stream names it.
enum class Layout { BGRx, BGRA, RGBx, RGBA };

// A frame in someone else's memory: `size` pixels of 4 bytes, rows `stride`
// bytes apart, the first pixel at `data`.
struct Frame
{
    const uchar *data = nullptr;
    int stride = 0;
    QSize size;
    Layout layout = Layout::BGRx;

    bool isNull() const { return data == nullptr || size.isEmpty(); }
};

// Whether a buffer of `bytes` bytes, read from `offset` on with rows `stride`
// bytes apart, holds a whole frame of `size`. A chunk that fails is skipped.
bool fits(std::size_t bytes, std::size_t offset, int stride, const QSize &size);

// The part of a frame of `size` that its crop `crop` leaves: `crop`, or the
// whole frame when `crop` is empty or not inside it.
QRect cropArea(const QSize &size, const QRect &crop);

// The part cropArea() of `frame`, as a frame of its own on the same memory.
Frame cropped(const Frame &frame, const QRect &crop);

// Copies `rect` of `frame` (clipped to it) into `out` at the same place,
// converting to RGB32 with 0xff above the colours. `out` must be an RGB32
// picture of the frame's size.
void copyRect(const Frame &frame, const QRect &rect, QImage &out);

// The whole frame into `out`, which is made an RGB32 picture of the frame's
// size (reusing its memory when it already is one and nobody shares it).
void copyAll(const Frame &frame, QImage &out);

} // namespace FrameCopy

#endif
