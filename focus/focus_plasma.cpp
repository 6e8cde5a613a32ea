#include "focus/focus_plasma.h"

#include "focus/protocols/plasma-window-management-client.h"

#include <wayland-client.h>

namespace {

// The newest version whose events the listeners below know.
constexpr std::uint32_t ManagerVersion = 16;
// Since this version windows come with a uuid, asked for by it.
constexpr std::uint32_t UuidVersion = 13;
// Since this version a window can be given up (destroy).
constexpr std::uint32_t DestroyVersion = 4;
// Since this version a window tells when all of its first state is sent.
constexpr std::uint32_t InitialStateVersion = 4;

PlasmaFocusWatcher::Window *windowOf(void *data)
{
    return static_cast<PlasmaFocusWatcher::Window *>(data);
}

void onTitle(void *, org_kde_plasma_window *, const char *) {}

void onAppId(void *data, org_kde_plasma_window *, const char *appId)
{
    windowOf(data)->appId = QString::fromUtf8(appId);
}

void onState(void *data, org_kde_plasma_window *, std::uint32_t flags)
{
    windowOf(data)->active = (flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) != 0;
}

void onVirtualDesktop(void *, org_kde_plasma_window *, std::int32_t) {}
void onThemedIcon(void *, org_kde_plasma_window *, const char *) {}

void onUnmapped(void *data, org_kde_plasma_window *)
{
    PlasmaFocusWatcher::Window *w = windowOf(data);
    w->watcher->windowUnmapped(w);
}

void onInitialState(void *data, org_kde_plasma_window *)
{
    windowOf(data)->known = true;
}

void onParent(void *, org_kde_plasma_window *, org_kde_plasma_window *) {}
void onGeometry(void *, org_kde_plasma_window *, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t) {}
void onIcon(void *, org_kde_plasma_window *) {}
void onPid(void *, org_kde_plasma_window *, std::uint32_t) {}
void onDesktopEntered(void *, org_kde_plasma_window *, const char *) {}
void onDesktopLeft(void *, org_kde_plasma_window *, const char *) {}
void onMenu(void *, org_kde_plasma_window *, const char *, const char *) {}
void onActivityEntered(void *, org_kde_plasma_window *, const char *) {}
void onActivityLeft(void *, org_kde_plasma_window *, const char *) {}

void onResourceName(void *data, org_kde_plasma_window *, const char *resourceName)
{
    windowOf(data)->resourceName = QString::fromUtf8(resourceName);
}

const org_kde_plasma_window_listener windowListener = {
    onTitle,          onAppId,       onState, onVirtualDesktop,  onThemedIcon,   onUnmapped,
    onInitialState,   onParent,      onGeometry, onIcon,         onPid,          onDesktopEntered,
    onDesktopLeft,    onMenu,        onActivityEntered, onActivityLeft, onResourceName,
};

void onShowDesktop(void *, org_kde_plasma_window_management *, std::uint32_t) {}

void onWindow(void *data, org_kde_plasma_window_management *, std::uint32_t id)
{
    static_cast<PlasmaFocusWatcher *>(data)->windowAnnounced(id, nullptr);
}

void onStackingOrder(void *, org_kde_plasma_window_management *, wl_array *) {}
void onStackingOrderUuids(void *, org_kde_plasma_window_management *, const char *) {}

void onWindowWithUuid(void *data, org_kde_plasma_window_management *, std::uint32_t id, const char *uuid)
{
    static_cast<PlasmaFocusWatcher *>(data)->windowAnnounced(id, uuid);
}

const org_kde_plasma_window_management_listener managerListener = {
    onShowDesktop, onWindow, onStackingOrder, onStackingOrderUuids, onWindowWithUuid,
};

} // namespace

std::unique_ptr<PlasmaFocusWatcher> PlasmaFocusWatcher::create(std::unique_ptr<WaylandLink> link, QObject *parent)
{
    std::uint32_t version = 0;
    auto *manager = static_cast<org_kde_plasma_window_management *>(
        link->bind(&org_kde_plasma_window_management_interface, ManagerVersion, &version));
    if (!manager)
        return nullptr;
    std::unique_ptr<PlasmaFocusWatcher> w(new PlasmaFocusWatcher(std::move(link), parent));
    w->manager = manager;
    w->version = version;
    org_kde_plasma_window_management_add_listener(manager, &managerListener, w.get());
    // The windows there are, then the first state of each.
    if (!w->link->roundtrip() || !w->link->roundtrip())
        return nullptr;
    w->listen();
    return w;
}

PlasmaFocusWatcher::PlasmaFocusWatcher(std::unique_ptr<WaylandLink> link, QObject *parent)
    : WaylandFocusWatcher(std::move(link), parent)
{
}

PlasmaFocusWatcher::~PlasmaFocusWatcher()
{
    while (!windows.empty())
        forget(&windows.front());
    // The manager has no destructor request: the proxy alone goes.
    if (manager)
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(manager));
}

QStringList PlasmaFocusWatcher::names(const QString &appId, const QString &resourceName)
{
    QStringList n;
    if (!appId.isEmpty())
        n << appId;
    if (!resourceName.isEmpty() && resourceName != appId)
        n << resourceName;
    return n;
}

void PlasmaFocusWatcher::windowAnnounced(std::uint32_t id, const char *uuid)
{
    // From the version on that has uuids both events may come; the one with
    // the uuid counts.
    org_kde_plasma_window *handle = nullptr;
    if (version >= UuidVersion) {
        if (!uuid)
            return;
        handle = org_kde_plasma_window_management_get_window_by_uuid(manager, uuid);
    } else {
        handle = org_kde_plasma_window_management_get_window(manager, id);
    }
    windows.push_back(Window());
    Window &w = windows.back();
    w.watcher = this;
    w.handle = handle;
    w.known = version < InitialStateVersion;
    org_kde_plasma_window_add_listener(handle, &windowListener, &w);
}

void PlasmaFocusWatcher::windowUnmapped(Window *w)
{
    forget(w);
}

void PlasmaFocusWatcher::forget(Window *w)
{
    if (version >= DestroyVersion)
        org_kde_plasma_window_destroy(w->handle);
    else
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(w->handle));
    windows.remove_if([w](const Window &x) { return &x == w; });
}

void PlasmaFocusWatcher::update()
{
    QStringList front;
    for (const Window &w : windows) {
        if (w.known && w.active) {
            front = names(w.appId, w.resourceName);
            if (!front.isEmpty())
                break;
        }
    }
    setApplication(front);
}
