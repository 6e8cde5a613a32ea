// One diagnostic line, written item by item the way the program's reports
// read: a literal unchanged, a text value in double quotes, a number in
// decimal, a list of texts as ("a", "b"); every item is followed by one blank.
//
// Qt's own debug stream drops the last blank of a message and writes lists as
// QList(...), so the reports are built here and handed over as one finished text.
#ifndef LUMIVEX_DEBUGLINE_H
#define LUMIVEX_DEBUGLINE_H

#include <QString>
#include <QStringList>

class DebugLine
{
public:
    DebugLine &lit(const QString &literal);
    DebugLine &str(const QString &value);
    DebugLine &num(qint64 value);
    DebugLine &boolean(bool value);
    DebugLine &list(const QStringList &values);

    const QString &text() const { return line; }

    void debug() const;    // to the debug channel
    void warning() const;  // to the warning channel

    static QString quoted(const QString &value);
    static QString listText(const QStringList &values);

private:
    QString line;
};

#endif
