// What was drawn on a screen between two looks at it, as a capture knows it.
#ifndef LUMIVEX_SCREENCHANGES_H
#define LUMIVEX_SCREENCHANGES_H

#include <QRect>
#include <QVector>

#include <utility>

struct ScreenChanges
{
    // Unknown: anything may have changed. A capture that cannot tell says so.
    bool everything = true;
    // Otherwise, the screen-local rectangles that may hold new pixels; none at
    // all when nothing was drawn. They may overlap and reach past the screen.
    QVector<QRect> rects;

    static ScreenChanges all() { return {}; }
    static ScreenChanges none() { return {false, {}}; }
    static ScreenChanges in(QVector<QRect> r) { return {false, std::move(r)}; }
};

#endif
