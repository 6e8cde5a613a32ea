// The average colour of a zone: the exact integer mean of its pixels.
#ifndef LUMIVEX_ZONEMEAN_H
#define LUMIVEX_ZONEMEAN_H

#include "engine/colormath.h"

#include <QImage>
#include <QRect>

namespace ZoneMean {

// Sum per component over the part of `rect` inside `image`, divided by the
// pixel count and truncated. An empty `rect` stands for the whole picture; a
// rectangle with no pixel in the picture, or a null picture, gives black.
// Works on RGB32 / ARGB32 rows in place (alpha ignored) and allocates
// nothing; other formats are converted first.
ColorMath::Rgb mean(const QImage &image, const QRect &rect);

} // namespace ZoneMean

#endif
