#!/usr/bin/env python3
"""Draws the door signs: assets/textures/door_signs.png

    python3 assets/textures/generate_signs.py

One 512 x 512 sheet of 128 x 64 cells (4 across, 8 down), one sign a cell:
white on the floor's colour (the ground floor's deep blue, the upper floor's
deep red, as the corridors' bands), classrooms by number, every other room by
a pictogram that needs no words (toilets, gym, library, the principal, store,
boiler, workshop, archive, staff room, music), and a green way-out sign. The
school picks a cell with the renderer's tiling and offset (CELLS below, read
by tools/levelgen/school/signs.py). Shapes are signed distances, so edges are
smooth at any size. RGB, deterministic (standard library only).
"""

from __future__ import annotations

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SHEET, CELL_W, CELL_H = 512, 128, 64
COLS = SHEET // CELL_W

BLUE = (28, 52, 128)
RED = (128, 30, 24)
GREEN = (0, 122, 62)
WHITE = (246, 244, 236)

# name -> (cell index, plate colour, drawing); classrooms draw their number.
ROOM_NUMBERS = {**{f"Classroom{c}": f"10{i + 1}" for i, c in enumerate("ABCDEFG")},
                **{f"ClassroomU{i}": f"20{i}" for i in range(1, 8)}}


# --- signed distances (pixels, negative inside) ------------------------------------


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2


def rect(x0, y0, x1, y1, r=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, w):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
        return math.hypot(px - vx * t, py - vy * t) - w / 2
    return d


def polyline(points, w):
    segs = [segment(*a, *b, w) for a, b in zip(points, points[1:])]
    return lambda x, y: min(s(x, y) for s in segs)


def polygon(points):
    """Convex, corners in order: the largest distance past an edge."""
    edges = []
    n = len(points)
    area = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1] for i in range(n))
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        L = math.hypot(ex, ey)
        nx, ny = (ey / L, -ex / L) if area > 0 else (-ey / L, ex / L)
        edges.append((nx, ny, nx * ax + ny * ay))
    return lambda x, y: max(nx * x + ny * y - c for nx, ny, c in edges)


