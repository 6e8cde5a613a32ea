// One object on the session bus under one interface, answered by the
// program itself: the object's scriptable public slots are the methods, its
// properties the interface's properties (read and set through
// org.freedesktop.DBus.Properties), and the introspection data says so.
//
// The toolkit's own export converts what it can: a string "true" set on a
// boolean property becomes true, and nobody is told. Here a value set with
// another D-Bus type than the property's, or one the object's check refuses
// (a number out of range), gets org.freedesktop.DBus.Error.InvalidArgs with
// the reason and changes nothing.
//
// A method without a result is answered at once and runs right after, from
// the event loop: a caller never waits for what it starts (switching on
// waits a second for the device before the first frame).
#ifndef LUMIVEX_BUSEXPORT_H
#define LUMIVEX_BUSEXPORT_H

#include <QDBusVirtualObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

#include <functional>

class BusExport : public QDBusVirtualObject
{
public:
    // Why a value of the right type is refused for `property`; empty when it is taken.
    using Check = std::function<QString(const QString &property, const QVariant &value)>;

    // `target` outlives the export.
    BusExport(QObject *target, const QString &interfaceName, Check check = {}, QObject *parent = nullptr);

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
    QString introspect(const QString &path) const override;

    // The D-Bus signature a value came with ("s", "i", "as", ...).
    static QString signatureOf(const QVariant &value);
    // Why `value` cannot be set on a property of type `wanted`: it came with
    // another D-Bus type. Empty when the types agree.
    static QString typeRefusal(const QString &property, QMetaType wanted, const QVariant &value);

private:
    bool call(const QDBusMessage &message, const QDBusConnection &connection);
    void properties(const QDBusMessage &message, const QDBusConnection &connection);
    // The exported property called `name`, or an invalid one.
    QMetaProperty property(const QString &name) const;
    static void reply(const QDBusMessage &message, const QDBusConnection &connection, const QDBusMessage &answer);

    QObject *target;
    QString interfaceName;
    Check check;
};

#endif
