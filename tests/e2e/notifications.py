#!/usr/bin/python3
"""A stand-in for the desktop's notification server (the freedesktop.org
interface org.freedesktop.Notifications) on the test's own session bus: each
Notify call is printed as one line,
    notify<TAB>summary<TAB>body
and answered with a fresh id. A tray host that shows a tray icon's messages
hands them to this server, so the test reads what the user would see."""
import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = 'org.freedesktop.Notifications'
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()


class Notifications(dbus.service.Object):
    def __init__(self):
        super().__init__(bus, '/org/freedesktop/Notifications')
        self.last = 0

    @dbus.service.method(NAME, in_signature='susssasa{sv}i', out_signature='u')
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        self.last += 1
        print('notify\t%s\t%s' % (summary, body.replace('\n', ' ')), flush=True)
        return dbus.UInt32(self.last)

    @dbus.service.method(NAME, in_signature='', out_signature='as')
    def GetCapabilities(self):
        return dbus.Array(['body'], signature='s')

    @dbus.service.method(NAME, in_signature='u', out_signature='')
    def CloseNotification(self, notification_id):
        pass

    @dbus.service.method(NAME, in_signature='', out_signature='ssss')
    def GetServerInformation(self):
        return ('lumivex-test', 'lumivex', '1', '1.2')


server = Notifications()
name = dbus.service.BusName(NAME, bus)
print('ready', flush=True)
GLib.MainLoop().run()
