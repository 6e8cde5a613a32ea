#!/usr/bin/python3
"""A global-shortcuts back end for the real xdg-desktop-portal, for tests.

    desktop_shortcuts.py serve [--refuse]   own the back end's name; log every call
    desktop_shortcuts.py press ID           make the back end report shortcut ID pressed

It binds whatever it is asked to (or, with --refuse, answers as a user who
said no, yet still reports presses to the session) and writes each bound shortcut with its preferred trigger to stdout:
    bound lights-on-off CTRL+ALT+f
The press command calls the test-only method Press on the serving back end,
which then sends Activated and Deactivated for the shortcut, as a desktop
does for a key press, to every session that bound it."""
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = 'org.freedesktop.impl.portal.desktop.lumivextest'
PATH = '/org/freedesktop/portal/desktop'
IFACE = 'org.freedesktop.impl.portal.GlobalShortcuts'
TEST_IFACE = 'io.github.lumivex.test.Shortcuts'


def log(*a):
    print(*a, flush=True)


class Session(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)
        self.path = path
        self.shortcuts = []

    @dbus.service.method('org.freedesktop.impl.portal.Session', in_signature='', out_signature='')
    def Close(self):
        log('session closed', self.path)
        sessions.pop(self.path, None)
        self.remove_from_connection()

    @dbus.service.signal('org.freedesktop.impl.portal.Session', signature='')
    def Closed(self):
        pass


class Backend(dbus.service.Object):
    def __init__(self, bus, refuse):
        super().__init__(bus, PATH)
        self.refuse = refuse

    @dbus.service.method(IFACE, in_signature='oosa{sv}', out_signature='ua{sv}')
    def CreateSession(self, handle, session_handle, app_id, options):
        sessions[str(session_handle)] = Session(self.connection, str(session_handle))
        log('session created', str(session_handle))
        return dbus.UInt32(0), dbus.Dictionary({}, signature='sv')

    @dbus.service.method(IFACE, in_signature='ooa(sa{sv})sa{sv}', out_signature='ua{sv}')
    def BindShortcuts(self, handle, session_handle, shortcuts, parent_window, options):
        session = sessions.get(str(session_handle))
        if self.refuse:
            # Presses still reach the session: a program must not act on them.
            if session is not None:
                session.shortcuts.extend(str(sid) for sid, _props in shortcuts)
            log('refused', len(shortcuts), 'shortcuts')
            return dbus.UInt32(1), dbus.Dictionary({}, signature='sv')
        given = []
        for sid, props in shortcuts:
            trigger = str(props.get('preferred_trigger', ''))
            log('bound', str(sid), trigger or '-', '|', str(props.get('description', '')))
            if session is not None:
                session.shortcuts.append(str(sid))
            given.append(dbus.Struct((sid, dbus.Dictionary({
                'description': props.get('description', ''),
                'trigger_description': dbus.String(trigger or 'unassigned')}, signature='sv'))))
        return dbus.UInt32(0), dbus.Dictionary(
            {'shortcuts': dbus.Array(given, signature='(sa{sv})')}, signature='sv')

    @dbus.service.method(IFACE, in_signature='ooa{sv}', out_signature='ua{sv}')
    def ListShortcuts(self, handle, session_handle, options):
        return dbus.UInt32(0), dbus.Dictionary({}, signature='sv')

    @dbus.service.signal(IFACE, signature='osta{sv}')
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(IFACE, signature='osta{sv}')
    def Deactivated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(TEST_IFACE, in_signature='s', out_signature='u')
    def Press(self, shortcut_id):
        sent = 0
        now = dbus.UInt64(int(time.monotonic() * 1000))
        for path, session in list(sessions.items()):
            if shortcut_id in session.shortcuts:
                self.Activated(dbus.ObjectPath(path), shortcut_id, now, dbus.Dictionary({}, signature='sv'))
                self.Deactivated(dbus.ObjectPath(path), shortcut_id, now, dbus.Dictionary({}, signature='sv'))
                sent += 1
        log('pressed', shortcut_id, 'in', sent, 'sessions')
        return dbus.UInt32(sent)

    @dbus.service.method('org.freedesktop.DBus.Properties', in_signature='ss', out_signature='v')
    def Get(self, iface, prop):
        return self.GetAll(iface)[prop]

    @dbus.service.method('org.freedesktop.DBus.Properties', in_signature='s', out_signature='a{sv}')
    def GetAll(self, iface):
        if iface != IFACE:
            return dbus.Dictionary({}, signature='sv')
        return dbus.Dictionary({'version': dbus.UInt32(1)}, signature='sv')


sessions = {}


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == 'press':
        bus = dbus.SessionBus()
        n = bus.get_object(NAME, PATH).Press(sys.argv[2], dbus_interface=TEST_IFACE)
        sys.exit(0 if n > 0 else 1)
    if len(sys.argv) >= 2 and sys.argv[1] == 'serve':
        DBusGMainLoop(set_as_default=True)
        bus = dbus.SessionBus()
        backend = Backend(bus, '--refuse' in sys.argv)
        name = dbus.service.BusName(NAME, bus)
        log('ready')
        GLib.MainLoop().run()
        del backend, name
        return
    sys.exit(__doc__)


main()
