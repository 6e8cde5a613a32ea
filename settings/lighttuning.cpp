#include "settings/lighttuning.h"

#include <QStringList>

namespace WhiteBalanceText {

QString format(const WhiteBalance &b)
{
    return QStringLiteral("%1,%2,%3").arg(b.red).arg(b.green).arg(b.blue);
}

Problem parse(const QString &text, WhiteBalance &out, int *part)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (part)
        *part = -1;
    if (parts.size() != 3)
        return NotThreeValues;
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const QString p = parts.at(i).trimmed();
        // Digits only (a sign allowed for the range's reason): no "0x1f",
        // no "2.5", no blanks inside.
        const int v = p.toInt(&ok, 10);
        if (!ok || p.contains(QLatin1Char('+'))) {
            if (part)
                *part = i;
            return NotANumber;
        }
        if (v < 0 || v > 255) {
            if (part)
                *part = i;
            return OutOfRange;
        }
        values[i] = v;
    }
    out = {values[0], values[1], values[2]};
    return NoProblem;
}

QString describe(Problem problem, const QString &text, int part)
{
    const QString piece = part >= 0 ? text.split(QLatin1Char(',')).value(part).trimmed() : QString();
    switch (problem) {
    case NoProblem:
        return QString();
    case NotThreeValues:
        return QStringLiteral("\"%1\" is not three values red,green,blue").arg(text);
    case NotANumber:
        return QStringLiteral("part %1 (\"%2\") is not a whole number").arg(part).arg(piece);
    case OutOfRange:
        return QStringLiteral("part %1 (\"%2\") is outside 0 … 255").arg(part).arg(piece);
    }
    return QString();
}

} // namespace WhiteBalanceText
