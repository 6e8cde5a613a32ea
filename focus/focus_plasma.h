// The application in front on KDE Plasma under Wayland: KWin's window
// management protocol (org_kde_plasma_window_management) announces every
// window; each tells its app_id, its X11 instance name when it is an
// XWayland window, and its states, of which "active" marks the one in front.
//
// KWin lists the protocol only to programs whose desktop entry asks for it
// (X-KDE-Wayland-Interfaces) and names the program by its full path in Exec:
// the package installs such an entry beside the menu's.
#ifndef LUMIVEX_FOCUS_PLASMA_H
#define LUMIVEX_FOCUS_PLASMA_H

#include "focus/focus_wayland.h"

#include <QString>

#include <cstdint>
#include <list>
#include <memory>

struct org_kde_plasma_window;
struct org_kde_plasma_window_management;

class PlasmaFocusWatcher : public WaylandFocusWatcher
{
    Q_OBJECT

public:
    // On a connection whose compositor lists the protocol; null when it
    // cannot be bound or the first list does not arrive.
    static std::unique_ptr<PlasmaFocusWatcher> create(std::unique_ptr<WaylandLink> link, QObject *parent = nullptr);
    ~PlasmaFocusWatcher() override;

    const char *name() const override { return "plasma-window-management"; }

    struct Window {
        PlasmaFocusWatcher *watcher = nullptr;
        org_kde_plasma_window *handle = nullptr;
        QString appId, resourceName;
        bool active = false;
        bool known = false;  // all of its first state has arrived
    };
    // The names a rule matches for a window: its app_id, then its X11
    // instance name where that differs.
    static QStringList names(const QString &appId, const QString &resourceName);

    // Called by the protocol's listeners.
    void windowAnnounced(std::uint32_t id, const char *uuid);
    void windowUnmapped(Window *w);

private:
    PlasmaFocusWatcher(std::unique_ptr<WaylandLink> link, QObject *parent);
    void update() override;
    void forget(Window *w);

    org_kde_plasma_window_management *manager = nullptr;
    std::uint32_t version = 0;
    std::list<Window> windows;  // stable addresses for the listeners
};

#endif
