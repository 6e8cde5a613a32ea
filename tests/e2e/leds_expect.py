#!/usr/bin/env python3
"""The colours a strip along the edges should show, worked out from the
picture's own description and the layout's rules, independently of the program.

Usage: leds_expect.py WxH PICTURE LAYOUT [ORDER]
  PICTURE  rectangles as the picture tool takes them, "WxH+X+Y=rrggbb", comma
           separated, drawn in order on black
  LAYOUT   top,right,bottom,left,gap,start,direction,depth
  ORDER    RGB (default), GRB, ... : the bytes' order per LED
Prints the LEDs' bytes in the wire's order, in decimal, space separated.
"""
import re
import sys


def parse_picture(text):
    rects = []
    for item in text.split(","):
        m = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)=([0-9a-fA-F]{6})", item)
        w, h, x, y, colour = m.groups()
        c = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        rects.append((int(x), int(y), int(x) + int(w), int(y) + int(h), c))
    return rects


def mean(picture, x0, y0, x1, y1):
    """Exact integer mean over [x0, x1) x [y0, y1): the picture is made of
    rectangles painted in order, so split the area along their edges."""
    xs = sorted({x0, x1} | {v for r in picture for v in (r[0], r[2]) if x0 < v < x1})
    ys = sorted({y0, y1} | {v for r in picture for v in (r[1], r[3]) if y0 < v < y1})
    total = [0, 0, 0]
    for i in range(len(xs) - 1):
        for j in range(len(ys) - 1):
            cx, cy = xs[i], ys[j]
            colour = (0, 0, 0)
            for r in picture:
                if r[0] <= cx < r[2] and r[1] <= cy < r[3]:
                    colour = r[4]
            n = (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j])
            for k in range(3):
                total[k] += colour[k] * n
    pixels = (x1 - x0) * (y1 - y0)
    return tuple(t // pixels for t in total)


def leds(width, height, top, right, bottom, left, gap, start, direction, depth):
    dy = max(1, height * depth // 100)
    dx = max(1, width * depth // 100)
    edge = {
        "top": [(i * width // top, 0, (i + 1) * width // top, dy) for i in range(top)],
        "left": [(0, i * height // left, dx, (i + 1) * height // left) for i in range(left)],
        "right": [(width - dx, i * height // right, width, (i + 1) * height // right) for i in range(right)],
    }
    places = bottom + gap
    slots = list(range(bottom // 2)) + list(range(bottom // 2 + gap, places))
    edge["bottom"] = [(j * width // places, height - dy, (j + 1) * width // places, height) for j in slots]
    # Clockwise from the bottom-left corner: up the left, along the top to the
    # right, down the right, back along the bottom.
    walk = (list(reversed(edge["left"])) + edge["top"] + edge["right"] + list(reversed(edge["bottom"])))
    counts = [left, top, right, bottom]
    if direction == "counterclockwise":
        walk = list(reversed(walk))
        counts = list(reversed(counts))
        corners = ["bottom-left", "bottom-right", "top-right", "top-left"]
    else:
        corners = ["bottom-left", "top-left", "top-right", "bottom-right"]
    skip = sum(counts[:corners.index(start)])
    return walk[skip:] + walk[:skip]


def main():
    width, height = map(int, sys.argv[1].split("x"))
    picture = parse_picture(sys.argv[2])
    t, r, b, l, gap, start, direction, depth = sys.argv[3].split(",")
    order = sys.argv[4] if len(sys.argv) > 4 else "RGB"
    out = []
    for rect in leds(width, height, int(t), int(r), int(b), int(l), int(gap), start, direction, int(depth)):
        c = dict(zip("RGB", mean(picture, *rect)))
        out.extend(c[ch] for ch in order)
    print(" ".join(map(str, out)))


if __name__ == "__main__":
    main()
