#!/usr/bin/env python3
"""Draws the corridors' posters and boards: assets/textures/poster_*.png,
notice_board.png and art_board.png

    python3 assets/textures/generate_posters.py

The ground floor's posters are science in blue frames (an atom, the planets,
a map of the world) with a notice board of pinned papers; the upper floor's
are children's drawings in red frames (a sun over hills, flowers in a vase, a
house) with a board of drawings, so that a glance at a wall tells the floor.
RGB, deterministic (standard library only).
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BLUE_FRAME = (40, 70, 150)
RED_FRAME = (150, 36, 30)


def write(name, w, h, px):
    rows = [[px(x, y) for x in range(w)] for y in range(h)]
    raw = b"".join(b"\x00" + bytes(max(0, min(255, int(k))) for p in row for k in p) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(HERE, name + ".png"), "wb") as f:
        f.write(png)


def noise(x, y, seed=0):
    n = (x * 374761393 + y * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def framed(w, h, frame, inner):
    def px(x, y):
        if min(x, y, w - 1 - x, h - 1 - y) < 4:
            k = 0.8 if min(x, y) < 2 else 1.0
            return tuple(c * k for c in frame)
        return inner(x, y)
    return px


def ellipse_line(x, y, cx, cy, rx, ry, ang, width):
    ca, sa = math.cos(ang), math.sin(ang)
    dx, dy = x - cx, y - cy
    u, v = dx * ca + dy * sa, -dx * sa + dy * ca
    r = math.sqrt((u / rx) ** 2 + (v / ry) ** 2)
    return abs(r - 1) * min(rx, ry) < width


W, H = 64, 96


def atom(x, y):
    c = (14, 22, 60)
    for k in range(3):
        if ellipse_line(x, y, 32, 44, 24, 8, k * math.pi / 3, 0.9):
            c = (220, 225, 240)
    for k in range(3):
        a = k * 2.1 + 0.6
        ex, ey = 32 + 24 * math.cos(a) * math.cos(k * math.pi / 3) - 8 * math.sin(a) * math.sin(k * math.pi / 3), \
            44 + 24 * math.cos(a) * math.sin(k * math.pi / 3) + 8 * math.sin(a) * math.cos(k * math.pi / 3)
        if (x - ex) ** 2 + (y - ey) ** 2 < 5:
            c = (250, 220, 60)
    if (x - 32) ** 2 + (y - 44) ** 2 < 20:
        c = (220, 50, 40)
    if 74 <= y <= 76 and 14 <= x <= 50 or 80 <= y <= 81 and 20 <= x <= 44:
        c = (200, 205, 220)
    return c


def planets(x, y):
    c = (6, 6, 14)
    if noise(x, y, 3) > 0.97:
        c = (230, 230, 240)
    if (x - 30) ** 2 + (y - 40) ** 2 < 15 ** 2:
        c = (210, 130 + 30 * math.sin(y * 0.6), 60)
    if ellipse_line(x, y, 30, 40, 24, 6, -0.35, 1.2) and not ((x - 30) ** 2 + (y - 40) ** 2 < 15 ** 2 and y < 40):
        c = (225, 200, 150)
    if (x - 48) ** 2 + (y - 72) ** 2 < 36:
        c = (60, 110, 220)
    if (x - 16) ** 2 + (y - 76) ** 2 < 9:
        c = (190, 60, 40)
    return c


def world_map(x, y):
    c = (90, 150, 210)
    land = (math.sin(x * 0.21) + math.sin(y * 0.17 + 1.3) + math.sin((x + y) * 0.11)) + 0.6 * noise(x // 3, y // 3, 5)
    if land > 1.2 and 10 < y < 86:
        c = (90, 160, 70) if land < 2.0 else (170, 150, 90)
    if y % 16 == 0 or x % 16 == 0:
        c = tuple(k * 0.85 for k in c)
    return c


def sun(x, y):
    c = (245, 235, 205)
    hill = 70 + 6 * math.sin(x * 0.15) - (8 if x > 40 else 0) * math.sin((x - 40) * 0.1)
    if y > hill:
        c = (80, 170, 60)
    d = math.sqrt((x - 32) ** 2 + (y - 32) ** 2)
    a = math.atan2(y - 32, x - 32)
    if d < 11:
        c = (250, 205, 40)
    elif d < 22 and abs(math.sin(a * 6)) > 0.85:
        c = (245, 140, 30)
    return c


def vase(x, y):
    c = (40, 70, 50)
    # The vase: a wide belly and a neck.
    if 50 <= y <= 84:
        t = (y - 50) / 34
        half = 6 + 12 * math.sin(t * math.pi) ** 0.8
        if abs(x - 32) < half:
            c = (150, 90, 50) if (y // 4) % 3 else (200, 160, 70)
    for k, (fx, fy, col) in enumerate(((22, 26, (220, 40, 60)), (34, 18, (240, 150, 200)), (44, 28, (230, 60, 50)),
                                       (30, 34, (250, 220, 80)))):
        if (x - fx) ** 2 + (y - fy) ** 2 < 30:
            c = col
        if abs(x - (fx + (32 - fx) * (y - fy) / max(1, 52 - fy))) < 0.8 and fy + 5 < y < 52:
            c = (60, 140, 60)
    return c


def house(x, y):
    c = (215, 230, 245)
    if y > 80:
        c = (90, 160, 70)
    if 44 <= y <= 80 and 14 <= x <= 50:
        c = (230, 200, 120)
        if 60 <= y <= 80 and 27 <= x <= 37:
            c = (120, 70, 40)
        if 50 <= y <= 58 and (18 <= x <= 25 or 40 <= x <= 47):
            c = (90, 140, 220)
    if 24 <= y < 44 and abs(x - 32) < (y - 24) * 1.05:
        c = (190, 40, 35)
    if (x - 52) ** 2 + (y - 14) ** 2 < 36:
        c = (250, 210, 50)
    return c


def notice_board(x, y):
    w, h = 128, 80
    if min(x, y, w - 1 - x, h - 1 - y) < 4:
        return (110, 70, 40)
    c = tuple(k * (0.85 + 0.3 * noise(x, y, 7)) for k in (170, 120, 70))
    papers = [(8, 8, 30, 36, (245, 245, 240)), (42, 10, 66, 30, (250, 235, 130)), (74, 6, 100, 40, (245, 200, 210)),
              (106, 12, 122, 34, (200, 225, 250)), (14, 44, 44, 72, (250, 250, 245)), (54, 40, 78, 70, (250, 235, 130)),
              (88, 46, 120, 72, (245, 245, 240))]
    for x0, y0, x1, y1, col in papers:
        if x0 <= x < x1 and y0 <= y < y1:
            c = col
            if (y - y0) % 4 == 3 and x0 + 2 <= x < x1 - 2 and y - y0 > 5:
                c = (120, 120, 130)
        if (x - (x0 + x1) / 2) ** 2 + (y - y0 - 1.5) ** 2 < 3:
            c = (210, 30, 30)
    return c


def art_board(x, y):
    w, h = 128, 80
    if min(x, y, w - 1 - x, h - 1 - y) < 4:
        return RED_FRAME
    c = (130, 30, 30)
    drawings = [(8, 8, sun), (40, 12, house), (72, 8, vase), (100, 14, planets)]
    for x0, y0, fn in drawings:
        if x0 <= x < x0 + 22 and y0 <= y < y0 + 33:
            # Each drawing is a poster's picture at a third of its size.
            c = fn(int((x - x0) * 3) - 2, int((y - y0) * 3) - 2)
    for x0, y0 in ((12, 46), (44, 50), (80, 44)):
        if x0 <= x < x0 + 28 and y0 <= y < y0 + 26:
            c = (245, 240, 225)
            if (x - x0 - 14) ** 2 + (y - y0 - 12) ** 2 < 40 and (x - x0 - 14) ** 2 + (y - y0 - 12) ** 2 > 28:
                c = (40, 40, 40)
            if (y == y0 + 10 and abs(x - x0 - 11) < 2) or (y == y0 + 10 and abs(x - x0 - 17) < 2):
                c = (40, 40, 40)
            if y == y0 + 16 and abs(x - x0 - 14) < 4:
                c = (200, 40, 40)
    return c


def main():
    for name, fn in (("atom", atom), ("planets", planets), ("map", world_map)):
        write("poster_" + name, W, H, framed(W, H, BLUE_FRAME, fn))
    for name, fn in (("sun", sun), ("vase", vase), ("house", house)):
        write("poster_" + name, W, H, framed(W, H, RED_FRAME, fn))
    write("notice_board", 128, 80, notice_board)
    write("art_board", 128, 80, art_board)


if __name__ == "__main__":
    main()
