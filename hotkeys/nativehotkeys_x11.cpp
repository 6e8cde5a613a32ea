// Hot keys on an X11 desktop: the combination is grabbed on the root window,
// so the X server hands its presses to this program whichever window has the
// focus, and a native event filter passes each press to the trigger's window.
//
// Outside X11 (Wayland, the offscreen platform) there is no connection to
// grab with, and every registration fails quietly.
#include "hotkeys/nativehotkeys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QtGui/qguiapplication_platform.h>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

// The X keysym of a virtual-key code, 0 where X has no such key.
xcb_keysym_t keysymForVirtualKey(quint32 virtualKey)
{
    if (virtualKey >= 0x41 && virtualKey <= 0x5A)
        return XK_a + (virtualKey - 0x41);
    if (virtualKey >= 0x30 && virtualKey <= 0x39)
        return XK_0 + (virtualKey - 0x30);
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return XK_F1 + (virtualKey - 0x70);
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return XK_KP_0 + (virtualKey - 0x60);
    switch (virtualKey) {
    case 0x08: return XK_BackSpace;
    case 0x09: return XK_Tab;
    case 0x0C: return XK_Clear;
    case 0x0D: return XK_Return;
    case 0x10: return XK_Shift_L;
    case 0x11: return XK_Control_L;
    case 0x12: return XK_Alt_L;
    case 0x13: return XK_Pause;
    case 0x14: return XK_Caps_Lock;
    case 0x1B: return XK_Escape;
    case 0x20: return XK_space;
    case 0x21: return XK_Prior;
    case 0x22: return XK_Next;
    case 0x23: return XK_End;
    case 0x24: return XK_Home;
    case 0x25: return XK_Left;
    case 0x26: return XK_Up;
    case 0x27: return XK_Right;
    case 0x28: return XK_Down;
    case 0x29: return XK_Select;
    case 0x2A: return XK_Print;    // VK_PRINT
    case 0x2B: return XK_Execute;
    case 0x2C: return XK_Print;    // VK_SNAPSHOT, the print-screen key
    case 0x2D: return XK_Insert;
    case 0x2E: return XK_Delete;
    case 0x2F: return XK_Help;
    case 0x5B: return XK_Super_L;
    case 0x5C: return XK_Super_R;
    case 0x5D: return XK_Menu;
    case 0x6A: return XK_KP_Multiply;
    case 0x6B: return XK_KP_Add;
    case 0x6C: return XK_KP_Separator;
    case 0x6D: return XK_KP_Subtract;
    case 0x6E: return XK_KP_Decimal;
    case 0x6F: return XK_KP_Divide;
    case 0x90: return XK_Num_Lock;
    case 0x91: return XK_Scroll_Lock;
    default: return 0;
    }
}

// Alt, Super and NumLock sit on Mod1, Mod4 and Mod2 in the usual X keyboard
// set-up (and in Xvfb's).
uint16_t xModifiers(quint32 native)
{
    uint16_t mask = 0;
    if (native & 1)
        mask |= XCB_MOD_MASK_1;
    if (native & 2)
        mask |= XCB_MOD_MASK_CONTROL;
    if (native & 4)
        mask |= XCB_MOD_MASK_SHIFT;
    if (native & 8)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// A press arrives with the lock keys in its state, and a grab matches only the
// exact state: each combination is grabbed once for every state of CapsLock
// and NumLock.
constexpr uint16_t LockMasks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
constexpr uint16_t LockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr int VariantCount = int(sizeof LockVariants / sizeof LockVariants[0]);
constexpr uint16_t KeyboardModifierMasks = 0xFF;  // Shift, Lock, Control, Mod1 to Mod5

xcb_connection_t *x11Connection()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers with the interface but no connection.
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return nullptr;
    return connection;
}

// The display's first screen; a desktop spread over several X screens is not
// looked after.
xcb_window_t rootWindow(xcb_connection_t *connection)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The key that types `keysym`, and whether it takes Shift to do so. A key
// that types it without Shift is preferred ("=" rather than Shift with "+").
struct KeyPlace
{
    xcb_keycode_t keycode = 0;
    bool shifted = false;
};

KeyPlace keyForKeysym(xcb_connection_t *connection, xcb_keysym_t keysym)
{
    KeyPlace found;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    if (!symbols)
        return found;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    for (int level = 0; level < 2 && found.keycode == 0; ++level) {
        for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
            if (xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(code), level) == keysym) {
                found.keycode = xcb_keycode_t(code);
                found.shifted = level == 1;
                break;
            }
        }
    }
    xcb_key_symbols_free(symbols);
    return found;
}

