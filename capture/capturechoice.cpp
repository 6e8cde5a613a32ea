/*
 * Maps the toolkit's platform name to a session, then session and offers to one capture kind,
 * keeping no state between calls.
 */
#include "capture/capturechoice.h"

namespace CaptureChoice {

Session session(const QString &platformName, bool xServerIsXWayland)
{
    // A prefix match, so a variant such as "wayland-egl" counts too, while "xcb" must match whole.
    if (platformName.startsWith(QLatin1String("wayland")))
        return Session::Wayland;
    if (platformName == QLatin1String("xcb"))
        return xServerIsXWayland ? Session::Wayland : Session::X11;
    return Session::Other;
}

Kind choose(Session session, const Offers &offers)
{
    switch (session) {
    case Session::Wayland:
        if (offers.wlrScreencopy)
            return Kind::WlrScreencopy;
        return offers.portal ? Kind::Portal : Kind::None;
    case Session::X11:
        return offers.x11Shm ? Kind::X11Shm : Kind::Toolkit;
    case Session::Other:
        break;
    }
    return Kind::Toolkit;
}

} // namespace CaptureChoice
