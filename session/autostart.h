// Starting at login: the desktop's autostart entry for the program,
// "$XDG_CONFIG_HOME/autostart/io.github.lumivex.Lumivex.desktop" (the
// configuration folder being ~/.config when the variable is unset or not an
// absolute path), which runs "lumivex-start". The entry's text is a pure
// function; the file part writes, reads and removes it and names the reason
// when it cannot.
#ifndef LUMIVEX_AUTOSTART_H
#define LUMIVEX_AUTOSTART_H

#include <QString>
#include <QStringList>

namespace Autostart {

// Desktops that read autostart entries: not Windows, which starts programs
// at login from elsewhere.
bool supported();

// The entry's file name, the program's desktop id.
QString entryName();

// The autostart folder of the user's configuration; empty when neither
// XDG_CONFIG_HOME (absolute) nor HOME is set.
QString folder();
// The entry in it; empty with no folder.
QString entryPath();

// One argument of a desktop entry's Exec line: quoted in double quotes when
// it holds a reserved character, with ", `, $ and \ escaped inside, and
// every % doubled (no field code); then escaped as a string value (\ as \\).
QString execArgument(const QString &argument);

// The whole entry for a start script at `startScript` (a path, or a name
// looked up on the desktop's PATH). TryExec makes the desktop skip the
// entry quietly once the program is gone.
QString entryText(const QString &startScript);

// The start script to run: "lumivex-start" in the first of `folders` that
// has it executable, or the bare name, for the desktop's PATH, in none.
QString startScript(const QStringList &folders);
// Where the program's start script lies: beside the running program (an
// installed program, whatever its prefix), then the install folder it was
// built for.
QStringList startScriptFolders();

// An entry is there: the file exists and does not say Hidden=true (which
// tells the desktop to ignore it).
bool isEnabled(const QString &path);

enum Problem {
    NoProblem = 0,
    NoConfigFolder,     // neither XDG_CONFIG_HOME nor HOME is set
    NotAFolder,         // something that is no folder has the name of one on the way
    FolderNotWritable,  // the folder (`where`) may not be written
    EntryIsFolder,      // a folder has the entry's name
    SystemError,        // the system's own words in `detail`
};

struct Result
{
    Problem problem = NoProblem;
    QString where;   // the path the problem is about
    QString detail;  // the system's words, for SystemError
    bool ok() const { return problem == NoProblem; }
};

// Writes the entry (its folder made when missing) in one piece.
Result enable(const QString &path, const QString &text);
// Removes the entry; no entry is no problem.
Result disable(const QString &path);

} // namespace Autostart

#endif
