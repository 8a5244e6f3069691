#!/usr/bin/env python3
"""Draws the interface pictures into this folder (PNG, RGBA, top row first).

    python3 assets/sprites/generate.py

The hint panel's pictures, one per hint stage (hint_0 .. hint_14), the hint
and close buttons, and the dialogue bubbles' parts (the friend's face, the
tail, the spray can that blinks, the close cross), the touch mode's crouch
button in its two states. Drawn from shapes with
distance-based edges (anti-aliased, no font: the pictures carry no words, so
one set serves every language). The output is deterministic; check the PNGs
in beside this file.
"""

from __future__ import annotations

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, rgba):
    """rgba: flat list of floats 0..1, 4 per pixel, top row first."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        row = rgba[y * width * 4:(y + 1) * width * 4]
        raw.extend(max(0, min(255, int(v * 255 + 0.5))) for v in row)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


class Canvas:
    """Shapes in pixel coordinates, y down. Each shape is a signed distance
    (negative inside); coverage is 0.5 - d, clamped, so edges are one pixel soft."""

    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = list(bg) * (w * h)

    def _blend(self, x, y, c, cov):
        if cov <= 0:
            return
        a = c[3] * min(cov, 1.0)
        i = (y * self.w + x) * 4
        p = self.px
        da = p[i + 3]
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for k in range(3):
            p[i + k] = (c[k] * a + p[i + k] * da * (1 - a)) / oa
        p[i + 3] = oa

    def shape(self, sdf, bbox, color):
        x0, y0, x1, y1 = bbox
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 2), min(self.h, int(math.ceil(y1)) + 2)
        for y in range(y0, y1):
            py = y + 0.5
            for x in range(x0, x1):
                d = sdf(x + 0.5, py)
                if d < 0.5:
                    self._blend(x, y, color, 0.5 - d)

    def rect(self, x0, y0, x1, y1, color, r=0.0):
        cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
        r = min(r, hx, hy)

        def sdf(px, py):
            qx, qy = abs(px - cx) - hx + r, abs(py - cy) - hy + r
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
        self.shape(sdf, (x0, y0, x1, y1), color)

    def circle(self, cx, cy, r, color):
        self.shape(lambda px, py: math.hypot(px - cx, py - cy) - r, (cx - r, cy - r, cx + r, cy + r), color)

    def ring(self, cx, cy, r, width, color):
        self.shape(lambda px, py: abs(math.hypot(px - cx, py - cy) - r) - width / 2,
                   (cx - r - width, cy - r - width, cx + r + width, cy + r + width), color)

    def ellipse(self, cx, cy, rx, ry, color):
        def sdf(px, py):
            k = math.hypot((px - cx) / rx, (py - cy) / ry)
            return (k - 1) * min(rx, ry)
        self.shape(sdf, (cx - rx, cy - ry, cx + rx, cy + ry), color)

    def line(self, x0, y0, x1, y1, width, color):
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy or 1e-9

        def sdf(px, py):
            t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / ll))
            return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - width / 2
        hw = width / 2 + 1
        self.shape(sdf, (min(x0, x1) - hw, min(y0, y1) - hw, max(x0, x1) + hw, max(y0, y1) + hw), color)

    def polyline(self, pts, width, color):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], width, color)

    def polygon(self, pts, color):
        n = len(pts)

        def sdf(px, py):
            d = float("inf")
            inside = False
            for i in range(n):
                ax, ay = pts[i]
                bx, by = pts[(i + 1) % n]
                ex, ey = bx - ax, by - ay
                ll = ex * ex + ey * ey or 1e-9
                t = max(0.0, min(1.0, ((px - ax) * ex + (py - ay) * ey) / ll))
                d = min(d, math.hypot(px - (ax + t * ex), py - (ay + t * ey)))
                if (ay > py) != (by > py) and px < ax + (py - ay) * ex / (ey or 1e-9):
                    inside = not inside
            return -d if inside else d
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(sdf, (min(xs), min(ys), max(xs), max(ys)), color)

    def arc(self, cx, cy, r, a0, a1, width, color, steps=24):
        pts = [(cx + r * math.cos(a0 + (a1 - a0) * i / steps), cy + r * math.sin(a0 + (a1 - a0) * i / steps))
               for i in range(steps + 1)]
        self.polyline(pts, width, color)

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = [top[k] + (bottom[k] - top[k]) * t for k in range(4)]
            for x in range(self.w):
                i = (y * self.w + x) * 4
                self.px[i:i + 4] = c

    def save(self, name):
        write_png(os.path.join(HERE, name + ".png"), self.w, self.h, self.px)


# --- palette -------------------------------------------------------------------

NIGHT_TOP, NIGHT_BOTTOM = hexc("1b2340"), hexc("0c0f1c")
FRAME = hexc("d9c9a3")
WOOD, WOOD_DARK = hexc("8a5a35"), hexc("5e3b22")
METAL, METAL_DARK = hexc("9aa4ad"), hexc("5f6870")
YELLOW, BLUE, RED, WHITE = hexc("f2c230"), hexc("3d7be0"), hexc("e0403a"), hexc("f4f1e8")
GREEN, ORANGE, INK = hexc("5fae5a"), hexc("e8842c"), hexc("1a1622")
GLOW = hexc("ffe9a0", 0.35)

W, H = 560, 420


def base():
    c = Canvas(W, H)
    c.gradient(NIGHT_TOP, NIGHT_BOTTOM)
    return c


def frame(c):
    """A warm rounded frame, as if the picture were a card pinned over the game."""
    c.shape(lambda px, py: min(px, py, W - px, H - py) - 12, (0, 0, W, H), FRAME)


def key(c, x, y, s, color):
    """A key lying right: bow at (x, y), s = bow radius."""
    c.ring(x, y, s, s * 0.55, color)
    c.rect(x + s * 0.9, y - s * 0.2, x + s * 4.2, y + s * 0.2, color, r=s * 0.1)
    c.rect(x + s * 3.2, y, x + s * 3.5, y + s * 0.85, color)
    c.rect(x + s * 3.8, y, x + s * 4.15, y + s * 0.65, color)


def card(c, x0, y0, w, h, color, stripe):
    c.rect(x0 + 4, y0 + 6, x0 + w + 4, y0 + h + 6, hexc("000000", 0.35), r=12)
    c.rect(x0, y0, x0 + w, y0 + h, color, r=12)
    c.rect(x0, y0 + h * 0.22, x0 + w, y0 + h * 0.4, stripe)
    c.rect(x0 + w * 0.1, y0 + h * 0.58, x0 + w * 0.35, y0 + h * 0.82, hexc("d8b24a"), r=5)


def ball(c, x, y, r):
    c.circle(x, y, r, ORANGE)
    c.line(x - r, y, x + r, y, 3, INK)
    c.line(x, y - r, x, y + r, 3, INK)
    c.arc(x - r * 1.35, y, r * 1.0, -0.75, 0.75, 3, INK)
    c.arc(x + r * 1.35, y, r * 1.0, math.pi - 0.75, math.pi + 0.75, 3, INK)


def screwdriver(c, x, y, length, angle):
    dx, dy = math.cos(angle), math.sin(angle)
    hx, hy = x + dx * length * 0.42, y + dy * length * 0.42
    c.line(x, y, hx, hy, 26, RED)
    c.line(hx, hy, x + dx * length, y + dy * length, 8, METAL)


def hammer(c, x, y):
    c.line(x, y, x + 150, y - 150, 18, WOOD)
    c.polygon([(x + 110, y - 205), (x + 205, y - 110), (x + 178, y - 83), (x + 83, y - 178)], METAL_DARK)
    c.polygon([(x + 118, y - 197), (x + 197, y - 118), (x + 186, y - 107), (x + 107, y - 186)], METAL)


def bulb(c, x, y, s, lit=True):
    if lit:
        c.circle(x, y, s * 1.9, GLOW)
    c.circle(x, y, s, hexc("fff3b0"))
    c.rect(x - s * 0.45, y + s * 0.8, x + s * 0.45, y + s * 1.5, METAL, r=3)
    for k in range(3):
        c.line(x - s * 0.45, y + s * (0.95 + k * 0.2), x + s * 0.45, y + s * (0.95 + k * 0.2), 2, METAL_DARK)


def locker(c, x0, y0, w, h, color=hexc("5b7d96")):
    c.rect(x0, y0, x0 + w, y0 + h, color, r=4)
    c.rect(x0 + 6, y0 + 6, x0 + w - 6, y0 + h - 6, hexc("6f93ad"), r=3)
    for k in range(4):
        c.line(x0 + w * 0.25, y0 + 20 + k * 12, x0 + w * 0.75, y0 + 20 + k * 12, 4, hexc("3f5a6d"))
    c.rect(x0 + w - 22, y0 + h * 0.5, x0 + w - 14, y0 + h * 0.5 + 34, METAL_DARK, r=3)


def digit(c, ch, x, y, s, width, color):
    """Seven-segment digits for the locker number."""
    seg = {"1": "bc", "7": "abc", "3": "abcdg", "0": "abcdef"}[ch]
    pts = {"a": ((0, 0), (1, 0)), "b": ((1, 0), (1, 1)), "c": ((1, 1), (1, 2)), "d": ((0, 2), (1, 2)),
           "e": ((0, 1), (0, 2)), "f": ((0, 0), (0, 1)), "g": ((0, 1), (1, 1))}
    for k in seg:
        (ax, ay), (bx, by) = pts[k]
        c.line(x + ax * s, y + ay * s, x + bx * s, y + by * s, width, color)


def shovel(c, x, y, whole=True):
    c.line(x, y, x, y + 170, 12, WOOD)
    c.rect(x - 26, y - 12, x + 26, y, WOOD_DARK, r=5)
    if whole:
        c.polygon([(x - 38, y + 170), (x + 38, y + 170), (x + 30, y + 240), (x, y + 262), (x - 30, y + 240)], METAL)


def pliers(c, x, y, s=1.0):
    c.line(x, y, x - 70 * s, y + 120 * s, 16 * s, RED)
    c.line(x, y, x + 70 * s, y + 120 * s, 16 * s, RED)
    c.line(x, y, x - 22 * s, y - 70 * s, 12 * s, METAL)
    c.line(x, y, x + 22 * s, y - 70 * s, 12 * s, METAL)
    c.circle(x, y, 9 * s, METAL_DARK)


# --- the pictures, one per hint stage ----------------------------------------


def stage_0(c):
    # The yard at the door: the mailbox on its post and the rug, the key under one of them.
    c.rect(0, 300, W, H, hexc("24331f"))
    c.rect(95, 190, 115, 330, WOOD_DARK)
    c.rect(40, 120, 175, 200, hexc("4a6fa5"), r=30)
    c.rect(40, 160, 175, 200, hexc("3d5d8c"))
    c.rect(55, 150, 120, 158, INK, r=3)
    c.line(175, 150, 175, 90, 5, RED)
    c.rect(175, 90, 205, 110, RED, r=3)
    c.polygon([(250, 330), (520, 330), (545, 390), (225, 390)], hexc("8b3a3a"))
    c.polygon([(265, 340), (505, 340), (522, 380), (248, 380)], hexc("a94f43"))
    key(c, 300, 374, 11, YELLOW)
    c.polygon([(250, 330), (400, 330), (390, 362), (240, 362)], hexc("8b3a3a"))  # the rug's lifted corner
    for x0, y0 in ((120, 70), (390, 250)):
        c.ring(x0, y0, 24, 8, hexc("f2c230", 0.9))
        c.line(x0 + 17, y0 + 17, x0 + 40, y0 + 40, 9, hexc("f2c230", 0.9))


def stage_1(c):
    # The math room: the blackboard with sums, the table, the key card on it.
    c.rect(60, 50, 500, 230, hexc("24463a"), r=6)
    c.rect(60, 50, 500, 230, FRAME, r=6)
    c.rect(70, 60, 490, 220, hexc("2d5646"), r=4)
    chalk = hexc("e8f0e8")
    c.line(110, 110, 150, 110, 6, chalk)
    c.line(130, 90, 130, 130, 6, chalk)
    c.line(200, 90, 235, 130, 6, chalk)
    c.line(235, 90, 200, 130, 6, chalk)
    c.line(290, 105, 325, 105, 6, chalk)
    c.line(290, 118, 325, 118, 6, chalk)
    c.ring(390, 110, 20, 6, chalk)
    c.line(110, 175, 220, 175, 5, chalk)
    c.rect(40, 290, 520, 315, WOOD, r=4)
    c.rect(70, 315, 90, 400, WOOD_DARK)
    c.rect(470, 315, 490, 400, WOOD_DARK)
    card(c, 220, 238, 130, 80, WHITE, hexc("8c96a8"))


def stage_2(c):
    # The basketball locked in its cage; the blue key from the music room.
    c.rect(60, 90, 330, 370, hexc("262c3a"), r=8)
    ball(c, 195, 250, 78)
    for x in range(80, 330, 36):
        c.line(x, 90, x, 370, 7, METAL)
    c.rect(60, 84, 330, 98, METAL_DARK, r=4)
    c.rect(60, 362, 330, 376, METAL_DARK, r=4)
    c.rect(300, 210, 350, 270, YELLOW, r=6)
    c.ring(325, 205, 16, 7, YELLOW)
    c.circle(325, 236, 6, INK)
    # A music note and the key beside it.
    c.ellipse(420, 150, 22, 16, WHITE)
    c.line(440, 148, 440, 70, 6, WHITE)
    c.line(440, 72, 470, 90, 8, WHITE)
    key(c, 380, 300, 15, BLUE)


def stage_3(c):
    # The bag on the chandelier, and the ball's way up to it.
    c.line(330, 0, 330, 70, 4, METAL_DARK)
    c.rect(250, 70, 410, 84, hexc("c9a45a"), r=6)
    for x in (260, 300, 360, 400):
        c.circle(x, 100, 15, GLOW)
        c.circle(x, 100, 10, hexc("fff3b0"))
        c.line(x, 84, x, 92, 3, hexc("c9a45a"))
    c.line(330, 84, 330, 140, 3, hexc("c8b89a"))
    c.polygon([(300, 140), (360, 140), (378, 215), (282, 215)], hexc("7c6242"))
    c.line(300, 150, 360, 150, 4, hexc("5e4a30"))
    pts = [(110 + t * 17, 360 - 22 * t + 0.55 * t * t) for t in range(0, 12)]
    for a, b in zip(pts[::2], pts[1::2]):
        c.line(a[0], a[1], b[0], b[1], 5, hexc("ffffff", 0.7))
    ball(c, 95, 370, 34)


def stage_4(c):
    # The ventilation cover with its four screws, and the screwdriver.
    c.rect(110, 70, 410, 330, hexc("3a4048"), r=10)
    c.rect(125, 85, 395, 315, METAL_DARK, r=8)
    for k in range(8):
        y = 108 + k * 26
        c.rect(145, y, 375, y + 12, hexc("2a2f35"), r=5)
    for x, y in ((135, 95), (385, 95), (135, 305), (385, 305)):
        c.circle(x, y, 10, METAL)
        c.line(x - 6, y - 6, x + 6, y + 6, 3, METAL_DARK)
    screwdriver(c, 520, 390, 200, math.radians(-140))


def stage_5(c):
    # The gym's double door nailed shut, and the hammer.
    c.rect(100, 50, 420, 400, hexc("3b2b22"))
    c.rect(112, 62, 258, 400, WOOD)
    c.rect(262, 62, 408, 400, WOOD)
    c.rect(236, 220, 248, 260, METAL, r=3)
    c.rect(272, 220, 284, 260, METAL, r=3)
    for y0, y1 in ((140, 180), (250, 210), (320, 345)):
        c.polygon([(80, y0), (440, y1), (440, y1 + 30), (80, y0 + 30)], hexc("a07a4a"))
        c.circle(100, y0 + 15, 5, METAL)
        c.circle(420, y1 + 15, 5, METAL)
    hammer(c, 350, 400)


def stage_6(c):
    # A hole in the floor of the corridor; the board from the roof goes across it.
    c.rect(0, 260, W, H, hexc("5a5550"))
    c.polygon([(170, 260), (390, 260), (420, 420), (140, 420)], hexc("06070b"))
    c.polygon([(170, 260), (390, 260), (380, 290), (180, 290)], hexc("2a2622"))
    c.polygon([(60, 150), (500, 190), (496, 214), (56, 174)], hexc("b8874f"))
    c.line(110, 160, 460, 192, 2, WOOD_DARK)
    c.polygon([(420, 40), (540, 40), (540, 120), (480, 80), (420, 120)], hexc("6a3b32"))
    c.line(350, 110, 260, 150, 5, hexc("ffffff", 0.8))
    c.polygon([(260, 150), (285, 132), (280, 158)], hexc("ffffff", 0.8))


def stage_7(c):
    # The locker of the three bulbs: the fixture wants them screwed in.
    locker(c, 200, 40, 160, 340)
    c.rect(120, 20, 440, 50, METAL_DARK, r=6)
    for x in (170, 280, 390):
        c.circle(x, 35, 13, hexc("1c1c22"))
    for x, lit in ((120, True), (280, True), (440, False)):
        bulb(c, x, 300 if x != 280 else 180, 26, lit)
    c.ring(440, 300, 44, 4, hexc("ffffff", 0.6))


def stage_8(c):
    # The workbench: the handle and the blade come together into a shovel.
    c.rect(40, 290, 520, 320, WOOD, r=4)
    c.rect(60, 320, 84, 410, WOOD_DARK)
    c.rect(476, 320, 500, 410, WOOD_DARK)
    c.rect(380, 230, 470, 290, hexc("6b6f75"), r=6)  # the vice
    c.line(120, 275, 300, 275, 12, WOOD)
    c.rect(290, 262, 330, 288, WOOD_DARK, r=5)
    c.polygon([(160, 120), (250, 120), (240, 200), (205, 225), (170, 200)], METAL)
    c.line(205, 120, 205, 90, 12, METAL_DARK)
    c.line(380, 90, 380, 170, 12, hexc("ffffff", 0.85))
    c.line(340, 130, 420, 130, 12, hexc("ffffff", 0.85))


def stage_9(c):
    # A row of school lockers and key 17.
    for i, x in enumerate(range(40, 520, 120)):
        locker(c, x, 40, 110, 330, hexc("5b7d96") if i != 2 else hexc("7a9a5a"))
    c.rect(285, 280, 355, 330, hexc("f4f1e8"), r=8)
    digit(c, "1", 285, 288, 17, 5, INK)
    digit(c, "7", 318, 288, 17, 5, INK)
    key(c, 200, 395, 12, METAL)


def stage_10(c):
    # The door handle, and the two doors it may belong to.
    c.rect(40, 60, 230, 390, WOOD_DARK)
    c.rect(52, 72, 218, 390, hexc("6a7d8c"))
    c.circle(135, 150, 24, WHITE)  # the toilet's sign
    c.rect(118, 178, 152, 240, WHITE, r=8)
    c.rect(330, 60, 520, 390, WOOD_DARK)
    c.rect(342, 72, 508, 390, WOOD)
    for k, col in enumerate(("c0392b", "2e86c1", "27ae60", "f1c40f", "8e44ad")):
        c.rect(370 + k * 24, 130, 390 + k * 24, 210, hexc(col), r=2)  # the library's books
    c.rect(370, 210, 500, 218, WOOD_DARK)
    c.rect(330, 225, 350, 255, INK, r=4)  # no handle on it
    c.line(220, 330, 330, 330, 18, METAL)
    c.rect(300, 305, 322, 355, METAL_DARK, r=6)
    c.ring(280, 160, 28, 8, YELLOW)
    c.rect(276, 196, 284, 216, YELLOW)
    c.circle(280, 232, 6, YELLOW)


def stage_11(c):
    # The principal's wall of pictures; one hangs askew, and something is behind it.
    c.rect(0, 0, W, H, hexc("3a3350"))
    for x0, y0, w, h, scene in ((40, 60, 140, 110, "sea"), (390, 50, 130, 170, "tree"), (60, 240, 120, 140, "sun")):
        c.rect(x0, y0, x0 + w, y0 + h, hexc("b08a4a"), r=4)
        c.rect(x0 + 10, y0 + 10, x0 + w - 10, y0 + h - 10, hexc("7fb3d5"))
        if scene == "sea":
            c.rect(x0 + 10, y0 + h * 0.6, x0 + w - 10, y0 + h - 10, hexc("2e6f9e"))
        elif scene == "tree":
            c.rect(x0 + w / 2 - 6, y0 + h * 0.55, x0 + w / 2 + 6, y0 + h - 10, WOOD_DARK)
            c.circle(x0 + w / 2, y0 + h * 0.45, 38, GREEN)
        else:
            c.circle(x0 + w / 2, y0 + h / 2, 26, YELLOW)
    pliers(c, 300, 210, 0.9)
    c.polygon([(215, 90), (365, 115), (345, 290), (190, 262)], hexc("b08a4a"))
    c.polygon([(228, 104), (352, 125), (335, 275), (206, 252)], hexc("c4766b"))
    c.line(290, 40, 222, 96, 3, hexc("c8b89a"))
    c.line(290, 40, 362, 118, 3, hexc("c8b89a"))


def stage_12(c):
    # The safe, its door wired shut, and the pliers that cut the wire.
    c.rect(110, 80, 400, 380, hexc("3f464d"), r=10)
    c.rect(130, 100, 380, 360, METAL_DARK, r=8)
    c.ring(255, 230, 46, 12, METAL)
    c.circle(255, 230, 14, METAL)
    for k in range(6):
        a = k * math.pi / 3
        c.line(255 + math.cos(a) * 22, 230 + math.sin(a) * 22, 255 + math.cos(a) * 40, 230 + math.sin(a) * 40, 4,
               METAL)
    for y, col in ((150, RED), (200, BLUE), (265, YELLOW), (315, GREEN)):
        c.polyline([(95, y), (180, y + 14), (330, y - 10), (415, y + 6)], 6, col)
    pliers(c, 470, 240, 1.0)


def stage_13(c):
    # The dig: a red cross on the ground, the blue key card beneath, and the shovel.
    c.rect(0, 200, W, H, hexc("4a3a2a"))
    for k in range(40):
        x, y = (k * 137) % W, 210 + (k * 71) % 200
        c.circle(x, y, 3 + k % 3, hexc("5e4a36"))
    c.ellipse(260, 320, 120, 45, hexc("2e2218"))
    card(c, 205, 290, 110, 62, BLUE, hexc("1f3f80"))
    c.line(190, 230, 330, 290, 16, RED)
    c.line(330, 230, 190, 290, 16, RED)
    shovel(c, 450, 80)


def stage_14(c):
    # The diary from the safe, taken to the bicycle in the yard.
    c.rect(0, 300, W, H, hexc("24331f"))
    c.rect(80, 90, 250, 310, hexc("7a2e3b"), r=10)
    c.rect(92, 100, 240, 300, hexc("963a48"), r=8)
    c.rect(230, 90, 252, 310, hexc("e8dcc0"), r=4)
    c.rect(120, 150, 210, 190, hexc("e8c86a"), r=6)
    c.line(262, 200, 312, 200, 8, hexc("ffffff", 0.85))
    c.polygon([(312, 184), (338, 200), (312, 216)], hexc("ffffff", 0.85))
    c.ring(380, 300, 50, 8, INK)
    c.ring(480, 300, 50, 8, INK)
    c.polyline([(380, 300), (420, 230), (470, 230), (480, 300)], 8, hexc("3f7fbf"))
    c.polyline([(420, 230), (440, 300), (380, 300)], 8, hexc("3f7fbf"))
    c.line(410, 215, 435, 215, 8, INK)
    c.line(470, 230, 465, 205, 7, METAL)
    c.line(452, 205, 480, 205, 7, INK)


STAGES = [stage_0, stage_1, stage_2, stage_3, stage_4, stage_5, stage_6, stage_7, stage_8, stage_9, stage_10,
          stage_11, stage_12, stage_13, stage_14]


# --- buttons and bubble parts -------------------------------------------------------


def close_button():
    c = Canvas(128, 128)
    c.circle(64, 64, 58, hexc("8c1f1f"))
    c.ring(64, 64, 56, 5, hexc("f4d9c6"))
    c.line(42, 42, 86, 86, 12, WHITE)
    c.line(86, 42, 42, 86, 12, WHITE)
    c.save("hint_close")


def hint_button():
    c = Canvas(160, 160)
    c.circle(80, 80, 76, hexc("14161f", 0.75))
    c.ring(80, 80, 72, 5, hexc("f2c230", 0.9))
    c.circle(80, 66, 34, hexc("ffe27a"))
    c.polygon([(60, 86), (100, 86), (94, 108), (66, 108)], hexc("ffe27a"))
    c.rect(64, 110, 96, 120, METAL, r=3)
    c.rect(68, 123, 92, 131, METAL, r=3)
    c.arc(80, 66, 18, math.radians(200), math.radians(300), 4, hexc("ffffff", 0.9))
    c.save("hint_button")


def bubble_tail():
    c = Canvas(90, 60)
    c.polygon([(0, 0), (90, 0), (18, 60)], hexc("f7f2e6"))
    c.save("bubble_tail")


def bubble_friend():
    c = Canvas(170, 170)
    c.circle(85, 85, 82, hexc("2a3a5c"))
    c.circle(85, 98, 50, hexc("f0c8a0"))
    c.ellipse(85, 58, 56, 30, hexc("6b3f22"))
    c.circle(66, 96, 7, INK)
    c.circle(104, 96, 7, INK)
    c.circle(68, 94, 2.5, WHITE)
    c.circle(106, 94, 2.5, WHITE)
    c.arc(85, 108, 20, math.radians(20), math.radians(160), 5, hexc("9a3b3b"))
    c.circle(56, 112, 8, hexc("f2a08a", 0.6))
    c.circle(114, 112, 8, hexc("f2a08a", 0.6))
    c.save("bubble_friend")


def bubble_spray():
    c = Canvas(120, 150)
    c.rect(30, 40, 90, 145, hexc("d8403a"), r=12)
    c.rect(30, 70, 90, 100, WHITE)
    c.rect(44, 20, 76, 42, METAL, r=5)
    c.rect(52, 8, 68, 22, INK, r=3)
    for k, (dx, dy) in enumerate(((14, -6), (24, 0), (20, 10))):
        c.circle(78 + dx, 14 + dy, 4 - k * 0.5, hexc("ffffff", 0.8))
    c.save("bubble_spray")


def bubble_close():
    c = Canvas(96, 96)
    c.circle(48, 48, 44, hexc("2a2433", 0.85))
    c.line(32, 32, 64, 64, 9, WHITE)
    c.line(64, 32, 32, 64, 9, WHITE)
    c.save("bubble_close")


def crouch_buttons():
    """The touch mode's crouch button: a dark round button with a small figure
    above its label, standing (crouch off, "crouch_sit") or crouched with a
    lit ring (crouch on, "crouch_down")."""
    for name, crouched in (("crouch_sit", False), ("crouch_down", True)):
        c = Canvas(200, 200)
        c.circle(100, 100, 98, hexc("1a1a1f", 0.6))
        figure = hexc("f4f1e8", 0.85)
        if crouched:
            c.ring(100, 100, 94, 6, hexc("f2c230", 0.9))
            c.circle(92, 38, 9, figure)
            c.polyline([(92, 48), (100, 62), (86, 70), (104, 78)], 7, figure)  # back, thigh, shin
            c.line(98, 58, 114, 64, 6, figure)  # arms
        else:
            c.circle(100, 24, 9, figure)
            c.line(100, 34, 100, 58, 7, figure)  # body
            c.line(100, 58, 92, 78, 6, figure)   # legs
            c.line(100, 58, 108, 78, 6, figure)
            c.line(100, 40, 88, 54, 5, figure)   # arms
            c.line(100, 40, 112, 54, 5, figure)
        c.save(name)


def scratches():
    """Claw marks over the whole view while the cat rides on the player: three
    torn strokes and a smaller pair, dark red with a bright edge, on clear."""
    c = Canvas(512, 288)
    blood, edge = hexc("5a0a0a", 0.85), hexc("b0201a", 0.7)
    for (x0, y0, x1, y1, w) in [(120, 30, 230, 250, 14), (165, 25, 275, 245, 12), (210, 35, 318, 240, 10),
                                (360, 140, 420, 260, 8), (392, 136, 452, 250, 7)]:
        c.line(x0, y0, x1, y1, w + 4, edge)
        c.line(x0 + 2, y0 + 4, x1 - 2, y1 - 4, w, blood)
    c.save("scratches")


def main():
    for i, draw in enumerate(STAGES):
        c = base()
        draw(c)
        frame(c)
        c.save(f"hint_{i}")
    close_button()
    hint_button()
    bubble_tail()
    bubble_friend()
    bubble_spray()
    bubble_close()
    scratches()
    crouch_buttons()


if __name__ == "__main__":
    main()
