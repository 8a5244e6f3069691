#!/usr/bin/env python3
"""Draws the floor plates: assets/textures/floor_1.png and floor_2.png

    python3 assets/textures/generate_landmarks.py

A big white floor number on the floor's colour (ground floor blue, upper floor
red, as the corridors' wall bands), with a thin white ring. 128 x 128, RGB,
deterministic.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 128
COLOURS = {1: (38, 70, 150), 2: (150, 36, 30)}
# Seven segments on a 5 x 9 grid: (x0, y0, x1, y1) in grid cells, y down.
SEGMENTS = {"a": (1, 0, 4, 1), "b": (3, 0, 4, 4.5), "c": (3, 4.5, 4, 9), "d": (1, 8, 4, 9),
            "e": (1, 4.5, 2, 9), "f": (1, 0, 2, 4.5), "g": (1, 4, 4, 5)}
DIGITS = {1: "bc", 2: "abged"}


def plate(n):
    rows = []
    c = COLOURS[n]
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            u, v = (x + 0.5) / SIZE - 0.5, (y + 0.5) / SIZE - 0.5
            r = (u * u + v * v) ** 0.5
            px = c
            if 0.42 < r < 0.46:
                px = (235, 235, 230)
            if r > 0.5:
                px = tuple(int(k * 0.6) for k in c)
            gx, gy = (x - 38) / 10.0, (y - 19) / 10.0
            for s in DIGITS[n]:
                x0, y0, x1, y1 = SEGMENTS[s]
                if x0 <= gx + 0.5 < x1 + 0.5 and y0 <= gy < y1:
                    px = (240, 240, 235)
            row.append(px)
        rows.append(row)
    raw = b"".join(b"\x00" + bytes(k for p in row for k in p) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(HERE, "floor_%d.png" % n), "wb") as f:
        f.write(png)


if __name__ == "__main__":
    plate(1)
    plate(2)
