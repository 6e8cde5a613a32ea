// How the MQTT client stands, as the Advanced tab's box and the tray's
// tooltip say it, and the back-off between two tries.
#ifndef LUMIVEX_MQTTSTATUS_H
#define LUMIVEX_MQTTSTATUS_H

#include <QCoreApplication>
#include <QString>

namespace MqttStatus {

enum class State {
    Off,              // no broker named
    Connecting,
    Connected,
    Refused,          // nothing listens on the port
    NotAuthorised,    // the broker refused the user or the password
    Untrusted,        // the broker's certificate does not check out
    NotResolved,      // the host name does not resolve
    Lost,             // the connection went after it was made
    NoAnswer,         // no answer to the connection within the time
    BrokerRefused,    // the broker refused for another reason (detail)
    PasswordFile,     // the password file refused (detail: the reason)
    Failed,           // anything else (detail)
};

// "MQTT: connected to <host>:<port>", "MQTT: not connected to
// <host>:<port>: <reason>", or empty for Off.
QString text(State state, const QString &host, int port, const QString &detail = QString());

// The wait before the next try after `failures` failed ones in a row (1
// and up): 1 s, doubling, at most 60 s.
int retryDelayMs(int failures);
constexpr int FirstRetryMs = 1000;
constexpr int LongestRetryMs = 60000;

// MQTT's own port when the settings name none.
int port(int configured, bool tls);

} // namespace MqttStatus

#endif
