/*
 * Keeps one trigger per key sequence and binds slots to it. connect() creates the trigger, whose
 * Impl registers the key with the current NativeHotKeys backend; on a press the backend calls
 * hotKeyMessage(), which emits triggered() to the slots. Once disconnect() removes the last
 * receiver, or clear() runs, deleting the trigger gives the key back.
 */
#include "hotkeys/globalshortcutmanager.h"

#include "hotkeys/keytranslation.h"
#include "hotkeys/nativehotkeys.h"

#include <QCoreApplication>

#include <utility>

int nextHotKeyId = 1;

namespace {
GlobalShortcutManager *theManager = nullptr;  // never reset: the manager lives until the end
NativeHotKeys *replacementBackend = nullptr;
} // namespace

NativeHotKeys *NativeHotKeys::current()
{
    return replacementBackend ? replacementBackend : platform();
}

// Impl looks the backend up again to unregister, so a swap while a key is held sends its id to a
// different backend.
void NativeHotKeys::setCurrent(NativeHotKeys *backend)
{
    replacementBackend = backend;
}

GlobalShortcutManager::GlobalShortcutManager(QObject *parent)
    : QObject(parent)
{
}

GlobalShortcutManager::~GlobalShortcutManager()
{
    // theManager still points here, so instance() within clear() returns this object instead of
    // creating another.
    clear();
}

GlobalShortcutManager *GlobalShortcutManager::instance()
{
    if (!theManager)
        theManager = new GlobalShortcutManager(QCoreApplication::instance());
    return theManager;
}

void GlobalShortcutManager::connect(const QKeySequence &key, QObject *receiver, const char *slot)
{
    KeyTrigger *&trigger = instance()->triggers[key];
    if (!trigger)
        trigger = new KeyTrigger(key);
    QObject::connect(trigger, SIGNAL(triggered()), receiver, slot);
}

void GlobalShortcutManager::disconnect(const QKeySequence &key, QObject *receiver, const char *slot)
{
    GlobalShortcutManager *manager = instance();
    // For an unbound key, operator[] adds a null entry, which a later connect() fills.
    KeyTrigger *trigger = manager->triggers[key];
    if (!trigger)
        return;
    QObject::disconnect(trigger, SIGNAL(triggered()), receiver, slot);
    if (trigger->hasReceivers())
        return;
    manager->triggers.remove(key);
    delete trigger;
}

void GlobalShortcutManager::clear()
{
    GlobalShortcutManager *manager = instance();
    // Taken out first, so that nothing can reach a trigger being deleted.
    const QMap<QKeySequence, KeyTrigger *> old = std::exchange(manager->triggers, {});
    for (KeyTrigger *trigger : old)
        delete trigger;
}

GlobalShortcutManager::KeyTrigger::KeyTrigger(const QKeySequence &key)
    : QObject(nullptr)
    , impl(new Impl(this, key))
{
}

GlobalShortcutManager::KeyTrigger::~KeyTrigger()
{
    delete impl;
}

bool GlobalShortcutManager::KeyTrigger::hasReceivers() const
{
    return receivers(SIGNAL(triggered())) > 0;
}

GlobalShortcutManager::KeyTrigger::Impl::Impl(KeyTrigger *trigger, const QKeySequence &key)
    : QWidget(nullptr, Qt::WindowFlags())
    , trigger(trigger)
{
    // Only the first chord of a sequence can be a hot key.
    const int combined = key.isEmpty() ? 0 : key[0].toCombined();
    const HotKeyTranslation::NativeKey nativeKey = HotKeyTranslation::nativeKey(combined);
    if (nativeKey.isNull())
        return;
    const quint32 modifiers = HotKeyTranslation::nativeModifiers(combined);
    NativeHotKeys *backend = NativeHotKeys::current();
    // An id is used up only on success: if 5 is refused, id stays 0 and the next trigger tries 5
    // again.
    if (backend && backend->registerKey(this, nextHotKeyId, modifiers, nativeKey))
        id = nextHotKeyId++;
}

GlobalShortcutManager::KeyTrigger::Impl::~Impl()
{
    if (id != 0) {
        if (NativeHotKeys *backend = NativeHotKeys::current())
            backend->unregisterHotKey(this, id);
    }
}

bool GlobalShortcutManager::KeyTrigger::Impl::hotKeyMessage(int messageId)
{
    // Without the test for 0, a message numbered 0 would match a window that holds no key.
    if (id == 0 || messageId != id)
        return false;
    // A slot may call disconnect() and so delete this window; no member is read after the emit.
    emit trigger->triggered();
    return true;
}
