// Black bars of a film: a 21:9 picture on a 16:9 screen leaves dark rows at
// the top and the bottom, a 4:3 one dark columns at the sides. The zones and
// LEDs then belong on the picture inside them, or the top and bottom of the
// strip go dark while the picture is bright.
//
// The bars are found along six lines only: three columns (at 25, 50 and
// 75 % of the width) for the rows at the top and bottom, three rows (at the
// same fractions of the height) for the columns at the sides. A row is part
// of a bar while its pixels on the three columns are all dark (every channel
// at most DarkLimit). Bars count only when both opposite sides have them, each
// between 2 % and 35 % of the screen; the smaller of the two is used for both.
#ifndef LUMIVEX_BLACKBARS_H
#define LUMIVEX_BLACKBARS_H

#include <QImage>
#include <QRect>
#include <QVector>

#include <array>

namespace BlackBars {

constexpr int DarkLimit = 24;
constexpr int MinPercent = 2;
constexpr int MaxPercent = 35;
// New bars take effect after they have been seen unchanged this long.
constexpr qint64 SettleMs = 1000;

struct Bars
{
    int rows = 0;     // at the top, and as many at the bottom
    int columns = 0;  // at the left, and as many at the right

    bool operator==(const Bars &o) const { return rows == o.rows && columns == o.columns; }
    bool operator!=(const Bars &o) const { return !(*this == o); }
};

// The six lines of a picture of `width` × `height` pixels: columns[k] runs
// down the screen at x = width·(k+1)/4, rows[k] across it at y = height·(k+1)/4.
struct Lines
{
    int width = 0;
    int height = 0;
    std::array<QVector<QRgb>, 3> columns;
    std::array<QVector<QRgb>, 3> rows;
};

// Where the six lines lie on a screen of that size.
std::array<int, 3> columnPositions(int width);
std::array<int, 3> rowPositions(int height);

// The lines read from a picture of the whole screen (any 32-bit format).
void readLines(const QImage &picture, Lines &lines);

Bars detect(const Lines &lines);

// The parts of the six lines that can decide on bars on a screen of that
// size: from each end a little past MaxPercent. A run of dark pixels that
// reaches beyond them is too long to count whatever lies further in, so a
// capture need only fetch these 12 short pieces (the middle of the screen,
// where a film moves most, stays out of them). Screen-local, into `out`.
void decidingAreas(int width, int height, QVector<QRect> &out);

// The picture inside the bars.
QRect inner(const QRect &screen, const Bars &bars);

// When found bars become the ones used: larger bars only after they have
// been seen unchanged for SettleMs (a dark scene must not shrink the frame at
// once), smaller ones at once (the picture grew back into them).
class Tracker
{
public:
    Bars update(const Bars &seen, qint64 nowMs);
    Bars current() const { return used; }
    void reset();

private:
    Bars used;
    Bars waiting;
    qint64 waitingSince = -1;
};

} // namespace BlackBars

#endif
