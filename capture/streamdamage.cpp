/*
 * Turns the damage regions of a stream's frames into rectangles of the picture, gathers them from
 * frame to frame, and stretches them to screen pixels. What readList() yields has the form
 * addFrame() takes; addFrame() clips it to the crop and either adds it to the collection or gives
 * up on detail and sets everything. That flag then holds until take(), which hands the collection
 * over and empties it. The stretching in onScreen() uses only its arguments, so it can be applied
 * to a taken result at any time.
 */
#include "capture/streamdamage.h"

#include <spa/buffer/meta.h>

#include <algorithm>
#include <cstdint>

namespace {

// Screen pixels around a stretched rectangle that the smooth stretch may
// still blend its pixels into (a neighbour on each side, with room for the
// stretch's own rounding), in picture pixels and then in screen pixels.
constexpr int PictureMargin = 2;
constexpr int ScreenMargin = 2;

// C++ division cuts towards zero, so a negative quotient with a remainder must go one lower: -3 /
// 2 gives -1, floorDiv gives -2. Negative values arise at the left and top edges, where the margin
// is taken off.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    return -floorDiv(-a, b);
}

// [from, to) of a picture axis of `picture` pixels, on a screen axis of `screen` pixels.
void stretchAxis(int from, int to, int picture, int screen, int &outFrom, int &outTo)
{
    // With a 1280 pixel picture on a 1920 pixel screen, [100, 110) widens to [98, 112), stretches
    // to [147, 168) and ends as [145, 170).
    const std::int64_t a = floorDiv(std::int64_t(from - PictureMargin) * screen, picture) - ScreenMargin;
    const std::int64_t b = ceilDiv(std::int64_t(to + PictureMargin) * screen, picture) + ScreenMargin;
    outFrom = int(std::clamp<std::int64_t>(a, 0, screen));
    outTo = int(std::clamp<std::int64_t>(b, 0, screen));
}

} // namespace

bool StreamDamage::readList(const spa_meta *meta, QVector<QRect> &out)
{
    out.clear();
    if (meta == nullptr || meta->data == nullptr)
        return false;
    const auto *region = static_cast<const spa_meta_region *>(meta->data);
    const std::size_t count = meta->size / sizeof(spa_meta_region);
    for (std::size_t i = 0; i < count; ++i, ++region) {
        if (!spa_meta_region_is_valid(region))
            break;
        // Sizes beyond any screen are nonsense; they still name a change.
        const int w = int(std::min<std::uint32_t>(region->region.size.width, 1u << 20));
        const int h = int(std::min<std::uint32_t>(region->region.size.height, 1u << 20));
        out.append(QRect(region->region.position.x, region->region.position.y, w, h));
    }
    return !out.isEmpty();
}

QVector<QRect> StreamDamage::inCrop(const QVector<QRect> &rects, const QRect &crop)
{
    QVector<QRect> result;
    result.reserve(rects.size());
    for (const QRect &r : rects) {
        // With a crop whose corner is (100, 50), a 20 by 10 rectangle at (90, 60) is cut to 10 by
        // 10 at (100, 60) and becomes (0, 10).
        const QRect part = r.intersected(crop);
        if (!part.isEmpty())
            result.append(part.translated(-crop.topLeft()));
    }
    return result;
}

QRect StreamDamage::onScreen(const QRect &rect, const QSize &picture, const QSize &screen)
{
    if (rect.isEmpty() || picture.isEmpty() || screen.isEmpty())
        return QRect();
    if (picture == screen)
        return rect;
    int left = 0, right = 0, top = 0, bottom = 0;
    // QRect::right() is the last pixel inside, so the open end is reckoned as left plus width.
    stretchAxis(rect.left(), rect.left() + rect.width(), picture.width(), screen.width(), left, right);
    stretchAxis(rect.top(), rect.top() + rect.height(), picture.height(), screen.height(), top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

ScreenChanges StreamDamage::onScreen(const ScreenChanges &changes, const QSize &picture, const QSize &screen)
{
    if (changes.everything || picture == screen)
        return changes;
    QVector<QRect> rects;
    rects.reserve(changes.rects.size());
    for (const QRect &r : changes.rects) {
        const QRect s = onScreen(r, picture, screen);
        if (!s.isEmpty())
            rects.append(s);
    }
    return ScreenChanges::in(rects);
}

void StreamDamage::addFrame(bool known, const QVector<QRect> &bufferRects, const QRect &crop, bool hasSeq,
                            quint64 seq)
{
    // A crop that moved or changed size moved the whole picture.
    const bool cropMoved = haveCrop && crop != lastCrop;
    // After number 7, both 7 and 8 pass; 9 counts as a loss, and so does a step back to 6.
    const bool lost = hasSeq && haveSeq && seq != lastSeq && seq != lastSeq + 1;
    // Stored before the early return below, so that the next frame is compared with this one even
    // while everything is set.
    haveCrop = true;
    lastCrop = crop;
    haveSeq = hasSeq;
    lastSeq = seq;
    if (everything)
        return;
    if (!known || cropMoved || lost) {
        everything = true;
        rects.clear();
        return;
    }
    for (const QRect &r : inCrop(bufferRects, crop)) {
        const bool covered = std::any_of(rects.cbegin(), rects.cend(), [&r](const QRect &k) { return k.contains(r); });
        if (!covered)
            rects.append(r);
    }
    // The 33rd rectangle folds them all into one, and collecting goes on from there.
    if (rects.size() > MaxRects) {
        QRect bounds;
        for (const QRect &r : qAsConst(rects))
            bounds = bounds.united(r);
        rects = {bounds};
    }
}

void StreamDamage::addEverything()
{
    everything = true;
    rects.clear();
    // Without a remembered crop and number, the next frame is not compared with one from before
    // the break.
    haveCrop = false;
    haveSeq = false;
}

ScreenChanges StreamDamage::take()
{
    const ScreenChanges result = everything ? ScreenChanges::all() : ScreenChanges::in(rects);
    everything = false;
    rects.clear();
    return result;
}
