#!/usr/bin/env python3
"""Builds the school's furniture and doors: assets/models/furniture/<name>.gltf.

    python3 assets/models/generate_furniture.py

Rigid models, each centred where the school's prefab puts the piece it draws
(sizes in units, front to +Z):

  locker_body    an open-fronted steel cabinet 0.9 x 2.0 x 0.5 (origin at its
                 middle): sides, back, top with a lip, a plinth, a shelf and a hook
  locker_door    its door 0.84 x 1.96 (origin at its middle): the painted face of
                 assets/textures/locker.png with a handle standing off it
  door_leaf      a classroom door 2.1 x 2.95 x 0.08 (origin at its middle): wood
                 with raised panels, a narrow window and kick plates on both faces
  door_leaf_half one leaf of a double door, 1.25 wide, the same without the window
  door_handle    a lever handle on a rose, on both faces of a 0.08 leaf; the
                 lever points to -X (towards the hinge of a left-hung leaf)
  door_frame, door_frame_double, door_frame_main
                 painted frames round a 2.2 or 2.6 x 3.0 doorway, 0.34 or 0.52 deep
                 (origin on the floor under the doorway's middle)
  chair          a pupil's chair (origin on the floor under the seat, facing +Z)
  desk           a pupil's desk 0.7 x 1.2 (origin on the floor under its middle;
                 the sitter is at -X, the long side along Z)
  bookcase       the library's 4.0 x 2.6 x 0.8 bookcase, open to +Z (origin at its middle)
  shelving_archive, shelving_store
                 open shelving 8 x 2.4 and 12 x 2.5, 0.6 deep, long along X (origin at its middle)
  teacher_desk   the classrooms' teacher's desk 0.8 x 2.0, drawers at -Z

Each is one white material over its small atlas, a region of the sheet
furniture/atlas.png that every furniture model (the fittings' and the puzzle
props' too, which this script also writes) names by uri; so every piece draws
with one texture and the renderer's static batches merge them across models.
Deterministic: the same script writes the same bytes.
"""

from __future__ import annotations

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import gltf_writer as g  # noqa: E402

OUT = os.path.join(HERE, "furniture")


def W(p, t=None):
    return {}


def cube(part, lo, hi):
    g.box(part, tuple((a + b) / 2 for a, b in zip(lo, hi)), tuple(b - a for a, b in zip(lo, hi)), W)


def read_png(path):
    """RGB(A) 8-bit PNG -> rows of (r, g, b, a), top first (the school's textures)."""
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6), path
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * bpp
    prev, rows = bytearray(stride), []
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) + ((line[x * bpp + 3],) if bpp == 4 else (255,))
                     for x in range(w)])
        prev = line
    return rows


