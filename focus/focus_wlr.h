// The application in front on wlroots compositors (sway, Hyprland, river,
// ...): the foreign toplevel management protocol
// (zwlr_foreign_toplevel_manager_v1) lists every toplevel with its app_id
// and its states; the one in the activated state is in front. Each
// toplevel's changes are taken as one at its done event.
#ifndef LUMIVEX_FOCUS_WLR_H
#define LUMIVEX_FOCUS_WLR_H

#include "focus/focus_wayland.h"

#include <QString>

#include <list>
#include <memory>

struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

class WlrFocusWatcher : public WaylandFocusWatcher
{
    Q_OBJECT

public:
    // On a connection whose compositor lists the manager; null when it
    // cannot be bound or the first list does not arrive.
    static std::unique_ptr<WlrFocusWatcher> create(std::unique_ptr<WaylandLink> link, QObject *parent = nullptr);
    ~WlrFocusWatcher() override;

    const char *name() const override { return "wlr-foreign-toplevel"; }

    struct Toplevel {
        WlrFocusWatcher *watcher = nullptr;
        zwlr_foreign_toplevel_handle_v1 *handle = nullptr;
        QString appId, pendingAppId;
        bool activated = false, pendingActivated = false;
    };

    // Called by the protocol's listeners.
    void toplevelAdded(zwlr_foreign_toplevel_handle_v1 *handle);
    void toplevelDone(Toplevel *t);
    void toplevelClosed(Toplevel *t);
    void managerFinished();

private:
    WlrFocusWatcher(std::unique_ptr<WaylandLink> link, QObject *parent);
    void update() override;

    zwlr_foreign_toplevel_manager_v1 *manager = nullptr;
    std::list<Toplevel> toplevels;  // stable addresses for the listeners
};

#endif
