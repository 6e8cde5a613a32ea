#include "app/commandline.h"

#include <QByteArrayList>
#include <QStringList>

#include <cstring>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#endif

#ifndef LUMIVEX_VERSION
// Has to be a quoted literal when the build sets it, because versionText() joins it to its
// neighbours at compile time.
#define LUMIVEX_VERSION "1.1.2"
#endif

namespace CommandLine {

namespace {

// "--name" and "-name" are the same option, as for the toolkit.
QByteArray optionName(const char *arg)
{
    QByteArray a(arg);
    // One dash goes: "--help" becomes "-help". A word without dashes comes back unchanged and so
    // matches no option.
    if (a.startsWith("--"))
        a.remove(0, 1);
    return a;
}

bool isWayland(const QByteArray &name)
{
    return name == "wayland" || name.startsWith("wayland-");
}

} // namespace

Request parse(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = optionName(argv[i]);
        if (a == "-h" || a == "-help")
            return Request::Help;
        if (a == "-v" || a == "-version")
            return Request::Version;
    }
    return Request::Run;
}

QString helpText()
{
    return QStringLiteral(
        "Usage: lumivex [OPTION]\n"
        "Keeps an LED strip behind the monitor in step with the screen. Lumivex lives in\n"
        "the system tray: double-click its icon (one click in a StatusNotifierItem tray)\n"
        "to switch the lights on or off; its menu opens the settings window.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "The toolkit's own options (-platform NAME, -display DISPLAY, ...) work as well.\n"
        "\n"
        "Settings are kept in settings.ini in the folder Lumivex is started from (the\n"
        "menu entry starts it in ~/.config/lumivex). It runs on the desktop named by\n"
        "DISPLAY (X11) or WAYLAND_DISPLAY (Wayland), which needs a system tray.\n"
        "\n"
        "A running Lumivex is driven over the session bus: service and interface\n"
        "io.github.lumivex.Lumivex, object /io/github/lumivex/Lumivex.\n"
        "  methods     Toggle, SwitchOn, SwitchOff, NextMode (answered at once)\n"
        "  properties  State      s, read: \"off\", \"on\" or \"error\"\n"
        "              Mode       s, read: \"lumivex\", \"backlight\" or \"mood-lamp\"\n"
        "              Smoothing  i, read-write: the colours' settling time, 0 to 2000 ms\n"
        "              BlackBars  b, read-write: zones and LEDs inside a film's black bars\n"
        "              Lights     a(ss), read: each light's name and state, \"off\", \"on\",\n"
        "                         \"error\" or \"disabled\"\n"
        "              Profile    s, read-write: the current profile's name\n"
        "              Profiles   as, read: the profiles' names, \"Default\" first\n"
        "A value of another type, out of range or naming no profile is refused\n"
        "(InvalidArgs). For example:\n"
        "  busctl --user set-property io.github.lumivex.Lumivex /io/github/lumivex/Lumivex \\\n"
        "      io.github.lumivex.Lumivex Smoothing i 600\n");
}

QString versionText()
{
    return QStringLiteral("Lumivex " LUMIVEX_VERSION "\n");
}

QByteArray toolkitOption(int argc, const char *const *argv, const char *name)
{
    const QByteArray wanted = QByteArray("-") + name;
    QByteArray value;
    // Stops one short of the end, so an option that is the last word has no value. The ++i steps
    // over the value, which is then not read as an option itself. A later one replaces an earlier:
    // "-platform xcb -platform wayland" gives "wayland".
    for (int i = 1; i + 1 < argc; ++i) {
        if (optionName(argv[i]) == wanted)
            value = argv[++i];
    }
    return value;
}

