// The operations on the profiles of a settings value (settings/profile.h):
// what the tray's and the window's lists, the hot key and the bus need.
// Each keeps the rule that the values in effect are the current profile's:
// a switch first keeps the values in effect as the current profile's, then
// copies the new one's into the settings value. Storing is the caller's
// (SettingsStore::saveProfiles()).
#ifndef LUMIVEX_PROFILES_H
#define LUMIVEX_PROFILES_H

#include "settings/settings.h"

#include <QString>
#include <QStringList>

namespace Profiles {

// What a name given to a new or renamed profile may be.
enum class NameProblem {
    None,
    Empty,        // nothing but blanks
    Taken,        // another profile has it
    Separator,    // holds "," or "=", which the rules use
    NoRoom,       // all groups 2 … 32 are taken
    NoSuchProfile,
    IsDefault,    // "Default" keeps its name
};

// The values in effect, as a profile holds them; and the reverse.
ProfileValues valuesOf(const Settings &s);
void apply(const ProfileValues &values, Settings &s);

// The names, "Default" first.
QStringList names(const Settings &s);
QString current(const Settings &s);
// The position of `name` in the list; -1 for none.
int find(const Settings &s, const QString &name);
// The one after the current, back to the first after the last: the hot key's.
QString next(const Settings &s);

// Makes `name` the current profile, its values in effect. False (nothing
// changes) for a name no profile has.
bool switchTo(Settings &s, const QString &name);
// A new profile `name` (blanks around it dropped) with the values in
// effect, in the lowest free group; it becomes the current one, so the
// values in effect stay the same.
NameProblem create(Settings &s, const QString &name);
// The rules naming `from` name `to` afterwards.
NameProblem rename(Settings &s, const QString &from, const QString &to);
// Removes a profile other than "Default" and the rules naming it; when it
// was the current one, "Default" becomes current. False for "Default" or a
// name no profile has.
bool remove(Settings &s, const QString &name);

// Why a name cannot be given to a profile other than `except` (position, -1 for none).
NameProblem checkName(const Settings &s, const QString &name, int except = -1);

} // namespace Profiles

#endif
