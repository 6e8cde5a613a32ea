// System-wide hot keys: a key sequence pressed anywhere on the desktop calls
// the slots bound to it, also while the program is hidden in the tray.
//
// The manager and its triggers are the same on every platform; only the
// registration with the windowing system is not (nativehotkeys.h).
#ifndef LUMIVEX_GLOBALSHORTCUTMANAGER_H
#define LUMIVEX_GLOBALSHORTCUTMANAGER_H

#include <QKeySequence>
#include <QMap>
#include <QObject>
#include <QWidget>

// Id given to the next hot key that is registered; ids are never reused, and
// a registration that fails uses none.
extern int nextHotKeyId;

// Gives tests a way into the manager's map; defined only by tests.
class GlobalShortcutManagerProbe;

class GlobalShortcutManager : public QObject
{
    Q_OBJECT
    friend class GlobalShortcutManagerProbe;

public:
    class KeyTrigger;

    // The one manager of the process, created on first use as a child of the
    // application object, so that it goes (and gives up its keys) with it.
    static GlobalShortcutManager *instance();

    // `slot` in the toolkit's string form, as made by SLOT(). Binding the same
    // slot twice makes it run twice per press.
    static void connect(const QKeySequence &key, QObject *receiver, const char *slot);
    static void disconnect(const QKeySequence &key, QObject *receiver, const char *slot);
    static void clear();

    ~GlobalShortcutManager() override;

private:
    explicit GlobalShortcutManager(QObject *parent);

    // One trigger per key sequence; an entry may hold a null trigger.
    QMap<QKeySequence, KeyTrigger *> triggers;
};

// Stands for one key sequence; emits triggered() once per press. The key is
// held for as long as the trigger lives, also when it could not be
// registered (it then never fires).
class GlobalShortcutManager::KeyTrigger : public QObject
{
    Q_OBJECT
    friend class GlobalShortcutManagerProbe;

public:
    class Impl;

    explicit KeyTrigger(const QKeySequence &key);
    ~KeyTrigger() override;

    bool hasReceivers() const;

signals:
    void triggered();

private:
    Impl *impl;
};

// The hidden native window that holds the registration of one trigger's key
// and is told of its presses. Never shown.
class GlobalShortcutManager::KeyTrigger::Impl : public QWidget
{
public:
    Impl(KeyTrigger *trigger, const QKeySequence &key);
    ~Impl() override;

    // The windowing system's hot-key message with the given id: emits the
    // trigger's triggered() if the id is this window's, and says whether it was.
    bool hotKeyMessage(int messageId);

    KeyTrigger *trigger;
    int id = 0;  // 0 while nothing is registered
};

#endif
