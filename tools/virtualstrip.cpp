// lumivex-strip: a virtual LED strip for trying Lumivex without hardware.
//
// Creates a pseudo-terminal, links it as /dev/<name> so that Lumivex lists it
// as a serial port, and reads what Lumivex writes: plain frames (0xFF and the
// triplets) and Adalight frames (their header says how many LEDs follow). On a
// terminal it shows the last frame live as coloured blocks, one per LED, with
// the rate of whole frames; written to a pipe or a file it prints one line of
// text a second while frames arrive (the rate, the LEDs, their colours), each
// line as soon as it is made. With --raw FILE every byte received is also
// appended to FILE as it arrives (the tests read frames from it).
//
//   lumivex-strip [--link /dev/ttyV0] [--leds 1..2000 | --channels 1..6000] [--raw FILE]
//
// The plain frame's length follows from the count: 1 + 3 * LEDs bytes, one
// LED per three channels. Set the same count in Lumivex: "Channel:" for the
// zone table, the LEDs of the edges added up for a strip along the edges.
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
#include <sys/ioctl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

void usage()
{
    std::fprintf(stderr, "usage: lumivex-strip [--link /dev/ttyV0] [--leds 1..%d | --channels 1..%d] [--raw FILE]\n",
                 stripview::MaxLeds, stripview::MaxChannels);
}

// A whole number from `text`, or -1.
int count(const char *text)
{
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || !end || end == text || *end != '\0' || n < 0 || n > 1000000)
        return -1;
    return int(n);
}

int terminalColumns()
{
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        return ws.ws_col;
    return 80;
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
// Lines to a pipe or a file come this often.
constexpr double ReportSeconds = 1.0;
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
            channels = count(argv[++i]);
        } else if (arg == "--leds" && i + 1 < argc) {
            const int leds = count(argv[++i]);
            channels = leds >= 1 && leds <= stripview::MaxLeds ? 3 * leds : -1;
        } else if (arg == "--raw" && i + 1 < argc) {
            rawPath = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    if (channels < 1 || channels > stripview::MaxChannels) {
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
    // A reader of the lines that goes away (the end of a pipe) ends nothing.
    signal(SIGPIPE, SIG_IGN);

    const bool live = isatty(STDOUT_FILENO);
    // Into a pipe or a file every line goes out whole, as soon as it is made.
    if (!live)
        setvbuf(stdout, nullptr, _IOLBF, 0);
    stripview::FrameReader reader(channels);
    stripview::RateMeter meter;

    std::fprintf(stderr, "lumivex-strip: %s -> %s, %d LEDs, plain frames of %zu bytes\n", link.c_str(), slaveName,
                 reader.leds(), reader.frameLength());
    if (owner.valid())
        std::fprintf(stderr, "lumivex-strip: the terminal belongs to user %lu (who ran sudo)\n",
                     static_cast<unsigned long>(owner.uid));
    // The zone table drives up to 42 channels; more LEDs are a strip along the edges.
    const std::string port = link.substr(link.rfind('/') + 1);
    if (channels <= 42)
        std::printf("Choose port \"%s\" in Lumivex with Channel %d (zone table) or %d LEDs along the edges, "
                    "then switch the lights on.\n",
                    port.c_str(), channels, reader.leds());
    else
        std::printf("Choose port \"%s\" in Lumivex with %d LEDs along the edges, then switch the lights on.\n",
                    port.c_str(), reader.leds());
    std::fflush(stdout);

    unsigned char buf[4096];
    double lastByte = 0, lastDraw = 0, lastFrame = 0;
    bool dirty = live;
    std::size_t linesDrawn = 0;   // on a terminal: lines of the last drawing
    // Elsewhere: what the last report had seen, and whether it said the frames stopped.
    unsigned long framesReported = 0, wrongReported = 0;
    bool quiet = true;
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
            if (frames > 0)
                lastFrame = t;
            lastByte = t;
            dirty = dirty || frames > 0;
        }
        const double rate = meter.rate(t);
        if (live) {
            // Redraw on news, and now and then so that the rate falls to zero when the frames stop.
            if (t - lastDraw >= RedrawSeconds && (dirty || t - lastDraw >= 0.5)) {
                const std::vector<std::string> lines =
                    stripview::renderLines(reader.lastColours(), stripview::statusOf(reader, rate), terminalColumns());
                // Back to the first line of the last drawing, then over it.
                std::string out = "\r";
                if (linesDrawn > 1)
                    out += "\x1b[" + std::to_string(linesDrawn - 1) + "A";
                for (std::size_t k = 0; k < lines.size(); ++k)
                    out += (k ? "\n" : "") + lines[k] + "\x1b[K";
                // A shorter drawing than the last: clear what is left below.
                if (lines.size() < linesDrawn)
                    out += "\x1b[J";
                std::fputs(out.c_str(), stdout);
                std::fflush(stdout);
                linesDrawn = lines.size();
                lastDraw = t;
                dirty = false;
            }
        } else if (t - lastDraw >= ReportSeconds) {
            // A line a second while frames come, and one when they have
            // stopped (a second without one): never a rate of a frame or two.
            const bool news = reader.frames() != framesReported || reader.wrongLength() != wrongReported;
            const bool stopped = t - lastFrame > 1.0;
            if ((news && (rate > 0 || stopped)) || (stopped && !quiet)) {
                std::printf("%s\n",
                            stripview::reportLine(reader.lastColours(), stripview::statusOf(reader, rate)).c_str());
                lastDraw = t;
                framesReported = reader.frames();
                wrongReported = reader.wrongLength();
                quiet = stopped;
            }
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