class Atlas:
    """One texture for a whole model, so the model is one material and one
    draw (and its static copies merge): regions of solid colour or a pattern,
    each box mapped into its region."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.rows = [[(255, 0, 255, 255)] * w for _ in range(h)]

    def fill(self, rect, colour=None, fn=None):
        """rect (x0, y0, x1, y1) in pixels, top-left origin; colour linear
        (0..1, written as sRGB) or fn(x, y) -> sRGB bytes. Returns the rect."""
        x0, y0, x1, y1 = rect
        for y in range(y0, y1):
            for x in range(x0, x1):
                if fn:
                    self.rows[y][x] = fn(x - x0, y - y0)
                else:
                    self.rows[y][x] = tuple(int(round(255 * (c ** (1 / 2.2)))) for c in colour[:3]) + (255,)
        return rect

    def uv(self, rect):
        x0, y0, x1, y1 = rect
        # Half a pixel in, so filtering never reaches the next region.
        return ((x0 + 0.5) / self.w, 1 - (y1 - 0.5) / self.h, (x1 - 0.5) / self.w, 1 - (y0 + 0.5) / self.h)

    def png(self):
        return g.png_bytes(self.w, self.h, self.rows)


def mapped(part, start, rect_uv):
    """Maps the uvs of the vertices added since `start` into an atlas region."""
    u0, v0, u1, v1 = rect_uv
    for i in range(start, len(part.uvs)):
        u, v = part.uvs[i]
        part.uvs[i] = (u0 + (u1 - u0) * min(max(u, 0.0), 1.0), v0 + (v1 - v0) * min(max(v, 0.0), 1.0))


def acube(part, lo, hi, region):
    start = len(part.positions)
    cube(part, lo, hi)
    mapped(part, start, region)


class Model:
    def __init__(self, name):
        self.doc = g.Gltf(f"afterhours assets/models/generate_furniture.py ({name})")
        self.name = name
        self.parts = []
        self.atlas = None
        self.atlas_material = None

    def part(self, colour, roughness=0.6, texture=None, emissive=None):
        m = self.doc.material(f"M{len(self.parts)}", colour, roughness=roughness, texture=texture, emissive=emissive)
        p = g.Part(m)
        self.parts.append(p)
        return p

    def all_parts(self):
        return self.parts

    def write(self):
        """A model over the sheet waits for the sheet's packing (SHEET.finish)."""
        if self.atlas is not None:
            SHEET.add(self)
        else:
            self.emit()

    def emit(self):
        mesh = self.doc.mesh(self.name, self.parts)
        root = self.doc.node(self.name)
        self.doc.doc["nodes"][root]["mesh"] = mesh
        self.doc.write(os.path.join(OUT, self.name + ".gltf"))


STEEL = (0.45, 0.48, 0.5, 1)
STEEL_DARK = (0.16, 0.17, 0.19, 1)
BRASS = (0.62, 0.47, 0.18, 1)
PAINT = (0.72, 0.71, 0.66, 1)
WOOD = (0.62, 0.42, 0.24, 1)
CHAIR = (0.14, 0.26, 0.5, 1)


def wood(x, y, base=(200, 150, 104)):
    grain = 0.5 + 0.5 * math.sin(x * 0.7 + 3.0 * math.sin(y * 0.045 + x * 0.09))
    k = 0.82 + 0.18 * grain
    return (base[0] * k, base[1] * k, base[2] * k, 255)


def apipe(part, points, radii, region, segments=8):
    start = len(part.positions)
    g.pipe(part, points, radii, W, segments=segments)
    mapped(part, start, region)


def single(m, atlas, roughness=0.5):
    """The model's one material, over its atlas (a region of the shared sheet)."""
    p = m.part((1, 1, 1, 1), roughness, texture=m.doc.image_file(SHEET_FILE))
    m.atlas, m.atlas_material = atlas, p.material
    return p


def solid(m, colour, roughness=0.5):
    """A model of one colour, over a small region of it on the sheet (every uv
    at its middle), so it joins the other furniture's batches."""
    at = Atlas(8, 8)
    at.fill((0, 0, 8, 8), colour)
    p = single(m, at, roughness)
    p.solid = True
    return p


# Every furniture model's atlas is a region of one sheet, furniture/atlas.png,
# so all of them draw with one texture and the renderer's static batches merge
# across models (a room's desks, chairs, shelves and doors in one draw a cell).
SHEET_FILE = "atlas.png"
SHEET_W = 512
GUTTER = 4  # the region's edge repeated round it: filtering and the first mips stay inside


