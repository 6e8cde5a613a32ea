// Serial ports on Windows, without the toolkit: which COM ports exist, the
// path a port is opened by, opening one for reading and writing, and what the
// serial layer asks of an open port's handle that Qt's serial module does not
// tell.
//
// Ports are opened for reading and writing although the program only writes:
// some systems (wine among them) refuse to get or set the line parameters of
// a handle opened for writing alone.
#ifndef LUMIVEX_WIN32SERIALPORTS_H
#define LUMIVEX_WIN32SERIALPORTS_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace Win32SerialPorts {

// "COM" followed by a number from 1 up, without leading zeros ("COM1", "COM12").
bool isComPortName(const std::string &name);

// The names of the COM ports the system knows now: those the serial drivers
// announce in the device map (HARDWARE\DEVICEMAP\SERIALCOMM) and the COM
// names among the DOS devices, sorted by their text (character by character,
// so COM10 before COM2), each once.
std::vector<std::string> comPortNames();

// The name sorting and filtering of comPortNames(), on a given list: keeps
// COM port names only (so no LPT), sorted, without repeats.
std::vector<std::string> sortedComPortNames(std::vector<std::string> names);

// The path a port is opened by: "\\.\COM12". Ports from COM10 up can only be
// opened by this form, and the lower ones by it too.
std::string devicePath(const std::string &name);

// Opens the port for reading and writing, exclusively, for synchronous use.
// INVALID_HANDLE_VALUE, with the system's error in `error`, when it cannot be
// had (no such port: ERROR_FILE_NOT_FOUND; held by another program:
// ERROR_ACCESS_DENIED).
HANDLE openReadWrite(const std::string &name, unsigned long *error);

// The port's character interval time-out (the longest gap allowed between two
// received bytes) in milliseconds; 0 when there is none or it cannot be read.
int charIntervalTimeoutMs(HANDLE port);

} // namespace Win32SerialPorts

#endif
