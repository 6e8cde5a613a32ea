// Global hot keys on Windows, without the toolkit: RegisterHotKey and
// UnregisterHotKey on a message-only window of the calling thread, and the
// decoding of the WM_HOTKEY messages that the thread's message loop then sees.
//
// The modifier mask and virtual-key code are those of keytranslation.h (the
// MOD_* bits and VK_* codes of these calls); ids are the caller's. Everything
// must happen on one thread, the one whose message loop runs (the GUI thread):
// the window and its registrations belong to it.
#ifndef LUMIVEX_WIN32HOTKEYS_H
#define LUMIVEX_WIN32HOTKEYS_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <map>

class Win32HotKeys
{
public:
    // What one WM_HOTKEY says.
    struct Press
    {
        int id = 0;
        unsigned modifiers = 0;   // MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN
        unsigned virtualKey = 0;
    };

    Win32HotKeys() = default;
    ~Win32HotKeys();  // gives up every key still held, then the window
    Win32HotKeys(const Win32HotKeys &) = delete;
    Win32HotKeys &operator=(const Win32HotKeys &) = delete;

    // Binds the combination for the whole desktop under `id`. False when it is
    // refused: already registered (by another program, or by us under another
    // id: error 1409, ERROR_HOTKEY_ALREADY_REGISTERED), an id already in use
    // here, or no window could be made. Nothing is held after a false answer;
    // lastError() tells why.
    bool registerHotKey(int id, unsigned modifiers, unsigned virtualKey);

    // Gives the key of `id` up. False when nothing was held under `id`.
    bool unregisterHotKey(int id);

    bool isRegistered(int id) const { return held.count(id) != 0; }

    // The system's error code of the last refusal (0 after a success).
    unsigned long lastError() const { return error; }

    // The window the messages go to; null until the first registration.
    HWND window() const { return hwnd; }

    // True, with `press` filled, when `message` is a WM_HOTKEY for a key held
    // here; false for every other message, which then is not ours.
    bool decode(const MSG &message, Press *press) const;

private:
    struct Combination
    {
        unsigned modifiers;
        unsigned virtualKey;
    };

    bool ensureWindow();

    HWND hwnd = nullptr;
    std::map<int, Combination> held;
    unsigned long error = 0;
};

#endif