class Sheet:
    def __init__(self):
        self.models = []

    def add(self, model):
        self.models.append(model)

    def pack(self):
        """Shelves, tallest first (ties by width, then name): the same models give
        the same places. Returns {name: (x, y)} of each region's top-left corner
        and the sheet's height (a power of two)."""
        order = sorted(self.models, key=lambda m: (-m.atlas.h, -m.atlas.w, m.name))
        places, x, y, shelf = {}, 0, 0, 0
        for m in order:
            w, h = m.atlas.w + 2 * GUTTER, m.atlas.h + 2 * GUTTER
            if x + w > SHEET_W:
                x, y, shelf = 0, y + shelf, 0
            places[m.name] = (x + GUTTER, y + GUTTER)
            x, shelf = x + w, max(shelf, h)
        height = 1
        while height < y + shelf:
            height *= 2
        return places, height

    def finish(self):
        """Writes the sheet and every model that waited for its place on it."""
        if not self.models:
            return
        names = [m.name for m in self.models]
        if len(set(names)) != len(names):
            raise ValueError("two furniture models share a name: " + ", ".join(sorted(names)))
        places, height = self.pack()
        rows = [[(0, 0, 0, 0)] * SHEET_W for _ in range(height)]
        for m in self.models:
            at, (ox, oy) = m.atlas, places[m.name]
            for y in range(-GUTTER, at.h + GUTTER):
                src = at.rows[min(max(y, 0), at.h - 1)]
                line = rows[oy + y]
                for x in range(-GUTTER, at.w + GUTTER):
                    line[ox + x] = src[min(max(x, 0), at.w - 1)]
            for part in m.all_parts():
                if part.material != m.atlas_material:
                    continue
                if getattr(part, "solid", False):
                    part.uvs = [(0.5, 0.5)] * len(part.uvs)
                for i, (u, v) in enumerate(part.uvs):
                    if not (0.0 <= u <= 1.0 and 0.0 <= v <= 1.0):
                        raise ValueError(f"{m.name}: a uv ({u}, {v}) off its atlas would wrap into another model's")
                    # The model's own uv (v up) -> its region of the sheet.
                    part.uvs[i] = ((ox + u * at.w) / SHEET_W, 1 - (oy + (1 - v) * at.h) / height)
            m.emit()
        with open(os.path.join(OUT, SHEET_FILE), "wb") as out:
            out.write(g.png_bytes(SHEET_W, height, rows))
        self.models = []


SHEET = Sheet()


def locker_body():
    m = Model("locker_body")
    at = Atlas(16, 16)
    steel, dark = at.uv(at.fill((0, 0, 16, 8), STEEL)), at.uv(at.fill((0, 8, 16, 16), STEEL_DARK))
    p = single(m, at, 0.45)
    t = 0.02
    acube(p, (-0.45, -1.0, -0.25), (-0.45 + t, 1.0, 0.25), steel)
    acube(p, (0.45 - t, -1.0, -0.25), (0.45, 1.0, 0.25), steel)
    acube(p, (-0.45, -1.0, -0.25), (0.45, 1.0, -0.25 + t), steel)
    acube(p, (-0.46, 0.97, -0.26), (0.46, 1.0, 0.26), steel)        # top with a lip
    acube(p, (-0.44, -1.0, -0.24), (0.44, -0.9, 0.24), dark)        # plinth
    acube(p, (-0.43, 0.56, -0.23), (0.43, 0.58, 0.22), steel)       # hat shelf
    apipe(p, [(0, 0.45, -0.23), (0, 0.45, -0.17), (0, 0.49, -0.15)], [0.008, 0.008, 0.006], dark, segments=6)
    m.write()


def locker_door():
    m = Model("locker_door")
    face = read_png(os.path.join(ROOT, "assets", "textures", "locker.png"))  # 64 x 128
    at = Atlas(64, 144)
    face_r = at.uv(at.fill((0, 0, 64, 128), fn=lambda x, y: face[y][x]))
    plain = at.uv(at.fill((0, 128, 32, 144), (0.62, 0.7, 0.82, 1)))
    black = at.uv(at.fill((32, 128, 64, 144), (0.1, 0.1, 0.11, 1)))
    p = single(m, at, 0.4)
    acube(p, (-0.42, -0.98, -0.015), (0.42, 0.98, 0.014), plain)
    # The painted face, its handle on the side away from the hinge (+X).
    u0, v0, u1, v1 = face_r
    a, b = p.vertex((-0.42, -0.98, 0.015), {}, (u0, v0)), p.vertex((0.42, -0.98, 0.015), {}, (u1, v0))
    c, d = p.vertex((0.42, 0.98, 0.015), {}, (u1, v1)), p.vertex((-0.42, 0.98, 0.015), {}, (u0, v1))
    start = len(p.indices)
    p.tri(a, b, c)
    p.tri(a, c, d)
    g.sub_part_fix(p, start, lambda q: (0, 0, -1))
    for y in (-0.1, 0.02):
        acube(p, (0.245, y - 0.01, 0.015), (0.265, y + 0.01, 0.045), black)
    acube(p, (0.24, -0.11, 0.045), (0.27, 0.03, 0.06), black)
    m.write()


