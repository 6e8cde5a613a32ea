// Zones painted on the picture they are sampled from, without painting.
//
// With "View area on preview" each zone of the table is filled with its
// colour right after its mean is taken, on the picture the later zones are
// sampled from: a zone that overlaps earlier ones averages over their colours
// where they cover it (the last one painted on a pixel wins). The frames keep
// exactly those means while the picture shown is a small copy painted
// separately: each zone's pixels fall into the part no earlier zone covers,
// whose sums come from the screen, and the parts of earlier zones, which
// count with their colour and pixel count. Zones that no earlier one
// overlaps have their plain mean.
#ifndef LUMIVEX_PAINTEDMEANS_H
#define LUMIVEX_PAINTEDMEANS_H

#include "capture/zonesum.h"
#include "engine/colormath.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QVector>

namespace PaintedMeans {

struct Cover
{
    // The zone's pixels no earlier zone paints over.
    QVector<QRect> open;
    // The earlier zones that show in this one: (zone, pixels that are its colour).
    QVector<QPair<int, qint64>> under;
    qint64 pixels = 0;  // all the zone averages; 0: it is black
    bool overlapped() const { return !under.isEmpty(); }
};

// The covers of the first `count` zones of `rects` (screen-local, as the
// zone geometry gives them; an empty one averages the whole screen and paints
// nothing) on a screen of `size`.
QVector<Cover> covers(const QRect *rects, int count, const QSize &size);

// The per-component sums of the picture over `open` (each inside the picture).
ZoneSum::Sums openSums(const QImage &picture, const QVector<QRect> &open);

// The zone's mean as the painted picture gives it: `open` summed from the
// screen, the rest in the colours sent for the earlier zones (`colours[k]`
// for zone k), truncated as the plain mean is.
ColorMath::Rgb mean(const Cover &cover, const ZoneSum::Sums &open, const QVector<ColorMath::Rgb> &colours);

} // namespace PaintedMeans

#endif
