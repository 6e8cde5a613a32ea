#include "outputs/udpoutput.h"

#include "outputs/networkreport.h"
#include "settings/settings.h"
#include "zones/ledlayout.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QUdpSocket>

namespace {
// What a system says when a datagram met a closed port at the far end
// (Windows calls it a reset).
bool refused(QAbstractSocket::SocketError error)
{
    return error == QAbstractSocket::ConnectionRefusedError || error == QAbstractSocket::RemoteHostClosedError;
}
} // namespace

UdpOutput::UdpOutput(QObject *parent)
    : LightOutput(parent)
    , socket(new QUdpSocket(this))
{
    // Nothing is read from the socket. A refused datagram comes back as an
    // error of a later call on some systems; it is no reason to stop the
    // lights, so it is only cleared (see send()).
}

UdpOutput::~UdpOutput()
{
    if (lookupId >= 0)
        QHostInfo::abortHostLookup(lookupId);
}

namespace {
quint16 portOf(const LightSettings &settings, quint16 fallback)
{
    return settings.outputPort > 0 && settings.outputPort <= 65535 ? quint16(settings.outputPort) : fallback;
}
} // namespace

QVariantList UdpOutput::opening(const LightSettings &settings) const
{
    return QVariantList{settings.outputHost.trimmed(), portOf(settings, defaultPort()), settings.colorOrder}
        + configuration(settings);
}

bool UdpOutput::open(const LightSettings &settings)
{
    if (opened)
        return true;
    order = ColorOrder::at(settings.colorOrder);
    configure(settings);
    port = portOf(settings, defaultPort());
    hostName = settings.outputHost.trimmed();
    address.clear();
    sendFailing = false;

    if (hostName.isEmpty()) {
        if (needsHost()) {
            NetworkReport::noHost(protocolName()).debug();
            // The tooltip is a window text: it is translated in the window's context.
            failureText = QCoreApplication::translate("Window", "No host is set for the %1 output.")
                              .arg(protocolName());
            return false;
        }
        NetworkReport::openedMulticast(protocolName(), port).debug();
    } else {
        NetworkReport::opened(protocolName(), hostName, port).debug();
        if (!address.setAddress(hostName)) {
            // The answer comes through the event loop; the frames until then are dropped.
            lookupId = QHostInfo::lookupHost(hostName, this, &UdpOutput::onLookedUp);
        }
    }
    failureText.clear();
    opened = true;
    return true;
}

void UdpOutput::onLookedUp(const QHostInfo &info)
{
    // An answer for an opening that has since been closed (or replaced) is no news.
    if (!opened || info.lookupId() != lookupId)
        return;
    lookupId = -1;
    const QList<QHostAddress> found = info.addresses();
    if (info.error() != QHostInfo::NoError || found.isEmpty()) {
        const QString reason = info.error() != QHostInfo::NoError ? info.errorString()
                                                                  : QStringLiteral("no address");
        NetworkReport::notFound(hostName, reason).debug();
        close();
        failureText = QCoreApplication::translate("Window", "The host %1 could not be found.").arg(hostName);
        emit lost();
        return;
    }
    // Controllers on the local network are reached over IPv4 nearly always;
    // an IPv6 address only when the name has no other.
    address = found.first();
    for (const QHostAddress &a : found) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            address = a;
            break;
        }
    }
    NetworkReport::resolved(hostName, address.toString()).debug();
}

void UdpOutput::close()
{
    if (lookupId >= 0)
        QHostInfo::abortHostLookup(lookupId);
    lookupId = -1;
    opened = false;
    address.clear();
    socket->close();
}

QHostAddress UdpOutput::destination(int index) const
{
    if (!opened)
        return QHostAddress();
    if (hostName.isEmpty())
        return groupAddress(index);
    return address;
}

QHostAddress UdpOutput::groupAddress(int) const
{
    return QHostAddress();
}

bool UdpOutput::send(const QVector<ColorMath::Rgb> &colours)
{
    if (!opened)
        return false;
    const int count = qMin(int(colours.size()), LedLayout::MaxLeds);
    triplets.resize(3 * count);
    char *at = triplets.data();
    for (int i = 0; i < count; ++i, at += 3)
        ColorOrder::put(order, colours[i].r, colours[i].g, colours[i].b, at);
    build(triplets, datagrams);

    left = false;
    for (int i = 0; i < datagrams.size(); ++i) {
        const QHostAddress to = destination(i);
        if (to.isNull())
            return true;  // the name is still being looked up
        const QByteArray &d = datagrams.at(i);
        qint64 sent = socket->writeDatagram(d.constData(), d.size(), to, port);
        // A refusal of an earlier datagram, reported now: that one was lost,
        // this one may go at once.
        if (sent != d.size() && refused(socket->error()))
            sent = socket->writeDatagram(d.constData(), d.size(), to, port);
        if (sent == d.size()) {
            sendFailing = false;
            left = true;
        }
        else if (!refused(socket->error()))
            reportSendFailure(to, socket->errorString());
    }
    return true;
}

void UdpOutput::reportSendFailure(const QHostAddress &to, const QString &reason)
{
    // A network that is down or a route that is missing fails every datagram
    // alike; the frames are dropped and the lights go on, with one line for
    // it until sending works again.
    if (sendFailing)
        return;
    sendFailing = true;
    NetworkReport::sendFailed(protocolName(), to.toString(), port, reason).debug();
}

QByteArray UdpOutput::lastFrame() const
{
    QByteArray all;
    for (const QByteArray &d : datagrams)
        all += d;
    return all;
}
