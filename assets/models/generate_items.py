#!/usr/bin/env python3
"""Builds the puzzle chain's items: assets/models/items/<name>.gltf.

    python3 assets/models/generate_items.py

One rigid model a file, its root node named after the item, centred on the
item's origin and lying inside the item's collider box as the school
authors it (keys and cards flat, long along X; tools long along Z, grip at
-Z; the bulb and the can upright). The same model is drawn lying and held.

  key_yellow, key_blue, key_master, key_six   a metal key with a coloured head
  key_17                                       a grey key with a round tag "17"
  key_big                                      a large old iron key
  keycard, keycard_blue, card_1 .. card_9, card_blank
                                               plastic cards (the code cards show their digit)
  door_handle   a brass lever handle on its rose
  pliers        red-gripped pliers
  board         a nailed plank
  bulb          a light bulb: glass, screw base
  shovel_blade, shovel_shaft, shovel           the shovel's two parts and the whole shovel
  hammer, screwdriver, basketball, diary, can, fishing_rod, fish

Deterministic: the same script writes the same bytes.
"""

from __future__ import annotations

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gltf_writer as g  # noqa: E402

OUT = os.path.join(HERE, "items")


def W(p, t=None):
    return {}


# --- small shapes -------------------------------------------------------------------


def slab(part, outline, y0, y1, upright=False):
    """A convex outline [(x, z)] (any winding) extruded from y0 to y1; upright:
    the outline is [(y, z)] and the extrusion runs along X."""
    if upright:
        flat = g.Part(part.material)
        slab(flat, outline, y0, y1)
        base = len(part.positions)
        for p, uv in zip(flat.positions, flat.uvs):
            part.vertex((p[1], p[0], p[2]), {}, uv)
        # Swapping two axes mirrors: swap two corners to keep the faces out.
        for i in range(0, len(flat.indices), 3):
            a, b, c = flat.indices[i:i + 3]
            part.tri(base + a, base + c, base + b)
        return
    cx = sum(p[0] for p in outline) / len(outline)
    cz = sum(p[1] for p in outline) / len(outline)
    centre = (cx, (y0 + y1) / 2, cz)
    start = len(part.indices)
    for y in (y0, y1):
        ids = [part.vertex((x, y, z), {}, ((x - cx) * 4 + 0.5, (z - cz) * 4 + 0.5)) for x, z in outline]
        for i in range(1, len(ids) - 1):
            part.tri(ids[0], ids[i], ids[i + 1])
    n = len(outline)
    for i in range(n):
        (xa, za), (xb, zb) = outline[i], outline[(i + 1) % n]
        a = part.vertex((xa, y0, za), {})
        b = part.vertex((xb, y0, zb), {})
        c = part.vertex((xb, y1, zb), {})
        d = part.vertex((xa, y1, za), {})
        part.tri(a, b, c)
        part.tri(a, c, d)
    g.sub_part_fix(part, start, lambda m: centre)


def ring(part, centre, radius, tube_r, axis="y", segments=16, tube_segments=6):
    """A torus round `axis` through centre."""
    pts = []
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        c, s = math.cos(a) * radius, math.sin(a) * radius
        off = {"y": (c, 0, s), "x": (0, c, s), "z": (c, s, 0)}[axis]
        pts.append(g.add(centre, off))
    g.pipe(part, pts, [tube_r] * len(pts), W, segments=tube_segments, caps=False)


def rod(part, a, b, r0, r1=None, segments=10):
    g.pipe(part, [a, b], [r0, r0 if r1 is None else r1], W, segments=segments)


# --- textures -----------------------------------------------------------------------

