#include "settings/lighttuning.h"

#include <QStringList>

namespace WhiteBalanceText {

QString format(const WhiteBalance &b)
{
    return QStringLiteral("%1,%2,%3").arg(b.red).arg(b.green).arg(b.blue);
}

Problem parse(const QString &text, WhiteBalance &out, int *channel)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (channel)
        *channel = -1;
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
            if (channel)
                *channel = i;
            return NotANumber;
        }
        if (v < 0 || v > 255) {
            if (channel)
                *channel = i;
            return OutOfRange;
        }
        values[i] = v;
    }
    out = {values[0], values[1], values[2]};
    return NoProblem;
}

QString describe(Problem problem, const QString &text, int channel)
{
    const QString piece = channel >= 0 ? text.split(QLatin1Char(',')).value(channel).trimmed() : QString();
    static const char *const names[3] = {"red", "green", "blue"};
    const QString name = channel >= 0 && channel < 3 ? QLatin1String(names[channel]) : QString();
    switch (problem) {
    case NoProblem:
        return QString();
    case NotThreeValues:
        return QStringLiteral("\"%1\" is not three values red,green,blue").arg(text);
    case NotANumber:
        return QStringLiteral("%1 (\"%2\") is not a whole number").arg(name, piece);
    case OutOfRange:
        return QStringLiteral("%1 (\"%2\") is outside 0 … 255").arg(name, piece);
    }
    return QString();
}

} // namespace WhiteBalanceText
