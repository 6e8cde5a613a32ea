// How a key of the toolkit becomes the modifier mask and the virtual-key code
// that a system-wide hot key is registered with. The codes are those of the
// Windows hot-key calls; a backend for another windowing system translates
// them once more (see nativehotkeys.h).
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

constexpr int ModifierPairCount = 4;
constexpr int KeyPairCount = 70;

extern const ModifierPair modifierTable[ModifierPairCount];

// Searched from the first pair; the pair after the last one has the key
// Qt::Key_unknown and ends the search.
extern const KeyPair keyTable[KeyPairCount + 1];

// The key code part of a key as the toolkit encodes it in one int; the
// modifier, keypad and any other high bits are not part of it.
constexpr int KeyCodeMask = 0x01FFFFFF;

// `combinedKey` is one key of a sequence in the toolkit's int form
// (QKeyCombination::toCombined()).
quint32 nativeModifiers(int combinedKey);

// The virtual-key code for the key, or 0 when it cannot be registered.
quint32 virtualKeyCode(int combinedKey);

} // namespace HotKeyTranslation

#endif
