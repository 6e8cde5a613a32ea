#include "zones/ledlayout.h"

#include <QtGlobal>

#include <algorithm>
#include <array>

namespace LedLayout {

namespace {

// The order must follow the Corner enum: its value indexes this table, and parseCorner() casts a
// found index back. DirectionNames is tied to Direction in the same way.
const std::array<const char *, 4> CornerNames = {"bottom-left", "top-left", "top-right", "bottom-right"};
const std::array<const char *, 2> DirectionNames = {"clockwise", "counterclockwise"};

enum Edge { Left, Top, Right, Bottom };

// Half-open pixel ranges as the toolkit's inclusive rectangles.
QRect span(int x0, int x1, int y0, int y1)
{
    // QRect takes its second corner as inclusive, hence the -1: 0 to 10 gives a width of 10, and
    // equal ends give an empty rectangle.
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

struct Geometry
{
    const Edges &e;
    int w;
    int h;
    int dx;
    int dy;

    // LED i of an edge, numbered from the left (top, bottom) or the top (sides).
    QRect led(Edge edge, int i) const
    {
        switch (edge) {
        case Top:
            // Multiplying before dividing makes neighbours meet without a hole and spreads the
            // remainder: 3 LEDs on 100 pixels get 0 to 33, 33 to 66 and 66 to 100.
            return span(i * w / e.top, (i + 1) * w / e.top, 0, dy);
        case Bottom: {
            const int places = e.bottom + e.bottomGap;
            // LEDs past the middle skip the gap's places. With 5 LEDs and a gap of 2, LEDs 0 and 1
            // keep places 0 and 1, while 2, 3 and 4 take places 4, 5 and 6 of 7.
            const int j = i < e.bottom / 2 ? i : i + e.bottomGap;
            return span(j * w / places, (j + 1) * w / places, h - dy, h);
        }
        case Left:
            return span(0, dx, i * h / e.left, (i + 1) * h / e.left);
        case Right:
            return span(w - dx, w, i * h / e.right, (i + 1) * h / e.right);
        }
        return QRect();
    }
};

int count(const Edges &e, Edge edge)
{
    switch (edge) {
    case Top: return e.top;
    case Bottom: return e.bottom;
    case Left: return e.left;
    case Right: return e.right;
    }
    return 0;
}

} // namespace

bool Edges::operator==(const Edges &o) const
{
    return top == o.top && right == o.right && bottom == o.bottom && left == o.left
        && bottomGap == o.bottomGap && start == o.start && direction == o.direction
        && depth == o.depth;
}

QString cornerName(Corner corner)
{
    return QString::fromLatin1(CornerNames[size_t(corner)]);
}

// The match is exact, case included: "Top-Left" is not found.
bool parseCorner(const QString &text, Corner &out)
{
    for (size_t i = 0; i < CornerNames.size(); ++i) {
        if (text == QLatin1String(CornerNames[i])) {
            out = Corner(i);
            return true;
        }
    }
    return false;
}

QString directionName(Direction direction)
{
    return QString::fromLatin1(DirectionNames[size_t(direction)]);
}

bool parseDirection(const QString &text, Direction &out)
{
    for (size_t i = 0; i < DirectionNames.size(); ++i) {
        if (text == QLatin1String(DirectionNames[i])) {
            out = Direction(i);
            return true;
        }
    }
    return false;
}

// Four edges at their limit of 500 make 2000 LEDs, just MaxLeds, so a clamped layout cannot exceed
// it.
Edges clamped(Edges e)
{
    e.top = qBound(0, e.top, MaxPerEdge);
    e.right = qBound(0, e.right, MaxPerEdge);
    e.bottom = qBound(0, e.bottom, MaxPerEdge);
    e.left = qBound(0, e.left, MaxPerEdge);
    e.bottomGap = qBound(0, e.bottomGap, MaxGap);
    e.depth = qBound(MinDepth, e.depth, MaxDepth);
    return e;
}

namespace {

// Walks the strip from its start corner in its direction and calls
// `visit(edge, i)` for each LED, i numbered as in Geometry::led().
template <typename Visit>
void walk(const Edges &e, Visit visit)
{
    // Walking clockwise the edges come left (upwards), top (rightwards),
    // right (downwards), bottom (leftwards); counterclockwise bottom
    // (rightwards), right (upwards), top (leftwards), left (downwards). A
    // corner starts the walk on the edge that leaves it in that direction.
    struct Leg { Edge edge; bool ascending; };
    static const std::array<Leg, 4> cw = {{{Left, false}, {Top, true}, {Right, true}, {Bottom, false}}};
    static const std::array<Leg, 4> ccw = {{{Bottom, true}, {Right, false}, {Top, false}, {Left, true}}};
    const bool clockwise = e.direction == Direction::Clockwise;
    const std::array<Leg, 4> &legs = clockwise ? cw : ccw;
    int first = 0;
    switch (e.start) {
    case Corner::BottomLeft: first = 0; break;
    case Corner::TopLeft: first = clockwise ? 1 : 3; break;
    case Corner::TopRight: first = 2; break;
    case Corner::BottomRight: first = clockwise ? 3 : 1; break;
    }
    for (int k = 0; k < 4; ++k) {
        const Leg &leg = legs[size_t((first + k) % 4)];
        const int n = count(e, leg.edge);
        for (int step = 0; step < n; ++step)
            visit(leg.edge, leg.ascending ? step : n - 1 - step);
    }
}

} // namespace

QVector<QRect> rects(const Edges &layout, int width, int height)
{
    QVector<QRect> out;
    if (width <= 0 || height <= 0)
        return out;
    const Edges e = clamped(layout);
    const Geometry g{e, width, height, std::max(1, width * e.depth / 100),
                     std::max(1, height * e.depth / 100)};
    out.reserve(e.count());
    walk(e, [&](Edge edge, int i) { out.append(g.led(edge, i)); });
    return out;
}

QVector<Side> sides(const Edges &layout)
{
    const Edges e = clamped(layout);
    QVector<Side> out;
    out.reserve(e.count());
    walk(e, [&](Edge edge, int) {
        switch (edge) {
        case Top: out.append(Side::Top); break;
        case Right: out.append(Side::Right); break;
        case Bottom: out.append(Side::Bottom); break;
        case Left: out.append(Side::Left); break;
        }
    });
    return out;
}

} // namespace LedLayout
