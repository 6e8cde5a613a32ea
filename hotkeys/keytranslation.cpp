#include "hotkeys/keytranslation.h"

namespace HotKeyTranslation {

const ModifierPair modifierTable[ModifierPairCount] = {
    {Qt::AltModifier, ModAlt},
    {Qt::ControlModifier, ModControl},
    {Qt::ShiftModifier, ModShift},
    {Qt::MetaModifier, ModWin},
};

// Keys outside the printable range. A code of 0 marks a key that Windows has
// no hot-key code for; such a key is never registered.
const KeyPair keyTable[KeyPairCount + 1] = {
    {Qt::Key_Escape, 0x1B},      // VK_ESCAPE
    {Qt::Key_Tab, 0x09},         // VK_TAB
    {Qt::Key_Backtab, 0},
    {Qt::Key_Backspace, 0x08},   // VK_BACK
    {Qt::Key_Return, 0x0D},      // VK_RETURN
    {Qt::Key_Enter, 0x0D},       // VK_RETURN
    {Qt::Key_Insert, 0x2D},      // VK_INSERT
    {Qt::Key_Delete, 0x2E},      // VK_DELETE
    {Qt::Key_Pause, 0x13},       // VK_PAUSE
    {Qt::Key_Print, 0x2A},       // VK_PRINT
    {Qt::Key_SysReq, 0},
    {Qt::Key_Clear, 0x0C},       // VK_CLEAR
    {Qt::Key_Home, 0x24},        // VK_HOME
    {Qt::Key_End, 0x23},         // VK_END
    {Qt::Key_Left, 0x25},        // VK_LEFT
    {Qt::Key_Up, 0x26},          // VK_UP
    {Qt::Key_Right, 0x27},       // VK_RIGHT
    {Qt::Key_Down, 0x28},        // VK_DOWN
    {Qt::Key_PageUp, 0x21},      // VK_PRIOR
    {Qt::Key_PageDown, 0x22},    // VK_NEXT
    {Qt::Key_Shift, 0x10},       // VK_SHIFT
    {Qt::Key_Control, 0x11},     // VK_CONTROL
    {Qt::Key_Meta, 0x5B},        // VK_LWIN
    {Qt::Key_Alt, 0x12},         // VK_MENU
    {Qt::Key_CapsLock, 0x14},    // VK_CAPITAL
    {Qt::Key_NumLock, 0x90},     // VK_NUMLOCK
    {Qt::Key_ScrollLock, 0x91},  // VK_SCROLL
    {Qt::Key_F1, 0x70},          // VK_F1 ...
    {Qt::Key_F2, 0x71},
    {Qt::Key_F3, 0x72},
    {Qt::Key_F4, 0x73},
    {Qt::Key_F5, 0x74},
    {Qt::Key_F6, 0x75},
    {Qt::Key_F7, 0x76},
    {Qt::Key_F8, 0x77},
    {Qt::Key_F9, 0x78},
    {Qt::Key_F10, 0x79},
    {Qt::Key_F11, 0x7A},
    {Qt::Key_F12, 0x7B},
    {Qt::Key_F13, 0x7C},
    {Qt::Key_F14, 0x7D},
    {Qt::Key_F15, 0x7E},
    {Qt::Key_F16, 0x7F},
    {Qt::Key_F17, 0x80},
    {Qt::Key_F18, 0x81},
    {Qt::Key_F19, 0x82},
    {Qt::Key_F20, 0x83},
    {Qt::Key_F21, 0x84},
    {Qt::Key_F22, 0x85},
    {Qt::Key_F23, 0x86},
    {Qt::Key_F24, 0x87},         // ... VK_F24
    {Qt::Key_F25, 0},
    {Qt::Key_F26, 0},
    {Qt::Key_F27, 0},
    {Qt::Key_F28, 0},
    {Qt::Key_F29, 0},
    {Qt::Key_F30, 0},
    {Qt::Key_F31, 0},
    {Qt::Key_F32, 0},
    {Qt::Key_F33, 0},
    {Qt::Key_F34, 0},
    {Qt::Key_F35, 0},
    {Qt::Key_Super_L, 0},
    {Qt::Key_Super_R, 0},
    {Qt::Key_Menu, 0},
    {Qt::Key_Hyper_L, 0},
    {Qt::Key_Hyper_R, 0},
    {Qt::Key_Help, 0},
    {Qt::Key_Direction_L, 0},
    {Qt::Key_Direction_R, 0},
    {Qt::Key_unknown, 0},        // end of the table
};

// Keysyms of printable ASCII characters are the characters' own codes.
const PunctuationPair punctuationTable[PunctuationPairCount] = {
    {Qt::Key_Semicolon, 0xBA, ';'},     // VK_OEM_1
    {Qt::Key_Equal, 0xBB, '='},         // VK_OEM_PLUS, the key of "=" and "+"
    {Qt::Key_Comma, 0xBC, ','},         // VK_OEM_COMMA
    {Qt::Key_Minus, 0xBD, '-'},         // VK_OEM_MINUS
    {Qt::Key_Period, 0xBE, '.'},        // VK_OEM_PERIOD
    {Qt::Key_Slash, 0xBF, '/'},         // VK_OEM_2
    {Qt::Key_QuoteLeft, 0xC0, '`'},     // VK_OEM_3
    {Qt::Key_BracketLeft, 0xDB, '['},   // VK_OEM_4
    {Qt::Key_Backslash, 0xDC, '\\'},    // VK_OEM_5
    {Qt::Key_BracketRight, 0xDD, ']'},  // VK_OEM_6
    {Qt::Key_Apostrophe, 0xDE, '\''},   // VK_OEM_7
    {Qt::Key_Asterisk, 0x6A, '*'},      // VK_MULTIPLY, on the keypad
    {Qt::Key_Plus, 0x6B, '+'},          // VK_ADD, on the keypad
};

quint32 nativeModifiers(int combinedKey)
{
    quint32 mask = 0;
    for (const ModifierPair &pair : modifierTable) {
        if (combinedKey & int(pair.modifier))
            mask |= pair.native;
    }
    return mask;
}

quint32 virtualKeyCode(int combinedKey)
{
    return nativeKey(combinedKey).virtualKey;
}

NativeKey nativeKey(int combinedKey)
{
    const int key = combinedKey & KeyCodeMask;
    NativeKey native;
    // Letters, digits and the space bar have the same numbers as their
    // virtual keys; a letter's keysym is that of the small letter, which is
    // what the key types without Shift.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space) {
        native.virtualKey = quint32(key);
        native.keysym = quint32(key >= Qt::Key_A && key <= Qt::Key_Z ? key - Qt::Key_A + 'a' : key);
        return native;
    }
    // The other printable characters: the key that types the character.
    if (key > Qt::Key_Space && key < 0x7F) {
        native.keysym = quint32(key);
        for (const PunctuationPair &pair : punctuationTable) {
            if (pair.key == key)
                native.virtualKey = pair.virtualKey;
        }
        return native;
    }
    for (const KeyPair *pair = keyTable; pair->key != Qt::Key_unknown; ++pair) {
        if (pair->key == key) {
            native.virtualKey = pair->virtualKey;
            return native;
        }
    }
    return native;
}

} // namespace HotKeyTranslation
