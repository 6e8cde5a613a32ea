#!/usr/bin/env python3
"""The colours a strip along the edges should show, worked out from the
picture's own description and the layout's rules, independently of the program.

Usage: leds_expect.py WxH PICTURE LAYOUT [ORDER] [--origin X,Y]
                      [--screens WxH+X+Y,...] [--area WxH+X+Y]
  WxH      the size the layout's percentages apply to: the light's screen, or
           the smallest rectangle holding its screens
  PICTURE  rectangles as the picture tool takes them, "WxH+X+Y=rrggbb", comma
           separated, drawn in order on black
  LAYOUT   top,right,bottom,left,gap,start,direction,depth
  ORDER    RGB (default), GRB, ... : the bytes' order per LED
  --origin where that rectangle's top-left corner lies on the display
  --screens the monitors, on the display: only their pixels count, and an
           LED with none of its pixels on a monitor is black
  --area   the layout is made over this part of the rectangle instead (the
           picture inside black bars), in the rectangle's coordinates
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


def parse_rect(text):
    m = re.fullmatch(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", text)
    w, h, x, y = map(int, m.groups())
    return (x, y, x + w, y + h)


def mean(picture, x0, y0, x1, y1, screens=None):
    """Exact integer mean over [x0, x1) x [y0, y1), counting only the pixels
    on `screens` (all of them when None): the picture is made of rectangles
    painted in order, so split the area along their edges and the screens'."""
    edges = picture + (screens or [])
    xs = sorted({x0, x1} | {v for r in edges for v in (r[0], r[2]) if x0 < v < x1})
    ys = sorted({y0, y1} | {v for r in edges for v in (r[1], r[3]) if y0 < v < y1})
    total = [0, 0, 0]
    pixels = 0
    for i in range(len(xs) - 1):
        for j in range(len(ys) - 1):
            cx, cy = xs[i], ys[j]
            if screens is not None and not any(s[0] <= cx < s[2] and s[1] <= cy < s[3] for s in screens):
                continue
            colour = (0, 0, 0)
            for r in picture:
                if r[0] <= cx < r[2] and r[1] <= cy < r[3]:
                    colour = r[4]
            n = (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j])
            pixels += n
            for k in range(3):
                total[k] += colour[k] * n
    if pixels == 0:
        return (0, 0, 0)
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
    return strip_order(list(reversed(edge["left"])), edge["top"], edge["right"], list(reversed(edge["bottom"])),
                       start, direction)


def strip_order(left, top, right, bottom, start, direction):
    """The edges' LEDs in the strip's order. Each edge's list runs clockwise
    from the bottom-left corner: up the left, along the top to the right,
    down the right, back along the bottom."""
    walk = left + top + right + bottom
    counts = [len(left), len(top), len(right), len(bottom)]
    if direction == "counterclockwise":
        walk = list(reversed(walk))
        counts = list(reversed(counts))
        corners = ["bottom-left", "bottom-right", "top-right", "top-left"]
    else:
        corners = ["bottom-left", "top-left", "top-right", "bottom-right"]
    skip = sum(counts[:corners.index(start)])
    return walk[skip:] + walk[:skip]


def main():
    args = sys.argv[1:]
    options = {}
    for name in ("--origin", "--screens", "--area"):
        if name in args:
            at = args.index(name)
            options[name] = args[at + 1]
            del args[at:at + 2]
    width, height = map(int, args[0].split("x"))
    picture = parse_picture(args[1])
    t, r, b, l, gap, start, direction, depth = args[2].split(",")
    order = args[3] if len(args) > 3 else "RGB"
    ox, oy = map(int, options.get("--origin", "0,0").split(","))
    screens = [parse_rect(s) for s in options["--screens"].split(",")] if "--screens" in options else None
    ax, ay, aw, ah = 0, 0, width, height
    if "--area" in options:
        a = parse_rect(options["--area"])
        ax, ay, aw, ah = a[0], a[1], a[2] - a[0], a[3] - a[1]
    out = []
    for x0, y0, x1, y1 in leds(aw, ah, int(t), int(r), int(b), int(l), int(gap), start, direction, int(depth)):
        # Into the display's coordinates; an LED's pixels off the rectangle
        # are on no screen of the light, those of its screens count.
        rect = (ox + ax + x0, oy + ay + y0, ox + ax + x1, oy + ay + y1)
        on = screens
        if on is None:
            on = [(ox, oy, ox + width, oy + height)]
        c = dict(zip("RGB", mean(picture, *rect, on)))
        out.extend(c[ch] for ch in order)
    print(" ".join(map(str, out)))


if __name__ == "__main__":
    main()
