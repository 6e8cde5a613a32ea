#include "app/busexport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QVariantMap>

#include <array>

namespace {

const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The first method and property of the target's own classes: QObject's are not exported.
int firstMethod()
{
    return QObject::staticMetaObject.methodCount();
}

int firstProperty()
{
    return QObject::staticMetaObject.propertyCount();
}

bool exported(const QMetaMethod &m)
{
    return m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Public
        && (m.attributes() & QMetaMethod::Scriptable);
}

QString signatureOfType(QMetaType type)
{
    const char *s = QDBusMetaType::typeToSignature(type);
    return s ? QString::fromLatin1(s) : QString();
}

// The D-Bus name of a type, for the caller: "a boolean (b)".
QString typeWords(const QString &signature)
{
    static const std::array<std::pair<const char *, const char *>, 13> names{{
        {"b", "a boolean"}, {"y", "a byte"}, {"n", "an int16"}, {"q", "a uint16"}, {"i", "an int32"},
        {"u", "a uint32"}, {"x", "an int64"}, {"t", "a uint64"}, {"d", "a double"}, {"s", "a string"},
        {"o", "an object path"}, {"g", "a signature"}, {"v", "a variant"},
    }};
    for (const auto &[sig, words] : names) {
        if (signature == QLatin1String(sig))
            return QStringLiteral("%1 (%2)").arg(QLatin1String(words), signature);
    }
    return QStringLiteral("a value of type %1").arg(signature.isEmpty() ? QStringLiteral("?") : signature);
}

QString directionXml(const QString &name, const QString &signature, const char *direction)
{
    const QString named = name.isEmpty() ? QString() : QStringLiteral(" name=\"%1\"").arg(name);
    return QStringLiteral("      <arg%1 type=\"%2\" direction=\"%3\"/>\n")
        .arg(named, signature, QLatin1String(direction));
}

} // namespace

BusExport::BusExport(QObject *target, const QString &interfaceName, Check check, QObject *parent)
    : QDBusVirtualObject(parent)
    , target(target)
    , interfaceName(interfaceName)
    , check(std::move(check))
{
}

QString BusExport::signatureOf(const QVariant &value)
{
    // Containers and structures stay marshalled; they carry their own signature.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qvariant_cast<QDBusArgument>(value).currentSignature();
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return QStringLiteral("v");
    return signatureOfType(value.metaType());
}

QString BusExport::typeRefusal(const QString &property, QMetaType wanted, const QVariant &value)
{
    const QString want = signatureOfType(wanted);
    const QString got = signatureOf(value);
    if (!want.isEmpty() && got == want)
        return QString();
    return QStringLiteral("%1 takes %2, not %3").arg(property, typeWords(want), typeWords(got));
}

QMetaProperty BusExport::property(const QString &name) const
{
    const QMetaObject *mo = target->metaObject();
    const int at = mo->indexOfProperty(name.toUtf8().constData());
    if (at < firstProperty())
        return QMetaProperty();
    return mo->property(at);
}

void BusExport::reply(const QDBusMessage &message, const QDBusConnection &connection, const QDBusMessage &answer)
{
    if (message.isReplyRequired())
        connection.send(answer);
}

bool BusExport::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    if (message.interface() == PropertiesInterface) {
        properties(message, connection);
        return true;
    }
    // Introspection and the peer interface are the toolkit's.
    if (!message.interface().isEmpty() && message.interface() != interfaceName)
        return false;
    return call(message, connection);
}

