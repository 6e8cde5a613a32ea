#include "settings/screenselection.h"

#include <QCoreApplication>
#include <QStringList>

ScreenSelection ScreenSelection::one(int number)
{
    ScreenSelection s;
    s.numbers = {number};
    return s;
}

ScreenSelection ScreenSelection::every()
{
    ScreenSelection s;
    s.all = true;
    return s;
}

QString ScreenSelection::text() const
{
    if (all)
        return QStringLiteral("all");
    QStringList items;
    for (int n : numbers)
        items << QString::number(n);
    return items.join(QLatin1Char(','));
}

namespace {

// A number as the key writes it: decimal digits, no sign, no leading zero.
bool readNumber(const QString &item, int &out)
{
    if (item.isEmpty() || item.size() > 3 || (item.size() > 1 && item.at(0) == QLatin1Char('0')))
        return false;
    for (QChar c : item) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    out = item.toInt();
    return out <= ScreenSelection::MaxNumber;
}

} // namespace

QString ScreenSelection::parse(const QString &text, ScreenSelection &out)
{
    out = ScreenSelection();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (trimmed == QLatin1String("all")) {
        out.all = true;
        return QString();
    }
    ScreenSelection read;
    const QStringList items = trimmed.split(QLatin1Char(','));
    for (const QString &item : items) {
        int n = 0;
        if (!readNumber(item.trimmed(), n)) {
            // The window's context, where its texts are translated.
            return QCoreApplication::translate(
                       "Window", "Screen \"%1\" is no screen number, \"all\" or list of screen numbers such as 0,1.")
                .arg(text);
        }
        if (!read.numbers.contains(n))
            read.numbers << n;
    }
    out = read;
    return QString();
}
