#!/usr/bin/python3
"""A ScreenCast back end of the tests' own for the real xdg-desktop-portal.

It grants every request without a dialog and bridges to GNOME's compositor:
Start() records the connector given on the command line through
org.gnome.Mutter.ScreenCast (RecordMonitor) and hands the compositor's
PipeWire node to the portal, so the client gets a real stream of the real
screen. Several connectors, comma-separated, stand for a user who picks all
those monitors when the client allows several (SelectSources with multiple):
one stream each, in one session; else the first alone. With persist_mode it
answers restore data naming the connectors granted, which the portal turns
into a restore token; a session restored from it records those again.

Every step is written to stdout as one line, so tests can see what happened:
  select restore=yes|no persist=N cursor=N types=N multiple=0|1
  start grant=restored|selection node=N [node=N ...]
  closed-from-outside sessions=N
  session closed by the client
On SIGUSR1 every open cast is ended from the desktop's side: the compositor's
session is stopped (its PipeWire node goes away) and the portal is told that
the session closed.

usage: portal_screencast.py CONNECTOR[,CONNECTOR...] [--refuse]
  --refuse  answer every Start with "cancelled by the user" (response 1)
"""
import signal
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

IMPL = 'org.freedesktop.impl.portal.ScreenCast'
SESSION_IFACE = 'org.freedesktop.impl.portal.Session'
MUTTER = 'org.gnome.Mutter.ScreenCast'

connectors = (sys.argv[1] if len(sys.argv) > 1 else 'Meta-0').split(',')
refuse = '--refuse' in sys.argv[2:]

DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
sessions = {}


def say(*words):
    print(*words, flush=True)


class Session(dbus.service.Object):
    """The back end's side of one portal session."""

    def __init__(self, path):
        super().__init__(bus, path)
        self.path = path
        self.options = {}
        self.cast = None  # the compositor's screen-cast session

    @dbus.service.method(SESSION_IFACE, in_signature='', out_signature='')
    def Close(self):
        say('session closed by the client')
        self.end()

    @dbus.service.signal(SESSION_IFACE, signature='')
    def Closed(self):
        pass

    def end(self):
        if self.cast is not None:
            try:
                self.cast.Stop()
            except dbus.DBusException:
                pass
            self.cast = None
        if sessions.pop(self.path, None) is not None:
            self.remove_from_connection()


class Backend(dbus.service.Object):
    def __init__(self):
        super().__init__(bus, '/org/freedesktop/portal/desktop')

    @dbus.service.method(IMPL, in_signature='oosa{sv}', out_signature='ua{sv}')
    def CreateSession(self, handle, session_handle, app_id, options):
        sessions[str(session_handle)] = Session(str(session_handle))
        return dbus.UInt32(0), dbus.Dictionary({}, signature='sv')

    @dbus.service.method(IMPL, in_signature='oosa{sv}', out_signature='ua{sv}')
    def SelectSources(self, handle, session_handle, app_id, options):
        session = sessions[str(session_handle)]
        session.options = dict(options)
        say('select restore=%s persist=%d cursor=%d types=%d multiple=%d' % (
            'yes' if 'restore_data' in options else 'no', int(options.get('persist_mode', 0)),
            int(options.get('cursor_mode', 0)), int(options.get('types', 0)),
            1 if options.get('multiple', False) else 0))
        return dbus.UInt32(0), dbus.Dictionary({}, signature='sv')

    @dbus.service.method(IMPL, in_signature='oossa{sv}', out_signature='ua{sv}',
                         async_callbacks=('reply', 'error'))
    def Start(self, handle, session_handle, app_id, parent_window, options, reply, error):
        session = sessions[str(session_handle)]
        if refuse:
            say('start refused')
            reply(dbus.UInt32(1), dbus.Dictionary({}, signature='sv'))
            return
        restored = 'restore_data' in session.options
        if restored:
            granted = str(session.options['restore_data'][2]).split(',')
        elif session.options.get('multiple', False):
            granted = connectors
        else:
            granted = connectors[:1]
        screencast = dbus.Interface(bus.get_object(MUTTER, '/org/gnome/Mutter/ScreenCast'), MUTTER)
        cast_path = screencast.CreateSession(dbus.Dictionary({}, signature='sv'))
        cast = dbus.Interface(bus.get_object(MUTTER, cast_path), MUTTER + '.Session')
        # The portal's cursor modes 1 hidden, 2 embedded, 4 metadata are the
        # compositor's 0, 1, 2.
        cursor = {1: 0, 2: 1, 4: 2}.get(int(session.options.get('cursor_mode', 1)), 0)
        stream_paths = [cast.RecordMonitor(connector, dbus.Dictionary(
            {'cursor-mode': dbus.UInt32(cursor)}, signature='sv')) for connector in granted]
        session.cast = cast
        nodes = {}

        def answer():
            streams = []
            for stream_path in stream_paths:
                parameters = dbus.Interface(bus.get_object(MUTTER, stream_path),
                                            'org.freedesktop.DBus.Properties').Get(MUTTER + '.Stream', 'Parameters')
                properties = dbus.Dictionary({'source_type': dbus.UInt32(1)}, signature='sv')
                for key in ('position', 'size'):
                    if key in parameters:
                        properties[key] = parameters[key]
                streams.append(dbus.Struct((dbus.UInt32(nodes[stream_path]), properties)))
            results = dbus.Dictionary({'streams': dbus.Array(streams, signature='(ua{sv})')}, signature='sv')
            persist = int(session.options.get('persist_mode', 0))
            if persist:
                results['persist_mode'] = dbus.UInt32(persist)
                results['restore_data'] = dbus.Struct(
                    ('lumivex-test', dbus.UInt32(1), dbus.String(','.join(granted), variant_level=1)),
                    signature='suv')
            say('start grant=%s %s' % ('restored' if restored else 'selection',
                                       ' '.join('node=%d' % int(nodes[p]) for p in stream_paths)))
            reply(dbus.UInt32(0), results)

        def added(stream_path):
            def stream_added(node):
                nodes[stream_path] = node
                if len(nodes) == len(stream_paths):
                    answer()
            return stream_added

        for stream_path in stream_paths:
            bus.add_signal_receiver(added(stream_path), 'PipeWireStreamAdded', MUTTER + '.Stream', None, stream_path)
        cast.Start()

    @dbus.service.method('org.freedesktop.DBus.Properties', in_signature='ss', out_signature='v')
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method('org.freedesktop.DBus.Properties', in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        if interface != IMPL:
            return dbus.Dictionary({}, signature='sv')
        return dbus.Dictionary({'AvailableSourceTypes': dbus.UInt32(1), 'AvailableCursorModes': dbus.UInt32(7),
                                'version': dbus.UInt32(4)}, signature='sv')


def close_from_outside():
    say('closed-from-outside sessions=%d' % len(sessions))
    for session in list(sessions.values()):
        session.Closed()
        session.end()
    return True


name = dbus.service.BusName('org.freedesktop.impl.portal.desktop.lumivextest', bus)
Backend()
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, close_from_outside)
say('ready')
GLib.MainLoop().run()
