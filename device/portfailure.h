// Why a port could not be opened (or was lost), in words the user can act on.
// The tray icon's tooltip shows this text in the error state.
//
// What the serial layer answers is not enough by itself: it says "permission
// error" alike for a port another program has locked, for a device node the
// user may not open and for one that is busy. So the facts are gathered from
// the device file and the lock files once the opening has failed (probe()),
// and the text is made from them (describe()), which the tests call directly.
#ifndef LUMIVEX_PORTFAILURE_H
#define LUMIVEX_PORTFAILURE_H

#include <QString>

namespace PortFailure {

enum class Reason {
    NoPort,      // no port chosen
    Missing,     // the device file does not exist (any more)
    Busy,        // another program holds the port
    Denied,      // this user may not open the device file
    Lost,        // the port was open and failed
    Other,       // anything else: the system's own text
};

struct Facts
{
    QString port;             // the name the user chose ("ttyUSB0"); empty for none
    bool exists = false;      // the device file is there
    qint64 holderPid = 0;     // a running process that holds the port's lock; 0 for none known
    QString holderName;       // that process's command name, when known
    bool busyError = false;   // the system itself answered that the device is busy
    bool denied = false;      // this user may not open the device file for writing
    QString group;            // the group that owns the device file
    bool groupMayWrite = false;
    bool lost = false;        // the port had been open and failed while in use
    QString systemError;      // the serial layer's own text
};

Reason classify(const Facts &facts);

// One sentence or two naming the port and what to do; translated in the
// window's context.
QString describe(const Facts &facts);

// The device file a port name stands for: the name itself when it is a path,
// else the name under /dev.
QString devicePath(const QString &port);

// Reads the device file and the lock files of `port` after an opening failed
// with `systemError` (or, with `lost`, after the open port failed).
Facts probe(const QString &port, const QString &systemError, bool lost = false);

} // namespace PortFailure

#endif
