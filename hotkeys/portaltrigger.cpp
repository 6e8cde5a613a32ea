/*
 * Translates a key text into a portal trigger in three steps: Qt parses the text into a key with
 * modifier bits, the bits are split off, and the key is named through ranges and tables. An empty
 * string means "no name" at every level and is passed up, so a caller gets either a complete
 * trigger or nothing. It keeps no state beyond constant tables.
 */
#include "hotkeys/portaltrigger.h"

#include <QKeySequence>

namespace PortalTrigger {

namespace {

struct NamedKey
{
    int key;
    const char *name;
};

// The printable keys by their keysym names (letters and digits are handled apart).
const NamedKey printableKeys[] = {
    {Qt::Key_Space, "space"}, {Qt::Key_Exclam, "exclam"}, {Qt::Key_QuoteDbl, "quotedbl"},
    {Qt::Key_NumberSign, "numbersign"}, {Qt::Key_Dollar, "dollar"}, {Qt::Key_Percent, "percent"},
    {Qt::Key_Ampersand, "ampersand"}, {Qt::Key_Apostrophe, "apostrophe"},
    {Qt::Key_ParenLeft, "parenleft"}, {Qt::Key_ParenRight, "parenright"},
    {Qt::Key_Asterisk, "asterisk"}, {Qt::Key_Plus, "plus"}, {Qt::Key_Comma, "comma"},
    {Qt::Key_Minus, "minus"}, {Qt::Key_Period, "period"}, {Qt::Key_Slash, "slash"},
    {Qt::Key_Colon, "colon"}, {Qt::Key_Semicolon, "semicolon"}, {Qt::Key_Less, "less"},
    {Qt::Key_Equal, "equal"}, {Qt::Key_Greater, "greater"}, {Qt::Key_Question, "question"},
    {Qt::Key_At, "at"}, {Qt::Key_BracketLeft, "bracketleft"}, {Qt::Key_Backslash, "backslash"},
    {Qt::Key_BracketRight, "bracketright"}, {Qt::Key_AsciiCircum, "asciicircum"},
    {Qt::Key_Underscore, "underscore"}, {Qt::Key_QuoteLeft, "grave"},
    {Qt::Key_BraceLeft, "braceleft"}, {Qt::Key_Bar, "bar"}, {Qt::Key_BraceRight, "braceright"},
    {Qt::Key_AsciiTilde, "asciitilde"},
};

// Key_Enter is the keypad's key in Qt, so it gets KP_Enter here too, even when the keypad modifier
// is not set.
const NamedKey otherKeys[] = {
    {Qt::Key_Escape, "Escape"}, {Qt::Key_Tab, "Tab"}, {Qt::Key_Backtab, "ISO_Left_Tab"},
    {Qt::Key_Backspace, "BackSpace"}, {Qt::Key_Return, "Return"}, {Qt::Key_Enter, "KP_Enter"},
    {Qt::Key_Insert, "Insert"}, {Qt::Key_Delete, "Delete"}, {Qt::Key_Pause, "Pause"},
    {Qt::Key_Print, "Print"}, {Qt::Key_SysReq, "Sys_Req"}, {Qt::Key_Clear, "Clear"},
    {Qt::Key_Home, "Home"}, {Qt::Key_End, "End"}, {Qt::Key_Left, "Left"}, {Qt::Key_Up, "Up"},
    {Qt::Key_Right, "Right"}, {Qt::Key_Down, "Down"}, {Qt::Key_PageUp, "Page_Up"},
    {Qt::Key_PageDown, "Page_Down"}, {Qt::Key_CapsLock, "Caps_Lock"},
    {Qt::Key_NumLock, "Num_Lock"}, {Qt::Key_ScrollLock, "Scroll_Lock"}, {Qt::Key_Menu, "Menu"},
    {Qt::Key_Help, "Help"},
};

// On the keypad, the keys that have keysyms of their own there.
const NamedKey keypadKeys[] = {
    {Qt::Key_Asterisk, "KP_Multiply"}, {Qt::Key_Plus, "KP_Add"}, {Qt::Key_Comma, "KP_Separator"},
    {Qt::Key_Minus, "KP_Subtract"}, {Qt::Key_Period, "KP_Decimal"}, {Qt::Key_Slash, "KP_Divide"},
    {Qt::Key_Equal, "KP_Equal"}, {Qt::Key_Enter, "KP_Enter"},
};

// A linear search where the first match wins; an empty result tells the caller to try elsewhere.
QString lookUp(const NamedKey *begin, const NamedKey *end, int key)
{
    for (const NamedKey *k = begin; k != end; ++k) {
        if (k->key == key)
            return QString::fromLatin1(k->name);
    }
    return QString();
}

// Takes the length from the array type, so the tables need no end marker and can grow freely.
template <std::size_t N>
QString lookUp(const NamedKey (&table)[N], int key)
{
    return lookUp(table, table + N, key);
}

} // namespace

QString keysymName(int qtKey)
{
    // Letter keysyms are lower case while Qt's codes are those of capitals: Key_F is 5 past Key_A,
    // which gives "f". Shift is expressed by the modifier, not by the letter.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return QString(QChar(char16_t('a' + (qtKey - Qt::Key_A))));
    // Qt's digit codes equal the characters' own codes, so the code is used directly.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return QString(QChar(char16_t(qtKey)));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(qtKey - Qt::Key_F1 + 1);
    const QString printable = lookUp(printableKeys, qtKey);
    if (!printable.isEmpty())
        return printable;
    return lookUp(otherKeys, qtKey);
}

QString fromCombined(int combinedKey)
{
    // One int holds both parts. Ctrl+Alt+F is 0x0C000046: the key is 0x46 and the rest is Control
    // and Alt, which ends as "CTRL+ALT+f".
    const int key = combinedKey & ~int(Qt::KeyboardModifierMask);
    const auto modifiers = Qt::KeyboardModifiers(combinedKey & int(Qt::KeyboardModifierMask));

    QString name;
    // Keypad 5 becomes "KP_5" rather than "5". A keypad key without an entry, such as Home, leaves
    // the name empty and falls through to the ordinary name.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            name = QStringLiteral("KP_%1").arg(key - Qt::Key_0);
        else
            name = lookUp(keypadKeys, key);
    }
    if (name.isEmpty())
        name = keysymName(key);
    // Without this a nameless key would yield a trigger ending in "+", such as "CTRL+".
    if (name.isEmpty())
        return QString();

    QString trigger;
    if (modifiers & Qt::ControlModifier)
        trigger += QLatin1String("CTRL+");
    if (modifiers & Qt::AltModifier)
        trigger += QLatin1String("ALT+");
    if (modifiers & Qt::ShiftModifier)
        trigger += QLatin1String("SHIFT+");
    if (modifiers & Qt::MetaModifier)
        trigger += QLatin1String("LOGO+");
    return trigger + name;
}

QString fromKeyText(const QString &text)
{
    const QKeySequence sequence(text);
    if (sequence.isEmpty())
        return QString();
    // The emptiness check above must come first, since this reads the first chord. Later chords of
    // the text are ignored.
    return fromCombined(sequence[0].toCombined());
}

} // namespace PortalTrigger
