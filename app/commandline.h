#ifndef LUMIVEX_COMMANDLINE_H
#define LUMIVEX_COMMANDLINE_H

#include <QByteArray>
#include <QString>

#include <functional>

// What start-up settles before the toolkit's application object exists: the
// options that need no desktop, and whether there is a desktop to run on at
// all. The toolkit ends the process with an abort when its platform cannot
// connect to a display, so that has to be found out first.
namespace CommandLine {

enum class Request { Run, Help, Version };

// --help/-h and --version/-v (also with one dash, as the toolkit's own
// options are written); the first of them counts. Anything else is left to
// the toolkit, which takes its own options (-platform, -display, ...).
Request parse(int argc, const char *const *argv);

QString helpText();
QString versionText();

// The value of a toolkit option given as "-name value" or "--name value"
// (for -platform and -display), or an empty array.
QByteArray toolkitOption(int argc, const char *const *argv, const char *name);

// Whether a display can be had, before the toolkit tries. `platformSpec` is
// what the toolkit will be asked for (the -platform option, else
// QT_QPA_PLATFORM, else empty for its default, X11). `xConnects` and
// `waylandConnects` try a connection to the named display (empty: the
// default one). Returns an empty text when one of the platforms can connect
// or when the platform is none of X11 and Wayland (offscreen and the like
// need no display); otherwise the one line to print, naming the variable to
// set.
QString displayProblem(const QByteArray &platformSpec, const QByteArray &display, const QByteArray &waylandDisplay,
                       const std::function<bool(const QByteArray &)> &xConnects,
                       const std::function<bool(const QByteArray &)> &waylandConnects);

// The same with real connection attempts: an X connection through xcb (which
// honours XAUTHORITY), a Wayland one to the compositor's socket in
// XDG_RUNTIME_DIR. Always empty on platforms without either.
QString displayProblem(const QByteArray &platformSpec, const QByteArray &display, const QByteArray &waylandDisplay);

} // namespace CommandLine

#endif
