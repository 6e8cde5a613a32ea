/*
 * Registers named shortcuts with the desktop portal over the session bus and turns its activation
 * signals into calls on the receivers. The set-up is a chain driven by the event loop: bind() asks
 * for the interface version, the answer leads to CreateSession, the session to BindShortcuts, and
 * that answer sets the flag which lets activations through. The two portal requests are each
 * answered by a separate Response signal, so a slot is attached before the call and detached when
 * it runs or the call fails. One request path is shared by both steps, which works because they
 * never overlap. A failure at any step logs a line and ends the chain.
 */
#include "hotkeys/portalshortcuts.h"

#include "common/debugline.h"
#include "hotkeys/portaltrigger.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QStringList>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One entry of BindShortcuts' a(sa{sv}).
struct ShortcutEntry
{
    QString id;
    QVariantMap options;
};

// Writes the (sa{sv}) structure that BindShortcuts takes. Field order is the wire format, so it
// must stay the same here, in the reader below and in the portal's signature.
QDBusArgument &operator<<(QDBusArgument &arg, const ShortcutEntry &entry)
{
    arg.beginStructure();
    arg << entry.id << entry.options;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, ShortcutEntry &entry)
{
    arg.beginStructure();
    arg >> entry.id >> entry.options;
    arg.endStructure();
    return arg;
}

QDBusConnection bus()
{
    return QDBusConnection::sessionBus();
}

QDBusMessage portalCall(const QString &method)
{
    return QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, method);
}

void say(const QString &text)
{
    DebugLine().lit(text).debug();
}

} // namespace

Q_DECLARE_METATYPE(ShortcutEntry)

bool PortalShortcuts::wanted(const QString &platformName)
{
    return platformName.startsWith(QLatin1String("wayland"));
}

PortalShortcuts::PortalShortcuts(QObject *parent)
    : QObject(parent)
{
    // The bus can only marshal these types inside a QVariant once they are registered, and
    // sessionCreated() sends the list that way. The list needs its own registration besides the
    // element's.
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
}

void PortalShortcuts::add(const QString &id, const QString &description, const QString &keyText,
                          QObject *receiver, const char *slot)
{
    // The relay is a child of this object, so copies of the list entry can share the plain pointer
    // without owning it. The string form of connect lets callers pass a SLOT() text.
    auto *relay = new PortalShortcutRelay(this);
    QObject::connect(relay, SIGNAL(triggered()), receiver, slot);
    shortcuts.append({id, description, PortalTrigger::fromKeyText(keyText), relay});
}

void PortalShortcuts::bind()
{
    if (!bus().isConnected()) {
        say(QStringLiteral("Hot keys: no session bus, so no desktop portal; running without hot keys"));
        return;
    }
    // The portal has global shortcuts exactly when it answers for their version.
    QDBusMessage get = QDBusMessage::createMethodCall(PortalService, PortalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << ShortcutsInterface << QStringLiteral("version");
    // The call returns at once; versionRead() runs later from the event loop. The watcher is
    // parented here so that it goes with this object if no answer comes.
    auto *call = new QDBusPendingCallWatcher(bus().asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &PortalShortcuts::versionRead);
}

void PortalShortcuts::versionRead(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    // Only success or error matters; the version number itself is not looked at.
    QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError()) {
        say(QStringLiteral("Hot keys: the desktop portal offers no global shortcuts; running without hot keys"));
        return;
    }

    QVariantMap options;
    // listenForResponse() subscribes and returns the same token, so the Response slot is in place
    // before the call below goes out.
    options.insert(QStringLiteral("handle_token"), listenForResponse(newToken(), SLOT(sessionCreated(uint,QVariantMap))));
    // A second, separate token that names the session rather than the request. Nothing listens on
    // it: the real handle is taken from the results in sessionCreated().
    options.insert(QStringLiteral("session_handle_token"), newToken());
    QDBusMessage create = portalCall(QStringLiteral("CreateSession"));
    create << options;
    auto *created = new QDBusPendingCallWatcher(bus().asyncCall(create), this);
    // The method's direct reply matters only when it is an error. On success the chain goes on
    // from the Response signal instead.
    connect(created, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *c) {
        callFailed(c, SLOT(sessionCreated(uint,QVariantMap)));
    });
}

