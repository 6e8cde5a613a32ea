#include "device/serialplatform.h"

#include "device/win32serialports.h"

namespace SerialPlatform {

QIODevice::OpenMode openModeFor(QIODevice::OpenMode mode)
{
    if (mode & QIODevice::WriteOnly)
        mode |= QIODevice::ReadOnly;
    return mode;
}

int charIntervalTimeoutMs(PortHandle handle)
{
    return Win32SerialPorts::charIntervalTimeoutMs(handle);
}

// Writes go through QSerialPort's overlapped writes, as they always did.
bool canWriteNow(PortHandle)
{
    return false;
}

qint64 writeNow(PortHandle, const char *, qint64)
{
    return -1;
}

// QSerialPort's overlapped writes count as pending until the driver has them.
qint64 bytesHeld(PortHandle)
{
    return 0;
}

} // namespace SerialPlatform
