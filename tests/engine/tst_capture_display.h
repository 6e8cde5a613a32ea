// A display of a test's own: an Xvfb started and stopped by its PID, waiting
// for it to catch up, and switching its resolution.
#ifndef LUMIVEX_TST_CAPTURE_DISPLAY_H
#define LUMIVEX_TST_CAPTURE_DISPLAY_H

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <xcb/xcb.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

// An X server of the test's own, stopped by its PID.
class XServer
{
public:
    ~XServer() { stop(); }

    bool start(const QString &size, const QStringList &extra = {})
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        QList<QByteArray> args = {"Xvfb", "-displayfd", QByteArray::number(fds[1]), "-noreset",
                                  "-screen", "0", size.toLatin1() + "x24"};
        for (const QString &e : extra)
            args.append(e.toLatin1());
        if (!extra.contains(QStringLiteral("-listen"))) {
            args.append("-nolisten");
            args.append("tcp");
        }
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            // Gone with the test, even when the test crashes.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        ::close(fds[1]);
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        while (pid > 0 && !number.endsWith('\n') && poll(&p, 1, 20000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1)
                break;
            number.append(c);
        }
        ::close(fds[0]);
        display = number.trimmed().isEmpty() ? -1 : number.trimmed().toInt();
        return display >= 0;
    }

    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    QByteArray name() const { return ':' + QByteArray::number(display); }

    pid_t pid = -1;
    int display = -1;
};

// Waits until the X server has handled everything sent so far.
inline void syncDisplay()
{
    QCoreApplication::processEvents();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

inline bool xrandr(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("xrandr"), args) == 0;
}

// Switches the one output of the test's Xvfb to a mode of that size, adding
// the mode first if needed, and waits until the toolkit sees the new size.
inline bool switchResolution(const QSize &size)
{
    const QString mode = QStringLiteral("%1x%2_lvx").arg(size.width()).arg(size.height());
    const int w = size.width(), h = size.height();
    xrandr({QStringLiteral("--newmode"), mode, QStringLiteral("60"), QString::number(w),
            QString::number(w + 8), QString::number(w + 16), QString::number(w + 24),
            QString::number(h), QString::number(h + 1), QString::number(h + 2),
            QString::number(h + 3)});
    xrandr({QStringLiteral("--addmode"), QStringLiteral("screen"), mode});
    if (!xrandr({QStringLiteral("--output"), QStringLiteral("screen"), QStringLiteral("--mode"), mode}))
        return false;
    return QTest::qWaitFor([&] { return QGuiApplication::primaryScreen()->geometry().size() == size; },
                           10000);
}

} // namespace

#endif
