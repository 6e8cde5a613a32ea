// The tests' known picture: each pixel's colour is a fixed function of its
// position, so any shifted, scaled or swapped pixel shows. Red rises from left
// to right and green from top to bottom, so that zones in different places
// have clearly different means; blue is fine-grained noise.
#ifndef LUMIVEX_TEST_PATTERN_H
#define LUMIVEX_TEST_PATTERN_H

#include <QRgb>

inline QRgb patternAt(int x, int y)
{
    const int r = (x / 8) & 0xff;
    const int g = (y / 5) & 0xff;
    const int b = ((x * 7) ^ (y * 3)) & 0xff;
    return qRgb(r, g, b);
}

#endif
