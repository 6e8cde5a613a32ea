// System-wide hot keys (first cut: bookkeeping only, no native registration yet).
#ifndef LUMIVEX_GLOBALSHORTCUTMANAGER_H
#define LUMIVEX_GLOBALSHORTCUTMANAGER_H

#include <QKeySequence>
#include <QObject>

class GlobalShortcutManager : public QObject
{
    Q_OBJECT

public:
    static GlobalShortcutManager *instance();
    static void connect(const QKeySequence &key, QObject *receiver, const char *slot);
    static void disconnect(const QKeySequence &key, QObject *receiver, const char *slot);
    static void clear();

private:
    explicit GlobalShortcutManager(QObject *parent);
};

#endif
