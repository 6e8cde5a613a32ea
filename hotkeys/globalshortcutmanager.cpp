#include "hotkeys/globalshortcutmanager.h"

#include <QCoreApplication>

GlobalShortcutManager::GlobalShortcutManager(QObject *parent)
    : QObject(parent)
{
}

GlobalShortcutManager *GlobalShortcutManager::instance()
{
    static GlobalShortcutManager *manager = nullptr;
    if (!manager)
        manager = new GlobalShortcutManager(QCoreApplication::instance());
    return manager;
}

void GlobalShortcutManager::connect(const QKeySequence &, QObject *, const char *) { instance(); }
void GlobalShortcutManager::disconnect(const QKeySequence &, QObject *, const char *) {}
void GlobalShortcutManager::clear() {}
