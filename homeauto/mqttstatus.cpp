#include "homeauto/mqttstatus.h"

namespace MqttStatus {

QString text(State state, const QString &host, int port, const QString &detail)
{
    const QString where = host + QLatin1Char(':') + QString::number(port);
    QString reason;
    switch (state) {
    case State::Off:
        return QString();
    case State::Connecting:
        return QCoreApplication::translate("Window", "MQTT: connecting to %1").arg(where);
    case State::Connected:
        return QCoreApplication::translate("Window", "MQTT: connected to %1").arg(where);
    case State::Refused:
        reason = QCoreApplication::translate("Window", "connection refused");
        break;
    case State::NotAuthorised:
        reason = QCoreApplication::translate("Window", "not authorised");
        break;
    case State::Untrusted:
        reason = detail.isEmpty() ? QCoreApplication::translate("Window", "the certificate is not trusted")
                                  : QCoreApplication::translate("Window", "the certificate is not trusted (%1)").arg(detail);
        break;
    case State::NotResolved:
        reason = QCoreApplication::translate("Window", "the name is not resolved");
        break;
    case State::Lost:
        reason = QCoreApplication::translate("Window", "the connection was lost");
        break;
    case State::NoAnswer:
        reason = QCoreApplication::translate("Window", "the broker does not answer");
        break;
    case State::BrokerRefused:
        reason = QCoreApplication::translate("Window", "the broker refused the connection (%1)").arg(detail);
        break;
    case State::PasswordFile:
    case State::Failed:
        reason = detail;
        break;
    }
    return QCoreApplication::translate("Window", "MQTT: not connected to %1: %2").arg(where, reason);
}

int retryDelayMs(int failures)
{
    if (failures <= 1)
        return FirstRetryMs;
    if (failures > 7)
        return LongestRetryMs;
    return qMin(LongestRetryMs, FirstRetryMs << (failures - 1));
}

int port(int configured, bool tls)
{
    if (configured > 0)
        return configured;
    return tls ? 8883 : 1883;
}

} // namespace MqttStatus
