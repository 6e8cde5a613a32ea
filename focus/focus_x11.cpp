#include "focus/focus_x11.h"

#include "common/debugline.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

void watchProperties(xcb_connection_t *c, xcb_window_t window)
{
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

} // namespace

std::unique_ptr<X11FocusWatcher> X11FocusWatcher::create(const char *displayName, QObject *parent)
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(displayName, &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    std::unique_ptr<X11FocusWatcher> w(new X11FocusWatcher(parent));
    w->connection = c;
    w->root = it.data->root;
    w->activeAtom = internAtom(c, "_NET_ACTIVE_WINDOW");
    watchProperties(c, w->root);
    xcb_flush(c);
    w->notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, w.get());
    connect(w->notifier, &QSocketNotifier::activated, w.get(), &X11FocusWatcher::readEvents);
    w->readActive();
    w->drain();
    return w;
}

X11FocusWatcher::X11FocusWatcher(QObject *parent)
    : FocusWatcher(parent)
{
}

X11FocusWatcher::~X11FocusWatcher()
{
    delete notifier;
    if (connection)
        xcb_disconnect(connection);
}

QStringList X11FocusWatcher::classNames(const QByteArray &wmClass)
{
    QStringList out;
    for (const QByteArray &part : wmClass.split('\0')) {
        if (!part.isEmpty())
            out << QString::fromUtf8(part);
        if (out.size() == 2)
            break;
    }
    return out;
}

void X11FocusWatcher::readEvents()
{
    wokeUp();
    drain();
}

// Reads every event there is, and the window in front again after a change
// of it. The replies of those reads may bring events along, which then sit in
// the connection's queue, where the socket no longer tells of them: they are
// taken in the same turn.
void X11FocusWatcher::drain()
{
    for (;;) {
        bool changed = false;
        while (xcb_generic_event_t *e = xcb_poll_for_event(connection)) {
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *p = reinterpret_cast<xcb_property_notify_event_t *>(e);
                if (p->window == root && p->atom == activeAtom)
                    changed = true;
            }
            std::free(e);
        }
        if (xcb_connection_has_error(connection)) {
            notifier->setEnabled(false);
            setUnsupported(FocusChoice::reasonText(FocusChoice::Reason::CompositorLost));
            return;
        }
        if (!changed)
            return;
        readActive();
    }
}

void X11FocusWatcher::readActive()
{
    readOnce();
    xcb_window_t window = XCB_WINDOW_NONE;
    if (activeAtom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            window = *static_cast<xcb_window_t *>(xcb_get_property_value(r));
        std::free(r);
    }
    active = window;
    QStringList names;
    if (active) {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, active, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr);
        // A window gone meanwhile answers with an error: no names.
        if (r && r->format == 8)
            names = classNames(QByteArray(static_cast<const char *>(xcb_get_property_value(r)),
                                          xcb_get_property_value_length(r)));
        std::free(r);
    }
    xcb_flush(connection);
    setApplication(names);
}
