// Why "settings.ini" could not be written or read, named from what the file
// system shows once the settings object has reported a failure. The settings
// object only says that it failed; the user needs to know what to mend.
#ifndef LUMIVEX_SETTINGSCHECK_H
#define LUMIVEX_SETTINGSCHECK_H

#include <QString>

namespace SettingsCheck {

enum Problem {
    NoProblem = 0,
    FolderInPlace,   // a folder has the file's name
    ReadOnlyFile,    // the file may not be written
    NoPermission,    // the folder may not be written (the file is replaced through it)
    Unreadable,      // the file may not be read (a save reads it first)
    DiskFull,        // no room left where the file lies
    Unknown,
};

// The likeliest reason, checked in the order above. `reading`: loading
// failed, so only what stops reading counts.
Problem diagnose(const QString &filePath, bool reading);

// Free bytes below which a failed write is put down to a full disk: the file
// is rewritten whole next to the old one, so it needs its own size again.
qint64 roomNeeded(qint64 fileSize);

} // namespace SettingsCheck

#endif
