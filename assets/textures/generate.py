#!/usr/bin/env python3
"""Draws the school's image textures into this folder (PNG, sRGB, top row first).

    python3 assets/textures/generate.py

Each picture stands in for geometry that would cost a draw per piece: the
books on a bookcase's front, a window's frame and panes, a locker door's vents
and handle, the toilet's glazed wall tiles. The output is deterministic; check the PNGs in beside this file.
Materials tint them with their colour, so they are drawn near full brightness.
"""

from __future__ import annotations

import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b) tuples, 0..255."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp(v):
    return max(0, min(255, int(round(v))))


def shade(c, k):
    return tuple(clamp(x * k) for x in c)


def books(size=256):
    """Four shelves of book spines in a dark case: varied widths, heights and
    colours, a pale band near each spine's top, a shelf board under each row."""
    rng = random.Random(7)
    palette = [(140, 34, 28), (40, 70, 125), (50, 100, 52), (160, 128, 52), (105, 52, 105), (180, 170, 145),
               (42, 42, 52), (158, 78, 36), (28, 88, 92), (120, 30, 50)]
    back = (34, 22, 14)
    board = (110, 74, 46)
    px = [[back] * size for _ in range(size)]
    row_h = size // 4
    for r in range(4):
        top, bottom = r * row_h, (r + 1) * row_h - 6
        for y in range(bottom, (r + 1) * row_h):
            for x in range(size):
                px[y][x] = shade(board, 0.8 if y == bottom else 1.0)
        x = 2
        while x < size - 4:
            w = rng.randint(4, 10)
            if rng.random() < 0.06:
                x += rng.randint(3, 9)  # a gap where books were taken out
                continue
            h = int((bottom - top - 6) * rng.uniform(0.62, 0.95))
            colour = shade(palette[rng.randrange(len(palette))], rng.uniform(0.75, 1.15))
            band = rng.randint(6, 12)
            for yy in range(bottom - h, bottom):
                for xx in range(x, min(x + w, size - 2)):
                    edge = xx == x or xx == x + w - 1
                    c = shade(colour, 0.7 if edge else 1.0)
                    if yy - (bottom - h) in (band, band + 1):
                        c = shade((220, 200, 150), 0.8)
                    px[yy][xx] = c
            x += w
    return px


def window(size=128):
    """A painted frame with a mullion and a transom round four dark blue
    panes; the panes lighten a little towards the top, where the sky is."""
    frame = (205, 205, 196)
    px = []
    b, bar = 7, 4
    transom = int(size * 0.3)
    for y in range(size):
        row = []
        for x in range(size):
            in_frame = x < b or x >= size - b or y < b or y >= size - b
            in_bar = abs(x - size // 2) < bar // 2 + 1 or abs(y - transom) < bar // 2 + 1
            if in_frame or in_bar:
                row.append(shade(frame, 0.85 if (x < b // 2 or y >= size - b // 2) else 1.0))
                continue
            t = y / size
            glass = (26 + 18 * (1 - t), 38 + 24 * (1 - t), 80 + 40 * (1 - t))
            # A faint diagonal sheen across the panes.
            if 0 < (x + y * 0.7) % 90 < 7:
                glass = shade(glass, 1.35)
            row.append(tuple(clamp(c) for c in glass))
        px.append(row)
    return px


def locker(width=64, height=128):
    """A locker door: painted metal with a row of vent slits near the top, a
    number plate and a handle, and a darker rim."""
    metal = (150, 170, 200)
    px = []
    for y in range(height):
        row = []
        for x in range(width):
            c = metal
            if x < 2 or x >= width - 2 or y < 2 or y >= height - 2:
                c = shade(metal, 0.6)
            elif 12 <= y < 30 and 14 <= x < width - 14 and (y - 12) % 4 < 2:
                c = (30, 34, 42)  # vent slits
            elif 38 <= y < 46 and 24 <= x < 40:
                c = (215, 210, 190)  # number plate
            elif 60 <= y < 76 and width - 14 <= x < width - 8:
                c = (60, 62, 66)  # handle
            row.append(c)
        px.append(row)
    return px


def wall_tiles(size=64):
    """Glazed wall tiles, 4 x 4 per picture: pale, each a shade of its own,
    with grey grout lines."""
    rng = random.Random(3)
    tones = [[rng.uniform(0.92, 1.0) for _ in range(4)] for _ in range(4)]
    base = (228, 236, 238)
    grout = (120, 124, 126)
    cell = size // 4
    px = []
    for y in range(size):
        row = []
        for x in range(size):
            if x % cell == 0 or y % cell == 0:
                row.append(grout)
            else:
                k = tones[y // cell][x // cell]
                # A soft highlight near each tile's top-left edge, as glaze catches light.
                if x % cell == 1 or y % cell == 1:
                    k *= 1.04
                row.append(shade(base, k))
        px.append(row)
    return px


# A 5 x 7 pen font for the few words written in the school.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "2": ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01110"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    " ": ["00000"] * 7,
}


def note(text_lines, width=168, height=120, seed=5):
    """A sheet of squared paper with lines written in blue pen, slightly
    uneven (each stroke wobbles and the ink thins), pinned at the top."""
    rng = random.Random(seed)
    paper, grid, ink = (226, 222, 200), (190, 200, 214), (38, 52, 120)
    px = [[paper for _ in range(width)] for _ in range(height)]
    for y in range(height):
        for x in range(width):
            if x % 8 == 0 or y % 8 == 0:
                px[y][x] = grid
            k = 0.94 + 0.06 * rng.random()
            px[y][x] = tuple(int(c * k) for c in px[y][x])
    scale = 4
    for row, line in enumerate(text_lines):
        x0 = (width - len(line) * 6 * scale) // 2
        y0 = 22 + row * 44
        for i, ch in enumerate(line):
            dy = rng.randint(-2, 2)
            for gy, bits in enumerate(GLYPHS[ch]):
                for gx, bit in enumerate(bits):
                    if bit != "1":
                        continue
                    for sy in range(scale):
                        for sx in range(scale - 1):
                            x, y = x0 + (i * 6 + gx) * scale + sx, y0 + gy * scale + sy + dy
                            if 0 <= x < width and 0 <= y < height and rng.random() < 0.9:
                                px[y][x] = ink
    for y in range(2, 9):  # the pin
        for x in range(width // 2 - 3, width // 2 + 4):
            px[y][x] = (170, 30, 30)
    return px


def main():
    write_png(os.path.join(HERE, "books.png"), 256, 256, books())
    write_png(os.path.join(HERE, "window.png"), 128, 128, window())
    write_png(os.path.join(HERE, "locker.png"), 64, 128, locker())
    write_png(os.path.join(HERE, "wall_tiles.png"), 64, 64, wall_tiles())
    # The safe's code, pinned in the archive (tools/levelgen/school/chain.py SAFE_CODE).
    write_png(os.path.join(HERE, "note_safe.png"), 168, 120, note(["SAFE", "0413"]))
    # The gym's code door (chain.py DOOR_CODE), on a note in classroom B.
    write_png(os.path.join(HERE, "note_door.png"), 168, 120, note(["GYM", "7291"], seed=9))
    print("wrote books.png, window.png, locker.png, wall_tiles.png, note_safe.png, note_door.png")


if __name__ == "__main__":
    main()