FONT = {  # 5 x 7
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


def text_mask(text, scale):
    """{(x, y): True} of the text's pixels, top-left origin; and its size."""
    on = set()
    x = 0
    for ch in text:
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            on.add((x + gx * scale + dx, gy * scale + dy))
        x += 6 * scale
    return on, (x - scale, 7 * scale)


def turned(rows):
    """Turns an image half round: lying flat, it reads to someone at the
    item's +Z side."""
    return [list(reversed(r)) for r in reversed(rows)]


def card_texture(colour, digit=None, chip=True, stripe=True):
    """64 x 40, sRGB: the card's face (u along its length)."""
    w, h = 64, 40
    mask, (tw, th) = text_mask(digit, 3) if digit else (set(), (0, 0))
    ox, oy = 36 - tw // 2, (h - th) // 2
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            c = [v * 255 for v in colour]
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge < 2:
                c = [v * 0.7 for v in c]
            if stripe and 30 <= y < 35:
                c = [235, 235, 230]
            if chip and 6 <= x < 18 and 12 <= y < 24:
                c = [205, 175, 80] if (x - 6) % 4 and (y - 12) % 4 else [150, 120, 50]
            if (x - ox, y - oy) in mask:
                c = [250, 250, 250]
            row.append((c[0], c[1], c[2], 255))
        rows.append(row)
    return g.png_bytes(w, h, turned(rows))


def tag_texture(text):
    w = h = 32
    mask, (tw, th) = text_mask(text, 2)
    ox, oy = (w - tw) // 2, (h - th) // 2
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            c = (20, 20, 25, 255) if (x - ox, y - oy) in mask else (235, 225, 190, 255)
            row.append(c)
        rows.append(row)
    return g.png_bytes(w, h, turned(rows))


def ball_texture():
    """The basketball's pebbled orange with black seams, mapped u round, v up."""
    w, h = 128, 64
    rows = []
    for y in range(h):
        v = 1 - (y + 0.5) / h
        row = []
        for x in range(w):
            u = (x + 0.5) / w
            seam = min(abs(((u * 2) % 1.0) - 0.5) * 2 * math.pi * math.cos((v - 0.5) * math.pi),  # two meridians
                       abs(v - 0.5) * math.pi)
            curve = 0.5 + 0.28 * math.sin(u * 4 * math.pi + math.pi / 2)
            seam = min(seam, abs(v - curve) * math.pi * 0.8)
            speck = ((x * 7 + y * 13) % 5) * 3
            if seam < 0.045:
                c = (25, 15, 10, 255)
            else:
                c = (205 - speck, 92 - speck // 2, 28, 255)
            row.append(c)
        rows.append(row)
    return g.png_bytes(w, h, rows)


def wood_texture():
    w, h = 128, 32
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            grain = 0.5 + 0.5 * math.sin(y * 0.9 + 2.5 * math.sin(x * 0.05 + y * 0.13))
            knot = math.exp(-(((x - 80) / 6.0) ** 2 + ((y - 14) / 4.0) ** 2))
            k = 0.75 + 0.25 * grain - 0.35 * knot
            row.append((150 * k, 104 * k, 62 * k, 255))
        rows.append(row)
    return g.png_bytes(w, h, rows)


# --- the items ----------------------------------------------------------------------


class Item:
    def __init__(self, name):
        self.doc = g.Gltf(f"afterhours assets/models/generate_items.py ({name})")
        self.name = name
        self.parts = []

    def part(self, colour, roughness=0.5, emissive=None, texture=None, double_sided=False, metal=False):
        m = self.doc.material(f"M{len(self.parts)}", colour, roughness=0.3 if metal else roughness,
                              emissive=emissive, texture=texture, double_sided=double_sided)
        p = g.Part(m)
        self.parts.append(p)
        return p

    def texture(self, png):
        return self.doc.image(png)

    def write(self):
        mesh = self.doc.mesh(self.name, self.parts)
        root = self.doc.node(self.name)
        self.doc.doc["nodes"][root]["mesh"] = mesh
        self.doc.write(os.path.join(OUT, self.name + ".gltf"))


BRASS = (0.62, 0.46, 0.16, 1)
STEEL = (0.55, 0.56, 0.58, 1)
IRON = (0.2, 0.2, 0.21, 1)


def key(name, head, metal=BRASS, length=0.2, tag=None):
    it = Item(name)
    m = it.part(metal, metal=True)
    hd = it.part(head, roughness=0.4)
    k = length / 0.2
    x0 = -length / 2
    # The head: a flat rounded grip with a ring through its end.
    g.ellipsoid(hd, (x0 + 0.03 * k, 0, 0), (0.032 * k, 0.009 * k, 0.03 * k), W, segments=14, rings=6)
    ring(m, (x0 + 0.0 * k, 0, 0), 0.012 * k, 0.003 * k)
    # Shaft and bit.
    g.box(m, (x0 + 0.115 * k, 0, 0), (0.13 * k, 0.008 * k, 0.016 * k), W)
    for i, depth in enumerate((0.018, 0.011, 0.02, 0.014)):
        g.box(m, (x0 + (0.13 + i * 0.017) * k, 0, 0.008 * k + depth * k / 2), (0.014 * k, 0.007 * k, depth * k), W)
    if tag:
        # A round card tag on a ring: the door's number.
        ring(m, (x0 - 0.022 * k, 0, 0), 0.014 * k, 0.0025 * k)
        t = it.part((1, 1, 1, 1), texture=it.texture(tag_texture(tag)))
        g.box(t, (x0 - 0.065 * k, 0, 0), (0.055 * k, 0.004, 0.055 * k), W)
    it.write()


def big_key():
    it = Item("key_big")
    m = it.part(IRON, metal=True)
    ring(m, (-0.15, 0, 0), 0.045, 0.009, segments=20)
    rod(m, (-0.105, 0, 0), (0.15, 0, 0), 0.01)
    g.box(m, (0.175, 0, 0.03), (0.05, 0.012, 0.06), W)
    g.box(m, (0.14, 0, 0.025), (0.015, 0.014, 0.045), W)
    it.write()


def card(name, colour, digit=None, chip=True):
    it = Item(name)
    t = it.part((1, 1, 1, 1), roughness=0.35, texture=it.texture(card_texture(colour, digit, chip)))
    g.box(t, (0, 0, 0), (0.17, 0.006, 0.108), W)
    it.write()


def door_handle():
    it = Item("door_handle")
    m = it.part(BRASS, metal=True)
    # The rose (a round plate), the spindle through it, the lever bending out.
    g.pipe(m, [(-0.15, 0, -0.03), (-0.15, 0, 0.0)], [0.035, 0.035], W, segments=16)
    g.box(m, (-0.15, 0, -0.05), (0.012, 0.012, 0.05), W)
    g.pipe(m, [(-0.15, 0, 0.0), (-0.15, 0, 0.025), (-0.12, 0, 0.035), (0.0, 0, 0.035), (0.14, 0, 0.03)],
           [0.012, 0.012, 0.011, 0.01, 0.012], W, segments=10)
    it.write()


def pliers():
    it = Item("pliers")
    m = it.part(STEEL, metal=True)
    grip = it.part((0.6, 0.04, 0.03, 1), roughness=0.6)
    # Jaws at +X, the pivot, handles spreading to -X.
    for s in (-1, 1):
        g.pipe(m, [(0.04, 0, 0.0), (0.1, 0, s * 0.006), (0.14, 0, s * 0.002)], [0.009, 0.007, 0.003], W, segments=8)
        g.pipe(m, [(0.04, 0, 0), (0.0, 0, s * 0.012)], [0.008, 0.007], W, segments=8)
        g.pipe(grip, [(0.0, 0, s * 0.012), (-0.06, 0, s * 0.025), (-0.13, 0, s * 0.038)], [0.009, 0.01, 0.009], W,
               segments=8)
    g.pipe(m, [(0.04, -0.01, 0), (0.04, 0.01, 0)], [0.014, 0.014], W, segments=12)
    it.write()


def board():
    it = Item("board")
    wood = it.part((1, 1, 1, 1), roughness=0.9, texture=it.texture(wood_texture()))
    g.box(wood, (0, 0, 0), (1.14, 0.04, 0.24), W)
    nail = it.part(IRON, metal=True)
    for x in (-0.52, 0.52):
        for z in (-0.07, 0.07):
            g.pipe(nail, [(x, 0.02, z), (x, 0.026, z)], [0.008, 0.008], W, segments=8)
    it.write()


def bulb():
    it = Item("bulb")
    glass = it.part((0.95, 0.92, 0.75, 1), roughness=0.05, emissive=(0.18, 0.16, 0.1))
    base = it.part(STEEL, metal=True)
    tip = it.part((0.05, 0.05, 0.05, 1))
    g.ellipsoid(glass, (0, 0.025, 0), (0.05, 0.055, 0.05), W, segments=16, rings=10)
    g.pipe(glass, [(0, -0.025, 0), (0, -0.045, 0)], [0.028, 0.02], W, segments=12, caps=False)
    pts = [(0, -0.045 - i * 0.008, 0) for i in range(6)]
    g.pipe(base, pts, [0.019 if i % 2 else 0.016 for i in range(6)], W, segments=12)
    g.pipe(tip, [(0, -0.085, 0), (0, -0.09, 0)], [0.008, 0.004], W, segments=8)
    it.write()


BLADE = [(-0.1, -0.05), (0.1, -0.05), (0.105, 0.13), (0.05, 0.175), (0.0, 0.19), (-0.05, 0.175), (-0.105, 0.13)]


def shovel_parts(it, blade_z, shaft=True, grip_z=None, socket=True):
    metal = it.part((0.33, 0.34, 0.36, 1), metal=True)
    wood = it.part((0.42, 0.27, 0.13, 1), roughness=0.8)
    # The blade points to -Z from blade_z (its top).
    slab(metal, [(x, blade_z - (z + 0.05)) for x, z in BLADE], -0.006, 0.006)
    if socket:
        g.pipe(metal, [(0, 0, blade_z + 0.0), (0, 0, blade_z + 0.1)], [0.028, 0.019], W, segments=10)
    if grip_z is not None:
        start = blade_z + 0.09 if socket else -grip_z
        rod(wood, (0, 0, start), (0, 0, grip_z - 0.05), 0.017)
        g.pipe(wood, [(0, 0, grip_z - 0.06), (0, 0, grip_z)], [0.017, 0.02], W)
        black = it.part((0.04, 0.04, 0.04, 1), roughness=0.7)
        rod(black, (-0.06, 0, grip_z), (0.06, 0, grip_z), 0.017)


def shovel_blade():
    it = Item("shovel_blade")
    shovel_parts(it, 0.07)
    it.write()


def shovel_shaft():
    it = Item("shovel_shaft")
    wood = it.part((0.42, 0.27, 0.13, 1), roughness=0.8)
    black = it.part((0.04, 0.04, 0.04, 1), roughness=0.7)
    rod(wood, (0, 0, -0.48), (0, 0, 0.44), 0.017)
    rod(black, (0, 0, 0.42), (0, 0, 0.46), 0.02)
    rod(black, (-0.06, 0, 0.47), (0.06, 0, 0.47), 0.018)
    it.write()


def shovel():
    it = Item("shovel")
    shovel_parts(it, -0.42, grip_z=0.62)
    it.write()


def hammer():
    it = Item("hammer")
    wood = it.part((0.5, 0.33, 0.17, 1), roughness=0.7)
    head = it.part(IRON, metal=True)
    grip = it.part((0.08, 0.08, 0.08, 1), roughness=0.8)
    rod(wood, (0, 0, -0.19), (0, 0, 0.16), 0.015)
    rod(grip, (0, 0, -0.19), (0, 0, -0.08), 0.018)
    g.box(head, (0.015, 0, 0.16), (0.06, 0.035, 0.035), W)
    g.pipe(head, [(0.045, 0, 0.16), (0.05, 0, 0.16)], [0.02, 0.02], W, segments=10)
    # The claw, curving back.
    for s in (-1, 1):
        g.pipe(head, [(-0.015, s * 0.007, 0.16), (-0.04, s * 0.008, 0.15), (-0.05, s * 0.009, 0.13)],
               [0.01, 0.007, 0.003], W, segments=6)
    it.write()


def screwdriver():
    it = Item("screwdriver")
    handle = it.part((0.85, 0.62, 0.05, 1), roughness=0.35)
    black = it.part((0.03, 0.03, 0.03, 1), roughness=0.5)
    steel = it.part(STEEL, metal=True)
    g.pipe(handle, [(0, 0, -0.145), (0, 0, -0.13), (0, 0, -0.06), (0, 0, -0.035)], [0.012, 0.017, 0.016, 0.01], W,
           segments=10)
    for z in (-0.12, -0.1, -0.08):
        g.pipe(black, [(0, 0, z), (0, 0, z + 0.008)], [0.0175, 0.0175], W, segments=10)
    rod(steel, (0, 0, -0.04), (0, 0, 0.13), 0.0035)
    g.box(steel, (0, 0, 0.138), (0.009, 0.0015, 0.014), W)
    it.write()


def basketball():
    it = Item("basketball")
    p = it.part((1, 1, 1, 1), roughness=0.75, texture=it.texture(ball_texture()))
    g.ellipsoid(p, (0, 0, 0), (0.12, 0.12, 0.12), W, segments=24, rings=14)
    it.write()


def diary():
    it = Item("diary")
    cover = it.part((0.25, 0.06, 0.3, 1), roughness=0.7)
    pages = it.part((0.86, 0.82, 0.7, 1), roughness=0.9)
    gold = it.part((0.7, 0.52, 0.18, 1), metal=True)
    g.box(cover, (0, 0.0155, 0), (0.19, 0.004, 0.26), W)
    g.box(cover, (0, -0.0155, 0), (0.19, 0.004, 0.26), W)
    g.box(cover, (-0.093, 0, 0), (0.006, 0.035, 0.26), W)
    g.box(pages, (0.002, 0, 0), (0.18, 0.027, 0.25), W)
    # A strap round the pages with a little clasp, and a heart on the cover.
    g.box(cover, (0.094, 0, 0.0), (0.008, 0.036, 0.03), W)
    g.box(gold, (0.097, 0.0, 0.0), (0.004, 0.012, 0.018), W)
    heart = it.part((0.75, 0.1, 0.2, 1), roughness=0.5)
    for s in (-1, 1):
        g.ellipsoid(heart, (s * 0.013, 0.0185, 0.02), (0.017, 0.002, 0.017), W, segments=10, rings=4)
    slab(heart, [(-0.028, 0.016), (0.028, 0.016), (0.0, -0.022)], 0.0175, 0.0195)
    it.write()


def can():
    it = Item("can")
    band = it.part((0.7, 0.08, 0.06, 1), roughness=0.3)
    metal = it.part((0.78, 0.79, 0.82, 1), metal=True)
    g.pipe(metal, [(0, -0.066, 0), (0, -0.06, 0)], [0.026, 0.033], W, segments=16)
    g.pipe(band, [(0, -0.06, 0), (0, 0.055, 0)], [0.033, 0.033], W, segments=16, caps=False)
    g.pipe(metal, [(0, 0.055, 0), (0, 0.066, 0)], [0.033, 0.028], W, segments=16)
    g.pipe(metal, [(0, 0.066, 0), (0, 0.07, 0)], [0.028, 0.028], W, segments=16)
    g.box(metal, (0, 0.071, 0.01), (0.012, 0.002, 0.02), W)
    it.write()


def fishing_rod():
    it = Item("fishing_rod")
    rod_m = it.part((0.12, 0.14, 0.2, 1), roughness=0.3)
    cork = it.part((0.62, 0.46, 0.28, 1), roughness=0.9)
    reel = it.part(STEEL, metal=True)
    rod(rod_m, (0, 0, -0.78), (0, 0, 0.78), 0.011, 0.003, segments=8)
    rod(cork, (0, 0, -0.78), (0, 0, -0.56), 0.016, segments=10)
    g.box(reel, (0, -0.025, -0.5), (0.01, 0.03, 0.01), W)
    g.pipe(reel, [(-0.015, -0.05, -0.5), (0.015, -0.05, -0.5)], [0.025, 0.025], W, segments=14)
    for i, z in enumerate((-0.3, 0.0, 0.3, 0.6)):
        ring(reel, (0, 0.012, z), 0.006 - i * 0.001, 0.0015, axis="z", segments=10, tube_segments=4)
    it.write()


def fish():
    it = Item("fish")
    body = it.part((0.55, 0.6, 0.65, 1), roughness=0.25)
    back = it.part((0.16, 0.22, 0.28, 1), roughness=0.35)
    eye = it.part((0.02, 0.02, 0.02, 1), roughness=0.1)

    def shape(p, unit):
        # Thinner towards the tail.
        t = max(0.0, -p[2] / 0.14)
        k = 1 - 0.55 * t
        return (p[0] * k, p[1] * (1 - 0.35 * t), p[2])

    g.ellipsoid(body, (0, 0, 0.01), (0.035, 0.05, 0.14), W, segments=14, rings=10, deform=shape)
    g.ellipsoid(back, (0, 0.022, 0.0), (0.022, 0.03, 0.12), W, segments=10, rings=6, deform=shape)
    # The tail fin.
    slab(back, [(0.0, -0.125), (0.055, -0.175), (-0.055, -0.175)], -0.003, 0.003, upright=True)
    slab(back, [(0.045, 0.02), (0.062, -0.03), (0.04, -0.07)], -0.002, 0.002, upright=True)
    for s in (-1, 1):
        g.ellipsoid(eye, (s * 0.024, 0.012, 0.1), (0.007, 0.008, 0.008), W, segments=8, rings=4)
    it.write()


def main():
    os.makedirs(OUT, exist_ok=True)
    key("key_yellow", (0.95, 0.72, 0.05, 1))
    key("key_blue", (0.08, 0.22, 0.85, 1))
    key("key_master", (0.15, 0.15, 0.16, 1), metal=(0.72, 0.55, 0.2, 1), length=0.22)
    key("key_six", (0.9, 0.38, 0.08, 1))
    key("key_17", (0.35, 0.35, 0.36, 1), metal=STEEL, tag="17")
    big_key()
    card("keycard", (0.85, 0.85, 0.88))
    card("keycard_blue", (0.12, 0.25, 0.8))
    card("card_1", (0.75, 0.12, 0.12), "1", chip=False)
    card("card_4", (0.15, 0.55, 0.2), "4", chip=False)
    card("card_5", (0.8, 0.6, 0.1), "5", chip=False)
    card("card_9", (0.45, 0.2, 0.65), "9", chip=False)
    card("card_blank", (0.85, 0.84, 0.78), chip=False)
    door_handle()
    pliers()
    board()
    bulb()
    shovel_blade()
    shovel_shaft()
    shovel()
    hammer()
    screwdriver()
    basketball()
    diary()
    can()
    fishing_rod()
    fish()


if __name__ == "__main__":
    main()