void PortalShortcuts::sessionCreated(uint response, const QVariantMap &results)
{
    // Must come before the next listenForResponse(), which overwrites the request path that this
    // disconnect needs.
    stopListening(SLOT(sessionCreated(uint,QVariantMap)));
    sessionHandle = results.value(QStringLiteral("session_handle")).toString();
    if (response != 0 || sessionHandle.isEmpty()) {
        DebugLine().lit(QStringLiteral("Hot keys: the desktop portal gave no shortcuts session, response"))
            .num(response).lit(QStringLiteral("; running without hot keys")).debug();
        return;
    }
    // Subscribed before the shortcuts are bound, so no early activation is missed on the bus;
    // portalActivated() still drops it until the binding is confirmed.
    bus().connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                  SLOT(portalActivated(QDBusObjectPath,QString,qulonglong,QVariantMap)));

    QList<ShortcutEntry> entries;
    // The list is read here and not in bind(), so a shortcut added after this point is not offered
    // to the desktop.
    for (const Shortcut &s : shortcuts) {
        ShortcutEntry e;
        e.id = s.id;
        e.options.insert(QStringLiteral("description"), s.description);
        // An empty trigger is left out altogether, so a shortcut whose key text could not be
        // translated is still offered, without a wish.
        if (!s.trigger.isEmpty())
            e.options.insert(QStringLiteral("preferred_trigger"), s.trigger);
        entries.append(e);
    }
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), listenForResponse(newToken(), SLOT(shortcutsBound(uint,QVariantMap))));
    QDBusMessage bind = portalCall(QStringLiteral("BindShortcuts"));
    // The handle arrived as a string but the method takes an object path, hence the wrapping.
    // Argument order and types must match the portal's signature.
    bind << QVariant::fromValue(QDBusObjectPath(sessionHandle)) << QVariant::fromValue(entries)
         << QString() << options;
    auto *call = new QDBusPendingCallWatcher(bus().asyncCall(bind), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *c) {
        callFailed(c, SLOT(shortcutsBound(uint,QVariantMap)));
    });
}

void PortalShortcuts::shortcutsBound(uint response, const QVariantMap &results)
{
    stopListening(SLOT(shortcutsBound(uint,QVariantMap)));
    if (response != 0) {
        // 1: the user said no, 2: the desktop ended it otherwise.
        DebugLine().lit(QStringLiteral("Hot keys: the desktop portal refused the shortcuts, response"))
            .num(response).lit(QStringLiteral("; running without hot keys")).debug();
        return;
    }
    // From here on portalActivated() passes presses on; it is set before the report below, which
    // does not affect the binding.
    bound = true;
    // What the desktop made of them, as it describes them to the user.
    QStringList described;
    const QDBusArgument arg = results.value(QStringLiteral("shortcuts")).value<QDBusArgument>();
    // A missing or differently typed result gives an argument that is no array. The list then
    // stays empty and the success line is still written.
    if (arg.currentType() == QDBusArgument::ArrayType) {
        QList<ShortcutEntry> given;
        arg >> given;
        for (const ShortcutEntry &e : given)
            described << e.id + QLatin1Char('=') + e.options.value(QStringLiteral("trigger_description")).toString();
    }
    DebugLine().lit(QStringLiteral("Hot keys bound through the desktop portal:")).list(described).debug();
}

void PortalShortcuts::portalActivated(const QDBusObjectPath &session, const QString &id,
                                      qulonglong timestamp, const QVariantMap &options)
{
    Q_UNUSED(timestamp)
    Q_UNUSED(options)
    if (!bound || session.path() != sessionHandle)
        return;
    // The search does not stop at the first match, so when two shortcuts were added with one id,
    // both relays fire.
    for (const Shortcut &s : shortcuts) {
        if (s.id == id)
            emit s.relay->triggered();
    }
}

// The portal answers a request through a Response signal on the request's own
// object, whose path it builds from our unique bus name and the token. Listening
// starts before the call, so that no answer can come first.
QString PortalShortcuts::listenForResponse(const QString &token, const char *slot)
{
    // With the unique name ":1.42" and the token "lumivex1", the colon is dropped and the dot
    // replaced, giving the path /org/freedesktop/portal/desktop/request/1_42/lumivex1.
    QString sender = bus().baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    requestPath = PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    bus().connect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), this, slot);
    return token;
}

void PortalShortcuts::stopListening(const char *slot)
{
    // A disconnect takes effect only with the very arguments of the connect, so the path must be
    // unchanged since then and the slot text the same.
    bus().disconnect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), this, slot);
}

// A call the portal did not even accept: its Response never comes.
void PortalShortcuts::callFailed(QDBusPendingCallWatcher *call, const char *slot)
{
    // Both set-up calls end here whatever their outcome, so the watcher is released before the
    // error check.
    call->deleteLater();
    if (!call->isError())
        return;
    stopListening(slot);
    DebugLine().lit(QStringLiteral("Hot keys: the desktop portal failed:")).str(call->error().message())
        .lit(QStringLiteral("; running without hot keys")).debug();
}

QString PortalShortcuts::newToken()
{
    // Counts up before use, so the first token is "lumivex1" and none repeats within this object.
    // Each request path is therefore distinct.
    return QStringLiteral("lumivex%1").arg(++tokenCount);
}
