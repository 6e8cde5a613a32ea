/*
 * Composes the network outputs' diagnostic lines and returns them unprinted, so the caller has to
 * call debug() on the result. Fixed wording goes in through lit() and run-time text through str(),
 * which is what sets the quoted values apart in the finished line.
 */
#include "outputs/networkreport.h"

namespace NetworkReport {

DebugLine opened(const QString &protocol, const QString &host, int port)
{
    return DebugLine()
        .lit(QStringLiteral("Network output "))
        .str(protocol)
        .lit(QStringLiteral(" to "))
        .str(host)
        .lit(QStringLiteral(" port "))
        .num(port);
}

DebugLine openedMulticast(const QString &protocol, int port)
{
    return DebugLine()
        .lit(QStringLiteral("Network output "))
        .str(protocol)
        .lit(QStringLiteral(" to the multicast groups of its universes, port "))
        .num(port);
}

DebugLine noHost(const QString &protocol)
{
    return DebugLine().lit(QStringLiteral("Error network output ")).str(protocol).lit(QStringLiteral(" has no host"));
}

DebugLine resolved(const QString &host, const QString &address)
{
    return DebugLine().lit(QStringLiteral("Host ")).str(host).lit(QStringLiteral(" is ")).str(address);
}

// The reason is the resolver's own error text, or "no address" when the lookup succeeded with an
// empty list.
DebugLine notFound(const QString &host, const QString &reason)
{
    return DebugLine()
        .lit(QStringLiteral("Host "))
        .str(host)
        .lit(QStringLiteral(" not found, output closed: "))
        .str(reason);
}

// Takes the address the datagram was sent to, not the host name, because a multicast output has no
// host name to show.
DebugLine sendFailed(const QString &protocol, const QString &address, int port, const QString &reason)
{
    return DebugLine()
        .lit(QStringLiteral("Network output "))
        .str(protocol)
        .lit(QStringLiteral(" cannot send to "))
        .str(address)
        .lit(QStringLiteral(" port "))
        .num(port)
        .lit(QStringLiteral(":"))
        .str(reason);
}

} // namespace NetworkReport
