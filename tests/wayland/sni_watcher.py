#!/usr/bin/python3
"""A tray for Wayland tests: a StatusNotifierWatcher that also says a host is
there, on the session bus. The toolkit's tray icon registers with it. With
arguments, each new item's menu entries of those labels are clicked in order,
one second apart (for example: sni_watcher.py Settings)."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = 'org.kde.StatusNotifierWatcher'
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
to_click = sys.argv[1:]


def say(*words):
    print('sni-watcher:', *words, flush=True)


def menu_ids(layout, found):
    item_id, props, children = layout
    if 'label' in props:
        found[str(props['label']).replace('&', '')] = int(item_id)
    for child in children:
        menu_ids(child, found)
    return found


def click(service, path):
    try:
        item = bus.get_object(service, path)
        props = dbus.Interface(item, 'org.freedesktop.DBus.Properties')
        menu_path = props.Get('org.kde.StatusNotifierItem', 'Menu')
        menu = dbus.Interface(bus.get_object(service, menu_path), 'com.canonical.dbusmenu')
        _, layout = menu.GetLayout(0, -1, dbus.Array([], signature='s'))
        ids = menu_ids(layout, {})
        for i, label in enumerate(to_click):
            if label in ids:
                GLib.timeout_add(1000 * i, lambda l=label: (
                    menu.Event(ids[l], 'clicked', dbus.String('', variant_level=1), dbus.UInt32(0)),
                    say('clicked', l)) and False)
            else:
                say('no entry', label, 'in', sorted(ids))
    except dbus.DBusException as e:
        say('cannot drive the item:', e)
    return False


class Watcher(dbus.service.Object):
    def __init__(self):
        super().__init__(bus, '/StatusNotifierWatcher')
        self.items = []

    @dbus.service.method(WATCHER, in_signature='s', out_signature='', sender_keyword='sender')
    def RegisterStatusNotifierItem(self, service, sender=None):
        path = '/StatusNotifierItem'
        if service.startswith('/'):
            path, service = service, sender
        self.items.append(service + path)
        say('item registered', service, path)
        self.StatusNotifierItemRegistered(service + path)
        if to_click:
            GLib.timeout_add(500, lambda: click(service, path))

    @dbus.service.method(WATCHER, in_signature='s', out_signature='')
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature='s')
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature='s')
    def StatusNotifierItemUnregistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature='')
    def StatusNotifierHostRegistered(self):
        pass

    # dbus-python leaves properties out of its introspection data, and the
    # toolkit only reads properties that introspection declares.
    @dbus.service.method('org.freedesktop.DBus.Introspectable', in_signature='', out_signature='s',
                         path_keyword='object_path', connection_keyword='connection')
    def Introspect(self, object_path, connection):
        xml = super().Introspect(object_path, connection)
        props = ('<property name="RegisteredStatusNotifierItems" type="as" access="read"/>'
                 '<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>'
                 '<property name="ProtocolVersion" type="i" access="read"/>')
        return xml.replace('<interface name="%s">' % WATCHER, '<interface name="%s">%s' % (WATCHER, props))

    @dbus.service.method('org.freedesktop.DBus.Properties', in_signature='ss', out_signature='v')
    def Get(self, interface, prop):
        return self.GetAll(interface)[prop]

    @dbus.service.method('org.freedesktop.DBus.Properties', in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        return dbus.Dictionary({'RegisteredStatusNotifierItems': dbus.Array(self.items, signature='s'),
                                'IsStatusNotifierHostRegistered': dbus.Boolean(True),
                                'ProtocolVersion': dbus.Int32(0)}, signature='sv')


watcher = Watcher()
names = [dbus.service.BusName(WATCHER, bus), dbus.service.BusName('org.kde.StatusNotifierHost-lumivex-test', bus)]
watcher.StatusNotifierHostRegistered()
say('ready')
GLib.MainLoop().run()
