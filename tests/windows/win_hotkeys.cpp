// Hot keys under wine: registration, refusal and release with Win32HotKeys,
// then the presses that the test script sends with xdotool while this
// program's own window has the focus, decoded from WM_HOTKEY.
//
// Prints "READY" once the keys are held and the window is up, then one line
// "HOTKEY id=.. modifiers=.. vk=0x.." per press. Ends with 0 when the presses
// listed on the command line (id:modifiers:vk, in order) have all come and
// nothing else has; 1 at the first wrong one or after the time-out.
#include "hotkeys/win32hotkeys.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    if (!ok)
        ++failures;
}

struct Key
{
    int id;
    unsigned modifiers;
    unsigned vk;
};

// The keys that the presses go to: the program's defaults and a few others.
const Key Keys[] = {
    {1, MOD_CONTROL | MOD_ALT, 'F'},       // Ctrl+Alt+F, lights on/off
    {2, MOD_CONTROL | MOD_ALT, 'M'},       // Ctrl+Alt+M, next mode
    {3, 0, VK_F5},                         // F5 alone
    {4, MOD_CONTROL | MOD_SHIFT, '1'},     // Ctrl+Shift+1
    {5, MOD_ALT, VK_HOME},                 // Alt+Home
    {6, MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F12},
};

LRESULT CALLBACK focusWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND makeFocusWindow()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = focusWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LumivexHotKeyTestFocus";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"lumivex-hotkey-focus", WS_OVERLAPPEDWINDOW, 50, 50, 300, 200,
                                nullptr, nullptr, wc.hInstance, nullptr);
    if (hwnd) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
    }
    return hwnd;
}

void registrationChecks()
{
    Win32HotKeys keys;
    Win32HotKeys otherProgram;  // another owner of keys: another window, as another program has

    check(keys.registerHotKey(1, MOD_CONTROL | MOD_ALT, 'F'), "Ctrl+Alt+F registers");
    check(keys.window() != nullptr, "a message-only window holds it");
    check(keys.registerHotKey(2, MOD_CONTROL | MOD_ALT, 'M'), "Ctrl+Alt+M registers");

    check(!otherProgram.registerHotKey(7, MOD_CONTROL | MOD_ALT, 'F'), "Ctrl+Alt+F held elsewhere is refused");
    check(otherProgram.lastError() == ERROR_HOTKEY_ALREADY_REGISTERED, "... with error 1409");
    check(!otherProgram.isRegistered(7), "... and nothing is held after the refusal");
    std::printf("refusal error: %lu\n", otherProgram.lastError());

    check(!keys.registerHotKey(3, MOD_CONTROL | MOD_ALT, 'M'), "the same combination under another id is refused");
    check(keys.lastError() == ERROR_HOTKEY_ALREADY_REGISTERED, "... with error 1409");
    check(!keys.registerHotKey(1, MOD_CONTROL | MOD_ALT, 'Q'), "an id already in use is refused");

    // A different modifier set is a different combination.
    check(otherProgram.registerHotKey(8, MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'F'), "Ctrl+Alt+Shift+F is free");

    // What a WM_HOTKEY says, and which ones are not ours.
    MSG msg{};
    msg.hwnd = keys.window();
    msg.message = WM_HOTKEY;
    msg.wParam = 2;
    msg.lParam = MAKELPARAM(MOD_CONTROL | MOD_ALT, 'M');
    Win32HotKeys::Press press;
    check(keys.decode(msg, &press) && press.id == 2 && press.modifiers == (MOD_CONTROL | MOD_ALT)
              && press.virtualKey == 'M',
          "a WM_HOTKEY decodes into id, modifiers and key");
    msg.wParam = 5;
    check(!keys.decode(msg, &press), "... but not for an id that is not held");
    msg.wParam = 2;
    msg.hwnd = otherProgram.window();
    check(!keys.decode(msg, &press), "... nor when it goes to another window");
    msg.hwnd = keys.window();
    msg.message = WM_KEYDOWN;
    check(!keys.decode(msg, &press), "... and another message is not a press");

    check(keys.unregisterHotKey(1), "Ctrl+Alt+F unregisters");
    check(!keys.isRegistered(1), "... and is no longer held");
    check(otherProgram.registerHotKey(9, MOD_CONTROL | MOD_ALT, 'F'), "... and another owner can now take it");
    check(!keys.unregisterHotKey(1), "a second unregister answers false");
    // Destroying the owners gives their keys back.
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    registrationChecks();
    {
        Win32HotKeys probe;
        check(probe.registerHotKey(1, MOD_CONTROL | MOD_ALT, 'M'), "keys are free again once their owner has gone");
    }
    if (failures)
        return 1;

    std::vector<Key> expected;
    for (int i = 1; i < argc; ++i) {
        Key k{};
        if (std::sscanf(argv[i], "%d:%u:%x", &k.id, &k.modifiers, &k.vk) != 3) {
            std::printf("bad expected press %s\n", argv[i]);
            return 2;
        }
        expected.push_back(k);
    }

    Win32HotKeys keys;
    for (const Key &k : Keys) {
        if (!keys.registerHotKey(k.id, k.modifiers, k.vk)) {
            std::printf("FAIL: key %d not registered (error %lu)\n", k.id, keys.lastError());
            return 1;
        }
    }
    HWND focus = makeFocusWindow();
    if (!focus) {
        std::printf("FAIL: no focus window\n");
        return 1;
    }
    std::printf("READY\n");

    // Time-out: the script should be done long before.
    const DWORD started = GetTickCount();
    SetTimer(nullptr, 0, 200, nullptr);
    std::size_t next = 0;
    MSG msg;
    while (next < expected.size() && GetTickCount() - started < 120000 && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        Win32HotKeys::Press press;
        if (keys.decode(msg, &press)) {
            std::printf("HOTKEY id=%d modifiers=%u vk=0x%02x\n", press.id, press.modifiers, press.virtualKey);
            const Key &want = expected[next];
            if (press.id != want.id || press.modifiers != want.modifiers || press.virtualKey != want.vk) {
                std::printf("FAIL: expected id=%d modifiers=%u vk=0x%02x\n", want.id, want.modifiers, want.vk);
                return 1;
            }
            ++next;
            continue;
        }
        if (msg.message == WM_HOTKEY) {
            std::printf("FAIL: a WM_HOTKEY not ours was decoded as ours or missed: id=%d\n", int(msg.wParam));
            return 1;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (next < expected.size()) {
        std::printf("FAIL: %zu of %zu presses came\n", next, expected.size());
        return 1;
    }
    check(keys.unregisterHotKey(3), "F5 unregisters after use");
    std::printf("DONE\n");
    return failures ? 1 : 0;
}
