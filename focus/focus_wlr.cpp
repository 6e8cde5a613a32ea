#include "focus/focus_wlr.h"

#include "focus/protocols/wlr-foreign-toplevel-management-unstable-v1-client.h"

#include <wayland-client.h>

#include <algorithm>

namespace {

constexpr std::uint32_t ManagerVersion = 3;

void onTitle(void *, zwlr_foreign_toplevel_handle_v1 *, const char *) {}

void onAppId(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *appId)
{
    static_cast<WlrFocusWatcher::Toplevel *>(data)->pendingAppId = QString::fromUtf8(appId);
}

void onOutputEnter(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {}
void onOutputLeave(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {}

void onState(void *data, zwlr_foreign_toplevel_handle_v1 *, wl_array *state)
{
    auto *t = static_cast<WlrFocusWatcher::Toplevel *>(data);
    t->pendingActivated = false;
    const auto *begin = static_cast<const std::uint32_t *>(state->data);
    const auto *end = begin + state->size / sizeof(std::uint32_t);
    t->pendingActivated = std::find(begin, end, std::uint32_t(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)) != end;
}

void onDone(void *data, zwlr_foreign_toplevel_handle_v1 *)
{
    auto *t = static_cast<WlrFocusWatcher::Toplevel *>(data);
    t->watcher->toplevelDone(t);
}

void onClosed(void *data, zwlr_foreign_toplevel_handle_v1 *)
{
    auto *t = static_cast<WlrFocusWatcher::Toplevel *>(data);
    t->watcher->toplevelClosed(t);
}

void onParent(void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *) {}

const zwlr_foreign_toplevel_handle_v1_listener toplevelListener = {
    onTitle, onAppId, onOutputEnter, onOutputLeave, onState, onDone, onClosed, onParent,
};

void onToplevel(void *data, zwlr_foreign_toplevel_manager_v1 *, zwlr_foreign_toplevel_handle_v1 *handle)
{
    static_cast<WlrFocusWatcher *>(data)->toplevelAdded(handle);
}

void onFinished(void *data, zwlr_foreign_toplevel_manager_v1 *)
{
    static_cast<WlrFocusWatcher *>(data)->managerFinished();
}

const zwlr_foreign_toplevel_manager_v1_listener managerListener = {onToplevel, onFinished};

} // namespace

std::unique_ptr<WlrFocusWatcher> WlrFocusWatcher::create(std::unique_ptr<WaylandLink> link, QObject *parent)
{
    auto *manager = static_cast<zwlr_foreign_toplevel_manager_v1 *>(
        link->bind(&zwlr_foreign_toplevel_manager_v1_interface, ManagerVersion, nullptr));
    if (!manager)
        return nullptr;
    std::unique_ptr<WlrFocusWatcher> w(new WlrFocusWatcher(std::move(link), parent));
    w->manager = manager;
    zwlr_foreign_toplevel_manager_v1_add_listener(manager, &managerListener, w.get());
    // The toplevels the manager announces at once.
    if (!w->link->roundtrip())
        return nullptr;
    w->listen();
    return w;
}

WlrFocusWatcher::WlrFocusWatcher(std::unique_ptr<WaylandLink> link, QObject *parent)
    : WaylandFocusWatcher(std::move(link), parent)
{
}

WlrFocusWatcher::~WlrFocusWatcher()
{
    for (Toplevel &t : toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(t.handle);
    if (manager)
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
}

void WlrFocusWatcher::toplevelAdded(zwlr_foreign_toplevel_handle_v1 *handle)
{
    toplevels.push_back(Toplevel());
    Toplevel &t = toplevels.back();
    t.watcher = this;
    t.handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &toplevelListener, &t);
}

void WlrFocusWatcher::toplevelDone(Toplevel *t)
{
    t->appId = t->pendingAppId;
    t->activated = t->pendingActivated;
}

void WlrFocusWatcher::toplevelClosed(Toplevel *t)
{
    zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
    toplevels.remove_if([t](const Toplevel &x) { return &x == t; });
}

void WlrFocusWatcher::managerFinished()
{
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    manager = nullptr;
    compositorLost();
}

void WlrFocusWatcher::update()
{
    if (!manager)
        return;
    QStringList names;
    for (const Toplevel &t : toplevels) {
        if (t.activated && !t.appId.isEmpty()) {
            names << t.appId;
            break;
        }
    }
    setApplication(names);
}
