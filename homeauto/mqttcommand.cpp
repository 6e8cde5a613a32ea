#include "homeauto/mqttcommand.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

namespace MqttCommand {

namespace {

// Field names and texts from the outside are cut short in notes.
QString shortText(const QString &text)
{
    const int most = 40;
    return text.size() <= most ? text : text.left(most) + QStringLiteral("...");
}

QString describe(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(v.toDouble(), 'g', 10);
    case QJsonValue::String:
        return QLatin1Char('"') + shortText(v.toString()) + QLatin1Char('"');
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("nothing");
    }
}

// An integral JSON number within low..high.
std::optional<int> integer(const QJsonValue &v, int low, int high)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < low || d > high)
        return std::nullopt;
    return int(d);
}

QString outOfRange(const QString &field, const QJsonValue &v, int low, int high)
{
    return QStringLiteral("%1 %2 is not a whole number in %3..%4").arg(field, describe(v)).arg(low).arg(high);
}

} // namespace

QStringList effectNames()
{
    return {QStringLiteral("Screen"), QStringLiteral("Backlight"), QStringLiteral("Mood lamp")};
}

Light decodeLight(const QByteArray &payload)
{
    Light c;
    if (payload.size() > MaxBytes) {
        c.rejected = true;
        c.ignored << QStringLiteral("longer than 64 KiB (%1 bytes)").arg(payload.size());
        return c;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError) {
        c.rejected = true;
        c.ignored << QStringLiteral("not JSON (%1 at %2)").arg(error.errorString()).arg(error.offset);
        return c;
    }
    if (!doc.isObject()) {
        c.rejected = true;
        c.ignored << QStringLiteral("not a JSON object");
        return c;
    }
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString &field = it.key();
        const QJsonValue v = it.value();
        if (field == QLatin1String("state")) {
            if (v == QJsonValue(QStringLiteral("ON")))
                c.on = true;
            else if (v == QJsonValue(QStringLiteral("OFF")))
                c.on = false;
            else
                c.ignored << QStringLiteral("state %1 is neither \"ON\" nor \"OFF\"").arg(describe(v));
        } else if (field == QLatin1String("brightness")) {
            c.brightness = integer(v, 0, 255);
            if (!c.brightness)
                c.ignored << outOfRange(field, v, 0, 255);
        } else if (field == QLatin1String("effect")) {
            const int mode = v.isString() ? int(effectNames().indexOf(v.toString())) : -1;
            if (mode >= 0)
                c.mode = mode;
            else
                c.ignored << QStringLiteral("effect %1 is none of %2").arg(describe(v), effectNames().join(QStringLiteral(", ")));
        } else if (field == QLatin1String("color")) {
            if (!v.isObject()) {
                c.ignored << QStringLiteral("color %1 is no object").arg(describe(v));
                continue;
            }
            const QJsonObject rgb = v.toObject();
            Colour colour;
            bool whole = true;
            for (auto [name, part] : {std::pair{"r", &colour.r}, std::pair{"g", &colour.g}, std::pair{"b", &colour.b}}) {
                const QJsonValue cv = rgb.value(QLatin1String(name));
                const std::optional<int> n = integer(cv, 0, 255);
                if (n) {
                    *part = *n;
                } else {
                    whole = false;
                    c.ignored << outOfRange(QStringLiteral("color.") + QLatin1String(name), cv, 0, 255);
                }
            }
            for (auto k = rgb.begin(); k != rgb.end(); ++k) {
                if (k.key() != QLatin1String("r") && k.key() != QLatin1String("g") && k.key() != QLatin1String("b"))
                    c.ignored << QStringLiteral("unknown field color.%1").arg(shortText(k.key()));
            }
            if (whole)
                c.colour = colour;
        } else {
            c.ignored << QStringLiteral("unknown field %1").arg(shortText(field));
        }
    }
    return c;
}

namespace {

QString plain(const QByteArray &payload)
{
    return QString::fromUtf8(payload.left(MaxBytes)).trimmed();
}

} // namespace

std::optional<int> decodeSmoothing(const QByteArray &payload, QString *why)
{
    if (payload.size() > MaxBytes) {
        *why = QStringLiteral("longer than 64 KiB (%1 bytes)").arg(payload.size());
        return std::nullopt;
    }
    const QString text = plain(payload);
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::floor(d) && d >= 0 && d <= 2000)
        return int(d);
    *why = QStringLiteral("%1 is not a whole number of ms in 0..2000").arg(QLatin1Char('"') + shortText(text) + QLatin1Char('"'));
    return std::nullopt;
}

std::optional<bool> decodeSwitch(const QByteArray &payload, QString *why)
{
    const QString text = plain(payload);
    if (payload.size() <= MaxBytes && text == QLatin1String("ON"))
        return true;
    if (payload.size() <= MaxBytes && text == QLatin1String("OFF"))
        return false;
    *why = payload.size() > MaxBytes ? QStringLiteral("longer than 64 KiB (%1 bytes)").arg(payload.size())
                                     : QStringLiteral("%1 is neither ON nor OFF").arg(QLatin1Char('"') + shortText(text) + QLatin1Char('"'));
    return std::nullopt;
}

} // namespace MqttCommand
