/*
 * Converts between colour orders and their names by position: the list must follow the enumeration
 * exactly, since the index is cast both ways.
 */
#include "outputs/colororder.h"

namespace ColorOrder {

const QStringList &names()
{
    static const QStringList all = {QStringLiteral("RGB"), QStringLiteral("GRB"),
                                    QStringLiteral("BRG"), QStringLiteral("RBG"),
                                    QStringLiteral("GBR"), QStringLiteral("BGR")};
    return all;
}

QString name(Order order)
{
    return names().value(int(order));
}

bool parse(const QString &text, Order &out)
{
    // The match is exact and case-sensitive, so "rgb" is refused.
    const int i = names().indexOf(text);
    if (i < 0)
        return false;
    out = Order(i);
    return true;
}

} // namespace ColorOrder
