// The facts of a failed port on Linux and other Unix systems: the device
// node, its owner group and mode, and the lock files of terminal programs.
#include "device/portfailure.h"

#include "device/serialdeviceenumerator.h"

#include <QFile>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PortFailure {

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
