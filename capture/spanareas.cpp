#include "capture/spanareas.h"

#include "zones/screenspan.h"

#include <QRegion>

namespace SpanAreas {

namespace {

qint64 pixelsOf(const QRect &r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

} // namespace

QVector<Part> split(const QRect &area, const QVector<QRect> &screens)
{
    const QRect wanted = area.isEmpty() ? ScreenSpan::unite(screens) : area;
    QVector<Part> parts;
    QRegion taken;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect screen = screens.at(i);
        const QRect on = wanted & screen;
        if (on.isEmpty())
            continue;
        // QRegion's rectangles come in rows, top to bottom, left to right
        // within a row.
        const QRegion own = QRegion(on).subtracted(taken);
        for (const QRect &piece : own)
            parts.append({i, piece, piece.translated(-screen.topLeft())});
        taken += on;
    }
    return parts;
}

ColorMath::Rgb mean(const Sum &total)
{
    if (total.pixels == 0)
        return {};
    return {int(total.sums.r / total.pixels), int(total.sums.g / total.pixels), int(total.sums.b / total.pixels)};
}

ColorMath::Rgb mean(const QVector<Sum> &parts)
{
    Sum total;
    for (const Sum &p : parts)
        total += p;
    return mean(total);
}

int mostOf(const QRect &area, const QVector<QRect> &screens)
{
    const QRect wanted = area.isEmpty() ? ScreenSpan::unite(screens) : area;
    int best = -1;
    qint64 most = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const qint64 on = pixelsOf(wanted & screens.at(i));
        if (on > most) {
            most = on;
            best = i;
        }
    }
    return best;
}

} // namespace SpanAreas