def door_leaf(name, width, window):
    m = Model(name)
    at = Atlas(64, 160)
    wood_r = at.uv(at.fill((0, 0, 64, 128), fn=lambda x, y: wood(x, y, (194, 140, 96))))
    panel_r = at.uv(at.fill((0, 128, 32, 144), fn=lambda x, y: wood(x, y * 4, (176, 120, 80))))
    metal_r = at.uv(at.fill((32, 128, 64, 144), (0.5, 0.5, 0.52, 1)))
    glass_r = at.uv(at.fill((0, 144, 64, 160), (0.03, 0.05, 0.1, 1)))
    p = single(m, at, 0.6)
    h = 2.95
    x2, y2, t = width / 2, h / 2, 0.04
    acube(p, (-x2, -y2, -t), (x2, y2, t), wood_r)
    margin = 0.16
    ww = min(0.36, width / 4)
    for side in (-1, 1):
        z0, z1 = (t, t + 0.012) if side > 0 else (-t - 0.012, -t)
        # Two raised panels, the upper one round the window.
        acube(p, (-x2 + margin, -y2 + 0.35, z0), (x2 - margin, -0.05, z1), panel_r)
        if window:
            acube(p, (-x2 + margin, 0.05, z0), (-ww / 2 - 0.06, y2 - margin, z1), panel_r)
            acube(p, (ww / 2 + 0.06, 0.05, z0), (x2 - margin, y2 - margin, z1), panel_r)
        else:
            acube(p, (-x2 + margin, 0.05, z0), (x2 - margin, y2 - margin, z1), panel_r)
        acube(p, (-x2 + 0.03, -y2 + 0.02, z0), (x2 - 0.03, -y2 + 0.25, z1 - 0.008), metal_r)   # kick plate
    if window:
        acube(p, (-ww / 2, 0.3, -t - 0.005), (ww / 2, y2 - 0.3, t + 0.005), glass_r)
        for lo, hi in (((-ww / 2 - 0.03, 0.27), (ww / 2 + 0.03, 0.3)), ((-ww / 2 - 0.03, y2 - 0.3), (ww / 2 + 0.03, y2 - 0.27)),
                       ((-ww / 2 - 0.03, 0.3), (-ww / 2, y2 - 0.3)), ((ww / 2, 0.3), (ww / 2 + 0.03, y2 - 0.3))):
            acube(p, (lo[0], lo[1], -t - 0.01), (hi[0], hi[1], t + 0.01), metal_r)
    m.write()


def door_handle():
    m = Model("door_handle")
    b = solid(m, BRASS, 0.25)
    for side in (-1, 1):
        z = side * 0.04
        g.pipe(b, [(0, 0, z), (0, 0, z + side * 0.012)], [0.032, 0.03], W, segments=14)
        g.pipe(b, [(0, 0, z + side * 0.012), (0, 0, z + side * 0.05), (-0.02, 0, z + side * 0.06),
                   (-0.13, 0, z + side * 0.06)], [0.011, 0.011, 0.01, 0.011], W, segments=8)
    m.write()


