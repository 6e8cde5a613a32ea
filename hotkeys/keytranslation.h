// How a key of the toolkit becomes the modifier mask and the virtual-key code
// that a system-wide hot key is registered with. The codes are those of the
// Windows hot-key calls; a backend for another windowing system translates
// them once more (see nativehotkeys.h).
//
// A key that types a character (letters, digits, the space bar and the
// punctuation keys) also carries the character's X keysym, so that a backend
// can grab the key that produces that character: the punctuation keys have no
// virtual-key code of the same number (".", 0x2E, is VK_DELETE), and the
// OEM codes that Windows gives them do not say which character they type.
#ifndef LUMIVEX_KEYTRANSLATION_H
#define LUMIVEX_KEYTRANSLATION_H

#include <Qt>
#include <QtGlobal>

namespace HotKeyTranslation {

// Native modifier bits, combined by bitwise or.
enum NativeModifier : quint32 {
    ModAlt = 1,
    ModControl = 2,
    ModShift = 4,
    ModWin = 8,
};

struct ModifierPair
{
    Qt::KeyboardModifier modifier;
    quint32 native;
};

struct KeyPair
{
    int key;             // a Qt::Key value
    quint32 virtualKey;  // 0: the key cannot be registered
};

// A key as the native layers register it.
struct NativeKey
{
    quint32 virtualKey = 0;  // Windows virtual-key code; 0: none
    quint32 keysym = 0;      // X keysym of the character it types; 0: not a character key

    bool isNull() const { return virtualKey == 0 && keysym == 0; }
};

// A punctuation key: its OEM virtual-key code (that of a US keyboard, where
// Windows hands the key of this character over) and its keysym.
struct PunctuationPair
{
    int key;             // a Qt::Key value in the printable range
    quint32 virtualKey;
    quint32 keysym;
};

constexpr int ModifierPairCount = 4;
constexpr int KeyPairCount = 70;
constexpr int PunctuationPairCount = 13;

extern const ModifierPair modifierTable[ModifierPairCount];

// Searched from the first pair; the pair after the last one has the key
// Qt::Key_unknown and ends the search.
extern const KeyPair keyTable[KeyPairCount + 1];

// The punctuation keys that have a virtual-key code of their own. Other
// printable characters ("!", "?", ...) are typed with Shift on a key of
// another character; they have a keysym but no virtual-key code.
extern const PunctuationPair punctuationTable[PunctuationPairCount];

// The key code part of a key as the toolkit encodes it in one int; the
// modifier, keypad and any other high bits are not part of it.
constexpr int KeyCodeMask = 0x01FFFFFF;

// `combinedKey` is one key of a sequence in the toolkit's int form
// (QKeyCombination::toCombined()).
quint32 nativeModifiers(int combinedKey);

// The virtual-key code for the key, or 0 when it has none.
quint32 virtualKeyCode(int combinedKey);

// Both native codes of the key; null when it cannot be registered at all.
NativeKey nativeKey(int combinedKey);

} // namespace HotKeyTranslation

#endif
