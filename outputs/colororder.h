// The order in which an LED takes the three bytes of its colour. Strips
// differ (WS2812 chips want green first), and every output writes each LED's
// triplet in the order chosen here.
#ifndef LUMIVEX_COLORORDER_H
#define LUMIVEX_COLORORDER_H

#include <QString>
#include <QStringList>

namespace ColorOrder {

enum Order { RGB, GRB, BRG, RBG, GBR, BGR };

// "RGB", "GRB", …, in the order of the enumeration.
const QStringList &names();
QString name(Order order);
// False for any other text, and `out` is left alone.
bool parse(const QString &text, Order &out);
// The order at a position of names() (as the settings keep it); RGB for any other.
inline Order at(int position)
{
    return position >= RGB && position <= BGR ? Order(position) : RGB;
}

// Writes one LED's triplet at `out` (three bytes) in the chosen order.
inline void put(Order order, int r, int g, int b, char *out)
{
    const char R = char(quint8(r)), G = char(quint8(g)), B = char(quint8(b));
    switch (order) {
    case RGB: out[0] = R; out[1] = G; out[2] = B; break;
    case GRB: out[0] = G; out[1] = R; out[2] = B; break;
    case BRG: out[0] = B; out[1] = R; out[2] = G; break;
    case RBG: out[0] = R; out[1] = B; out[2] = G; break;
    case GBR: out[0] = G; out[1] = B; out[2] = R; break;
    case BGR: out[0] = B; out[1] = G; out[2] = R; break;
    }
}

} // namespace ColorOrder

#endif
