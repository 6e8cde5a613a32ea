#!/usr/bin/env python3
"""Counts the wake-ups of a waiting program while nothing it watches changes.

    idle_wakeups.py PID SECONDS [--within LIMIT] [--log FILE]

Every thread of PID is looked at every 50 ms: the sum of its voluntary and
involuntary context switches (a thread that sleeps in its event loop makes
none), and the process's user and system clock ticks. The program watches
/dev and /dev/pts for serial ports coming and going, and rightly looks at the
port list after each change; on a shared machine other programs make and
remove terminals and links there all the time. So the time around every
notice from those two folders (from a little before it up to LEAD seconds
after, the longest the port list's second look waits) is left out, and so
are the first LEAD seconds (a change just before watching is not known). The
rest counts: the first SECONDS of it, in stretches of any length, within
LIMIT seconds of watching (60 unless told). A thread that came or went counts
as woken.

Prints "SWITCHES TICKS" of the counted time, or "unsure" (exit 2) when the
folders never left SECONDS of it. With --log every sample and notice goes to
FILE (times in seconds since the start), for a look at what woke it.
"""
import ctypes
import os
import select
import struct
import sys
import time

LEAD = 2.5      # the port list: re-read 50 ms after a notice, or up to 1 s
                # later while the folders keep changing, and a second look
                # 1 s after that
SLACK = 0.25    # a notice may be read a little later than the program is told
SAMPLE = 0.05

# What a watch on a folder is told of: entries made, taken away, renamed,
# their owner or mode changed.
IN_ATTRIB, IN_MOVED_FROM, IN_MOVED_TO, IN_CREATE, IN_DELETE = 0x4, 0x40, 0x80, 0x100, 0x200


def watch(folders):
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
    if fd < 0:
        sys.exit("inotify: " + os.strerror(ctypes.get_errno()))
    mask = IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE
    for f in folders:
        if libc.inotify_add_watch(fd, f.encode(), mask) < 0:
            sys.exit(f"inotify on {f}: " + os.strerror(ctypes.get_errno()))
    return fd


def notices(fd):
    names = []
    try:
        data = os.read(fd, 65536)
    except BlockingIOError:
        return names
    i = 0
    while i + 16 <= len(data):
        _, _, _, length = struct.unpack_from("iIII", data, i)
        names.append(data[i + 16:i + 16 + length].rstrip(b"\0").decode(errors="replace"))
        i += 16 + length
    return names


def switches(pid):
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                counts[tid] = sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
        except FileNotFoundError:
            pass
    return counts


def ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def woken(before, after):
    # A thread that came or went woke up for it.
    n = sum(max(0, c - before.get(t, 0)) for t, c in after.items() if t in before)
    return n + len(set(before) ^ set(after))


def main():
    args = sys.argv[1:]
    limit, log = 60.0, None
    if "--within" in args:
        i = args.index("--within")
        limit = float(args[i + 1])
        del args[i:i + 2]
    if "--log" in args:
        i = args.index("--log")
        log = open(args[i + 1], "w")
        del args[i:i + 2]
    pid, wanted = int(args[0]), float(args[1])

    fd = watch(["/dev", "/dev/pts"])
    start = time.monotonic()
    last_notice = start  # what came just before watching is not known: left out
    counted = 0.0
    total_switches = total_ticks = 0
    # Samples are counted once no notice can still arrive late for them.
    pending = []

    def note(t, what, n, dk, names=()):
        if log:
            log.write(f"{t - start:7.3f} {what} +{n} switches +{dk} ticks"
                      + (f" notices {' '.join(names)}" if names else "") + "\n")

    prev_t, prev_s, prev_k = start, switches(pid), ticks(pid)
    while counted < wanted:
        select.select([fd], [], [], SAMPLE)
        now = time.monotonic()
        if now - start > limit:
            print("unsure")
            return 2
        names = notices(fd)
        s, k = switches(pid), ticks(pid)
        n, dk = woken(prev_s, s), k - prev_k
        if names:
            last_notice = now
            for _, end, pn, pdk in pending:
                note(end, "skipped", pn, pdk)
            pending.clear()
            note(now, "skipped", n, dk, names)
        elif prev_t > last_notice + LEAD:
            pending.append((prev_t, now, n, dk))
        else:
            note(now, "skipped", n, dk)
        while pending and pending[0][1] < now - SLACK and counted < wanted:
            begin, end, pn, pdk = pending.pop(0)
            counted += end - begin
            total_switches += pn
            total_ticks += pdk
            note(end, "counted", pn, pdk)
        prev_t, prev_s, prev_k = now, s, k
    print(total_switches, total_ticks)
    return 0


if __name__ == "__main__":
    sys.exit(main())
