/*
 * Averages the colour of a QImage rectangle by handing the image's raw rows to ZoneSum, after
 * converting any format other than RGB32 or ARGB32.
 */
#include "engine/zonemean.h"

#include "capture/zonesum.h"

namespace ZoneMean {

namespace {
bool directFormat(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32;
}
} // namespace

ColorMath::Rgb mean(const QImage &image, const QRect &rect)
{
    if (image.isNull())
        return {};
    // Recurses once at most: the converted copy is RGB32, or null if the conversion failed.
    if (!directFormat(image.format()))
        return mean(image.convertToFormat(QImage::Format_RGB32), rect);

    ZoneSum::Pixels pixels;
    pixels.bits = image.constBits();
    pixels.stride = image.bytesPerLine();
    pixels.width = image.width();
    pixels.height = image.height();
    // QRect's empty (no width or height) is the sums' "whole picture".
    ZoneSum::Area area;
    if (!rect.isEmpty())
        area = {rect.left(), rect.top(), rect.width(), rect.height()};
    return ZoneSum::mean(pixels, area);
}

} // namespace ZoneMean