void BusExport::properties(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QList<QVariant> args = message.arguments();
    const QString member = message.member();
    const bool get = member == QLatin1String("Get") && message.signature() == QLatin1String("ss");
    const bool getAll = member == QLatin1String("GetAll") && message.signature() == QLatin1String("s");
    const bool set = member == QLatin1String("Set") && message.signature() == QLatin1String("ssv");
    if (!get && !getAll && !set) {
        reply(message, connection,
              message.createErrorReply(QDBusError::UnknownMethod,
                                       QStringLiteral("No method %1 with signature \"%2\" on %3")
                                           .arg(member, message.signature(), PropertiesInterface)));
        return;
    }
    // An empty interface name means any: there is only one.
    const QString asked = args.at(0).toString();
    if (!asked.isEmpty() && asked != interfaceName) {
        reply(message, connection,
              message.createErrorReply(QDBusError::UnknownInterface,
                                       QStringLiteral("No interface %1 on this object").arg(asked)));
        return;
    }
    if (getAll) {
        QVariantMap all;
        const QMetaObject *mo = target->metaObject();
        for (int i = firstProperty(); i < mo->propertyCount(); ++i)
            all.insert(QString::fromLatin1(mo->property(i).name()), mo->property(i).read(target));
        reply(message, connection, message.createReply(QVariant::fromValue(all)));
        return;
    }

    const QString name = args.at(1).toString();
    const QMetaProperty p = property(name);
    if (!p.isValid()) {
        reply(message, connection,
              message.createErrorReply(QDBusError::UnknownProperty,
                                       QStringLiteral("No property %1 on %2").arg(name, interfaceName)));
        return;
    }
    if (get) {
        reply(message, connection, message.createReply(QVariant::fromValue(QDBusVariant(p.read(target)))));
        return;
    }
    if (!p.isWritable()) {
        reply(message, connection,
              message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("%1 is read-only").arg(name)));
        return;
    }
    const QVariant value = qvariant_cast<QDBusVariant>(args.at(2)).variant();
    QString why = typeRefusal(name, p.metaType(), value);
    if (why.isEmpty() && check)
        why = check(name, value);
    if (!why.isEmpty()) {
        reply(message, connection, message.createErrorReply(QDBusError::InvalidArgs, why));
        return;
    }
    if (!p.write(target, value)) {
        reply(message, connection,
              message.createErrorReply(QDBusError::Failed, QStringLiteral("%1 could not be set").arg(name)));
        return;
    }
    reply(message, connection, message.createReply());
}

bool BusExport::call(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QMetaObject *mo = target->metaObject();
    const QList<QVariant> args = message.arguments();
    bool named = false;
    for (int i = firstMethod(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (!exported(m) || m.name() != message.member().toLatin1())
            continue;
        named = true;
        if (m.parameterCount() != args.size() || m.parameterCount() > 10)
            continue;
        bool fits = true;
        for (int a = 0; a < args.size() && fits; ++a)
            fits = args.at(a).metaType() == m.parameterMetaType(a);
        if (!fits)
            continue;

        std::array<QGenericArgument, 10> in{};
        for (int a = 0; a < args.size(); ++a)
            in[std::size_t(a)] = QGenericArgument(m.parameterMetaType(a).name(), args.at(a).constData());
        if (m.returnMetaType() == QMetaType::fromType<void>()) {
            // Answered first: what it starts follows from the event loop.
            reply(message, connection, message.createReply());
            m.invoke(target, Qt::QueuedConnection, in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8],
                     in[9]);
            return true;
        }
        QVariant result(m.returnMetaType());
        m.invoke(target, Qt::DirectConnection, QGenericReturnArgument(m.returnMetaType().name(), result.data()),
                 in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9]);
        reply(message, connection, message.createReply(result));
        return true;
    }
    const QString text = named ? QStringLiteral("%1 takes other arguments than \"%2\"")
                                     .arg(message.member(), message.signature())
                               : QStringLiteral("No method %1 on %2").arg(message.member(), interfaceName);
    reply(message, connection,
          message.createErrorReply(named ? QDBusError::InvalidArgs : QDBusError::UnknownMethod, text));
    return true;
}

QString BusExport::introspect(const QString &) const
{
    const QMetaObject *mo = target->metaObject();
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(interfaceName);
    for (int i = firstProperty(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                   .arg(QString::fromLatin1(p.name()), signatureOfType(p.metaType()),
                        p.isWritable() ? QStringLiteral("readwrite") : QStringLiteral("read"));
    }
    for (int i = firstMethod(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (!exported(m))
            continue;
        QString args;
        const QList<QByteArray> names = m.parameterNames();
        for (int a = 0; a < m.parameterCount(); ++a)
            args += directionXml(QString::fromLatin1(names.value(a)), signatureOfType(m.parameterMetaType(a)), "in");
        if (m.returnMetaType() != QMetaType::fromType<void>())
            args += directionXml(QString(), signatureOfType(m.returnMetaType()), "out");
        const QString name = QString::fromLatin1(m.name());
        xml += args.isEmpty() ? QStringLiteral("    <method name=\"%1\"/>\n").arg(name)
                              : QStringLiteral("    <method name=\"%1\">\n%2    </method>\n").arg(name, args);
    }
    return xml + QStringLiteral("  </interface>\n");
}
