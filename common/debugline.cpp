/*
 * Builds one diagnostic text by appending: each item method adds its piece and one blank to the
 * same string and returns the object, so calls chain in output order. Nothing is printed until
 * debug() or warning() passes the whole text to Qt.
 */
#include "common/debugline.h"

#include <QDebug>

QString DebugLine::quoted(const QString &value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : value) {
        // Backslashes are escaped as well, so a quote inside the value cannot be taken for the
        // closing one: a"b becomes "a\"b".
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString DebugLine::listText(const QStringList &values)
{
    QStringList items;
    items.reserve(values.size());
    for (const QString &v : values)
        items << quoted(v);
    return QLatin1Char('(') + items.join(QStringLiteral(", ")) + QLatin1Char(')');
}

DebugLine &DebugLine::lit(const QString &literal)
{
    line += literal;
    line += QLatin1Char(' ');
    return *this;
}

DebugLine &DebugLine::str(const QString &value)
{
    line += quoted(value);
    line += QLatin1Char(' ');
    return *this;
}

DebugLine &DebugLine::num(qint64 value)
{
    line += QString::number(value);
    line += QLatin1Char(' ');
    return *this;
}

DebugLine &DebugLine::boolean(bool value)
{
    return lit(value ? QStringLiteral("true") : QStringLiteral("false"));
}

DebugLine &DebugLine::list(const QStringList &values)
{
    line += listText(values);
    line += QLatin1Char(' ');
    return *this;
}

void DebugLine::debug() const
{
    // noquote() keeps Qt from quoting and escaping the finished text a second time.
    qDebug().noquote().nospace() << line;
}

void DebugLine::warning() const
{
    qWarning().noquote().nospace() << line;
}
