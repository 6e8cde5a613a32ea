// lumivex-strip: a virtual LED strip for trying Lumivex without hardware.
//
// Creates a pseudo-terminal, links it as /dev/<name> so that Lumivex lists it
// as a serial port, reads what Lumivex writes and, on a terminal, shows the
// last frame live as a row of coloured blocks (one per three channels) with
// the frame rate. With --raw FILE every byte received is also appended to
// FILE as it arrives (the tests read frames from it).
//
//   lumivex-strip [--link /dev/ttyV0] [--channels 24] [--raw FILE]
//
// The channel count fixes the frame length (1 + 3 * ceil(channels / 3) bytes);
// set the same "Channel:" count in Lumivex.
//
// Making a link in /dev takes root, so the strip is usually started with sudo;
// it then gives the terminal, its link and the raw file to the user who ran
// sudo (SUDO_UID/SUDO_GID), so that this user's Lumivex may open the port.
// Otherwise the terminal would be root's and only root could open it.
//
// The strip keeps its own descriptor of the terminal's far side open, so the
// port can be closed and opened again by Lumivex without the strip noticing a
// hang-up. It ends on SIGTERM, SIGINT or SIGHUP and removes its link; Lumivex then
// sees the device go away.
#include "stripview.h"

#include <pty.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

double now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The user who started the strip through sudo, or nobody (-1) when it was
// not started that way. sudo sets SUDO_UID and SUDO_GID for the command.
struct Owner {
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    bool valid() const { return uid != uid_t(-1) && gid != gid_t(-1); }
};

bool parseId(const char *text, unsigned long &id)
{
    if (!text || !*text)
        return false;
    char *end = nullptr;
    errno = 0;
    id = std::strtoul(text, &end, 10);
    return errno == 0 && end && *end == '\0' && id < 0xFFFFFFFFul;
}

Owner invokingUser()
{
    Owner owner;
    unsigned long uid = 0, gid = 0;
    if (geteuid() != 0 || !parseId(std::getenv("SUDO_UID"), uid) || !parseId(std::getenv("SUDO_GID"), gid))
        return owner;
    if (uid == 0) // root ran sudo: everything is root's already
        return owner;
    owner.uid = uid_t(uid);
    owner.gid = gid_t(gid);
    return owner;
}

// Lumivex writes each frame whole and then waits at least a millisecond;
// bytes after a quiet spell this long begin a new write.
constexpr double PauseSeconds = 0.003;
// The live line is redrawn at most this often.
constexpr double RedrawSeconds = 0.04;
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
            char *end = nullptr;
            channels = int(std::strtol(argv[++i], &end, 10));
            if (!end || *end != '\0')
                channels = 0;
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
    const Owner owner = invokingUser();
    // The terminal is made read-write for its owner (group tty may write, as
    // for any terminal); giving it to the user is what lets that user open it.
    if (owner.valid() && fchown(slave, owner.uid, owner.gid) != 0) {
        std::perror("chown of the pseudo-terminal");
        return 1;
    }
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);

    unlink(link.c_str());
    if (symlink(slaveName, link.c_str()) != 0) {
        const int err = errno;
        std::fprintf(stderr, "lumivex-strip: cannot make the link %s: %s\n", link.c_str(), std::strerror(err));
        if (err == EACCES || err == EPERM)
            std::fprintf(stderr, "lumivex-strip: a link in /dev needs root: run it with sudo, which gives the "
                                 "terminal to you\n");
        return 1;
    }
    if (owner.valid() && lchown(link.c_str(), owner.uid, owner.gid) != 0)
        std::perror("chown of the link");

    int raw = -1;
    if (!rawPath.empty()) {
        raw = open(rawPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        if (raw < 0) {
            std::perror("open raw file");
            unlink(link.c_str());
            return 1;
        }
        if (owner.valid() && fchown(raw, owner.uid, owner.gid) != 0)
            std::perror("chown of the raw file");
    }

    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // The terminal it was started in closes: end cleanly as well, link removed.
    sigaction(SIGHUP, &sa, nullptr);

    const bool live = isatty(STDOUT_FILENO);
    stripview::FrameReader reader(channels);
    stripview::RateMeter meter;

    std::fprintf(stderr, "lumivex-strip: %s -> %s, %d channels, frames of %zu bytes\n", link.c_str(), slaveName,
                 channels, reader.frameLength());
    if (owner.valid())
        std::fprintf(stderr, "lumivex-strip: the terminal belongs to user %lu (who ran sudo)\n",
                     static_cast<unsigned long>(owner.uid));
    if (live) {
        std::printf("Choose port \"%s\" and Channel %d in Lumivex, then switch the lights on.\n",
                    link.substr(link.rfind('/') + 1).c_str(), channels);
        std::fflush(stdout);
    }

    unsigned char buf[4096];
    double lastByte = 0, lastDraw = 0;
    bool dirty = live;
    while (!stopRequested) {
        pollfd p{master, POLLIN, 0};
        const int ready = poll(&p, 1, 100);
        const double t = now();
        if (ready > 0) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EIO))
                continue;
            if (n <= 0)
                break;
            if (raw >= 0 && write(raw, buf, size_t(n)) != n)
                break;
            const int frames = reader.feed(buf, size_t(n), t - lastByte > PauseSeconds);
            for (int k = 0; k < frames; ++k)
                meter.frame(t);
            lastByte = t;
            dirty = dirty || frames > 0;
        }
        // Redraw on news, and now and then so that the rate falls to zero when the frames stop.
        if (live && t - lastDraw >= RedrawSeconds && (dirty || t - lastDraw >= 0.5)) {
            const std::string line = stripview::renderLine(reader.lastFrame(), reader.frameLength(), meter.rate(t),
                                                           reader.lastWrongWrite());
            std::printf("\r%s\x1b[K", line.c_str());
            std::fflush(stdout);
            lastDraw = t;
            dirty = false;
        }
    }
    if (live)
        std::printf("\n");

    std::fprintf(stderr, "lumivex-strip: %lu frames received\n", reader.frames());
    unlink(link.c_str());
    if (raw >= 0)
        close(raw);
    close(slave);
    close(master);
    return 0;
}
