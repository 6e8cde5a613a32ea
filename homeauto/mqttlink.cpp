#include "homeauto/mqttlink.h"

#include "common/debugline.h"

#include <mosquitto.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <QElapsedTimer>
#include <QHostInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <poll.h>

using MqttStatus::State;

namespace {

void libraryOnce()
{
    static const bool started = [] {
        mosquitto_lib_init();
        return true;
    }();
    (void)started;
}


} // namespace

MqttLink::MqttLink(QObject *parent)
    : QObject(parent)
{
    libraryOnce();
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &MqttLink::attempt);
    miscTimer.setInterval(1000);
    connect(&miscTimer, &QTimer::timeout, this, &MqttLink::housekeeping);
    answerTimer.setSingleShot(true);
    connect(&answerTimer, &QTimer::timeout, this, [this] { fail(State::NoAnswer); });
}

MqttLink::~MqttLink()
{
    teardown();
}

QString MqttLink::statusText() const
{
    return MqttStatus::text(linkState, current.host, current.port, stateDetail);
}

void MqttLink::start(const MqttConfig &config)
{
    teardown();
    retryTimer.stop();
    current = config;
    failed = 0;
    ++generation;
    if (current.host.isEmpty()) {
        setState(State::Off);
        return;
    }
    attempt();
}

void MqttLink::stop(const QString &topic, const QByteArray &payload, int flushMs)
{
    retryTimer.stop();
    ++generation;
    if (mosq && isConnected()) {
        if (!topic.isEmpty())
            publish(topic, payload, true);
        mosquitto_disconnect(mosq);
        // The goodbye leaves before the program goes: a bounded wait for the
        // socket to take the queued bytes.
        QElapsedTimer clock;
        clock.start();
        const int fd = mosquitto_socket(mosq);
        while (fd >= 0 && mosquitto_want_write(mosq) && clock.elapsed() < flushMs) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, int(qMax<qint64>(1, flushMs - clock.elapsed()))) <= 0)
                break;
            if (mosquitto_loop_write(mosq, 1) != MOSQ_ERR_SUCCESS)
                break;
        }
    }
    teardown();
    setState(State::Off);
}

void MqttLink::setState(State s, const QString &detail)
{
    const QString before = statusText();
    linkState = s;
    stateDetail = detail;
    const QString now = statusText();
    if (now != before) {
        DebugLine().lit(now.isEmpty() ? QStringLiteral("MQTT: off") : now).debug();
        emit statusChanged(now);
    }
}

void MqttLink::attempt()
{
    teardown();
    // While it fails, the reason stays shown between the tries.
    if (failed == 0)
        setState(State::Connecting);
    const int g = generation;
    if (current.user.isEmpty()) {
        withPassword(MqttSecret::Password());
        return;
    }
    MqttSecret::read(current.user, current.host, current.passwordFile, this, [this, g](const MqttSecret::Password &p) {
        if (g == generation)
            withPassword(p);
    });
}

void MqttLink::withPassword(const MqttSecret::Password &p)
{
    const QString before = MqttSecret::sourceText(secret, current.passwordFile);
    secret = p;
    const QString now = current.user.isEmpty() ? QString() : MqttSecret::sourceText(secret, current.passwordFile);
    if (now != before || now.isEmpty()) {
        if (!now.isEmpty())
            DebugLine().lit(QStringLiteral("MQTT")).lit(now).debug();
        emit passwordSourceChanged(now);
    }
    if (!p.problem.isEmpty()) {
        fail(State::PasswordFile, p.problem);
        return;
    }
    // A name resolves in the background, an address at once.
    QHostAddress address;
    if (address.setAddress(current.host)) {
        connectTo(address);
        return;
    }
    lookupId = QHostInfo::lookupHost(current.host, this, &MqttLink::resolved);
}

void MqttLink::resolved(const QHostInfo &info)
{
    if (info.lookupId() != lookupId)
        return;
    lookupId = -1;
    const QList<QHostAddress> addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
        fail(State::NotResolved);
        return;
    }
    // IPv4 first: a broker on a name often listens there only.
    QHostAddress chosen = addresses.first();
    for (const QHostAddress &a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            chosen = a;
            break;
        }
    }
    connectTo(chosen);
}

int MqttLink::verifyCertificate(void *storeCtx, void *self)
{
    auto *ctx = static_cast<X509_STORE_CTX *>(storeCtx);
    auto *link = static_cast<MqttLink *>(self);
    // The chain and the name alone decide, by OpenSSL's own rules: no
    // per-certificate callback of the library's has a say.
    X509_STORE_CTX_set_verify_cb(ctx, [](int preverified, X509_STORE_CTX *) { return preverified; });
    const int ok = X509_verify_cert(ctx);
    const int error = X509_STORE_CTX_get_error(ctx);
    if (ok > 0 && error == X509_V_OK)
        return 1;
    link->certificateProblem = QString::fromUtf8(X509_verify_cert_error_string(error));
    // Whatever the per-certificate callback said, an unverified chain ends the handshake.
    if (error == X509_V_OK)
        X509_STORE_CTX_set_error(ctx, X509_V_ERR_UNSPECIFIED);
    return 0;
}