def door_frame(name, width, height, depth):
    m = Model(name)
    p = solid(m, PAINT, 0.5)
    jamb, head, lip = 0.09, 0.12, 0.03
    w2, d2 = width / 2, depth / 2
    cube(p, (-w2 - jamb, 0, -d2), (-w2 + 0.01, height + head, d2))
    cube(p, (w2 - 0.01, 0, -d2), (w2 + jamb, height + head, d2))
    cube(p, (-w2, height - 0.04, -d2), (w2, height + head, d2))
    # A moulding proud of the wall on both faces.
    for side in (-1, 1):
        z0, z1 = (d2, d2 + lip) if side > 0 else (-d2 - lip, -d2)
        cube(p, (-w2 - jamb - 0.04, 0, z0), (-w2 - jamb + 0.03, height + head + 0.04, z1))
        cube(p, (w2 + jamb - 0.03, 0, z0), (w2 + jamb + 0.04, height + head + 0.04, z1))
        cube(p, (-w2 - jamb - 0.04, height + head - 0.03, z0), (w2 + jamb + 0.04, height + head + 0.04, z1))
    m.write()


def chair():
    m = Model("chair")
    at = Atlas(16, 16)
    seat, leg = at.uv(at.fill((0, 0, 16, 8), CHAIR)), at.uv(at.fill((0, 8, 16, 16), (0.2, 0.2, 0.22, 1)))
    p = single(m, at, 0.45)
    acube(p, (-0.22, 0.42, -0.22), (0.22, 0.46, 0.22), seat)
    acube(p, (-0.21, 0.64, -0.25), (0.21, 0.94, -0.22), seat)
    # Square steel legs: boxes are the fewest triangles (the school has ~200 chairs).
    for x in (-0.19, 0.19):
        for z in (-0.19, 0.19):
            acube(p, (x - 0.011, 0.0, z - 0.011), (x + 0.011, 0.42, z + 0.011), leg)
        acube(p, (x - 0.01, 0.42, -0.235), (x + 0.01, 0.66, -0.215), leg)
    m.write()


def desk():
    m = Model("desk")
    at = Atlas(64, 80)
    top = at.uv(at.fill((0, 0, 64, 64), fn=lambda x, y: wood(y, x, (240, 205, 165))))
    frame = at.uv(at.fill((0, 64, 64, 80), (0.28, 0.3, 0.33, 1)))
    p = single(m, at, 0.55)
    acube(p, (-0.35, 0.72, -0.59), (0.35, 0.78, 0.59), top)
    # The metal frame: four legs, rails under the top, a panel at the front
    # (+X, away from the sitter) and a book shelf under the top.
    for x in (-0.31, 0.31):
        for z in (-0.55, 0.55):
            acube(p, (x - 0.02, 0, z - 0.02), (x + 0.02, 0.72, z + 0.02), frame)
        acube(p, (x - 0.015, 0.66, -0.55), (x + 0.015, 0.72, 0.55), frame)
    acube(p, (0.3, 0.2, -0.53), (0.33, 0.7, 0.53), frame)
    acube(p, (-0.25, 0.58, -0.53), (0.3, 0.6, 0.53), frame)
    m.write()


def bookcase():
    """4.0 x 2.6 x 0.8, origin at its middle, open to +Z: the school lays its
    books (a painted panel) on the front plane, the shelves' edges stand proud."""
    m = Model("bookcase")
    at = Atlas(32, 32)
    wood_r = at.uv(at.fill((0, 0, 32, 24), fn=lambda x, y: wood(x, y * 2, (120, 84, 56))))
    dark = at.uv(at.fill((0, 24, 32, 32), (0.05, 0.035, 0.025, 1)))
    p = single(m, at, 0.7)
    cube_ = lambda lo, hi, r=wood_r: acube(p, lo, hi, r)  # noqa: E731
    cube_((-2.0, -1.3, -0.4), (-1.95, 1.3, 0.44))
    cube_((1.95, -1.3, -0.4), (2.0, 1.3, 0.44))
    cube_((-2.02, 1.26, -0.42), (2.02, 1.32, 0.46))            # top, overhanging
    cube_((-1.95, -1.3, -0.4), (1.95, -1.18, 0.44), dark)      # plinth
    cube_((-1.95, -1.3, -0.4), (1.95, 1.3, -0.37), dark)       # back
    for y in (-1.18, -0.58, 0.02, 0.62):
        cube_((-1.95, y, -0.37), (1.95, y + 0.035, 0.44))      # shelves, edges in front of the books
    cube_((-0.02, -1.18, 0.3), (0.02, 1.26, 0.44))             # a middle upright
    m.write()


