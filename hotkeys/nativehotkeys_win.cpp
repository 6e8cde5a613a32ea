// Hot keys on a Windows desktop: each combination is registered with
// RegisterHotKey on one message-only window of the GUI thread (win32hotkeys.h),
// and a native event filter hands each WM_HOTKEY to the trigger's window, so
// the press reaches the program whichever application has the focus.
#include "hotkeys/nativehotkeys.h"

#include "hotkeys/win32hotkeys.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <utility>

namespace {

class WindowsHotKeys : public NativeHotKeys, public QAbstractNativeEventFilter
{
public:
    bool registerHotKey(HotKeyWindow *window, int id, quint32 modifiers, quint32 virtualKey) override;
    void unregisterHotKey(HotKeyWindow *window, int id) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Registration
    {
        HotKeyWindow *window;
        int id;
    };

    Win32HotKeys keys;
    QList<Registration> registrations;
    QCoreApplication *filteredApp = nullptr;
};

bool WindowsHotKeys::registerHotKey(HotKeyWindow *window, int id, quint32 modifiers, quint32 virtualKey)
{
    // A combination another program holds is refused here (error 1409), and
    // quietly so, as on every platform: the key then never fires.
    if (!keys.registerHotKey(id, modifiers, virtualKey))
        return false;
    registrations.append({window, id});
    if (filteredApp != QCoreApplication::instance() && QCoreApplication::instance()) {
        filteredApp = QCoreApplication::instance();
        filteredApp->installNativeEventFilter(this);
    }
    return true;
}

void WindowsHotKeys::unregisterHotKey(HotKeyWindow *window, int id)
{
    for (qsizetype i = 0; i < registrations.size(); ++i) {
        if (registrations.at(i).window == window && registrations.at(i).id == id) {
            registrations.removeAt(i);
            keys.unregisterHotKey(id);
            return;
        }
    }
}

bool WindowsHotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // A window the toolkit did not make gets its posted messages through the
    // event dispatcher's loop ("windows_dispatcher_MSG"); the toolkit's own
    // windows see theirs as "windows_generic_MSG".
    if (eventType != "windows_dispatcher_MSG" && eventType != "windows_generic_MSG")
        return false;
    Win32HotKeys::Press press;
    if (!keys.decode(*static_cast<const MSG *>(message), &press))
        return false;
    for (const Registration &r : std::as_const(registrations)) {
        if (r.id == press.id) {
            // The slots may change the registrations; nothing of the list is used after this.
            return r.window->hotKeyMessage(press.id);
        }
    }
    return false;
}

} // namespace

NativeHotKeys *NativeHotKeys::platform()
{
    static WindowsHotKeys backend;
    return &backend;
}
