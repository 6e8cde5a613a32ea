#include "focus/focus_wayland.h"

#include "focus/focus_plasma.h"
#include "focus/focus_wlr.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include <algorithm>

namespace {

void onGlobal(void *data, wl_registry *, std::uint32_t name, const char *interface, std::uint32_t version)
{
    static_cast<WaylandLink *>(data)->addGlobal(name, interface, version);
}

void onGlobalRemove(void *, wl_registry *, std::uint32_t) {}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

} // namespace

std::unique_ptr<WaylandLink> WaylandLink::connect(const char *displayName)
{
    wl_display *display = wl_display_connect(displayName);
    if (!display)
        return nullptr;
    std::unique_ptr<WaylandLink> link(new WaylandLink);
    link->display = display;
    link->registry = wl_display_get_registry(display);
    wl_registry_add_listener(link->registry, &registryListener, link.get());
    if (!link->roundtrip())
        return nullptr;
    return link;
}

WaylandLink::~WaylandLink()
{
    if (registry)
        wl_registry_destroy(registry);
    if (display) {
        wl_display_flush(display);
        wl_display_disconnect(display);
    }
}

void WaylandLink::addGlobal(std::uint32_t name, const char *interface, std::uint32_t version)
{
    globals.push_back({name, QString::fromUtf8(interface), version});
}

QStringList WaylandLink::interfaces() const
{
    QStringList names;
    for (const Global &g : globals)
        names << g.interface;
    return names;
}

void *WaylandLink::bind(const wl_interface *interface, std::uint32_t maxVersion, std::uint32_t *version) const
{
    const QString name = QString::fromUtf8(interface->name);
    const auto g = std::find_if(globals.begin(), globals.end(), [&](const Global &x) { return x.interface == name; });
    if (g == globals.end())
        return nullptr;
    const std::uint32_t v = std::min(g->version, maxVersion);
    if (version)
        *version = v;
    return wl_registry_bind(registry, g->name, interface, v);
}

bool WaylandLink::roundtrip()
{
    return wl_display_roundtrip(display) >= 0;
}

int WaylandLink::fd() const
{
    return wl_display_get_fd(display);
}

bool WaylandLink::dispatch()
{
    while (wl_display_prepare_read(display) != 0)
        wl_display_dispatch_pending(display);
    wl_display_flush(display);
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
        return false;
    wl_display_flush(display);
    return true;
}

std::unique_ptr<FocusWatcher> WaylandFocusWatcher::create(const char *displayName, QStringList *interfaces,
                                                          QObject *parent)
{
    if (interfaces)
        interfaces->clear();
    std::unique_ptr<WaylandLink> link = WaylandLink::connect(displayName);
    if (!link)
        return nullptr;
    if (interfaces)
        *interfaces = link->interfaces();
    switch (FocusChoice::wayland(link->interfaces())) {
    case FocusChoice::Wayland::ForeignToplevel:
        return WlrFocusWatcher::create(std::move(link), parent);
    case FocusChoice::Wayland::Plasma:
        return PlasmaFocusWatcher::create(std::move(link), parent);
    case FocusChoice::Wayland::PlasmaWithheld:
    case FocusChoice::Wayland::None:
        break;
    }
    return nullptr;
}

WaylandFocusWatcher::WaylandFocusWatcher(std::unique_ptr<WaylandLink> l, QObject *parent)
    : FocusWatcher(parent)
    , link(std::move(l))
{
}

// The derived watchers have destroyed their protocol objects by now; the
// connection goes last.
WaylandFocusWatcher::~WaylandFocusWatcher()
{
    delete notifier;
}

void WaylandFocusWatcher::listen()
{
    notifier = new QSocketNotifier(link->fd(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &WaylandFocusWatcher::readEvents);
    update();
}

void WaylandFocusWatcher::compositorLost()
{
    if (notifier)
        notifier->setEnabled(false);
    setUnsupported(FocusChoice::reasonText(FocusChoice::Reason::CompositorLost));
}

void WaylandFocusWatcher::readEvents()
{
    wokeUp();
    if (!link->dispatch()) {
        compositorLost();
        return;
    }
    if (state() == State::Watching)
        update();
}