def shelving(name, length, height):
    """Open steel shelving, long along X, 0.6 deep, origin at its middle
    (things lie on its top board, the school's collider)."""
    m = Model(name)
    at = Atlas(16, 16)
    board = at.uv(at.fill((0, 0, 16, 8), (0.42, 0.3, 0.18, 1)))
    steel = at.uv(at.fill((0, 8, 16, 16), (0.3, 0.32, 0.34, 1)))
    p = single(m, at, 0.6)
    h2, l2 = height / 2, length / 2
    posts = max(2, int(round(length / 2.0)) + 1)
    for i in range(posts):
        x = -l2 + 0.03 + i * (length - 0.06) / (posts - 1)
        for z in (-0.27, 0.27):
            acube(p, (x - 0.025, -h2, z - 0.025), (x + 0.025, h2, z + 0.025), steel)
    levels = 4
    for k in range(levels + 1):
        y = -h2 + 0.12 + k * (height - 0.16) / levels
        acube(p, (-l2, y, -0.3), (l2, y + 0.04, 0.3), board)
    m.write()


def teacher_desk():
    """0.8 x 0.8 x 2.0 (long along Z), origin on the floor under its middle;
    the teacher sits at +X, the drawers at the -Z end."""
    m = Model("teacher_desk")
    at = Atlas(64, 80)
    top = at.uv(at.fill((0, 0, 64, 64), fn=lambda x, y: wood(y, x, (170, 120, 80))))
    body = at.uv(at.fill((0, 64, 32, 80), (0.36, 0.24, 0.14, 1)))
    knob = at.uv(at.fill((32, 64, 64, 80), (0.7, 0.6, 0.3, 1)))
    p = single(m, at, 0.6)
    acube(p, (-0.42, 0.75, -1.02), (0.42, 0.8, 1.02), top)
    acube(p, (-0.4, 0.0, -1.0), (0.38, 0.75, -0.5), body)          # the drawers' pedestal
    acube(p, (-0.4, 0.0, 0.94), (0.38, 0.75, 1.0), body)           # the far leg panel
    acube(p, (-0.4, 0.2, -0.5), (-0.36, 0.75, 0.94), body)         # the front (pupils') panel
    for y in (0.15, 0.38, 0.6):
        acube(p, (0.38, y - 0.09, -0.97), (0.395, y + 0.09, -0.53), body)
        acube(p, (0.395, y - 0.015, -0.77), (0.415, y + 0.015, -0.73), knob)
    m.write()


def main():
    os.makedirs(OUT, exist_ok=True)
    locker_body()
    locker_door()
    door_leaf("door_leaf", 2.1, True)
    door_leaf("door_leaf_half", 1.25, False)
    door_handle()
    door_frame("door_frame", 2.2, 3.0, 0.34)
    door_frame("door_frame_double", 2.6, 3.0, 0.34)
    door_frame("door_frame_main", 2.6, 3.0, 0.52)
    chair()
    desk()
    bookcase()
    shelving("shelving_archive", 8.0, 2.4)
    shelving("shelving_store", 12.0, 2.5)
    teacher_desk()
    import generate_fittings  # the rooms' fittings paint into the same sheet
    generate_fittings.build()
    import generate_props  # and the puzzle pieces' housings
    generate_props.build()
    SHEET.finish()


if __name__ == "__main__":
    # Run as the module the fittings import, so there is one sheet.
    import generate_furniture
    generate_furniture.main()
