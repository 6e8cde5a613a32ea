#ifndef LUMIVEX_STARTUP_H
#define LUMIVEX_STARTUP_H

#include <QByteArray>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace Startup {

// "Lumivex_" followed by the locale name, for example "Lumivex_ru_RU".
QString catalogueBaseName(const QString &localeName);

// Looks for the catalogue of the locale (first the toolkit's default lookup of
// the relative name, then the catalogue compiled into the program), installs
// it when found and writes the locale line. Returns the installed translator,
// or nullptr when none was installed. The translator is never deleted.
QTranslator *installTranslation(QCoreApplication &app, const QString &localeName);

// The toolkit platform to ask for, from the environment's QT_QPA_PLATFORM,
// XDG_SESSION_TYPE and WAYLAND_DISPLAY: in a Wayland session "wayland;xcb"
// (a native Wayland client, XWayland only when the Wayland platform cannot
// start), unless the user named a platform; otherwise empty, which leaves the
// toolkit's own choice. The toolkit alone would stay on XWayland on some
// desktops.
QByteArray platformRequest(const QByteArray &qpaPlatform, const QByteArray &sessionType,
                           const QByteArray &waylandDisplay);

// The whole start-up: tray check, translation, the window, the first-run
// test and the event loop. Returns the process's exit code.
int run(int argc, char **argv);

} // namespace Startup

#endif
