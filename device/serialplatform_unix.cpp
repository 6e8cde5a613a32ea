#include "device/serialplatform.h"

#include <termios.h>

namespace SerialPlatform {

QIODevice::OpenMode openModeFor(QIODevice::OpenMode mode)
{
    return mode;
}

int charIntervalTimeoutMs(PortHandle handle)
{
    // VTIME counts tenths of a second.
    termios tio{};
    if (tcgetattr(handle, &tio) != 0)
        return 0;
    return int(tio.c_cc[VTIME]) * 100;
}

} // namespace SerialPlatform
