#!/usr/bin/python3
"""Stand-ins of the two desktop services that tell the program of the lamp's
life, for the end-to-end tests (lamp_sleep.sh, lamp_lock.sh).

logind cannot run here (it needs systemd as the machine's first process and
the real system bus), and no desktop's screen saver runs on the tests'
displays; these speak the part of their interfaces that the program uses.

  lamp_services.py logind LOG
      org.freedesktop.login1 at /org/freedesktop/login1, interface
      org.freedesktop.login1.Manager: Inhibit(ssss) -> h hands out one end
      of a pipe and writes "inhibit WHAT WHO WHY MODE" to LOG; when every
      copy of that end is closed it writes "released". PrepareForSleep(b) is
      emitted when the test calls io.github.lumivex.Test.Emit(b) on the same
      object, PrepareForShutdown(b) on EmitShutdown(b) (a signal must come
      from the name's owner to reach the program).
  lamp_services.py screensaver INTERFACE
      owns INTERFACE (org.freedesktop.ScreenSaver or org.gnome.ScreenSaver)
      on the session bus and emits ActiveChanged(b) of INTERFACE from
      /ScreenSaver when the test calls io.github.lumivex.Test.Emit(b) there.

The bus is the one in DBUS_SYSTEM_BUS_ADDRESS (logind) or
DBUS_SESSION_BUS_ADDRESS (screen saver). Ends on SIGTERM.
"""
import os
import signal
import sys

import dbus
import dbus.service
import dbus.mainloop.glib
from gi.repository import GLib

TEST_IFACE = "io.github.lumivex.Test"
LOGIND = "org.freedesktop.login1"
MANAGER = "org.freedesktop.login1.Manager"


class Logind(dbus.service.Object):
    def __init__(self, bus, log):
        self.log = log
        super().__init__(bus, "/org/freedesktop/login1")

    def note(self, line):
        with open(self.log, "a") as f:
            f.write(line + "\n")

    @dbus.service.method(MANAGER, in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        self.note(f"inhibit {what} {who} {why} {mode}")
        keep, give = os.pipe()
        handed = dbus.types.UnixFd(give)  # a copy of its own goes to the caller
        os.close(give)

        def closed(fd, _condition):
            # Only end-of-file or a hang-up come: nobody writes into the lock.
            os.read(fd, 1)
            os.close(fd)
            self.note("released")
            return False

        GLib.io_add_watch(keep, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, closed)
        return handed

    @dbus.service.signal(MANAGER, signature="b")
    def PrepareForSleep(self, start):
        self.note(f"PrepareForSleep {str(bool(start)).lower()}")

    @dbus.service.signal(MANAGER, signature="b")
    def PrepareForShutdown(self, start):
        self.note(f"PrepareForShutdown {str(bool(start)).lower()}")

    @dbus.service.method(TEST_IFACE, in_signature="b", out_signature="")
    def Emit(self, start):
        self.PrepareForSleep(start)

    @dbus.service.method(TEST_IFACE, in_signature="b", out_signature="")
    def EmitShutdown(self, start):
        self.PrepareForShutdown(start)


def screen_saver_class(interface):
    class ScreenSaver(dbus.service.Object):
        @dbus.service.signal(interface, signature="b")
        def ActiveChanged(self, active):
            pass

        @dbus.service.method(TEST_IFACE, in_signature="b", out_signature="")
        def Emit(self, active):
            self.ActiveChanged(active)

    return ScreenSaver


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    kind = sys.argv[1]
    if kind == "logind":
        bus = dbus.bus.BusConnection(os.environ["DBUS_SYSTEM_BUS_ADDRESS"])
        name = dbus.service.BusName(LOGIND, bus)
        service = Logind(bus, sys.argv[2])
    elif kind == "screensaver":
        interface = sys.argv[2]
        bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
        name = dbus.service.BusName(interface, bus)
        service = screen_saver_class(interface)(bus, "/ScreenSaver")
    else:
        sys.exit(f"unknown service {kind}")
    print("ready", flush=True)
    loop.run()
    del service, name


if __name__ == "__main__":
    main()
