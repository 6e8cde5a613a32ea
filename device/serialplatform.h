// What the serial layer does differently on each system; one file per
// system implements it (serialplatform_unix.cpp, serialplatform_win.cpp).
#ifndef LUMIVEX_SERIALPLATFORM_H
#define LUMIVEX_SERIALPLATFORM_H

#include <QIODevice>
#include <QSerialPort>

#include <utility>

namespace SerialPlatform {

// The system's handle of an open port (a descriptor on Unix, a HANDLE on
// Windows); QSerialPort's own name for the type is not public.
using PortHandle = decltype(std::declval<const QSerialPort &>().handle());

// The mode a port is opened in when the program asks for `mode`. On Windows a
// port asked for writing is opened for reading and writing as well: some
// systems refuse the line parameters of a handle open for writing alone.
QIODevice::OpenMode openModeFor(QIODevice::OpenMode mode);

// The character interval time-out of an open port in milliseconds.
int charIntervalTimeoutMs(PortHandle handle);

// Whether writeNow() may be used on an open port: its writes never wait.
bool canWriteNow(PortHandle handle);

// Writes what the system takes at once, without waiting: the count taken (0
// when it takes nothing now), or -1 when the write failed. Used only where
// canWriteNow() said so.
qint64 writeNow(PortHandle handle, const char *data, qint64 size);

// Bytes the system still holds for the line after the program handed them
// over: 0 when it has sent them all or cannot tell, -1 when asking failed.
qint64 bytesHeld(PortHandle handle);

} // namespace SerialPlatform

#endif
