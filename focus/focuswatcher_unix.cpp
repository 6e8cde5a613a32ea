// The watcher of a Linux or BSD desktop: the Wayland compositor's when
// there is one, else the X server's.
#include "focus/focus_wayland.h"
#include "focus/focus_x11.h"
#include "focus/focuswatcher.h"

#include "common/debugline.h"

std::unique_ptr<FocusWatcher> FocusWatcher::create(QObject *parent)
{
    using namespace FocusChoice;
    const Session session =
        FocusChoice::session(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), !qEnvironmentVariableIsEmpty("DISPLAY"));
    std::unique_ptr<FocusWatcher> watcher;
    Reason reason = Reason::NoSession;
    if (session == Session::Wayland) {
        QStringList interfaces;
        watcher = WaylandFocusWatcher::create(nullptr, &interfaces, parent);
        if (!watcher) {
            reason = interfaces.isEmpty() ? Reason::NoSession
                     : wayland(interfaces) == Wayland::PlasmaWithheld ? Reason::PlasmaWithheld
                                                                       : Reason::CompositorTellsNothing;
        }
    } else if (session == Session::X11) {
        watcher = X11FocusWatcher::create(nullptr, parent);
    }
    if (!watcher)
        watcher = std::make_unique<UnsupportedFocusWatcher>(reasonText(reason), parent);
    else
        DebugLine().lit(QStringLiteral("Focus: watched through")).lit(QLatin1String(watcher->name())).debug();
    return watcher;
}
