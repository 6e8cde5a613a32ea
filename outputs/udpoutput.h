// What the network outputs share: one UDP socket, the controller's address
// and port, and the colour order, all taken from the settings when the output
// opens; the frame's datagrams are sent at once and never waited for.
//
// The host is resolved once per opening. An address is used at once; a name
// is looked up in the background (the GUI thread never waits for a resolver),
// and frames are dropped until its address is known. A name that does not
// resolve closes the output with the reason and emits lost(). Datagrams carry
// no answer: a controller that is off, or an address that refuses them, only
// leaves the frames unseen, and the lights go on.
//
// Each protocol is a subclass that builds the datagrams of one frame from its
// triplets; the builders keep their buffers from frame to frame.
#ifndef LUMIVEX_UDPOUTPUT_H
#define LUMIVEX_UDPOUTPUT_H

#include "outputs/colororder.h"
#include "outputs/lightoutput.h"

#include <QHostAddress>

class QHostInfo;
class QUdpSocket;

class UdpOutput : public LightOutput
{
    Q_OBJECT

public:
    // A controller on the network is sent at most this many frames a second:
    // more only floods it and the network.
    static constexpr int MaxFramesPerSecond = 100;

    explicit UdpOutput(QObject *parent = nullptr);
    ~UdpOutput() override;

    bool open(const LightSettings &settings) override;
    bool isOpen() const override { return opened; }
    QVariantList opening(const LightSettings &settings) const override;
    void close() override;
    int settleMs() const override { return 0; }
    int frameGapMs() const override { return 1000 / MaxFramesPerSecond; }
    bool send(const QVector<ColorMath::Rgb> &colours) override;
    bool frameLeft() const override { return left; }
    // All datagrams of the last frame, one after the other.
    QByteArray lastFrame() const override;
    QString failure() const override { return failureText; }

    // Where datagram `index` of a frame goes: null while a name is being
    // looked up or when the output is closed.
    QHostAddress destination(int index = 0) const;
    quint16 destinationPort() const { return port; }
    // The host as the settings name it (a name or an address; empty for none).
    QString host() const { return hostName; }

protected:
    // The protocol's name in texts for the user ("WLED") and in debug lines.
    virtual QString protocolName() const = 0;
    virtual quint16 defaultPort() const = 0;
    // Takes the protocol's own settings at opening.
    virtual void configure(const LightSettings &settings) = 0;
    // What configure() takes, for opening().
    virtual QVariantList configuration(const LightSettings &settings) const
    {
        Q_UNUSED(settings);
        return {};
    }
    // Fills `datagrams` with the frame of `triplets` (three bytes per LED, in
    // the strip's colour order).
    virtual void build(const QByteArray &triplets, QVector<QByteArray> &datagrams) = 0;
    // Whether the protocol may go without a host (to addresses of its own).
    virtual bool needsHost() const { return true; }
    // Where datagram `index` goes when no host is set; only asked when the
    // protocol goes without one.
    virtual QHostAddress groupAddress(int index) const;

private:
    void onLookedUp(const QHostInfo &info);
    void reportSendFailure(const QHostAddress &to, const QString &reason);

    QUdpSocket *socket;
    QString hostName;
    QHostAddress address;
    quint16 port = 0;
    bool opened = false;
    int lookupId = -1;
    // One debug line when sending starts failing, none while it keeps failing.
    bool sendFailing = false;
    ColorOrder::Order order = ColorOrder::RGB;
    QByteArray triplets;
    QVector<QByteArray> datagrams;
    QString failureText;
    bool left = false;
};

#endif
