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

} // namespace SerialPlatform
