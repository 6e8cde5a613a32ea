#include "device/portchoice.h"

#include <QFile>
#include <QRegularExpression>

namespace PortChoice {

bool isUsbAdapter(const QString &name)
{
    static const QRegularExpression usb(QStringLiteral("^tty(USB|ACM)[0-9]+$"));
    return usb.match(name).hasMatch();
}

QStringList consoleNames(const QString &activeFile)
{
    QStringList names{QStringLiteral("tty0"), QStringLiteral("console")};
    QFile file(activeFile);
    // A sysfs file reports its size as 4096 whatever it holds; a line of
    // device names is far shorter, and a stand-in file must not be read whole
    // either if it is something else.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString line = QString::fromLocal8Bit(file.read(4096));
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString &name : line.split(blanks, Qt::SkipEmptyParts)) {
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

QString firstStart(const QStringList &names, const QStringList &console)
{
    for (const QString &name : names) {
        if (isUsbAdapter(name) && !console.contains(name))
            return name;
    }
    for (const QString &name : names) {
        if (!console.contains(name))
            return name;
    }
    return QString();
}

QString follow(const QString &offered, const QStringList &names, const QStringList &console)
{
    const QString best = firstStart(names, console);
    if (!offered.isEmpty() && names.contains(offered) && !console.contains(offered)
        && (isUsbAdapter(offered) || !isUsbAdapter(best)))
        return offered;
    return best;
}

} // namespace PortChoice
