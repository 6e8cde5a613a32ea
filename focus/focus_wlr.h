// The application in front on wlroots compositors (sway, Hyprland, river,
// ...): the foreign toplevel management protocol
// (zwlr_foreign_toplevel_manager_v1) lists every toplevel with its app_id
// and its states; the one in the activated state is in front.
//
// The watcher keeps a Wayland connection of its own, read by the event loop
// through a socket notifier: the compositor sends events only when a
// toplevel changes, and the watcher takes each toplevel's changes as one at
// its done event.
#ifndef LUMIVEX_FOCUS_WLR_H
#define LUMIVEX_FOCUS_WLR_H

#include "focus/focuswatcher.h"

#include <QString>

#include <cstdint>
#include <list>
#include <memory>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

class WlrFocusWatcher : public FocusWatcher
{
    Q_OBJECT

public:
    // What the compositor `displayName` names (null: WAYLAND_DISPLAY's)
    // offers to tell: a watcher when it has the protocol; else null, with
    // the interfaces it lists in `interfaces` (empty: no compositor).
    static std::unique_ptr<WlrFocusWatcher> create(const char *displayName, QStringList *interfaces,
                                                   QObject *parent = nullptr);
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
    void global(wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t version);

private:
    explicit WlrFocusWatcher(QObject *parent);
    void readEvents();
    void update();

    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    zwlr_foreign_toplevel_manager_v1 *manager = nullptr;
    QStringList interfaces;
    std::list<Toplevel> toplevels;  // stable addresses for the listeners
    QSocketNotifier *notifier = nullptr;
};

#endif
