#!/usr/bin/env python3
"""Draws the catch's blood overlay: assets/sprites/blood_vignette.png

    python3 assets/sprites/generate_catch.py

A red haze over the middle of the view (so her face still shows through it),
deepening to opaque black-red at the edges, with runs of blood from the top.
256 x 256 RGBA, deterministic. The overlay's image tints it and fades its alpha.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 256


def noise(i, seed):
    n = (i * 374761393 + seed * 668265263) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def drips():
    """(x centre, half width, length) of each run, in 0..1 of the image."""
    out = []
    for k in range(22):
        out.append((noise(k, 1), 0.004 + 0.012 * noise(k, 2), 0.08 + 0.45 * noise(k, 3) ** 2))
    return out


def pixel(x, y, runs):
    u, v = (x + 0.5) / SIZE * 2 - 1, (y + 0.5) / SIZE * 2 - 1
    r = math.sqrt(u * u * 0.9 + v * v)
    t = min(max((r - 0.25) / 0.85, 0.0), 1.0)
    t = t * t * (3 - 2 * t)
    alpha = 0.42 + 0.58 * t
    red = 150 * (1 - t) + 12 * t
    top = (y + 0.5) / SIZE
    for cx, half, length in runs:
        d = abs((x + 0.5) / SIZE - cx) / half
        if d < 1 and top < length:
            # A run thins and ends in a drop.
            k = 1 - top / length
            if d < 0.4 + 0.6 * k:
                alpha = max(alpha, 0.9)
                red = min(red, 95)
        end = abs(top - length) / (half * 1.2)
        if d < 1.3 and end < 1.0 and d * d + end * end < 1.2:
            alpha = max(alpha, 0.92)
            red = min(red, 85)
    return (int(red), 0, int(red * 0.05), int(round(alpha * 255)))


def main():
    runs = drips()
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)
        for x in range(SIZE):
            raw.extend(pixel(x, y, runs))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    with open(os.path.join(HERE, "blood_vignette.png"), "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