QString displayProblem(const QByteArray &platformSpec, const QByteArray &display, const QByteArray &waylandDisplay,
                       const std::function<bool(const QByteArray &)> &xConnects,
                       const std::function<bool(const QByteArray &)> &waylandConnects)
{
    // The toolkit tries the platforms of a list in turn ("wayland;xcb"); each
    // may carry options after a colon. Its default here is X11.
    QByteArrayList platforms;
    // An empty specification splits into one empty entry, which is dropped below like the gap in
    // "xcb;;wayland".
    for (const QByteArray &entry : platformSpec.split(';')) {
        const qsizetype colon = entry.indexOf(':');
        const QByteArray name = (colon < 0 ? entry : entry.left(colon)).trimmed();
        if (!name.isEmpty())
            platforms << name;
    }
    // Noted before the default goes in, since the list is never empty afterwards and the message
    // still depends on it.
    const bool chosen = !platforms.isEmpty();
    if (!chosen)
        platforms << "xcb";

    // Both lists serve only the message. If "wayland;xcb" fails with WAYLAND_DISPLAY empty and
    // DISPLAY ":5", unreachable holds the X display alone, while variables holds WAYLAND_DISPLAY
    // and then DISPLAY.
    QStringList unreachable;
    QStringList variables;
    for (const QByteArray &name : platforms) {
        if (name == "xcb") {
            // An empty display counts as none and is not tried, unlike in the Wayland branch.
            if (!display.isEmpty() && xConnects(display))
                return QString();
            if (!display.isEmpty())
                unreachable << QStringLiteral("the X display \"%1\"").arg(QString::fromLocal8Bit(display));
            variables << QStringLiteral("DISPLAY (X11)");
        } else if (isWayland(name)) {
            // Without WAYLAND_DISPLAY the compositor's default socket is tried.
            if (waylandConnects(waylandDisplay))
                return QString();
            if (!waylandDisplay.isEmpty())
                unreachable << QStringLiteral("the Wayland display \"%1\"").arg(QString::fromLocal8Bit(waylandDisplay));
            variables << QStringLiteral("WAYLAND_DISPLAY (Wayland)");
        } else {
            // offscreen, vnc, eglfs and the like: the toolkit knows best.
            return QString();
        }
    }
    // Left to its default the toolkit also follows a Wayland session, so
    // either variable helps.
    if (!chosen)
        variables << QStringLiteral("WAYLAND_DISPLAY (Wayland)");
    // A list such as "wayland;wayland-egl" adds the same variable twice.
    variables.removeDuplicates();

    const QString what = unreachable.isEmpty()
        ? QStringLiteral("no display to run on")
        : QStringLiteral("cannot connect to ") + unreachable.join(QStringLiteral(" nor to "));
    // Both texts go in with one arg() call: with chained calls a "%2" inside a display name would
    // be taken for a place to fill.
    return QStringLiteral("lumivex: %1: set %2 to the display of your desktop")
        .arg(what, variables.join(QStringLiteral(" or ")));
}

#ifndef Q_OS_WIN
namespace {

bool xDisplayConnects(const QByteArray &display)
{
    xcb_connection_t *c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    // xcb_connect() reports failure through an error state in the connection it returns, and even
    // a failed connection has to be released with xcb_disconnect().
    const bool ok = c && xcb_connection_has_error(c) == 0;
    if (c)
        xcb_disconnect(c);
    return ok;
}

// What the Wayland client library does: WAYLAND_DISPLAY (default
// "wayland-0") names a socket in XDG_RUNTIME_DIR, or is a path of its own.
bool waylandDisplayConnects(const QByteArray &waylandDisplay)
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true; // a connection handed over by the compositor
    const QByteArray name = waylandDisplay.isEmpty() ? QByteArrayLiteral("wayland-0") : waylandDisplay;
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + name;
    }
    sockaddr_un addr{};
    // The path needs room for its closing zero, which the zero-filled addr supplies. With the 108
    // bytes of Linux, 107 still fit and 108 are refused before the memcpy().
    if (size_t(path.size()) >= sizeof addr.sun_path)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int rc;
    // A signal can interrupt connect() before there is an answer; then it is tried again. Any
    // other error ends the loop, and rc keeps the result across close().
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    } while (rc != 0 && errno == EINTR);
    ::close(fd);
    return rc == 0;
}

} // namespace
#endif

QString displayProblem(const QByteArray &platformSpec, const QByteArray &display, const QByteArray &waylandDisplay)
{
#ifdef Q_OS_WIN
    Q_UNUSED(platformSpec);
    Q_UNUSED(display);
    Q_UNUSED(waylandDisplay);
    return QString();
#else
    // The two extra arguments select the overload above, so this is no call to itself.
    return displayProblem(platformSpec, display, waylandDisplay, xDisplayConnects, waylandDisplayConnects);
#endif
}

} // namespace CommandLine
