#include "settings/adjustments.h"

#include <QCoreApplication>

namespace AdjustmentReport {

DebugLine debugLine(const Adjustment &a)
{
    DebugLine line;
    line.lit(QStringLiteral("settings.ini:")).lit(a.key).str(a.written)
        .lit(QStringLiteral("could not be used as written,"));
    switch (a.kind) {
    case Adjustment::Used::Value:
        line.str(a.used);
        break;
    case Adjustment::Used::None:
        line.lit(QStringLiteral("none"));
        break;
    case Adjustment::Used::Default:
        line.lit(QStringLiteral("the default"));
        break;
    }
    return line.lit(QStringLiteral("is used"));
}

QString item(const Adjustment &a)
{
    QString used;
    switch (a.kind) {
    case Adjustment::Used::Value:
        used = a.used;
        break;
    case Adjustment::Used::None:
        used = QCoreApplication::translate("Window", "none");
        break;
    case Adjustment::Used::Default:
        used = QCoreApplication::translate("Window", "the default");
        break;
    }
    // The message's texts are the window's, translated in its context.
    return QCoreApplication::translate("Window", "%1=%2 (%3 is used)").arg(a.key, a.written, used);
}

QString message(const Adjustments &adjusted)
{
    if (adjusted.isEmpty())
        return QString();
    QStringList items;
    for (int i = 0; i < adjusted.size() && i < MessageItems; ++i)
        items << item(adjusted.at(i));
    QString list = items.join(QStringLiteral(", "));
    if (adjusted.size() > MessageItems)
        list = QCoreApplication::translate("Window", "%1 and %2 more")
                   .arg(list, QString::number(adjusted.size() - MessageItems));
    if (adjusted.size() == 1)
        return QCoreApplication::translate("Window", "settings.ini: 1 value could not be used as written: %1").arg(list);
    return QCoreApplication::translate("Window", "settings.ini: %1 values could not be used as written: %2")
        .arg(QString::number(adjusted.size()), list);
}

} // namespace AdjustmentReport