// Requests of different clients reach the server in no fixed order: a key
// given back is free for other programs once the server has answered a
// request sent after it.
void roundTrip(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

class X11HotKeys : public NativeHotKeys, public QAbstractNativeEventFilter
{
public:
    bool registerHotKey(HotKeyWindow *window, int id, quint32 modifiers, quint32 virtualKey) override;
    bool registerKey(HotKeyWindow *window, int id, quint32 modifiers, const HotKeyTranslation::NativeKey &key) override;
    void unregisterHotKey(HotKeyWindow *window, int id) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Grab
    {
        HotKeyWindow *window;
        int id;
        xcb_connection_t *connection;
        xcb_window_t root;
        xcb_keycode_t keycode;
        uint16_t modifiers;
        // Held down, a key repeats. With detectable auto-repeat (which Qt asks
        // the server for) the repeats are presses alone; without it each is a
        // release and a press at the same moment. Only the first press counts.
        bool down = false;
        bool released = false;
        xcb_timestamp_t releasedAt = 0;
    };

    static void ungrab(const Grab &grab, uint16_t lockVariant);

    QList<Grab> grabs;
    QCoreApplication *filteredApp = nullptr;
};

bool X11HotKeys::registerHotKey(HotKeyWindow *window, int id, quint32 modifiers, quint32 virtualKey)
{
    return registerKey(window, id, modifiers, HotKeyTranslation::NativeKey{virtualKey, 0});
}

// A character key is grabbed as the key that types the character in the
// server's keyboard map, with Shift added where the character needs it; the
// other keys by the keysym of their virtual-key code.
bool X11HotKeys::registerKey(HotKeyWindow *window, int id, quint32 modifiers, const HotKeyTranslation::NativeKey &key)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    const xcb_window_t root = rootWindow(connection);
    const xcb_keysym_t keysym = key.keysym != 0 ? key.keysym : keysymForVirtualKey(key.virtualKey);
    if (root == XCB_WINDOW_NONE || keysym == 0)
        return false;
    const KeyPlace place = keyForKeysym(connection, keysym);
    if (place.keycode == 0)
        return false;
    const xcb_keycode_t keycode = place.keycode;
    const uint16_t mask = xModifiers(modifiers) | (place.shifted ? uint16_t(XCB_MOD_MASK_SHIFT) : uint16_t(0));
    const Grab grab{window, id, connection, root, keycode, mask};

    // The X server lets one client grab the same combination twice; Windows
    // refuses a hot key that is already registered, and so does this program.
    for (const Grab &held : std::as_const(grabs)) {
        if (held.connection == connection && held.root == root && held.keycode == keycode
            && held.modifiers == grab.modifiers)
            return false;
    }

    // A combination another client holds answers BadAccess. Only a checked
    // request tells us; unchecked, the error would just pass by as an event.
    xcb_void_cookie_t cookies[VariantCount];
    for (int i = 0; i < VariantCount; ++i)
        cookies[i] = xcb_grab_key_checked(connection, 0, root, grab.modifiers | LockVariants[i], keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool granted[VariantCount];
    bool all = true;
    for (int i = 0; i < VariantCount; ++i) {
        xcb_generic_error_t *error = xcb_request_check(connection, cookies[i]);
        granted[i] = !error;
        all = all && granted[i];
        std::free(error);
    }
    if (!all) {
        // Half a hot key would work or not depending on the lock keys.
        for (int i = 0; i < VariantCount; ++i) {
            if (granted[i])
                ungrab(grab, LockVariants[i]);
        }
        roundTrip(connection);
        return false;
    }

    grabs.append(grab);
    if (filteredApp != QCoreApplication::instance()) {
        filteredApp = QCoreApplication::instance();
        filteredApp->installNativeEventFilter(this);
    }
    return true;
}

void X11HotKeys::unregisterHotKey(HotKeyWindow *window, int id)
{
    for (qsizetype i = 0; i < grabs.size(); ++i) {
        const Grab grab = grabs.at(i);
        if (grab.window != window || grab.id != id)
            continue;
        grabs.removeAt(i);
        // Once the application object is gone the connection may be too; the
        // server then drops the grabs with it.
        if (x11Connection() == grab.connection) {
            for (uint16_t variant : LockVariants)
                ungrab(grab, variant);
            roundTrip(grab.connection);
        }
        return;
    }
}

void X11HotKeys::ungrab(const Grab &grab, uint16_t lockVariant)
{
    xcb_ungrab_key(grab.connection, grab.keycode, grab.root, grab.modifiers | lockVariant);
}

bool X11HotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_KEY_RELEASE) {
        const auto *release = reinterpret_cast<const xcb_key_release_event_t *>(event);
        for (Grab &grab : grabs) {
            if (grab.root == release->root && grab.keycode == release->detail) {
                grab.down = false;
                grab.released = true;
                grab.releasedAt = release->time;
            }
        }
        return false;
    }
    if (type != XCB_KEY_PRESS)
        return false;
    const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
    const uint16_t state = press->state & KeyboardModifierMasks & ~LockMasks;
    for (Grab &grab : grabs) {
        if (grab.root == press->root && grab.keycode == press->detail && grab.modifiers == state) {
            const bool repeat = grab.down || (grab.released && xcb_timestamp_t(press->time - grab.releasedAt) <= 1);
            grab.down = true;
            if (repeat)
                return true;
            // The slots may change the grabs; nothing of the list is used after this.
            return grab.window->hotKeyMessage(grab.id);
        }
    }
    return false;
}

} // namespace

NativeHotKeys *NativeHotKeys::platform()
{
    static X11HotKeys backend;
    return &backend;
}
