/*
 * Answers the serial layer's questions on Unix with system calls on the port's descriptor, keeping
 * no state; writeNow() depends on the non-blocking flag that canWriteNow() checks.
 */
#include "device/serialplatform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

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
    // A VTIME of 5 gives 500 ms.
    return int(tio.c_cc[VTIME]) * 100;
}

bool canWriteNow(PortHandle handle)
{
    const int flags = fcntl(handle, F_GETFL);
    // A failed fcntl returns -1, which has every bit set, so it is ruled out before the flag test.
    return flags != -1 && (flags & O_NONBLOCK);
}

qint64 writeNow(PortHandle handle, const char *data, qint64 size)
{
    for (;;) {
        const ssize_t n = ::write(handle, data, size_t(size));
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        // A full output queue is no failure: 0 lets the caller offer the same bytes later.
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    }
}

qint64 bytesHeld(PortHandle handle)
{
    int queued = 0;
    if (ioctl(handle, TIOCOUTQ, &queued) != 0)
        return -1;
    return queued;
}

} // namespace SerialPlatform
