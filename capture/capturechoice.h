// Which screen capture runs: decided once, at start, from what the session
// and the display offer. Kept apart from the captures themselves so that every
// case can be checked without the desktops at hand.
#ifndef LUMIVEX_CAPTURECHOICE_H
#define LUMIVEX_CAPTURECHOICE_H

#include <QString>

namespace CaptureChoice {

enum class Session {
    X11,     // an X server of its own (Xorg, Xvfb, a remote display)
    Wayland, // a Wayland compositor, whether the toolkit talks to it or to its XWayland
    Other,   // no desktop session the program knows (offscreen, framebuffer, ...)
};

enum class Kind {
    X11Shm,        // the X server's shared memory
    WlrScreencopy, // the wlroots compositors' screen copy
    Portal,        // the desktop portal's screen cast
    Toolkit,       // the toolkit's grab of the desktop window
    None,          // nothing that gives the right picture
};

// The session the toolkit's platform `platformName` ("xcb", "wayland", ...)
// runs in. An X server that is XWayland belongs to a Wayland session: there
// the X11 grab sees only the X clients (or black), never the screen.
Session session(const QString &platformName, bool xServerIsXWayland);

// What the session offers, as found out at start.
struct Offers {
    bool x11Shm = false;        // the X server shares memory with us (and is local)
    bool wlrScreencopy = false; // the compositor has zwlr_screencopy_manager_v1, wl_shm, outputs
    bool portal = false;        // a portal screen cast could be set up
};

// X11 shared memory on X11; the direct copy on a wlroots compositor; the
// portal elsewhere on Wayland; the toolkit's grab as the last resort, but
// never on Wayland, where it grabs through XWayland (a wrong picture) or not
// at all.
Kind choose(Session session, const Offers &offers);

} // namespace CaptureChoice

#endif
