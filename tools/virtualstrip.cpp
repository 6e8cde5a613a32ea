// lumivex-strip: a virtual LED strip for trying Lumivex without hardware.
//
// Creates a pseudo-terminal, links it as /dev/<name> so that Lumivex lists it
// as a serial port, and reads what Lumivex writes. With --raw FILE every byte
// received is appended to FILE as it arrives (the tests read frames from it).
//
//   lumivex-strip [--link /dev/ttyV0] [--channels 24] [--raw FILE]
//
// The strip keeps its own descriptor of the terminal's far side open, so the
// port can be closed and opened again by Lumivex without the strip noticing a
// hang-up. It ends on SIGTERM or SIGINT and removes its link.
#include <pty.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

void usage()
{
    std::fprintf(stderr, "usage: lumivex-strip [--link /dev/ttyV0] [--channels 1..42] [--raw FILE]\n");
}
} // namespace

int main(int argc, char **argv)
{
    std::string link = "/dev/ttyV0";
    std::string rawPath;
    int channels = 24;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--link" && i + 1 < argc) {
            link = argv[++i];
        } else if (arg == "--channels" && i + 1 < argc) {
            channels = std::atoi(argv[++i]);
        } else if (arg == "--raw" && i + 1 < argc) {
            rawPath = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    if (channels < 1 || channels > 42) {
        usage();
        return 2;
    }

    int master = -1, slave = -1;
    char slaveName[256] = {};
    if (openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);

    unlink(link.c_str());
    if (symlink(slaveName, link.c_str()) != 0) {
        std::perror("symlink");
        return 1;
    }

    int raw = -1;
    if (!rawPath.empty()) {
        raw = open(rawPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        if (raw < 0) {
            std::perror("open raw file");
            unlink(link.c_str());
            return 1;
        }
    }

    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    std::fprintf(stderr, "lumivex-strip: %s -> %s, %d channels\n", link.c_str(), slaveName, channels);

    unsigned char buf[4096];
    while (!stopRequested) {
        pollfd p{master, POLLIN, 0};
        const int ready = poll(&p, 1, 200);
        if (ready <= 0)
            continue;
        const ssize_t n = read(master, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EIO))
            continue;
        if (n <= 0)
            break;
        if (raw >= 0 && write(raw, buf, size_t(n)) != n)
            break;
    }

    unlink(link.c_str());
    if (raw >= 0)
        close(raw);
    close(slave);
    close(master);
    return 0;
}
