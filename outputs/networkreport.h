// The diagnostic lines of the network outputs, built item by item (see
// common/debugline.h) as the serial port's are.
#ifndef LUMIVEX_NETWORKREPORT_H
#define LUMIVEX_NETWORKREPORT_H

#include "common/debugline.h"

#include <QString>

namespace NetworkReport {

// Network output  "WLED"  to  "wled-desk.local"  port  21324
DebugLine opened(const QString &protocol, const QString &host, int port);
// Network output  "E1.31"  to the multicast groups of its universes, port  5568
DebugLine openedMulticast(const QString &protocol, int port);
// Error network output  "WLED"  has no host
DebugLine noHost(const QString &protocol);
// Host  "wled-desk.local"  is  "192.168.1.40"
DebugLine resolved(const QString &host, const QString &address);
// Host  "wled-desk.local"  not found, output closed:  "Host not found"
DebugLine notFound(const QString &host, const QString &reason);
// Network output  "WLED"  cannot send to  "192.168.1.40"  port  21324 :  "Network unreachable"
DebugLine sendFailed(const QString &protocol, const QString &address, int port, const QString &reason);

} // namespace NetworkReport

#endif
