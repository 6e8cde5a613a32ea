/*
 * Turns the gathered facts about a failed port into one reason and then into a translated text.
 * describe gets its case from classify, so the order of the tests there decides which message
 * appears when several facts hold at once. devicePath is separate from both: it maps a chosen port
 * name to a file path.
 */
#include "device/portfailure.h"

#include <QCoreApplication>

namespace PortFailure {

namespace {

// The tooltip is a window text: it is translated in the window's context.
QString tr(const char *text)
{
    return QCoreApplication::translate("Window", text);
}

} // namespace

// The first match wins. A port that was lost and whose device file has gone reads as Missing, and
// a held port reads as Busy even when access is denied too.
Reason classify(const Facts &f)
{
    if (f.port.isEmpty())
        return Reason::NoPort;
    if (!f.exists)
        return Reason::Missing;
    if (f.lost)
        return Reason::Lost;
    if (f.holderPid > 0 || f.busyError)
        return Reason::Busy;
    if (f.denied)
        return Reason::Denied;
    return Reason::Other;
}

QString describe(const Facts &f)
{
    switch (classify(f)) {
    case Reason::NoPort:
        return tr("No port is chosen: choose one on the Advanced tab.");
    case Reason::Missing:
        return tr("Port %1 does not exist (any more): plug the device in or choose another port.").arg(f.port);
    case Reason::Busy:
        // The process may be known without its name, so the detailed text needs both.
        if (f.holderPid > 0 && !f.holderName.isEmpty()) {
            return tr("Another program holds port %1: %2 (process %3). Close it and switch the lights on again.")
                .arg(f.port, f.holderName, QString::number(f.holderPid));
        }
        return tr("Another program holds port %1. Close it and switch the lights on again.").arg(f.port);
    case Reason::Denied:
        // Joining the group helps only if its members may write to the device.
        if (!f.group.isEmpty() && f.groupMayWrite) {
            return tr("You may not open port %1. Join the group \"%2\" that owns it, then log out and in again.")
                .arg(f.port, f.group);
        }
        return tr("You may not open port %1, and its group may not either: ask your administrator.").arg(f.port);
    case Reason::Lost:
        return tr("Port %1 failed while in use: %2").arg(f.port, f.systemError);
    case Reason::Other:
        break;
    }
    return tr("Port %1 could not be opened: %2").arg(f.port, f.systemError);
}

QString devicePath(const QString &port)
{
    // Paths pass unchanged; "ttyUSB0" becomes "/dev/ttyUSB0".
    if (port.startsWith(QLatin1Char('/')) || port.startsWith(QLatin1String("./"))
        || port.startsWith(QLatin1String("../")))
        return port;
    return QStringLiteral("/dev/") + port;
}

} // namespace PortFailure
