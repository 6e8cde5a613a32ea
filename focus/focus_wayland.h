// What the Wayland watchers share: a connection of their own to the
// compositor, the globals its registry lists, and the reading of its events
// by the event loop through a socket notifier. The compositor sends events
// only when a window changes; a watcher looks at what arrived together once,
// in update(), so that one window losing the focus and another taking it are
// one change.
//
// create() connects once, lists the globals and takes the watcher of the
// first window list the compositor offers (FocusChoice::wayland): the wlroots
// foreign toplevels (focus_wlr.h) or KDE Plasma's window management
// (focus_plasma.h).
#ifndef LUMIVEX_FOCUS_WAYLAND_H
#define LUMIVEX_FOCUS_WAYLAND_H

#include "focus/focuswatcher.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QSocketNotifier;
struct wl_display;
struct wl_interface;
struct wl_registry;

class WaylandLink
{
public:
    // The compositor `displayName` names (null: WAYLAND_DISPLAY's), its
    // globals listed; null when none answers.
    static std::unique_ptr<WaylandLink> connect(const char *displayName);
    ~WaylandLink();
    WaylandLink(const WaylandLink &) = delete;
    WaylandLink &operator=(const WaylandLink &) = delete;

    QStringList interfaces() const;
    // The first global of `interface`, bound at its version or `maxVersion`,
    // whichever is lower (told in `version`); null when none is listed.
    void *bind(const wl_interface *interface, std::uint32_t maxVersion, std::uint32_t *version) const;
    // Waits for the compositor to have answered all requests so far.
    bool roundtrip();
    int fd() const;
    // Reads and dispatches what has arrived; false once the connection broke.
    bool dispatch();

    struct Global {
        std::uint32_t name;
        QString interface;
        std::uint32_t version;
    };
    void addGlobal(std::uint32_t name, const char *interface, std::uint32_t version);

private:
    WaylandLink() = default;

    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    std::vector<Global> globals;
};

class WaylandFocusWatcher : public FocusWatcher
{
    Q_OBJECT

public:
    // The watcher of the window list the compositor offers; else null, with
    // the interfaces it lists in `interfaces` (empty: no compositor).
    static std::unique_ptr<FocusWatcher> create(const char *displayName, QStringList *interfaces,
                                                QObject *parent = nullptr);
    ~WaylandFocusWatcher() override;

protected:
    WaylandFocusWatcher(std::unique_ptr<WaylandLink> link, QObject *parent);
    // After the first window list has arrived: reads from now on.
    void listen();
    // The names of the window in front, from what has arrived so far.
    virtual void update() = 0;
    void compositorLost();

    std::unique_ptr<WaylandLink> link;

private:
    void readEvents();

    QSocketNotifier *notifier = nullptr;
};

#endif
