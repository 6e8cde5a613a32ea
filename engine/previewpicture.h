// The preview's small picture: the screen averaged down to the size the view
// shows, and what is drawn on it (the areas of the zones or LEDs with their
// outlines, the grid).
//
// The view shows a few hundred pixels; scaling the whole screen into them with
// the toolkit each time cost more than the rest of the program. Here each
// pixel of the small picture is the mean of the block of the screen it
// stands for, in one pass over the screen, on this thread.
#ifndef LUMIVEX_PREVIEWPICTURE_H
#define LUMIVEX_PREVIEWPICTURE_H

#include "engine/colormath.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QVector>

namespace PreviewPicture {

// The size of the small picture of a screen of `screen` shown in `view`: the
// screen's shape fitted into the view, never larger than the screen, at least
// one pixel each way (empty for an empty screen).
QSize fitted(const QSize &screen, const QSize &view);

// `size` pixels averaged from `screen` (RGB32, the byte above red, green and
// blue ignored) into `out` (RGB32, opaque): pixel (x, y) is the mean of the
// screen's columns x·W/w up to (x+1)·W/w and rows likewise. `out`'s memory is
// reused when it has that size and is not shared.
void downscale(const QImage &screen, const QSize &size, QImage &out);

// A rectangle of a screen of `from` on its small picture of `to`: every small
// pixel the rectangle touches. Empty for an empty rectangle or one outside.
QRect scaledRect(const QRect &rect, const QSize &from, const QSize &to);

// The colour an area's outline is drawn in: black on a light area, white on a
// dark one.
ColorMath::Rgb outlineFor(ColorMath::Rgb fill);

// Draws the areas (on the small picture's pixels) in order, each filled with
// `fills[n]` when fills are given, then outlined one pixel wide inside its
// edge in the colour that stands out from its fill (or, unfilled, from the
// picture's mean there); a later area covers an earlier one.
void drawAreas(QImage &picture, const QVector<QRect> &areas, const QVector<ColorMath::Rgb> *fills);

// Black lines one pixel wide every `stepPercent` of the picture's width and
// height, from the left and top edges (see engine/previewgrid.h).
void drawGrid(QImage &picture, int stepPercent);

} // namespace PreviewPicture

#endif
