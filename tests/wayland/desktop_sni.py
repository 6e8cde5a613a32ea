#!/usr/bin/python3
"""A StatusNotifierWatcher and host for tests, and a client that acts as the
host's user would.

    desktop_sni.py serve          own org.kde.StatusNotifierWatcher, with a host registered
    desktop_sni.py item           print the registered item (exit 1 while there is none)
    desktop_sni.py activate       click the icon: the item's Activate(x, y)
    desktop_sni.py menu           print the menu's entries: label, then enabled 0/1
    desktop_sni.py click LABEL    choose a menu entry (label without its mnemonic mark)
    desktop_sni.py icon           print the picture's kind (on, off, error) and the tooltip

The toolkit asks the watcher once, at start, whether a host is registered, and
reads only the properties that the watcher's introspection data declares, so
the watcher answers yes and declares them."""
import sys
import time

import dbus
import dbus.service

WATCHER = 'org.kde.StatusNotifierWatcher'
ITEM = 'org.kde.StatusNotifierItem'
MENU = 'com.canonical.dbusmenu'


def serve():
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()

    class Watcher(dbus.service.Object):
        def __init__(self):
            super().__init__(bus, '/StatusNotifierWatcher')
            self.items = []

        @dbus.service.method(WATCHER, in_signature='s', out_signature='', sender_keyword='sender')
        def RegisterStatusNotifierItem(self, service, sender=None):
            path = '/StatusNotifierItem'
            if service.startswith('/'):
                path, service = service, sender
            item = '%s%s' % (service, path)
            if item not in self.items:
                self.items.append(item)
            print('registered', item, flush=True)
            self.StatusNotifierItemRegistered(item)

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

        @dbus.service.method('org.freedesktop.DBus.Introspectable', in_signature='', out_signature='s',
                             path_keyword='object_path', connection_keyword='connection')
        def Introspect(self, object_path, connection):
            xml = super().Introspect(object_path, connection)
            props = ('<property name="RegisteredStatusNotifierItems" type="as" access="read"/>'
                     '<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>'
                     '<property name="ProtocolVersion" type="i" access="read"/>')
            return xml.replace('<interface name="%s">' % WATCHER, '<interface name="%s">%s' % (WATCHER, props))

        @dbus.service.method('org.freedesktop.DBus.Properties', in_signature='ss', out_signature='v')
        def Get(self, iface, prop):
            return self.GetAll(iface)[prop]

        @dbus.service.method('org.freedesktop.DBus.Properties', in_signature='s', out_signature='a{sv}')
        def GetAll(self, iface):
            return dbus.Dictionary({'RegisteredStatusNotifierItems': dbus.Array(self.items, signature='s'),
                                    'IsStatusNotifierHostRegistered': dbus.Boolean(True),
                                    'ProtocolVersion': dbus.Int32(0)}, signature='sv')

    watcher = Watcher()

    def gone(name, old, new):
        # an item whose owner left the bus is no longer in the tray
        if new:
            return
        for item in list(watcher.items):
            if item.startswith(str(name) + '/'):
                watcher.items.remove(item)
                watcher.StatusNotifierItemUnregistered(item)
    bus.add_signal_receiver(gone, 'NameOwnerChanged', 'org.freedesktop.DBus')
    names = [dbus.service.BusName(WATCHER, bus), dbus.service.BusName('org.kde.StatusNotifierHost-test', bus)]
    watcher.StatusNotifierHostRegistered()
    print('ready', flush=True)
    GLib.MainLoop().run()
    del names


def the_item(bus):
    items = bus.get_object(WATCHER, '/StatusNotifierWatcher').Get(
        WATCHER, 'RegisteredStatusNotifierItems', dbus_interface='org.freedesktop.DBus.Properties')
    if not items:
        sys.exit(1)
    service, _, path = str(items[-1]).partition('/')
    return bus.get_object(service, '/' + path)


def labels(layout, out):
    _id, props, children = layout
    if 'label' in props:
        out[str(props['label']).replace('&', '').replace('_', '')] = (int(_id), bool(props.get('enabled', True)))
    for child in children:
        labels(child, out)
    return out


def menu_entries(bus, item):
    menu_path = item.Get(ITEM, 'Menu', dbus_interface='org.freedesktop.DBus.Properties')
    menu = dbus.Interface(bus.get_object(item.bus_name, menu_path), MENU)
    _rev, layout = menu.GetLayout(0, -1, dbus.Array([], signature='s'))
    return menu, labels(layout, {})


def picture_kind(pixmaps):
    """on.png is a yellow sun, off.png a grey disc, error.png a red disc."""
    if not pixmaps:
        return 'none'
    w, h, data = max(pixmaps, key=lambda p: int(p[0]) * int(p[1]))
    data = bytes(data)
    r = g = b = n = 0
    for i in range(0, len(data), 4):   # ARGB32 in network byte order
        a, pr, pg, pb = data[i], data[i + 1], data[i + 2], data[i + 3]
        if a < 128:
            continue
        r, g, b, n = r + pr, g + pg, b + pb, n + 1
    if n == 0:
        return 'none'
    r, g, b = r / n, g / n, b / n
    if r > 150 and g > 120 and b < 100:
        return 'on'
    if r > 150 and g < 100:
        return 'error'
    if abs(r - g) < 30 and abs(g - b) < 30:
        return 'off'
    return 'unknown(%d,%d,%d)' % (r, g, b)


def main():
    cmd = sys.argv[1] if len(sys.argv) > 1 else ''
    if cmd == 'serve':
        serve()
        return
    bus = dbus.SessionBus()
    try:
        item = the_item(bus)
    except dbus.DBusException:
        sys.exit(1)
    props = dbus.Interface(item, 'org.freedesktop.DBus.Properties')
    if cmd == 'item':
        print(item.bus_name, item.object_path)
    elif cmd == 'activate':
        dbus.Interface(item, ITEM).Activate(0, 0)
    elif cmd == 'menu':
        _menu, entries = menu_entries(bus, item)
        for label, (_id, enabled) in entries.items():
            print('%s\t%d' % (label, enabled))
    elif cmd == 'click' and len(sys.argv) > 2:
        menu, entries = menu_entries(bus, item)
        if sys.argv[2] not in entries:
            sys.exit('no menu entry %r among %r' % (sys.argv[2], list(entries)))
        menu.Event(entries[sys.argv[2]][0], 'clicked', dbus.String('', variant_level=1),
                   dbus.UInt32(int(time.time())))
    elif cmd == 'icon':
        pixmaps = props.Get(ITEM, 'IconPixmap')
        tooltip = props.Get(ITEM, 'ToolTip')
        print('%s\t%s' % (picture_kind(pixmaps), str(tooltip[2])))
    else:
        sys.exit(__doc__)


main()
