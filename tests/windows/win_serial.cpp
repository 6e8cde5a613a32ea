// A COM port under wine: the port, mapped by the test script to a
// pseudo-terminal through the prefix's dosdevices, is listed under its COM
// name, opened for reading and writing, set to 115200 8N1 as the serial layer
// sets it, and a device frame is written to it; the script's reader at the far
// end checks the bytes and the line settings.
//
//   win_serial COMn
#include "device/win32serialports.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const std::string &what)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
    if (!ok)
        ++failures;
}

// 0xFF, then 14 triplets: the longest frame, with the bytes a line that is
// not raw would change or swallow (XON 0x11, XOFF 0x13, CR, LF, 0x00, 0x7F).
std::vector<unsigned char> frame()
{
    std::vector<unsigned char> f = {0xFF};
    const unsigned char triplets[14][3] = {
        {0x00, 0x00, 0x00}, {0x11, 0x13, 0x0D}, {0x0A, 0x7F, 0x80}, {0xFE, 0xFF, 0xFE}, {197, 65, 0},
        {1, 2, 3},          {0x1B, 0x03, 0x04}, {0x1A, 0x1C, 0x15}, {255, 255, 255},    {10, 20, 30},
        {0xC8, 0x64, 0x32}, {0x12, 0x34, 0x56}, {0xFD, 0xFC, 0xFB}, {0x08, 0x09, 0x7E}};
    for (const auto &t : triplets)
        f.insert(f.end(), t, t + 3);
    return f;
}

// The names the lister keeps, and their order.
void namingChecks()
{
    using Names = std::vector<std::string>;
    const Names sorted = Win32SerialPorts::sortedComPortNames(
        {"COM2", "COM10", "LPT1", "COM1", "COM2", "COM0", "COM", "COMX", "COM03", "com4", "PRN", "COM256"});
    check(sorted == Names({"COM1", "COM10", "COM2", "COM256"}),
          "COM names only, sorted by text (COM10 before COM2), each once");
    check(Win32SerialPorts::devicePath("COM3") == "\\\\.\\COM3", "COM3 is opened as \\\\.\\COM3 too");
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc != 2) {
        std::printf("usage: win_serial COMn\n");
        return 2;
    }
    const std::string name = argv[1];
    namingChecks();

    const std::vector<std::string> names = Win32SerialPorts::comPortNames();
    std::printf("ports:");
    for (const std::string &n : names)
        std::printf(" %s", n.c_str());
    std::printf("\n");
    check(std::find(names.begin(), names.end(), name) != names.end(), name + " is listed");
    check(std::is_sorted(names.begin(), names.end()), "the list is sorted by text");
    check(std::all_of(names.begin(), names.end(), Win32SerialPorts::isComPortName), "it holds COM ports only");
    check(Win32SerialPorts::devicePath(name) == "\\\\.\\" + name, "the port is opened as \\\\.\\" + name);

    unsigned long error = 0;
    const HANDLE port = Win32SerialPorts::openReadWrite(name, &error);
    const std::string openError = std::to_string(error);
    check(port != INVALID_HANDLE_VALUE, "the port opens for reading and writing (error " + openError + ")");
    if (port == INVALID_HANDLE_VALUE)
        return 1;

    // What Qt's serial module does for the program's settings "115.200",
    // "8 bits", parity "None", "1 bit", flow "None".
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    check(GetCommState(port, &dcb) != 0, "the line parameters can be read");
    dcb.BaudRate = 115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    check(SetCommState(port, &dcb) != 0, "115200 8N1 without flow control is accepted");
    DCB back{};
    back.DCBlength = sizeof back;
    GetCommState(port, &back);
    check(back.BaudRate == 115200 && back.ByteSize == 8 && back.Parity == NOPARITY && back.StopBits == ONESTOPBIT,
          "... and read back");
    std::printf("character interval time-out: %d ms\n", Win32SerialPorts::charIntervalTimeoutMs(port));

    const std::vector<unsigned char> bytes = frame();
    DWORD written = 0;
    const BOOL wrote = WriteFile(port, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    check(wrote && written == bytes.size(),
          "the frame is written (" + std::to_string(written) + " of " + std::to_string(bytes.size()) + " bytes)");
    FlushFileBuffers(port);
    CloseHandle(port);
    std::printf("FRAME ");
    for (unsigned char b : bytes)
        std::printf("%02x", b);
    std::printf("\n");

    unsigned long missingError = 0;
    const HANDLE missing = Win32SerialPorts::openReadWrite("COM250", &missingError);
    check(missing == INVALID_HANDLE_VALUE && missingError != 0,
          "a port that does not exist does not open (error " + std::to_string(missingError) + ")");

    std::printf(failures ? "FAILED\n" : "DONE\n");
    return failures ? 1 : 0;
}
