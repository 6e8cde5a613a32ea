// Which kind of tray the icon lives in, and what a click on it does there.
//
// An XEmbed tray (the X11 system tray protocol) reports single and double
// clicks; the lights toggle on a double-click only. A StatusNotifierItem host
// (KDE, GNOME's AppIndicator extension, waybar, ...) has no double-click: it
// sends one activation per click, which the toolkit reports as a Trigger, and
// that one activation toggles the lights.
#ifndef LUMIVEX_TRAYHOST_H
#define LUMIVEX_TRAYHOST_H

#include <QString>
#include <QSystemTrayIcon>

namespace TrayHost {

enum class Kind { XEmbed, StatusNotifier };

// The toolkit puts its icon in a StatusNotifierItem host on Wayland, and on
// X11 whenever the session bus's watcher says that a host is registered; it
// looks once, at start, and so does the program.
Kind kindFor(const QString &platformName, bool statusNotifierHostRegistered);

// Asks org.kde.StatusNotifierWatcher on the session bus, as the toolkit does.
// False without a session bus or a watcher.
bool statusNotifierHostRegistered();

// The tray of this session.
Kind detect();

// Whether an activation for `reason` toggles the lights.
bool togglesLights(Kind kind, QSystemTrayIcon::ActivationReason reason);

} // namespace TrayHost

#endif
