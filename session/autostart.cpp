#include "session/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <cerrno>

namespace Autostart {

namespace {

const char *const StartScriptName = "lumivex-start";

bool reserved(QChar c)
{
    static const QString chars = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return chars.contains(c);
}

// The first folder on the way to `path` that exists, and whether it is one.
QFileInfo firstExisting(const QString &path)
{
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot()) {
        const QString up = info.absolutePath();
        if (up == info.absoluteFilePath())
            break;
        info = QFileInfo(up);
    }
    return info;
}

Result problem(Problem p, const QString &where, const QString &detail = QString())
{
    Result r;
    r.problem = p;
    r.where = where;
    r.detail = detail;
    return r;
}

// Why the folder `dir` cannot take or lose an entry; NoProblem if it can.
Result folderProblem(const QString &dir)
{
    const QFileInfo existing = firstExisting(dir);
    if (!existing.isDir())
        return problem(NotAFolder, existing.absoluteFilePath());
    if (!existing.isWritable())
        return problem(FolderNotWritable, existing.absoluteFilePath());
    return {};
}

} // namespace

bool supported()
{
#ifdef Q_OS_WIN
    return false;
#else
    return true;
#endif
}

QString entryName()
{
    return QStringLiteral("io.github.lumivex.Lumivex.desktop");
}

QString folder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is to be ignored, as if it were unset.
    if (!QDir::isAbsolutePath(config)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            return QString();
        config = home + QStringLiteral("/.config");
    }
    return QDir::cleanPath(config + QStringLiteral("/autostart"));
}

QString entryPath()
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + entryName();
}

QString execArgument(const QString &argument)
{
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        quote = quote || reserved(c);
    QString out;
    if (quote)
        out += QLatin1Char('"');
    for (QChar c : argument) {
        if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                      || c == QLatin1Char('\\')))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    if (quote)
        out += QLatin1Char('"');
    // The string value's own escapes come on top of the quoting.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return out;
}

QString entryText(const QString &startScript)
{
    // TryExec is a plain string value: no quoting, only its escapes.
    QString tryExec = startScript;
    tryExec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Lumivex\n"
                          "Comment=Keep an LED strip behind the monitor in step with the screen\n"
                          "Comment[ru]=Светодиодная лента за монитором повторяет цвета экрана\n"
                          "Exec=%1\n"
                          "TryExec=%2\n"
                          "Icon=lumivex\n"
                          "Terminal=false\n"
                          "StartupNotify=false\n")
        .arg(execArgument(startScript), tryExec);
}

QString startScript(const QStringList &folders)
{
    for (const QString &dir : folders) {
        if (dir.isEmpty())
            continue;
        const QFileInfo script(QDir(dir).filePath(QLatin1String(StartScriptName)));
        if (script.isFile() && script.isExecutable())
            return script.absoluteFilePath();
    }
    return QLatin1String(StartScriptName);
}

QStringList startScriptFolders()
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
#ifdef LUMIVEX_INSTALL_BINDIR
    folders << QStringLiteral(LUMIVEX_INSTALL_BINDIR);
#endif
    return folders;
}

bool isEnabled(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
        } else if (inEntry && line.startsWith(QLatin1String("Hidden"))) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && line.left(eq).trimmed() == QLatin1String("Hidden")
                && line.mid(eq + 1).trimmed() == QLatin1String("true"))
                return false;
        }
    }
    return true;
}

Result enable(const QString &path, const QString &text)
{
    if (path.isEmpty())
        return problem(NoConfigFolder, QString());
    const QFileInfo entry(path);
    const QString dir = entry.absolutePath();
    if (entry.isDir())
        return problem(EntryIsFolder, path);
    if (!QDir().mkpath(dir)) {
        const int error = errno;
        const Result why = folderProblem(dir);
        return why.ok() ? problem(SystemError, dir, qt_error_string(error)) : why;
    }
    const Result why = folderProblem(dir);
    if (!why.ok())
        return why;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return problem(SystemError, path, file.errorString());
    return {};
}

Result disable(const QString &path)
{
    if (path.isEmpty())
        return problem(NoConfigFolder, QString());
    const QFileInfo entry(path);
    if (entry.isDir())
        return problem(EntryIsFolder, path);
    if (!entry.exists() && !entry.isSymLink())
        return {};
    QFile file(path);
    if (file.remove())
        return {};
    const Result why = folderProblem(entry.absolutePath());
    return why.ok() ? problem(SystemError, path, file.errorString()) : why;
}

} // namespace Autostart
