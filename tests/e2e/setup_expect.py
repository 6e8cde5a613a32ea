#!/usr/bin/env python3
"""The test pattern a strip along the edges should show, worked out from the
layout's rules independently of the program.

Usage: setup_expect.py LAYOUT
  LAYOUT   top,right,bottom,left,gap,start,direction,depth (as leds_expect.py)
Prints the LEDs' bytes in the wire's order (RGB), in decimal, space
separated: each LED in its edge's colour (top red, right green, bottom blue,
left yellow), the first four white at 255, 192, 128 and 64.
"""
import sys

from leds_expect import strip_order

COLOURS = {"top": (255, 0, 0), "right": (0, 255, 0), "bottom": (0, 0, 255), "left": (255, 255, 0)}
WHITES = [255, 192, 128, 64]


def sides(top, right, bottom, left, start, direction):
    # The gap takes no LED.
    return strip_order(["left"] * left, ["top"] * top, ["right"] * right, ["bottom"] * bottom, start, direction)


def main():
    t, r, b, l, _gap, start, direction, _depth = sys.argv[1].split(",")
    out = []
    for i, side in enumerate(sides(int(t), int(r), int(b), int(l), start, direction)):
        out.extend((WHITES[i],) * 3 if i < len(WHITES) else COLOURS[side])
    print(" ".join(map(str, out)))


if __name__ == "__main__":
    main()
