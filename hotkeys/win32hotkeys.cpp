#include "hotkeys/win32hotkeys.h"

namespace {

const wchar_t WindowClassName[] = L"LumivexHotKeyWindow";

// MOD_NOREPEAT (Windows 7 and later): a key held down gives one WM_HOTKEY,
// not one per repeat of the keyboard, so one press is one trigger.
constexpr unsigned NoRepeat = 0x4000;

// The only bits a modifier mask may carry.
constexpr unsigned ModifierBits = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

HINSTANCE moduleInstance()
{
    return GetModuleHandleW(nullptr);
}

bool ensureWindowClass()
{
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(moduleInstance(), WindowClassName, &wc))
        return true;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = moduleInstance();
    wc.lpszClassName = WindowClassName;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

Win32HotKeys::~Win32HotKeys()
{
    if (!hwnd)
        return;
    for (const auto &entry : held)
        UnregisterHotKey(hwnd, entry.first);
    held.clear();
    DestroyWindow(hwnd);
}

bool Win32HotKeys::ensureWindow()
{
    if (hwnd)
        return true;
    if (!ensureWindowClass())
        return false;
    // A message-only window: never shown, not enumerated, and all it gets is
    // what is posted to it.
    hwnd = CreateWindowExW(0, WindowClassName, L"Lumivex hot keys", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           moduleInstance(), nullptr);
    return hwnd != nullptr;
}

bool Win32HotKeys::registerHotKey(int id, unsigned modifiers, unsigned virtualKey)
{
    if (held.count(id)) {
        error = ERROR_HOTKEY_ALREADY_REGISTERED;
        return false;
    }
    if (!ensureWindow()) {
        error = GetLastError();
        return false;
    }
    if (!RegisterHotKey(hwnd, id, (modifiers & ModifierBits) | NoRepeat, virtualKey)) {
        error = GetLastError();
        return false;
    }
    error = 0;
    held[id] = Combination{modifiers & ModifierBits, virtualKey};
    return true;
}

bool Win32HotKeys::unregisterHotKey(int id)
{
    const auto it = held.find(id);
    if (it == held.end())
        return false;
    held.erase(it);
    if (!UnregisterHotKey(hwnd, id)) {
        error = GetLastError();
        return false;
    }
    error = 0;
    return true;
}

bool Win32HotKeys::decode(const MSG &message, Press *press) const
{
    if (!hwnd || message.hwnd != hwnd || message.message != WM_HOTKEY)
        return false;
    const int id = int(message.wParam);
    if (!held.count(id))
        return false;
    press->id = id;
    press->modifiers = LOWORD(message.lParam) & ModifierBits;
    press->virtualKey = HIWORD(message.lParam);
    return true;
}