def union(*ds):
    return lambda x, y: min(d(x, y) for d in ds)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def inter(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def bounded(shape, x0, y0, x1, y1):
    """Skips the work outside a box (the shape is empty there)."""
    box = rect(x0, y0, x1, y1)
    return lambda x, y: 9.0 if box(x, y) > 2 else shape(x, y)


# --- digits: strokes on a 4 x 6 grid, y down ------------------------------------------

DIGITS = {
    "0": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
    "1": [[(0.8, 1.2), (2.2, 0), (2.2, 6)], [(0.8, 6), (3.6, 6)]],
    "2": [[(0, 1.2), (1, 0), (3, 0), (4, 1), (4, 2.2), (0, 6), (4, 6)]],
    "3": [[(0, 0), (4, 0), (1.8, 2.6), (3, 2.6), (4, 3.6), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "4": [[(3, 6), (3, 0), (0, 4.2), (4, 4.2)]],
    "5": [[(4, 0), (0.3, 0), (0, 2.7), (3, 2.7), (4, 3.7), (4, 5), (3, 6), (0, 6)]],
    "6": [[(3.6, 0), (1.4, 0), (0, 1.8), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3.6), (3, 2.6), (0.2, 2.6)]],
    "7": [[(0, 0), (4, 0), (1.4, 6)]],
    "8": [[(1, 0), (3, 0), (4, 1), (4, 1.9), (3, 2.9), (1, 2.9), (0, 1.9), (0, 1), (1, 0)],
          [(1, 2.9), (3, 2.9), (4, 3.9), (4, 5), (3, 6), (1, 6), (0, 5), (0, 3.9), (1, 2.9)]],
    "9": [[(0.4, 6), (2.6, 6), (4, 4.2), (4, 1), (3, 0), (1, 0), (0, 1), (0, 2.4), (1, 3.4), (4, 3.4)]],
}


def number(text, cx, cy, height=36):
    u = height / 6
    gap = 1.8
    width = len(text) * 4 + (len(text) - 1) * gap
    x0, y0 = cx - width * u / 2, cy - height / 2
    strokes = []
    for i, ch in enumerate(text):
        ox = x0 + i * (4 + gap) * u
        for line in DIGITS[ch]:
            strokes.append(polyline([(ox + px * u, y0 + py * u) for px, py in line], u * 0.95))
    return union(*strokes)


# --- pictograms, about 48 px high round (64, 32) ----------------------------------------


def figure(cx, skirt=False):
    head = circle(cx, 14, 5)
    if skirt:
        body = union(polygon([(cx - 4, 21), (cx + 4, 21), (cx + 10, 40), (cx - 10, 40)]),
                     segment(cx - 3, 40, cx - 3, 52, 4.5), segment(cx + 3, 40, cx + 3, 52, 4.5))
    else:
        body = union(rect(cx - 7, 21, cx + 7, 38, 3), segment(cx - 3.5, 36, cx - 3.5, 52, 5.5),
                     segment(cx + 3.5, 36, cx + 3.5, 52, 5.5))
    arms = union(segment(cx - 9, 23, cx - 11, 36, 4), segment(cx + 9, 23, cx + 11, 36, 4))
    return union(head, body, arms)


def toilets():
    return union(figure(44), figure(84, skirt=True), rect(63, 8, 65, 56))


def ball():
    r = 22
    outline = ring(64, 32, r, 3.5)
    seams = inter(union(segment(64, 8, 64, 56, 3), segment(40, 32, 88, 32, 3),
                        ring(64 - 30, 32, 24, 3), ring(64 + 30, 32, 24, 3)), circle(64, 32, r))
    return union(outline, seams)


def book():
    left = polygon([(34, 16), (62, 20), (62, 52), (34, 48)])
    right = polygon([(66, 20), (94, 16), (94, 48), (66, 52)])
    lines = union(*[segment(39, 23 + k * 6, 57, 26 + k * 6, 1.6) for k in range(4)],
                  *[segment(71, 26 + k * 6, 89, 23 + k * 6, 1.6) for k in range(4)])
    return minus(union(left, right), lines)


def principal():
    head = circle(64, 15, 7)
    shoulders = inter(circle(64, 42, 17), rect(40, 24, 88, 38))
    tie = polygon([(62, 26), (66, 26), (67.5, 35), (64, 38), (60.5, 35)])
    desk = union(rect(30, 38, 98, 44), rect(34, 44, 40, 56), rect(88, 44, 94, 56))
    return union(minus(union(head, shoulders), tie), desk)


def boxes():
    def crate(x0, y0, s):
        out = rect(x0, y0, x0 + s, y0 + s)
        inner = rect(x0 + 3.5, y0 + 3.5, x0 + s - 3.5, y0 + s - 3.5)
        return union(minus(out, inner), inter(segment(x0, y0 + s, x0 + s, y0, 3), out))
    return union(crate(38, 32, 24), crate(66, 32, 24), crate(52, 6, 24))


def flame():
    outer = union(circle(64, 42, 13), polygon([(51, 40), (64, 6), (77, 40)]), polygon([(70, 36), (80, 18), (78, 42)]))
    inner = union(circle(64, 46, 6), polygon([(58, 45), (64, 28), (70, 45)]))
    return minus(outer, inner)


def tools():
    wrench = union(segment(44, 50, 74, 20, 7), minus(circle(78, 16, 10), union(circle(84, 10, 6), rect(80, 4, 92, 12))),
                   minus(circle(41, 53, 7), circle(41, 53, 3)))
    hammer_handle = segment(82, 52, 54, 24, 6)
    hammer_head = polygon([(42, 22), (54, 10), (64, 20), (52, 32)])
    return union(wrench, hammer_handle, hammer_head)


def cabinet():
    body = minus(rect(46, 6, 82, 58, 2), union(rect(50, 10, 78, 24), rect(50, 27, 78, 41), rect(50, 44, 78, 54)))
    handles = union(rect(58, 15, 70, 18), rect(58, 32, 70, 35), rect(58, 48, 70, 51))
    return union(body, handles)


def cup():
    body = union(rect(42, 28, 74, 52, 4), rect(38, 54, 80, 57, 1.5))
    handle = minus(ring(76, 38, 7, 4), rect(64, 28, 74, 50))
    steam = union(*[polyline([(48 + k * 9, 24), (51 + k * 9, 19), (48 + k * 9, 13), (51 + k * 9, 7)], 3) for k in range(3)])
    return union(body, handle, steam)


def notes():
    heads = union(circle(47, 48, 7), circle(79, 44, 7))
    stems = union(segment(53, 48, 53, 14, 3.5), segment(85, 44, 85, 10, 3.5))
    beam = polygon([(51.5, 12), (86.5, 7), (86.5, 14), (51.5, 19)])
    return union(heads, stems, beam)


def way_out():
    door = minus(rect(82, 6, 112, 58), rect(87, 11, 107, 58))
    head = circle(60, 12, 5.5)
    body = segment(58, 19, 52, 36, 7)
    legs = union(polyline([(52, 36), (62, 44), (58, 56)], 5), polyline([(52, 36), (44, 46), (34, 48)], 5))
    arms = union(polyline([(57, 22), (66, 28), (74, 24)], 4), polyline([(57, 22), (48, 24), (42, 32)], 4))
    arrow = union(segment(12, 32, 30, 32, 5), polygon([(6, 32), (16, 22), (16, 42)]))
    return union(door, head, body, legs, arms, arrow)


PICTOGRAMS = {"Toilet": toilets, "Gym": ball, "Library": book, "PrincipalOffice": principal, "StoreRoom": boxes,
              "BoilerRoom": flame, "Workshop": tools, "Archive": cabinet, "StaffRoom": cup, "MusicRoom": notes}
FLOOR = {"Toilet": 1, "Gym": 1, "StoreRoom": 1, "BoilerRoom": 1, "Workshop": 1,
         "Library": 2, "PrincipalOffice": 2, "Archive": 2, "StaffRoom": 2, "MusicRoom": 2}

# Cells in reading order: the classrooms, the rooms, the way out.
CELLS = {name: i for i, name in enumerate(list(ROOM_NUMBERS) + list(PICTOGRAMS) + ["WayOut"])}


def cell_uv(name):
    """(tiling, offset) that show one cell on a quad's 0..1 uvs (v up)."""
    i = CELLS[name]
    col, row = i % COLS, i // COLS
    rows = SHEET // CELL_H
    return (1 / COLS, 1 / rows), (col / COLS, 1 - (row + 1) / rows)


def _cell(name):
    if name == "WayOut":
        return GREEN, way_out()
    if name in ROOM_NUMBERS:
        text = ROOM_NUMBERS[name]
        return (BLUE if text[0] == "1" else RED), number(text, 64, 33)
    return (BLUE if FLOOR[name] == 1 else RED), PICTOGRAMS[name]()


def draw():
    rows = [[(60, 60, 60)] * SHEET for _ in range(SHEET)]
    border = minus(rect(3, 3, CELL_W - 3, CELL_H - 3, 6), rect(5.5, 5.5, CELL_W - 5.5, CELL_H - 5.5, 4))
    for name, i in CELLS.items():
        plate, shape = _cell(name)
        ox, oy = (i % COLS) * CELL_W, (i // COLS) * CELL_H
        both = union(border, bounded(shape, 8, 4, CELL_W - 8, CELL_H - 4))
        for y in range(CELL_H):
            for x in range(CELL_W):
                k = max(0.0, min(1.0, 0.5 - both(x + 0.5, y + 0.5)))
                rows[oy + y][ox + x] = tuple(round(p + (w - p) * k) for p, w in zip(plate, WHITE))
    return rows


def write(path, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SHEET, SHEET, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    write(os.path.join(HERE, "door_signs.png"), draw())
