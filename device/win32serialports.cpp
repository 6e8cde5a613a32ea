/*
 * Finds COM ports by merging two system sources and opens them through the Win32 API.
 * comPortNames() collects upper-cased names from the registry's device map and from the DOS device
 * list, then sortedComPortNames() drops everything that is not a COM port and removes the repeats.
 * A source that fails adds nothing, so the other can still supply names.
 */
#include "device/win32serialports.h"

#include <algorithm>

namespace Win32SerialPorts {

bool isComPortName(const std::string &name)
{
    // The length test comes first so that name[3] exists. Refusing a leading '0' rules out both
    // "COM0" and "COM01".
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0 || name[3] == '0')
        return false;
    return std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> sortedComPortNames(std::vector<std::string> names)
{
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string &n) { return !isComPortName(n); }),
                names.end());
    // Sorting has to precede unique(), which removes only neighbouring repeats; a port found in
    // both sources would otherwise stay twice.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

namespace {

std::string upperCase(std::string text)
{
    // Only ASCII letters change, whatever the locale. "com3" becomes "COM3", which isComPortName()
    // accepts and which matches the same port from the other source.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return text;
}

// The ports that serial drivers announce: one value per port in the device
// map, its data the port's name.
void addAnnouncedPorts(std::vector<std::string> *names)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i) {
        char valueName[256];
        DWORD valueNameLength = sizeof valueName;
        char data[256];
        // One byte is held back for the NUL added below, because registry strings need not be
        // stored with one.
        DWORD dataLength = sizeof data - 1;
        DWORD type = 0;
        const LONG result = RegEnumValueA(key, i, valueName, &valueNameLength, nullptr, &type,
                                          reinterpret_cast<BYTE *>(data), &dataLength);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        data[dataLength] = '\0';
        names->push_back(upperCase(data));
    }
    RegCloseKey(key);
}

// The DOS device names: every COM port has one.
void addDosDevices(std::vector<std::string> *names)
{
    // Each name ended by a NUL and the list by another; the buffer grows
    // until the list fits.
    std::vector<char> buffer(16 * 1024);
    DWORD length = 0;
    for (;;) {
        length = QueryDosDeviceA(nullptr, buffer.data(), DWORD(buffer.size()));
        // Only a buffer that is too small leads to another try. Doubling from 16 KB stops at 8 MB;
        // after any other failure length is 0 and the loop below adds nothing.
        if (length != 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= (8u << 20))
            break;
        buffer.resize(buffer.size() * 2);
    }
    // For "COM1", NUL, "LPT1", NUL, NUL the offsets are 0, 5 and 10; the NUL at 10 ends the list.
    for (DWORD at = 0; at < length && buffer[at] != '\0';) {
        const std::string name(buffer.data() + at);
        names->push_back(upperCase(name));
        at += DWORD(name.size()) + 1;
    }
}

} // namespace

std::vector<std::string> comPortNames()
{
    std::vector<std::string> names;
    addAnnouncedPorts(&names);
    addDosDevices(&names);
    return sortedComPortNames(names);
}

std::string devicePath(const std::string &name)
{
    return "\\\\.\\" + name;
}

HANDLE openReadWrite(const std::string &name, unsigned long *error)
{
    const HANDLE port = CreateFileA(devicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    *error = port == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    return port;
}

int charIntervalTimeoutMs(HANDLE port)
{
    COMMTIMEOUTS timeouts{};
    if (port == INVALID_HANDLE_VALUE || port == nullptr || !GetCommTimeouts(port, &timeouts))
        return 0;
    // MAXDWORD means "return at once with what has arrived": no interval at all.
    if (timeouts.ReadIntervalTimeout == MAXDWORD)
        return 0;
    // A DWORD can exceed the range of int, so the cap keeps the result from turning negative.
    return int(std::min<DWORD>(timeouts.ReadIntervalTimeout, 0x7fffffff));
}

} // namespace Win32SerialPorts
