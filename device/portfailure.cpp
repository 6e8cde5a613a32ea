#include "device/portfailure.h"

#include "device/serialdeviceenumerator.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PortFailure {

namespace {

// The tooltip is a window text: it is translated in the window's context.
QString tr(const char *text)
{
    return QCoreApplication::translate("Window", text);
}

} // namespace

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
        if (f.holderPid > 0 && !f.holderName.isEmpty()) {
            return tr("Another program holds port %1: %2 (process %3). Close it and switch the lights on again.")
                .arg(f.port, f.holderName, QString::number(f.holderPid));
        }
        return tr("Another program holds port %1. Close it and switch the lights on again.").arg(f.port);
    case Reason::Denied:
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
    if (port.startsWith(QLatin1Char('/')) || port.startsWith(QLatin1String("./"))
        || port.startsWith(QLatin1String("../")))
        return port;
    return QStringLiteral("/dev/") + port;
}

Facts probe(const QString &port, const QString &systemError, bool lost)
{
    Facts f;
    f.port = port;
    f.systemError = systemError;
    f.lost = lost;
    if (port.isEmpty())
        return f;

    const QString path = devicePath(port);
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    f.exists = ::stat(native.constData(), &st) == 0;  // follows a link to where it points
    if (!f.exists)
        return f;

    f.holderPid = SerialDeviceEnumerator::portLockHolder(path);
    if (f.holderPid > 0) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(f.holderPid));
        if (comm.open(QIODevice::ReadOnly))
            f.holderName = QString::fromLocal8Bit(comm.readAll()).trimmed();
    }
    f.busyError = systemError == qt_error_string(EBUSY);

    f.denied = ::access(native.constData(), W_OK) != 0 && errno == EACCES;
    if (const group *g = ::getgrgid(st.st_gid))
        f.group = QString::fromLocal8Bit(g->gr_name);
    f.groupMayWrite = (st.st_mode & S_IWGRP) != 0;
    return f;
}

} // namespace PortFailure
