// The connection to the MQTT broker, on the GUI thread: libmosquitto's
// socket watched by socket notifiers, its housekeeping on a timer, the host
// name resolved in the background, no call that blocks. A broker that
// cannot be reached, refuses, or is lost is tried again after 1 s, doubling
// up to 60 s (MqttStatus::retryDelayMs()), and the status text says why.
//
// Each try first fetches the password (MqttSecret), resolves the host name,
// then connects to the address found. With TLS the broker's certificate is
// checked against the CA file, or the system's CAs, and against the host
// name as the settings give it (not the address connected to): the name is
// put into the TLS context's verification parameters, so OpenSSL refuses the
// handshake before any MQTT packet, and with it the password, goes out. The
// server name indication then carries the address.
#ifndef LUMIVEX_MQTTLINK_H
#define LUMIVEX_MQTTLINK_H

#include "homeauto/mqttsecret.h"
#include "homeauto/mqttstatus.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

class QHostInfo;
class QSocketNotifier;
struct mosquitto;
struct mosquitto_message;
struct ssl_ctx_st;

struct MqttConfig
{
    QString host;
    int port = 1883;
    bool tls = false;
    QString caFile;
    QString user;
    QString passwordFile;
    QString clientId;
    QString willTopic;  // "offline" is published there, retained, when the connection dies

    bool operator==(const MqttConfig &o) const
    {
        return host == o.host && port == o.port && tls == o.tls && caFile == o.caFile && user == o.user
            && passwordFile == o.passwordFile && clientId == o.clientId && willTopic == o.willTopic;
    }
    bool operator!=(const MqttConfig &o) const { return !(*this == o); }
};

class MqttLink : public QObject
{
    Q_OBJECT

public:
    // How long a connection may take to be answered.
    static constexpr int AnswerMs = 10000;
    static constexpr int KeepaliveSeconds = 30;
    // A connection lost after this long starts the back-off again at 1 s;
    // one the broker drops sooner (it took the login, then closed) goes on
    // doubling, so that no broker is asked faster than the back-off.
    static constexpr int SteadyMs = 5000;

    explicit MqttLink(QObject *parent = nullptr);
    ~MqttLink() override;

    // Drops any connection and tries `config` at once; an empty host stops.
    void start(const MqttConfig &config);
    // Publishes `payload` on `topic` (retained) if connected, then says
    // goodbye to the broker, waiting at most `flushMs` for the bytes to leave.
    void stop(const QString &topic = QString(), const QByteArray &payload = QByteArray(), int flushMs = 500);

    bool isConnected() const { return linkState == MqttStatus::State::Connected; }
    MqttStatus::State state() const { return linkState; }
    QString statusText() const;
    const MqttConfig &config() const { return current; }
    int failures() const { return failed; }
    const MqttSecret::Password &password() const { return secret; }

    bool publish(const QString &topic, const QByteArray &payload, bool retain);
    bool subscribe(const QString &topic);

signals:
    void connected();
    void statusChanged(const QString &text);
    // What the box says of the password in use.
    void passwordSourceChanged(const QString &text);
    void message(const QString &topic, const QByteArray &payload);

private:
    void attempt();
    void withPassword(const MqttSecret::Password &p);
    void resolved(const QHostInfo &info);
    void connectTo(const QHostAddress &address);
    void fail(MqttStatus::State why, const QString &detail = QString());
    void teardown();
    void setState(MqttStatus::State s, const QString &detail = QString());
    void readable();
    void writable();
    void housekeeping();
    // After every call into the library: errors, arrived messages, whether to write.
    void settle(int rc);
    void deliver();

    static void onConnect(mosquitto *, void *self, int rc);
    static void onMessage(mosquitto *, void *self, const mosquitto_message *m);
    static int verifyCertificate(void *storeCtx, void *self);

    MqttConfig current;
    MqttStatus::State linkState = MqttStatus::State::Off;
    QString stateDetail;
    MqttSecret::Password secret;
    int failed = 0;
    int generation = 0;  // drops answers to an earlier try
    int lookupId = -1;

    mosquitto *mosq = nullptr;
    ssl_ctx_st *tlsContext = nullptr;
    QSocketNotifier *readNotifier = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
    QTimer retryTimer;
    QTimer miscTimer;
    QTimer answerTimer;
    QElapsedTimer connectedFor;
    // Set by the library's callbacks, taken by settle().
    bool justConnected = false;
    int refusal = -1;  // the broker's CONNACK code when it refused
    QString certificateProblem;
    QList<QPair<QString, QByteArray>> inbox;
};

#endif
