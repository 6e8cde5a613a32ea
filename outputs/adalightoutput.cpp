#include "outputs/adalightoutput.h"

#include "outputs/adalightframe.h"

void AdalightOutput::buildFrame(QByteArray &out, const ColorMath::Rgb *colours, int count,
                                ColorOrder::Order order)
{
    triplets.resize(3 * count);
    char *at = triplets.data();
    for (int i = 0; i < count; ++i, at += 3)
        ColorOrder::put(order, colours[i].r, colours[i].g, colours[i].b, at);
    // No LED gives no frame at all: the header cannot say zero.
    AdalightFrame::build(out, triplets);
}
