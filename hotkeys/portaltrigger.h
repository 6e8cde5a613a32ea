// How a hot-key text of the settings ("Ctrl+Alt+F") becomes the trigger that
// the desktop portal's global shortcuts are offered with ("CTRL+ALT+f"): the
// modifiers CTRL, ALT, SHIFT and LOGO, then the key's xkb keysym name, joined
// by "+". The desktop may bind another key; this is only the wish.
#ifndef LUMIVEX_PORTALTRIGGER_H
#define LUMIVEX_PORTALTRIGGER_H

#include <QString>

namespace PortalTrigger {

// The keysym name of a Qt::Key, empty for a key that has none here (a bare
// modifier, Qt::Key_unknown, keys of no keyboard).
QString keysymName(int qtKey);

// `combinedKey` in the toolkit's int form (QKeyCombination::toCombined()).
// Empty when the key has no keysym name.
QString fromCombined(int combinedKey);

// The first chord of a key text as the settings hold it; empty for an empty or
// unreadable text, or a key with no keysym name.
QString fromKeyText(const QString &text);

} // namespace PortalTrigger

#endif
