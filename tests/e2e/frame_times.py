#!/usr/bin/env python3
"""When the frames on a virtual strip arrived.

  frame_times.py record RAW LOG   note (wall-clock time, size of RAW) each time
                                  RAW grows, until killed
  frame_times.py list LOG RAW N   one line per whole frame of N bytes: the time
                                  its last byte was first seen, then its bytes

The strip tool writes the bytes as they come; polling the file every few
milliseconds gives each frame a time no earlier than it was sent and, on a
quiet machine, within a few milliseconds of it. Times are seconds of the
clock `date +%s.%N` reads, so a test can mark its own steps beside them.
"""
import os
import sys
import time


def record(raw, log):
    last = -1
    with open(log, "w", buffering=1) as out:
        while True:
            try:
                size = os.stat(raw).st_size
            except FileNotFoundError:
                size = 0
            if size != last:
                out.write(f"{time.time():.6f} {size}\n")
                last = size
            time.sleep(0.003)


def listing(log, raw, n):
    seen = []
    with open(log) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2:
                seen.append((float(parts[0]), int(parts[1])))
    data = open(raw, "rb").read()
    k = 0
    for i in range(len(data) // n):
        end = (i + 1) * n
        while k < len(seen) and seen[k][1] < end:
            k += 1
        if k == len(seen):
            break  # written after the recording stopped
        print(f"{seen[k][0]:.6f}", *data[i * n:end])


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "record":
        record(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 5 and sys.argv[1] == "list":
        listing(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    else:
        sys.exit(__doc__)
