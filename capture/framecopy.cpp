/*
 * Checks that a buffer can hold a frame, narrows the frame to its crop without copying, and
 * converts its pixels row by row into an RGB32 image. A Frame only points at memory it does not
 * own, so that memory must stay readable until the copy returns.
 */
#include "capture/framecopy.h"

#include <cstring>

namespace FrameCopy {

bool fits(std::size_t bytes, std::size_t offset, int stride, const QSize &size)
{
    if (size.isEmpty() || stride < size.width() * 4 || offset > bytes)
        return false;
    // The last row needs no padding: 10 x 3 pixels at stride 64 need 64 * 2 + 40 = 168 bytes, not
    // 192.
    const std::size_t needed = std::size_t(stride) * std::size_t(size.height() - 1)
        + std::size_t(size.width()) * 4;
    // Cannot wrap around, since an offset past the end was refused above.
    return needed <= bytes - offset;
}

QRect cropArea(const QSize &size, const QRect &crop)
{
    const QRect whole(QPoint(0, 0), size);
    return crop.isEmpty() || !whole.contains(crop) ? whole : crop;
}

Frame cropped(const Frame &frame, const QRect &crop)
{
    const QRect area = cropArea(frame.size, crop);
    if (area.topLeft() == QPoint(0, 0) && area.size() == frame.size)
        return frame;
    Frame part = frame;
    // The stride stays the whole frame's, so a crop at (2, 1) with stride 64 just moves data by 64
    // + 8 = 72 bytes.
    part.data = frame.data + std::size_t(area.y()) * std::size_t(frame.stride) + std::size_t(area.x()) * 4;
    part.size = area.size();
    return part;
}

namespace {

// One row of `count` pixels. In RGB32 the pixel is a 32-bit 0xffRRGGBB,
// whatever the machine's byte order.
void convertRow(const uchar *src, quint32 *dst, int count, Layout layout)
{
    const bool redFirst = layout == Layout::RGBx || layout == Layout::RGBA;
    const int r = redFirst ? 0 : 2;
    const int b = redFirst ? 2 : 0;
    for (int x = 0; x < count; ++x) {
        const uchar *p = src + 4 * x;
        // The fourth source byte is ignored: BGRx bytes 10 20 30 (hex) become 0xff302010.
        dst[x] = 0xff000000u | quint32(p[r]) << 16 | quint32(p[1]) << 8 | quint32(p[b]);
    }
}

} // namespace

void copyRect(const Frame &frame, const QRect &rect, QImage &out)
{
    const QRect area = rect & QRect(QPoint(0, 0), frame.size) & out.rect();
    if (frame.isNull() || area.isEmpty())
        return;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *src = frame.data + std::size_t(y) * std::size_t(frame.stride) + std::size_t(area.x()) * 4;
        quint32 *dst = reinterpret_cast<quint32 *>(out.scanLine(y)) + area.x();
        convertRow(src, dst, area.width(), frame.layout);
    }
}

void copyAll(const Frame &frame, QImage &out)
{
    if (frame.isNull()) {
        out = QImage();
        return;
    }
    if (out.size() != frame.size || out.format() != QImage::Format_RGB32 || !out.isDetached())
        out = QImage(frame.size, QImage::Format_RGB32);
    copyRect(frame, QRect(QPoint(0, 0), frame.size), out);
}

} // namespace FrameCopy
