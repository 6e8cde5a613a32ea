// The one part of the hot keys that speaks to the windowing system: it binds a
// modifier mask and a virtual-key code (the codes of keytranslation.h) for the
// whole desktop on behalf of a trigger's hidden window, and hands every press
// back to that window through Impl::hotKeyMessage() on the GUI thread.
//
// Each platform has one file that implements it: nativehotkeys_x11.cpp grabs
// the key on the X root window; nativehotkeys_win.cpp calls RegisterHotKey and
// UnregisterHotKey on a message-only window (win32hotkeys.h) and passes
// WM_HOTKEY on.
#ifndef LUMIVEX_NATIVEHOTKEYS_H
#define LUMIVEX_NATIVEHOTKEYS_H

#include "hotkeys/globalshortcutmanager.h"
#include "hotkeys/keytranslation.h"

class NativeHotKeys
{
public:
    using HotKeyWindow = GlobalShortcutManager::KeyTrigger::Impl;

    virtual ~NativeHotKeys() = default;

    // Takes the combination for `window` under `id`. False when it cannot be
    // had: taken by another program, no such key here, or no windowing system
    // to ask. Nothing is held after a false answer.
    virtual bool registerHotKey(HotKeyWindow *window, int id, quint32 modifiers, quint32 virtualKey) = 0;
    virtual void unregisterHotKey(HotKeyWindow *window, int id) = 0;

    // What the triggers call. A backend that grabs the key of a character by
    // its keysym (X11) overrides it; the others take the virtual-key code,
    // and a key without one is not theirs to register.
    virtual bool registerKey(HotKeyWindow *window, int id, quint32 modifiers, const HotKeyTranslation::NativeKey &key)
    {
        return key.virtualKey != 0 && registerHotKey(window, id, modifiers, key.virtualKey);
    }

    // The backend the triggers register with: the platform's own, unless
    // another has been put in its place.
    static NativeHotKeys *current();

    // A seam for tests of the platform-neutral parts, which must see the mask
    // and code a trigger asks for (on Linux there is no RegisterHotKey to
    // watch). nullptr goes back to the platform's backend.
    static void setCurrent(NativeHotKeys *backend);

    // Defined by the platform's file.
    static NativeHotKeys *platform();
};

#endif
