// Hot keys through the desktop portal's global shortcuts, for sessions where
// no program can grab keys for the whole desktop (Wayland). The program asks
// the desktop for its shortcuts, each with a preferred trigger taken from the
// hot-key settings; the desktop decides which keys they get (it may ask the
// user, or refuse) and tells the program when one is pressed.
//
// All of it happens on the session bus, without waiting: the set-up is a
// chain of calls and answers run from the event loop, so start-up never
// blocks on the desktop.
#ifndef LUMIVEX_PORTALSHORTCUTS_H
#define LUMIVEX_PORTALSHORTCUTS_H

#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusPendingCallWatcher;

// Stands for one shortcut of the portal; its receivers are called per activation.
class PortalShortcutRelay : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void triggered();
};

class PortalShortcuts : public QObject
{
    Q_OBJECT

public:
    // Whether hot keys of a session on this toolkit platform must go through
    // the portal: a Wayland session has no key grabs for the whole desktop.
    static bool wanted(const QString &platformName);

    explicit PortalShortcuts(QObject *parent = nullptr);

    // One shortcut, known to the desktop by `id`, shown to the user with
    // `description`; `keyText` is the setting's text ("Ctrl+Alt+F"). Each
    // activation calls `slot` on `receiver` (a slot in the toolkit's string form).
    void add(const QString &id, const QString &description, const QString &keyText,
             QObject *receiver, const char *slot);

    // Starts the set-up with the shortcuts added so far. Its end is written
    // on the debug channel: one line for bound shortcuts, one for a refusal
    // or a failure, one when the portal offers no global shortcuts.
    void bind();

private slots:
    void versionRead(QDBusPendingCallWatcher *call);
    void sessionCreated(uint response, const QVariantMap &results);
    void shortcutsBound(uint response, const QVariantMap &results);
    void portalActivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp,
                         const QVariantMap &options);

private:
    struct Shortcut
    {
        QString id;
        QString description;
        QString trigger;  // empty: the desktop chooses
        PortalShortcutRelay *relay;
    };

    // Listens for the answer to the request made with `token`, calling `slot`.
    QString listenForResponse(const QString &token, const char *slot);
    void stopListening(const char *slot);
    void callFailed(QDBusPendingCallWatcher *call, const char *slot);
    QString newToken();

    QList<Shortcut> shortcuts;
    QString requestPath;   // the request whose answer is awaited
    QString sessionHandle;
    int tokenCount = 0;
    bool bound = false;
};

#endif
