#include "focus/focus_wlr.h"

#include "focus/protocols/wlr-foreign-toplevel-management-unstable-v1-client.h"

#include <QSocketNotifier>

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

void onGlobal(void *data, wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t version)
{
    static_cast<WlrFocusWatcher *>(data)->global(registry, name, interface, version);
}

void onGlobalRemove(void *, wl_registry *, std::uint32_t) {}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

} // namespace

std::unique_ptr<WlrFocusWatcher> WlrFocusWatcher::create(const char *displayName, QStringList *interfaces,
                                                         QObject *parent)
{
    if (interfaces)
        interfaces->clear();
    wl_display *display = wl_display_connect(displayName);
    if (!display)
        return nullptr;
    std::unique_ptr<WlrFocusWatcher> w(new WlrFocusWatcher(parent));
    w->display = display;
    w->registry = wl_display_get_registry(display);
    wl_registry_add_listener(w->registry, &registryListener, w.get());
    // The globals, then the toplevels the manager announces at once.
    if (wl_display_roundtrip(display) < 0 || (w->manager && wl_display_roundtrip(display) < 0)) {
        return nullptr;
    }
    if (interfaces)
        *interfaces = w->interfaces;
    if (!w->manager)
        return nullptr;
    w->notifier = new QSocketNotifier(wl_display_get_fd(display), QSocketNotifier::Read, w.get());
    connect(w->notifier, &QSocketNotifier::activated, w.get(), &WlrFocusWatcher::readEvents);
    w->update();
    return w;
}

WlrFocusWatcher::WlrFocusWatcher(QObject *parent)
    : FocusWatcher(parent)
{
}

WlrFocusWatcher::~WlrFocusWatcher()
{
    delete notifier;
    for (Toplevel &t : toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(t.handle);
    if (manager)
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
    if (registry)
        wl_registry_destroy(registry);
    if (display) {
        wl_display_flush(display);
        wl_display_disconnect(display);
    }
}

void WlrFocusWatcher::global(wl_registry *r, std::uint32_t name, const char *interface, std::uint32_t version)
{
    interfaces << QString::fromUtf8(interface);
    if (!manager && qstrcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
        manager = static_cast<zwlr_foreign_toplevel_manager_v1 *>(wl_registry_bind(
            r, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, ManagerVersion)));
        zwlr_foreign_toplevel_manager_v1_add_listener(manager, &managerListener, this);
    }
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
    setUnsupported(FocusChoice::reasonText(FocusChoice::Reason::CompositorLost));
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

void WlrFocusWatcher::readEvents()
{
    wokeUp();
    while (wl_display_prepare_read(display) != 0)
        wl_display_dispatch_pending(display);
    wl_display_flush(display);
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
        notifier->setEnabled(false);
        setUnsupported(FocusChoice::reasonText(FocusChoice::Reason::CompositorLost));
        return;
    }
    wl_display_flush(display);
    // Once for all that arrived together: one window losing the focus and
    // another taking it are one change.
    update();
}
