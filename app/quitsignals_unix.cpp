// The signal handlers of QuitSignals: each only writes its signal's number
// into a pipe, or, once the program ends, ends the process at once. Nothing
// else is safe inside a handler.
#include "app/quitsignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int writeEnd = -1;
volatile std::sig_atomic_t ending = 0;

extern "C" void onQuitSignal(int number)
{
    if (ending) {
        // Blocked while this handler runs: delivered, with its default
        // action, as soon as the handler returns.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    ending = 1;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe means a number is waiting to be read already.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

QString QuitSignals::signalName(int number)
{
    switch (number) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QString::number(number);
    }
}

QList<int> QuitSignals::installHandlers(int *readEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return {};
    *readEnd = fds[0];
    writeEnd = fds[1];
    ending = 0;

    QList<int> installed;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old = {};
        ::sigaction(number, nullptr, &old);
        // Started under nohup: the user asked for the terminal's going to be ignored.
        if (number == SIGHUP && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction act = {};
        act.sa_handler = onQuitSignal;
        sigemptyset(&act.sa_mask);
        // Any of the three that comes during a handler waits for its end.
        sigaddset(&act.sa_mask, SIGTERM);
        sigaddset(&act.sa_mask, SIGINT);
        sigaddset(&act.sa_mask, SIGHUP);
        act.sa_flags = SA_RESTART;
        if (::sigaction(number, &act, nullptr) == 0)
            installed << number;
    }
    return installed;
}

int QuitSignals::readSignal(int readEnd)
{
    unsigned char byte = 0;
    if (::read(readEnd, &byte, 1) != 1)
        return 0;
    return byte;
}

void QuitSignals::markEnding()
{
    ending = 1;
}

void QuitSignals::removeHandlers(const QList<int> &numbers, int readEnd)
{
    for (const int number : numbers)
        std::signal(number, SIG_DFL);
    if (readEnd >= 0)
        ::close(readEnd);
    if (writeEnd >= 0)
        ::close(writeEnd);
    writeEnd = -1;
}
