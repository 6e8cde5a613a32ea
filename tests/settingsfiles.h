// Settings files for the tests that write and read them: a new file for each
// case, since the toolkit keeps what it read of a file and may not notice a
// rewrite of the same size in the same second.
#ifndef LUMIVEX_SETTINGSFILES_H
#define LUMIVEX_SETTINGSFILES_H

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class SettingsFiles
{
public:
    // The path of a file not used before, in a folder of the test's own.
    QString next() { return dir.filePath(QStringLiteral("settings-%1.ini").arg(++count)); }

    static bool write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir;
    int count = 0;
};

#endif