void MqttLink::connectTo(const QHostAddress &address)
{
    certificateProblem.clear();
    refusal = -1;
    justConnected = false;
    const QByteArray id = current.clientId.toUtf8();
    mosq = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), true, this);
    if (!mosq) {
        fail(State::Failed, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(mosq, &MqttLink::onConnect);
    mosquitto_message_callback_set(mosq, &MqttLink::onMessage);
    if (!current.user.isEmpty()) {
        const QByteArray user = current.user.toUtf8();
        const QByteArray password = secret.password.toUtf8();
        mosquitto_username_pw_set(mosq, user.constData(), secret.password.isEmpty() ? nullptr : password.constData());
    }
    if (!current.willTopic.isEmpty()) {
        const QByteArray topic = current.willTopic.toUtf8();
        mosquitto_will_set(mosq, topic.constData(), 7, "offline", 1, true);
    }
    if (current.tls) {
        tlsContext = SSL_CTX_new(TLS_client_method());
        if (!tlsContext) {
            fail(State::Failed, QCoreApplication::translate("Window", "TLS cannot be set up"));
            return;
        }
        // The certificate must name the host as the settings give it.
        X509_VERIFY_PARAM *param = SSL_CTX_get0_param(tlsContext);
        const QByteArray name = current.host.toUtf8();
        QHostAddress literal;
        if (literal.setAddress(current.host))
            X509_VERIFY_PARAM_set1_ip_asc(param, name.constData());
        else
            X509_VERIFY_PARAM_set1_host(param, name.constData(), 0);
        SSL_CTX_set_cert_verify_callback(
            tlsContext, [](X509_STORE_CTX *c, void *self) { return MqttLink::verifyCertificate(c, self); }, this);
        mosquitto_opts_set(mosq, MOSQ_OPT_SSL_CTX, tlsContext);
        mosquitto_int_option(mosq, MOSQ_OPT_SSL_CTX_WITH_DEFAULTS, 1);
        const QByteArray ca = current.caFile.toLocal8Bit();
        int rc;
        if (!current.caFile.isEmpty()) {
            rc = mosquitto_tls_set(mosq, ca.constData(), nullptr, nullptr, nullptr, nullptr);
        } else {
            mosquitto_int_option(mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
            rc = mosquitto_tls_set(mosq, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr);
        }
        if (rc != MOSQ_ERR_SUCCESS) {
            fail(State::Failed, current.caFile.isEmpty() ? QCoreApplication::translate("Window", "the system's CAs cannot be read")
                                                         : QCoreApplication::translate("Window", "the CA file %1 cannot be read").arg(current.caFile));
            return;
        }
        mosquitto_tls_opts_set(mosq, SSL_VERIFY_PEER, nullptr, nullptr);
        // The library would compare the certificate with the address it
        // connects to; the context above compares it with the name.
        mosquitto_tls_insecure_set(mosq, true);
    }

    const QByteArray host = address.toString().toLatin1();
    const int rc = mosquitto_connect_async(mosq, host.constData(), current.port, KeepaliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        if (rc == MOSQ_ERR_ERRNO && errno == ECONNREFUSED)
            fail(State::Refused);
        else
            fail(State::Failed, rc == MOSQ_ERR_ERRNO ? QString::fromLocal8Bit(std::strerror(errno))
                                                     : QString::fromUtf8(mosquitto_strerror(rc)));
        return;
    }
    const int fd = mosquitto_socket(mosq);
    if (fd < 0) {
        fail(State::Failed, QCoreApplication::translate("Window", "no socket"));
        return;
    }
    readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(readNotifier, &QSocketNotifier::activated, this, &MqttLink::readable);
    writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(writeNotifier, &QSocketNotifier::activated, this, &MqttLink::writable);
    // Writable once the connection is made.
    writeNotifier->setEnabled(true);
    miscTimer.start();
    answerTimer.start(AnswerMs);
}

void MqttLink::onConnect(mosquitto *, void *self, int rc)
{
    auto *link = static_cast<MqttLink *>(self);
    if (rc == 0)
        link->justConnected = true;
    else
        link->refusal = rc;
}

void MqttLink::onMessage(mosquitto *, void *self, const mosquitto_message *m)
{
    auto *link = static_cast<MqttLink *>(self);
    link->inbox.append({QString::fromUtf8(m->topic),
                        QByteArray(static_cast<const char *>(m->payload), qMax(0, m->payloadlen))});
}

void MqttLink::readable()
{
    if (!mosq)
        return;
    settle(mosquitto_loop_read(mosq, 1));
    // TLS may hold decrypted bytes the socket no longer signals.
    for (int i = 0; i < 1000 && mosq && current.tls; ++i) {
        auto *ssl = static_cast<SSL *>(mosquitto_ssl_get(mosq));
        if (!ssl || SSL_pending(ssl) <= 0)
            break;
        settle(mosquitto_loop_read(mosq, 1));
    }
}

void MqttLink::writable()
{
    if (!mosq)
        return;
    settle(mosquitto_loop_write(mosq, 1));
}

void MqttLink::housekeeping()
{
    if (!mosq)
        return;
    const int rc = mosquitto_loop_misc(mosq);
    // Before the connection is answered the library says it has none.
    settle(rc == MOSQ_ERR_NO_CONN && !isConnected() ? MOSQ_ERR_SUCCESS : rc);
}

void MqttLink::settle(int rc)
{
    const int saved = errno;
    if (refusal >= 0) {
        const int code = refusal;
        refusal = -1;
        // 4: bad user name or password, 5: not authorised.
        if (code == 4 || code == 5)
            fail(State::NotAuthorised);
        else
            fail(State::BrokerRefused, QString::fromUtf8(mosquitto_connack_string(code)));
        return;
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        if (!certificateProblem.isEmpty())
            fail(State::Untrusted, certificateProblem);
        else if (rc == MOSQ_ERR_ERRNO && saved == ECONNREFUSED)
            fail(State::Refused);
        else if (isConnected() || rc == MOSQ_ERR_CONN_LOST || rc == MOSQ_ERR_NO_CONN)
            fail(State::Lost);
        else if (rc == MOSQ_ERR_TLS)
            fail(State::Failed, QCoreApplication::translate("Window", "the TLS handshake failed"));
        else
            fail(State::Failed, rc == MOSQ_ERR_ERRNO ? QString::fromLocal8Bit(std::strerror(saved))
                                                     : QString::fromUtf8(mosquitto_strerror(rc)));
        return;
    }
    if (justConnected) {
        justConnected = false;
        answerTimer.stop();
        connectedFor.start();
        setState(State::Connected);
        const int g = generation;
        emit connected();
        if (g != generation || !mosq)
            return;
    }
    deliver();
    if (writeNotifier && mosq)
        writeNotifier->setEnabled(mosquitto_want_write(mosq));
}

void MqttLink::deliver()
{
    const int g = generation;
    while (!inbox.isEmpty() && g == generation) {
        const QPair<QString, QByteArray> m = inbox.takeFirst();
        emit message(m.first, m.second);
    }
}

bool MqttLink::publish(const QString &topic, const QByteArray &payload, bool retain)
{
    if (!mosq || !isConnected())
        return false;
    const QByteArray t = topic.toUtf8();
    const int rc = mosquitto_publish(mosq, nullptr, t.constData(), int(payload.size()),
                                     payload.isEmpty() ? nullptr : payload.constData(), 1, retain);
    if (writeNotifier)
        writeNotifier->setEnabled(mosquitto_want_write(mosq));
    return rc == MOSQ_ERR_SUCCESS;
}

bool MqttLink::subscribe(const QString &topic)
{
    if (!mosq || !isConnected())
        return false;
    const QByteArray t = topic.toUtf8();
    const int rc = mosquitto_subscribe(mosq, nullptr, t.constData(), 1);
    if (writeNotifier)
        writeNotifier->setEnabled(mosquitto_want_write(mosq));
    return rc == MOSQ_ERR_SUCCESS;
}

void MqttLink::fail(State why, const QString &detail)
{
    const bool wasSteady = isConnected() && connectedFor.isValid() && connectedFor.elapsed() >= SteadyMs;
    teardown();
    if (wasSteady)
        failed = 0;
    ++failed;
    setState(why, detail);
    // The lights never wait: the next try comes from the event loop.
    retryTimer.start(MqttStatus::retryDelayMs(failed));
}

void MqttLink::teardown()
{
    answerTimer.stop();
    miscTimer.stop();
    inbox.clear();
    if (lookupId >= 0) {
        QHostInfo::abortHostLookup(lookupId);
        lookupId = -1;
    }
    // The notifiers go before the library closes their socket.
    delete readNotifier;
    readNotifier = nullptr;
    delete writeNotifier;
    writeNotifier = nullptr;
    if (mosq) {
        mosquitto_destroy(mosq);
        mosq = nullptr;
    }
    if (tlsContext) {
        SSL_CTX_free(tlsContext);
        tlsContext = nullptr;
    }
}
