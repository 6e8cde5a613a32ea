// The application in front on X11: the root window's _NET_ACTIVE_WINDOW,
// which the window manager keeps (EWMH), and that window's WM_CLASS
// (ICCCM: the instance name, then the class name, each ended by a zero).
//
// The watcher has a connection of its own and asks the server for property
// changes of the root (PropertyNotify), read by the event loop through a
// socket notifier: nothing is read while nothing changes, and a change of
// another root property is looked at and left. The active window itself is
// not watched: its WM_CLASS is set before it is mapped and changes only
// while it is withdrawn (ICCCM), whereas its other properties (the title,
// the time of the last key press) change all the time.
#ifndef LUMIVEX_FOCUS_X11_H
#define LUMIVEX_FOCUS_X11_H

#include "focus/focuswatcher.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

class X11FocusWatcher : public FocusWatcher
{
    Q_OBJECT

public:
    // On the display `displayName` names (null: DISPLAY's); null when there is none.
    static std::unique_ptr<X11FocusWatcher> create(const char *displayName = nullptr, QObject *parent = nullptr);
    ~X11FocusWatcher() override;

    const char *name() const override { return "x11"; }

    // The names of a WM_CLASS value: instance and class, the empty ones left
    // out. Read as UTF-8, which is what toolkits write (plain ASCII mostly).
    static QStringList classNames(const QByteArray &wmClass);

private:
    explicit X11FocusWatcher(QObject *parent);
    void readEvents();
    void drain();
    void readActive();

    xcb_connection_t *connection = nullptr;
    std::uint32_t root = 0;
    std::uint32_t activeAtom = 0;
    std::uint32_t active = 0;  // the window in front
    QSocketNotifier *notifier = nullptr;
};

#endif
