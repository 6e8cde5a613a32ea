// A strip described by its LEDs per edge instead of hand-placed zones: how
// many LEDs sit on each edge, an empty stretch in the middle of the bottom
// edge (a monitor's foot), the corner where the strip begins and the way it
// runs from there. Every LED samples a rectangle along its edge; the
// rectangles come out in the order the strip is wired.
#ifndef LUMIVEX_LEDLAYOUT_H
#define LUMIVEX_LEDLAYOUT_H

#include <QRect>
#include <QString>
#include <QVector>

namespace LedLayout {

enum class Corner { BottomLeft, TopLeft, TopRight, BottomRight };
enum class Direction { Clockwise, Counterclockwise };

constexpr int MaxPerEdge = 500;
constexpr int MaxGap = 500;
constexpr int MinDepth = 1;
constexpr int MaxDepth = 50;
// What one frame may carry in all, whatever the output.
constexpr int MaxLeds = 2000;

struct Edges
{
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;
    int bottomGap = 0;
    Corner start = Corner::BottomLeft;
    Direction direction = Direction::Clockwise;
    int depth = 10;  // percent of the screen's height (top, bottom) or width (sides)

    int count() const { return top + right + bottom + left; }
    bool operator==(const Edges &o) const;
    bool operator!=(const Edges &o) const { return !(*this == o); }
};

// The settings' words for corners and directions ("bottom-left", "clockwise").
// Parsing gives false for anything else and leaves `out` alone.
QString cornerName(Corner corner);
bool parseCorner(const QString &text, Corner &out);
QString directionName(Direction direction);
bool parseDirection(const QString &text, Direction &out);

// Counts, gap and depth brought into their ranges. A layout of no LED at all
// stays so: callers tell the user rather than invent a strip.
Edges clamped(Edges edges);

// One rectangle per LED on a screen of `width` × `height` pixels, in the
// order of the wire: from the start corner in the layout's direction. Each
// LED covers [x0, x1) × [y0, y1) with integer division:
//   top, i from the left:      x = i·W/n … (i+1)·W/n,  y = 0 … dy
//   bottom, place j of n+gap:  x = j·W/(n+gap) …,      y = H−dy … H
//     (the first ⌊n/2⌋ LEDs from the left, then the gap, then the rest)
//   left, i from the top:      y = i·H/n … (i+1)·H/n,  x = 0 … dx
//   right: the left's rows at x = W−dx … W
// with dy = max(1, H·depth/100) and dx = max(1, W·depth/100). Corners belong
// to both edges that meet there. Empty for an empty screen.
QVector<QRect> rects(const Edges &edges, int width, int height);

// The screen edges a strip runs along.
enum class Side { Top, Right, Bottom, Left };

// The edge of each LED, in the order of the wire (the order of rects()).
QVector<Side> sides(const Edges &edges);

} // namespace LedLayout

#endif
