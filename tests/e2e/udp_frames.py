#!/usr/bin/env python3
"""Checks the datagrams a network output sent (as udp_sink.py wrote them)
against the bytes one frame should carry, reading each protocol's layout
independently of the program: every whole frame after the first must carry
exactly EXPECTED.

Usage: udp_frames.py wled|ddp|e131 DATAGRAMS EXPECTED [FRAMES] [ARG]
  EXPECTED  the frame's LED bytes in decimal, space separated
  FRAMES    how many whole frames must be there (default 3)
  ARG       wled: the timeout byte; e131: the first universe
Exit status 0 when they match; otherwise a line saying what differs.
"""
import sys


def frames_wled(grams, timeout):
    frame = bytearray()
    for g in grams:
        if g[1] != timeout:
            sys.exit(f"timeout byte {g[1]}, expected {timeout}")
        if g[0] == 2:
            yield bytes(g[2:])
        elif g[0] == 4:
            start = g[2] << 8 | g[3]
            if start == 0:
                frame = bytearray()
            if start * 3 != len(frame):
                frame = None
                continue
            frame += g[4:]
            if len(g) - 4 < 489 * 3:
                yield bytes(frame)
        else:
            sys.exit(f"protocol byte {g[0]}")


def frames_ddp(grams, _):
    frame = bytearray()
    last_seq = None
    for g in grams:
        if g[0] & 0xFE != 0x40 or g[2] != 0x0B or g[3] != 1:
            sys.exit("ddp header " + g[:4].hex())
        seq = g[1]
        if not 1 <= seq <= 15 or (last_seq is not None and seq != last_seq % 15 + 1):
            sys.exit(f"ddp sequence {seq} after {last_seq}")
        last_seq = seq
        offset = int.from_bytes(g[4:8], "big")
        length = int.from_bytes(g[8:10], "big")
        if length != len(g) - 10 or length > 1440:
            sys.exit(f"ddp length {length} for {len(g) - 10} bytes")
        if offset == 0:
            frame = bytearray()
        if offset != len(frame):
            sys.exit(f"ddp offset {offset} after {len(frame)} bytes")
        frame += g[10:]
        if g[0] & 0x01:
            yield bytes(frame)


def frames_e131(grams, first):
    parts = {}
    seqs = {}
    for g in grams:
        if g[4:16] != b"ASC-E1.17\0\0\0" or g[44:51] != b"Lumivex":
            sys.exit("e131 root or source name")
        universe = g[113] << 8 | g[114]
        seq = g[111]
        if universe in seqs and seq != (seqs[universe] + 1) % 256:
            sys.exit(f"e131 sequence {seq} after {seqs[universe]} in universe {universe}")
        seqs[universe] = seq
        if g[108] != 100 or g[125] != 0:
            sys.exit("e131 priority or start code")
        slots = (g[123] << 8 | g[124]) - 1
        if slots != len(g) - 126:
            sys.exit(f"e131 {slots} slots for {len(g) - 126} bytes")
        if universe == first:
            parts = {}
        parts[universe] = g[126:]
        n = len(parts)
        if len(g) - 126 < 510:
            if sorted(parts) != list(range(first, first + n)):
                sys.exit(f"e131 universes {sorted(parts)}")
            yield b"".join(parts[u] for u in sorted(parts))


def main():
    kind, path, expected = sys.argv[1], sys.argv[2], bytes(map(int, sys.argv[3].split()))
    need = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    arg = int(sys.argv[5]) if len(sys.argv) > 5 else (2 if kind == "wled" else 1)
    with open(path) as f:
        grams = [bytes.fromhex(line.strip()) for line in f if line.strip()]
    frames = list({"wled": frames_wled, "ddp": frames_ddp, "e131": frames_e131}[kind](grams, arg))[1:]
    if len(frames) < need:
        sys.exit(f"{len(frames)} whole frames, expected {need}")
    for f in frames:
        if f != expected:
            sys.exit(f"a frame of {len(f)} bytes differs from the {len(expected)} expected: "
                     f"{f[:12].hex()}... against {expected[:12].hex()}...")


if __name__ == "__main__":
    main()
