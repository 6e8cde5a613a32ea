#!/usr/bin/env python3
"""The far end of a COM port under wine: a pseudo-terminal whose name it
prints ("PTY /dev/pts/N"), then reads COUNT bytes (60 s at most) and checks
the line settings that the port's user set on it: 115200 baud, 8 data bits,
no parity, one stop bit. Prints "RECEIVED <hex>"; exit code 0 when all is well.
    pty_peer.py COUNT"""
import os
import select
import sys
import termios
import time

count = int(sys.argv[1])
master, slave = os.openpty()
# Held open here so that the line lives on when the writer closes its end.
print("PTY", os.ttyname(slave), flush=True)

data = b""
end = time.time() + 60
while len(data) < count and time.time() < end:
    ready, _, _ = select.select([master], [], [], 0.2)
    if ready:
        data += os.read(master, 4096)
# Anything more than expected comes right behind it.
ready, _, _ = select.select([master], [], [], 0.5)
if ready:
    data += os.read(master, 4096)
print("RECEIVED", data.hex(), flush=True)

iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(slave)
checks = [
    ("%d bytes arrived" % count, len(data) == count),
    ("115200 baud", ispeed == termios.B115200 and ospeed == termios.B115200),
    ("8 data bits", cflag & termios.CSIZE == termios.CS8),
    ("no parity", not cflag & termios.PARENB),
    ("one stop bit", not cflag & termios.CSTOPB),
]
ok = True
for what, passed in checks:
    print("%s: %s" % ("PASS" if passed else "FAIL", what))
    ok = ok and passed
sys.exit(0 if ok else 1)
