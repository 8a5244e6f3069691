#!/usr/bin/env python3
"""Builds the rooms' fittings: assets/models/furniture/<name>.gltf.

    python3 assets/models/generate_fittings.py

Rigid models, each fitted to the solid boxes the school already has for the
piece (sizes in units; "origin on the floor" means under the box's middle):

  principal_desk   the principal's desk 4.0 x 0.8 x 2.0 (long along X), two drawer
                   pedestals facing +Z (her side), a modesty panel at -Z, a leather
                   pad, a green-shaded lamp and papers on top; origin on the floor
  office_chair     her leather chair, seat 0.8 x 0.8 at 0.5, back at +Z, five-star base
  filing_cabinet   two four-drawer cabinets side by side, 1.6 deep (X) x 1.4 x 1.4,
                   drawers facing -X; origin on the floor
  safe_body        the office safe 2.8 deep (X) x 1.4 x 2.0 (Z), open to -X, heavy
                   walls, a shelf, feet and a maker's plate; origin on the floor
  safe_door        its door 0.08 x 1.2 x 1.8 (origin at its middle): a bevelled plate,
                   dial and a three-spoke wheel on -X, hinge knuckles at +Z
  workbench        the store room's bench 4.2 x 0.96 x 1.6: a thick top, trestle legs,
                   a lower shelf with a tool box; origin on the floor
  vice             its vice 0.5 x 0.24 x 0.3 (origin at its middle), jaws along X
  crates           eight wooden crates in two layers filling 4 x 1.5 x 4; origin on the floor
  stall_partition  a toilet stall's wall 0.1 x 2.2 x 3.6 (long along Z), raised on
                   chrome feet; origin on the floor
  toilet           a toilet against the wall behind it (+Z), 0.45 x 0.8 x 0.7; origin on the floor
  vanity           a basin set in a counter that reaches back 0.9 to the wall (+Z is
                   the room, -Z the wall), with a tap and a mirror; origin at the basin's
                   middle (the school's 1.0 x 0.2 x 0.6 slab)
  gym_bench        the gym's bench 20 x 0.45 x 0.8: a seat plank and a foot beam on
                   trestles every 2.5; origin on the floor
  hoop_wall, hoop_arm
                   a backboard 0.2 x 1.2 x 2.0 (origin at its middle) facing +X with
                   the ring and a net; held 0.23 (wall) or 1.13 (arm) off the wall at -X.
                   Each has a coarse level (`_LOD1`) for beyond the model's lod distance
  gate_leaf        one leaf of the yard gate 1.95 x 1.75 x 0.08 (origin at its middle):
                   a tube frame with spiked bars
  gate_lock        a chain and padlock round the gate's meeting stiles (origin on the
                   meeting line at the leaf's middle)
  table_reading, table_staff
                   the library's reading table 8 x 0.8 x 2 and the staff room's 6 x 0.8 x 4
                   (long along X): a top, an apron, square legs; origin on the floor
  piano            the music room's grand piano in its 4 (X) x 1.3 x 2 box, the keyboard at
                   -X, the straight side (the lid's hinge) at +Z, the lid propped open; origin
                   on the floor
  boiler           the boiler room's boiler 6 x 3 x 6: casing, bands, fire door and gauges
                   on -X, a flue up to the pipe; origin on the floor
  boiler_pipe      the pipe under that ceiling, 15 long (X), flanged, on hangers; origin at
                   its middle
  wardrobe         a classroom's wardrobe 1.2 x 2.1 x 0.6, its doors 0.03 proud at +Z; origin on
                   the floor under the body's middle
  table_house, bed, cupboard
                   the house's table 2 x 0.8 x 1.2, bed 2 x 0.6 x 3 (headboard at -Z) and
                   cupboard 3 x 2 x 1.1 (doors at +Z); origins on the floor
  door_metal       a steel door leaf 2.1 x 2.95 x 0.08 (origin at its middle): pressed
                   panels, a louvred vent low, a kick plate

Each is one white material over a small atlas, a region of the furniture's
shared sheet furniture/atlas.png (generate_furniture.py packs it; running
either script writes every furniture model and the sheet). Deterministic: the
same script writes the same bytes.
"""

from __future__ import annotations

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gltf_writer as g  # noqa: E402
import generate_furniture as f  # noqa: E402
from generate_furniture import Atlas, acube, mapped, single, wood  # noqa: E402


class Model(f.Model):
    def __init__(self, name):
        super().__init__(name)
        self.doc = g.Gltf(f"afterhours assets/models/generate_fittings.py ({name})")
        self.lod = None

    def coarse(self, part):
        """A second mesh node `<name>_LOD1` drawn beyond the lod distance."""
        self.lod = part

    def all_parts(self):
        return self.parts + ([self.lod] if self.lod is not None else [])

    def emit(self):
        if self.lod is None:
            return super().emit()
        root = self.doc.node(self.name)
        fine = self.doc.node(self.name + "_LOD0", parent=root)
        coarse = self.doc.node(self.name + "_LOD1", parent=root)
        self.doc.doc["nodes"][fine]["mesh"] = self.doc.mesh(self.name, self.parts)
        self.doc.doc["nodes"][coarse]["mesh"] = self.doc.mesh(self.name + "_LOD1", [self.lod])
        self.doc.write(os.path.join(f.OUT, self.name + ".gltf"))


def W(p, t=None):
    return {}


def apipe(part, points, radii, region, segments=8, caps=True):
    start = len(part.positions)
    g.pipe(part, points, radii, W, segments=segments, caps=caps)
    mapped(part, start, region)


def rcube(part, centre, size, region, yaw=0.0, roll=0.0, pitch=0.0):
    start = len(part.positions)
    g.box(part, centre, size, W, rotation=g.euler(pitch, yaw, roll))
    mapped(part, start, region)


def lin(rgb):
    return tuple(rgb) + (1,) if len(rgb) == 3 else tuple(rgb)


# --- the principal's office ------------------------------------------------------


def principal_desk():
    m = Model("principal_desk")
    at = Atlas(64, 96)
    top = at.uv(at.fill((0, 0, 64, 48), fn=lambda x, y: wood(x, y * 0.6, (120, 70, 42))))
    body = at.uv(at.fill((0, 48, 64, 64), fn=lambda x, y: wood(y * 3, x, (96, 56, 34))))
    leather = at.uv(at.fill((0, 64, 32, 80), (0.05, 0.12, 0.06, 1)))
    brass = at.uv(at.fill((32, 64, 48, 80), (0.62, 0.45, 0.16, 1)))
    shade = at.uv(at.fill((48, 64, 64, 80), (0.04, 0.3, 0.12, 1)))
    paper = at.uv(at.fill((0, 80, 32, 96), (0.85, 0.83, 0.76, 1)))
    dark = at.uv(at.fill((32, 80, 64, 96), (0.03, 0.02, 0.015, 1)))
    p = single(m, at, 0.4)
    acube(p, (-2.04, 0.75, -1.04), (2.04, 0.8, 1.04), top)
    acube(p, (-2.0, 0.72, -1.0), (2.0, 0.75, 1.0), body)                 # apron under the top
    for sx in (-1, 1):
        x0, x1 = (-1.98, -1.08) if sx < 0 else (1.08, 1.98)
        acube(p, (x0, 0.04, -0.98), (x1, 0.72, 0.96), body)              # pedestal
        acube(p, (x0 - 0.01, 0.0, -0.96), (x1 + 0.01, 0.05, 0.94), dark)  # plinth
        for k, (ya, yb) in enumerate(((0.08, 0.3), (0.33, 0.5), (0.53, 0.69))):
            acube(p, (x0 + 0.04, ya, 0.96), (x1 - 0.04, yb, 0.985), body)
            cx = (x0 + x1) / 2
            acube(p, (cx - 0.09, (ya + yb) / 2 - 0.012, 0.985), (cx + 0.09, (ya + yb) / 2 + 0.012, 1.01), brass)
    acube(p, (-1.08, 0.2, -0.98), (1.08, 0.72, -0.94), body)             # modesty panel
    acube(p, (-1.06, 0.6, 0.9), (1.06, 0.7, 0.96), body)                 # the middle drawer
    acube(p, (-0.1, 0.64, 0.96), (0.1, 0.66, 0.985), brass)
    # On the top: the pad, papers, a pen stand and the lamp.
    acube(p, (-0.7, 0.8, -0.1), (0.7, 0.806, 0.75), leather)
    rcube(p, (0.15, 0.809, 0.35), (0.42, 0.004, 0.6), paper, yaw=8)
    rcube(p, (0.4, 0.812, 0.3), (0.42, 0.004, 0.6), paper, yaw=-14)
    acube(p, (-1.55, 0.8, -0.6), (-1.1, 0.9, -0.3), body)                 # letter tray
    acube(p, (-1.52, 0.9, -0.57), (-1.13, 0.905, -0.33), paper)
    apipe(p, [(1.1, 0.8, 0.6), (1.1, 0.9, 0.6)], [0.04, 0.04], dark, segments=8)   # pen stand
    for dx in (-0.015, 0.02):
        apipe(p, [(1.1 + dx, 0.88, 0.6), (1.1 + dx * 2, 0.99, 0.59)], [0.005, 0.005], brass, segments=4)
    apipe(p, [(1.5, 0.8, -0.3), (1.5, 0.83, -0.3)], [0.1, 0.09], brass, segments=12)  # lamp foot
    apipe(p, [(1.5, 0.83, -0.3), (1.5, 1.12, -0.3)], [0.015, 0.015], brass, segments=6)
    # The green shade: a half cylinder lying along X.
    apipe(p, [(1.28, 1.17, -0.3), (1.72, 1.17, -0.3)], [0.08, 0.08], shade, segments=12)
    m.write()


def office_chair():
    m = Model("office_chair")
    at = Atlas(16, 16)
    leather = at.uv(at.fill((0, 0, 16, 8), (0.12, 0.04, 0.03, 1)))
    steel = at.uv(at.fill((0, 8, 16, 16), (0.5, 0.5, 0.52, 1)))
    p = single(m, at, 0.35)
    acube(p, (-0.36, 0.4, -0.36), (0.36, 0.52, 0.34), leather)                 # seat
    rcube(p, (0, 0.98, 0.36), (0.7, 0.9, 0.1), leather, pitch=-8)             # back, leaning away
    for sx in (-1, 1):
        acube(p, (sx * 0.38 - 0.035, 0.62, -0.3), (sx * 0.38 + 0.035, 0.67, 0.26), leather)   # arm pads
        acube(p, (sx * 0.38 - 0.015, 0.52, -0.1), (sx * 0.38 + 0.015, 0.62, 0.2), steel)
    apipe(p, [(0, 0.08, 0), (0, 0.4, 0)], [0.03, 0.03], steel, segments=8)
    for k in range(5):
        a = math.radians(90 + k * 72)
        apipe(p, [(0, 0.08, 0), (0.3 * math.cos(a), 0.05, 0.3 * math.sin(a))], [0.02, 0.018], steel, segments=5)
        apipe(p, [(0.3 * math.cos(a), 0.05, 0.3 * math.sin(a)), (0.3 * math.cos(a), 0.0, 0.3 * math.sin(a))],
              [0.025, 0.025], steel, segments=5)
    m.write()


def filing_cabinet():
    m = Model("filing_cabinet")
    at = Atlas(16, 32)
    body = at.uv(at.fill((0, 0, 16, 16), (0.32, 0.36, 0.34, 1)))
    face = at.uv(at.fill((0, 16, 16, 24), (0.4, 0.44, 0.42, 1)))
    chrome = at.uv(at.fill((0, 24, 8, 32), (0.7, 0.7, 0.72, 1)))
    label = at.uv(at.fill((8, 24, 16, 32), (0.85, 0.82, 0.7, 1)))
    p = single(m, at, 0.45)
    for col, (za, zb) in enumerate(((-0.7, -0.01), (0.01, 0.7))):
        acube(p, (-0.78, 0.0, za), (0.8, 1.4, zb), body)
        for k in range(4):
            ya, yb = 0.05 + k * 0.335, 0.05 + k * 0.335 + 0.31
            acube(p, (-0.8, ya, za + 0.03), (-0.78, yb, zb - 0.03), face)
            cz, cy = (za + zb) / 2, (ya + yb) / 2
            acube(p, (-0.83, cy - 0.06, cz - 0.12), (-0.8, cy - 0.035, cz + 0.12), chrome)   # pull
            acube(p, (-0.805, cy + 0.04, cz - 0.07), (-0.8, cy + 0.1, cz + 0.07), label)     # card holder
    m.write()


def safe_body():
    """Fills the school's six boxes: x -1.4..1.4 (open at -X), y 0..1.4, z -1..1."""
    m = Model("safe_body")
    at = Atlas(32, 32)
    steel = at.uv(at.fill((0, 0, 32, 16), (0.12, 0.16, 0.14, 1)))
    inner = at.uv(at.fill((0, 16, 16, 32), (0.03, 0.03, 0.035, 1)))
    brass = at.uv(at.fill((16, 16, 32, 24), (0.7, 0.55, 0.2, 1)))
    feet = at.uv(at.fill((16, 24, 32, 32), (0.05, 0.05, 0.05, 1)))
    p = single(m, at, 0.35)
    t = 0.1
    acube(p, (1.4 - t, 0.05, -1.0), (1.4, 1.4, 1.0), steel)          # back
    acube(p, (-1.4, 0.05, -1.0), (1.4, 0.12, 1.0), steel)            # floor
    acube(p, (-1.4, 1.3, -1.0), (1.4, 1.4, 1.0), steel)              # top
    acube(p, (-1.4, 0.05, -1.0), (1.4, 1.4, -1.0 + t), steel)
    acube(p, (-1.4, 0.05, 1.0 - t), (1.4, 1.4, 1.0), steel)
    acube(p, (-1.3, 0.12, -0.9), (1.3 - t, 0.13, 0.9), inner)        # the dark lining
    acube(p, (-1.3, 0.62, -0.9), (1.3 - t, 0.66, 0.9), inner)        # shelf
    acube(p, (-1.42, 1.3, -1.02), (1.42, 1.34, 1.02), steel)         # a lip round the top
    for x in (-1.25, 1.25):
        for z in (-0.85, 0.85):
            acube(p, (x - 0.08, 0.0, z - 0.08), (x + 0.08, 0.05, z + 0.08), feet)
    acube(p, (-0.6, 1.2, -1.005), (0.6, 1.26, -1.0), brass)           # the maker's strip, both sides
    acube(p, (-0.6, 1.2, 1.0), (0.6, 1.26, 1.005), brass)
    m.write()


def safe_door():
    m = Model("safe_door")
    at = Atlas(32, 32)
    steel = at.uv(at.fill((0, 0, 32, 16), (0.14, 0.18, 0.16, 1)))
    chrome = at.uv(at.fill((0, 16, 16, 32), (0.72, 0.72, 0.74, 1)))
    dark = at.uv(at.fill((16, 16, 32, 24), (0.02, 0.02, 0.02, 1)))
    brass = at.uv(at.fill((16, 24, 32, 32), (0.75, 0.58, 0.2, 1)))
    p = single(m, at, 0.3)
    acube(p, (-0.04, -0.6, -0.9), (0.04, 0.6, 0.9), steel)
    acube(p, (-0.06, -0.5, -0.8), (-0.04, 0.5, 0.8), steel)           # raised front panel
    # Dial with its ticks, a spindle and a three-spoke wheel below it.
    apipe(p, [(-0.06, 0.18, -0.05), (-0.1, 0.18, -0.05)], [0.12, 0.11], chrome, segments=16)
    apipe(p, [(-0.1, 0.18, -0.05), (-0.12, 0.18, -0.05)], [0.04, 0.03], dark, segments=8)
    for k in range(8):
        a = 2 * math.pi * k / 8
        y, z = 0.18 + 0.095 * math.cos(a), -0.05 + 0.095 * math.sin(a)
        acube(p, (-0.104, y - 0.006, z - 0.006), (-0.1, y + 0.006, z + 0.006), dark)
    apipe(p, [(-0.06, -0.2, -0.05), (-0.16, -0.2, -0.05)], [0.03, 0.03], chrome, segments=8)
    for k in range(3):
        a = math.radians(90 + k * 120)
        end = (-0.16, -0.2 + 0.2 * math.cos(a), -0.05 + 0.2 * math.sin(a))
        apipe(p, [(-0.16, -0.2, -0.05), end], [0.014, 0.014], chrome, segments=6)
        apipe(p, [end, (end[0] - 0.06, end[1], end[2])], [0.022, 0.022], dark, segments=6)
    acube(p, (-0.065, 0.36, -0.2), (-0.06, 0.42, 0.1), brass)        # a name plate
    for y in (-0.4, 0.4):                                            # hinge knuckles at +Z
        apipe(p, [(-0.05, y - 0.1, 0.9), (-0.05, y + 0.1, 0.9)], [0.035, 0.035], dark, segments=8)
    m.write()


# --- the store room ---------------------------------------------------------------


def workbench():
    m = Model("workbench")
    at = Atlas(64, 96)
    top = at.uv(at.fill((0, 0, 64, 48), fn=lambda x, y: wood(x, y * 0.5, (170, 128, 80))))
    frame = at.uv(at.fill((0, 48, 64, 64), fn=lambda x, y: wood(y * 2, x, (120, 84, 50))))
    iron = at.uv(at.fill((0, 64, 32, 80), (0.1, 0.2, 0.32, 1)))
    red = at.uv(at.fill((32, 64, 64, 80), (0.5, 0.06, 0.04, 1)))
    steel = at.uv(at.fill((0, 80, 64, 96), (0.42, 0.42, 0.44, 1)))
    p = single(m, at, 0.6)
    acube(p, (-2.1, 0.88, -0.8), (2.1, 0.96, 0.8), top)
    for x in (-1.85, 1.85):
        for z in (-0.6, 0.6):
            acube(p, (x - 0.06, 0, z - 0.06), (x + 0.06, 0.88, z + 0.06), frame)
        acube(p, (x - 0.05, 0.12, -0.6), (x + 0.05, 0.2, 0.6), frame)          # foot rail
    for z in (-0.6, 0.6):
        acube(p, (-1.85, 0.78, z - 0.04), (1.85, 0.88, z + 0.04), frame)       # apron
    acube(p, (-1.9, 0.25, -0.62), (1.9, 0.29, 0.62), frame)                    # lower shelf
    # A tool box on the shelf, a tin and some boards under the top.
    acube(p, (-1.4, 0.29, -0.3), (-0.7, 0.55, 0.1), red)
    acube(p, (-1.1, 0.55, -0.13), (-1.0, 0.6, -0.07), steel)
    apipe(p, [(0.6, 0.29, 0.2), (0.6, 0.47, 0.2)], [0.09, 0.09], steel, segments=10)
    for k in range(3):
        acube(p, (0.9, 0.29 + k * 0.025, -0.5 + k * 0.04), (1.7, 0.31 + k * 0.025, -0.2 + k * 0.04), frame)
    del iron  # the vice is a model of its own (the bench's use target)
    m.write()


def vice():
    """The bench vice the school makes the workbench's use target: 0.5 x 0.24 x 0.3
    (origin at its middle), jaws along X, the screw and its bar to +Z."""
    m = Model("vice")
    at = Atlas(16, 16)
    iron = at.uv(at.fill((0, 0, 16, 8), (0.1, 0.2, 0.32, 1)))
    steel = at.uv(at.fill((0, 8, 16, 16), (0.5, 0.5, 0.52, 1)))
    p = single(m, at, 0.4)
    acube(p, (-0.2, -0.12, -0.15), (0.2, -0.06, 0.1), iron)           # base bolted to the top
    acube(p, (-0.08, -0.06, -0.12), (0.08, 0.06, 0.08), iron)         # body
    acube(p, (-0.22, 0.02, -0.12), (0.22, 0.12, -0.06), iron)         # fixed jaw
    acube(p, (-0.22, 0.02, 0.02), (0.22, 0.12, 0.08), iron)           # moving jaw
    for z in (-0.061, 0.019):
        acube(p, (-0.2, 0.04, z), (0.2, 0.1, z + 0.042), steel)       # jaw plates
    apipe(p, [(0, 0.02, 0.08), (0, 0.02, 0.14)], [0.012, 0.012], steel, segments=6)
    apipe(p, [(-0.12, 0.02, 0.14), (0.12, 0.02, 0.14)], [0.008, 0.008], steel, segments=6)
    m.write()


def crates():
    """Two layers of four 1.9 crates in a 4 x 4 square, 0.75 each high."""
    m = Model("crates")
    at = Atlas(64, 64)
    planks = at.uv(at.fill((0, 0, 64, 48), fn=lambda x, y: wood(x, (y % 12) * 6, (168, 130, 84)) if y % 12 else (70, 50, 30, 255)))
    batten = at.uv(at.fill((0, 48, 64, 64), fn=lambda x, y: wood(y, x * 2, (130, 96, 60))))
    p = single(m, at, 0.8)

    def crate(cx, cz, y0, s, yaw):
        h = 0.75
        rcube(p, (cx, y0 + h / 2, cz), (s, h - 0.02, s), planks, yaw=yaw)
        a = math.radians(yaw)
        ca, sa = math.cos(a), math.sin(a)

        def at_(lx, lz):
            return (cx + lx * ca + lz * sa, cz - lx * sa + lz * ca)
        e = s / 2
        for lx, lz in ((-e, -e), (e, -e), (e, e), (-e, e)):                         # corner posts
            x, z = at_(lx * 0.98, lz * 0.98)
            rcube(p, (x, y0 + h / 2, z), (0.09, h, 0.09), batten, yaw=yaw)
        for ly in (0.04, h - 0.04):                                                # rims
            for lx, lz, sx, sz in ((0, -e, s + 0.04, 0.06), (0, e, s + 0.04, 0.06), (-e, 0, 0.06, s), (e, 0, 0.06, s)):
                x, z = at_(lx, lz)
                rcube(p, (x, y0 + ly, z), (sx, 0.08, sz), batten, yaw=yaw)

    for i, (cx, cz) in enumerate(((-1.0, -1.0), (1.0, -1.0), (-1.0, 1.0), (1.0, 1.0))):
        crate(cx, cz, 0.0, 1.9, 0.0)
        crate(cx * 0.98, cz * 0.98, 0.75, 1.78, (5.0, -4.0, -7.0, 3.0)[i])
    m.write()


# --- the toilet -------------------------------------------------------------------


def stall_partition():
    m = Model("stall_partition")
    at = Atlas(16, 16)
    lam = at.uv(at.fill((0, 0, 16, 8), (0.45, 0.6, 0.62, 1)))
    chrome = at.uv(at.fill((0, 8, 16, 16), (0.7, 0.72, 0.74, 1)))
    p = single(m, at, 0.35)
    acube(p, (-0.03, 0.18, -1.8), (0.03, 2.0, 1.78), lam)
    acube(p, (-0.045, 1.98, -1.8), (0.045, 2.2, 1.8), chrome)            # top rail
    acube(p, (-0.05, 0.0, 1.74), (0.05, 2.2, 1.8), chrome)               # wall channel
    for z in (-1.7, 0.0):
        apipe(p, [(0, 0.0, z), (0, 0.18, z)], [0.03, 0.025], chrome, segments=8)
    m.write()


def toilet():
    m = Model("toilet")
    at = Atlas(16, 16)
    china = at.uv(at.fill((0, 0, 16, 8), (0.82, 0.84, 0.84, 1)))
    seat = at.uv(at.fill((0, 8, 8, 16), (0.1, 0.1, 0.1, 1)))
    chrome = at.uv(at.fill((8, 8, 16, 16), (0.7, 0.7, 0.72, 1)))
    p = single(m, at, 0.2)
    apipe(p, [(0, 0, -0.02), (0, 0.3, -0.02)], [0.13, 0.17], china, segments=14)           # pedestal
    apipe(p, [(0, 0.3, -0.05), (0, 0.4, -0.05)], [0.2, 0.2], china, segments=14)           # bowl
    apipe(p, [(0, 0.4, -0.05), (0, 0.43, -0.05)], [0.21, 0.19], seat, segments=14)         # seat
    acube(p, (-0.22, 0.4, 0.12), (0.22, 0.85, 0.35), china)                                # cistern
    acube(p, (-0.23, 0.85, 0.11), (0.23, 0.88, 0.36), china)
    acube(p, (-0.04, 0.88, 0.2), (0.04, 0.9, 0.26), chrome)                                # button
    m.write()


def vanity():
    """The school's basin slab is 1.0 x 0.2 x 0.6 at 0.8..1.0, its back 0.9 off the wall."""
    m = Model("vanity")
    at = Atlas(32, 32)
    top = at.uv(at.fill((0, 0, 32, 16), fn=lambda x, y: (int(168 + 18 * math.sin(x * 0.9 + y * 0.4)),) * 3 + (255,)))
    china = at.uv(at.fill((0, 16, 8, 32), (0.85, 0.87, 0.88, 1)))
    hollow = at.uv(at.fill((8, 16, 16, 32), (0.45, 0.5, 0.52, 1)))
    chrome = at.uv(at.fill((16, 16, 32, 24), (0.7, 0.72, 0.74, 1)))
    mirror = at.uv(at.fill((16, 24, 32, 32), (0.18, 0.24, 0.3, 1)))
    p = single(m, at, 0.2)
    back = -1.175   # the wall's tiles behind (its face 1.2 from the slab's middle, the tiles 0.021 proud)
    acube(p, (-0.5, 0.05, back), (0.5, 0.1, 0.3), top)                       # counter
    acube(p, (-0.5, -0.8, back), (0.5, 0.05, back + 0.3), top)               # the boxed-in pipes
    acube(p, (-0.5, 0.1, back), (0.5, 0.25, back + 0.02), top)               # splash back
    apipe(p, [(0, 0.11, 0.0), (0, -0.08, 0.0)], [0.24, 0.14], china, segments=14)          # bowl under the top
    apipe(p, [(0, 0.1, 0.0), (0, 0.104, 0.0)], [0.2, 0.2], hollow, segments=14)            # its opening
    apipe(p, [(0, 0.1, back + 0.4), (0, 0.3, back + 0.4), (0, 0.32, back + 0.55)], [0.02, 0.02, 0.015], chrome,
          segments=6)                                                                       # tap
    acube(p, (-0.45, 0.7, back), (0.45, 1.5, back + 0.025), mirror)
    acube(p, (-0.47, 0.68, back), (0.47, 1.52, back + 0.018), chrome)
    m.write()


# --- the gym ----------------------------------------------------------------------


def gym_bench():
    m = Model("gym_bench")
    at = Atlas(64, 48)
    plank = at.uv(at.fill((0, 0, 64, 32), fn=lambda x, y: wood(x * 4, y, (206, 160, 104))))
    frame = at.uv(at.fill((0, 32, 64, 48), (0.12, 0.14, 0.16, 1)))
    p = single(m, at, 0.5)
    acube(p, (-10.0, 0.4, -0.2), (10.0, 0.45, 0.25), plank)              # seat
    acube(p, (-9.95, 0.12, -0.06), (9.95, 0.18, 0.06), plank)            # the beam under it
    for k in range(9):
        x = -10.0 + 0.3 + k * (19.4 / 8)
        acube(p, (x - 0.03, 0.0, -0.3), (x + 0.03, 0.4, -0.24), frame)
        acube(p, (x - 0.03, 0.0, 0.28), (x + 0.03, 0.4, 0.34), frame)
        acube(p, (x - 0.03, 0.36, -0.3), (x + 0.03, 0.4, 0.34), frame)
        acube(p, (x - 0.03, 0.0, -0.38), (x + 0.03, 0.03, 0.4), frame)    # foot
    m.write()


def _hoop_into(p, regions, reach, detail):
    board, frame, orange, net, steel = regions
    # Board x -0.1..0.1 facing +X; the ring 0.15 above its bottom edge.
    acube(p, (-0.05, -0.6, -1.0), (0.05, 0.6, 1.0), board)
    for lo, hi in (((0.05, -0.6, -1.0), (0.07, -0.55, 1.0)), ((0.05, 0.55, -1.0), (0.07, 0.6, 1.0)),
                   ((0.05, -0.6, -1.0), (0.07, 0.6, -0.95)), ((0.05, -0.6, 0.95), (0.07, 0.6, 1.0)),
                   # the shooter's square
                   ((0.05, -0.45, -0.3), (0.07, -0.42, 0.3)), ((0.05, -0.1, -0.3), (0.07, -0.07, 0.3)),
                   ((0.05, -0.45, -0.3), (0.07, -0.07, -0.27)), ((0.05, -0.45, 0.27), (0.07, -0.07, 0.3))):
        acube(p, lo, hi, orange)
    # The mount: struts from the wall at -X to the back of the board.
    # (The plate keeps above 3.3 from the floor: the east hoop hangs over a door's frame.)
    for y in (-0.25, 0.4):
        for z in (-0.6, 0.6):
            acube(p, (-0.05 - reach, y - 0.03, z - 0.03), (-0.05, y + 0.03, z + 0.03), steel)
    if reach > 0.5:
        for z in (-0.6, 0.6):
            rcube(p, (-0.05 - reach / 2, 0.075, z), (math.hypot(reach, 0.65), 0.04, 0.04), steel,
                  roll=math.degrees(math.atan2(0.65, reach)))
    acube(p, (-0.05 - reach - 0.02, -0.3, -0.7), (-0.05 - reach, 0.5, 0.7), steel)   # wall plate
    # The ring: a bent tube round a circle 0.45 across, 0.25 off the board.
    segs = 16 if detail else 8
    r, cx, y = 0.23, 0.07 + 0.25 + 0.23, -0.45
    ring = [(cx + r * math.cos(2 * math.pi * k / segs), y, r * math.sin(2 * math.pi * k / segs)) for k in range(segs + 1)]
    apipe(p, ring, [0.012] * len(ring), orange, segments=6 if detail else 4, caps=False)
    acube(p, (0.07, y - 0.05, -0.08), (0.1 + 0.25, y + 0.01, 0.08), orange)            # the bracket
    if detail:
        # The net: cords hanging from the ring, narrowing to 0.3 below it.
        for k in range(12):
            a = 2 * math.pi * (k + 0.5) / 12
            top_ = (cx + r * math.cos(a), y, r * math.sin(a))
            bot = (cx + 0.14 * math.cos(a + 0.3), y - 0.42, 0.14 * math.sin(a + 0.3))
            apipe(p, [top_, bot], [0.006, 0.006], net, segments=3, caps=False)
        for level, rr in ((0.18, 0.19), (0.34, 0.155)):
            hoop = [(cx + rr * math.cos(2 * math.pi * k / 12), y - level, rr * math.sin(2 * math.pi * k / 12)) for k in range(13)]
            apipe(p, hoop, [0.005] * 13, net, segments=3, caps=False)


def hoop(name, reach):
    m = Model(name)
    at = Atlas(32, 32)
    regions = (at.uv(at.fill((0, 0, 16, 16), (0.75, 0.77, 0.78, 1))), at.uv(at.fill((16, 0, 32, 16), (0.1, 0.1, 0.1, 1))),
               at.uv(at.fill((0, 16, 16, 32), (0.8, 0.22, 0.04, 1))), at.uv(at.fill((16, 16, 24, 32), (0.85, 0.85, 0.82, 1))),
               at.uv(at.fill((24, 16, 32, 32), (0.3, 0.32, 0.34, 1))))
    p = single(m, at, 0.4)
    _hoop_into(p, regions, reach, True)
    q = g.Part(p.material)
    _hoop_into(q, regions, reach, False)
    m.coarse(q)
    m.write()


def wardrobe():
    """A classroom's wardrobe (a hiding spot), 1.2 x 2.1 x 0.6 with its doors
    0.03 proud at +Z (the room): a plinth, a cornice, two panelled leaves with
    knobs and the gap between them; origin on the floor under the body's middle."""
    m = Model("wardrobe")
    at = Atlas(64, 48)
    body = at.uv(at.fill((0, 0, 64, 16), fn=lambda x, y: wood(x, y * 3, (112, 78, 52))))
    leaf = at.uv(at.fill((0, 16, 64, 32), fn=lambda x, y: wood(y * 3, x, (130, 92, 62))))
    dark = at.uv(at.fill((0, 32, 32, 48), (0.05, 0.035, 0.025, 1)))
    brass = at.uv(at.fill((32, 32, 64, 48), (0.6, 0.45, 0.16, 1)))
    p = single(m, at, 0.55)
    w2, d2, h = 0.6, 0.3, 2.1
    acube(p, (-w2, 0.08, -d2), (w2, h - 0.06, d2), body)
    acube(p, (-w2 + 0.03, 0, -d2 + 0.03), (w2 - 0.03, 0.08, d2 - 0.02), dark)           # plinth
    acube(p, (-w2 - 0.03, h - 0.06, -d2), (w2 + 0.03, h, d2 + 0.06), body)              # cornice
    z0, z1 = d2, d2 + 0.03
    for side in (-1, 1):
        xa, xb = sorted((side * 0.008, side * (w2 - 0.02)))
        acube(p, (xa, 0.05 + 0.05, z0), (xb, h - 0.1, z1), leaf)
        for ya, yb in ((0.25, 0.95), (1.15, 1.9)):                                       # raised panels
            acube(p, (xa + 0.08, ya, z1), (xb - 0.08, yb, z1 + 0.012), leaf)
        x = side * 0.06
        apipe(p, [(x, 1.05, z1), (x, 1.05, z1 + 0.05)], [0.018, 0.025], brass, segments=8)
    acube(p, (-0.008, 0.1, z0 - 0.005), (0.008, h - 0.1, z1 - 0.002), dark)              # the gap
    m.write()


def bed():
    """The house's bed 2 (X) x 0.6 x 3 (Z): legs, a frame, the mattress, a pillow
    and a blanket, the headboard at -Z (the wall); origin on the floor."""
    m = Model("bed")
    at = Atlas(64, 48)
    frame = at.uv(at.fill((0, 0, 64, 16), fn=lambda x, y: wood(x, y * 2, (120, 82, 52))))
    sheet = at.uv(at.fill((0, 16, 32, 32), (0.78, 0.76, 0.7, 1)))
    pillow = at.uv(at.fill((32, 16, 64, 32), (0.85, 0.84, 0.8, 1)))
    blanket = at.uv(at.fill((0, 32, 64, 48), fn=lambda x, y: (96, 40, 40, 255) if (x // 8 + y // 8) % 2 else (70, 30, 34, 255)))
    p = single(m, at, 0.8)
    x2, z2 = 1.0, 1.5
    for x in (-x2, x2 - 0.08):
        for z in (-z2, z2 - 0.08):
            acube(p, (x, 0, z), (x + 0.08, 0.3, z + 0.08), frame)
    acube(p, (-x2, 0.22, -z2), (x2, 0.34, z2), frame)
    acube(p, (-x2 + 0.04, 0.34, -z2 + 0.04), (x2 - 0.04, 0.56, z2 - 0.04), sheet)
    acube(p, (-x2 + 0.15, 0.56, -z2 + 0.1), (x2 - 0.15, 0.68, -z2 + 0.55), pillow)
    acube(p, (-x2 + 0.02, 0.3, -z2 + 0.8), (x2 - 0.02, 0.6, z2 - 0.02), blanket)
    acube(p, (-x2, 0, -z2 - 0.06), (x2, 1.0, -z2), frame)                   # headboard
    acube(p, (-x2, 0, z2), (x2, 0.5, z2 + 0.05), frame)                     # footboard
    m.write()


def cupboard():
    """The house's cupboard 3 (X) x 2 x 1.1 (Z), four doors at +Z with knobs,
    a plinth and a cornice; origin on the floor."""
    m = Model("cupboard")
    at = Atlas(64, 48)
    body = at.uv(at.fill((0, 0, 64, 16), fn=lambda x, y: wood(x, y * 3, (140, 104, 70))))
    leaf = at.uv(at.fill((0, 16, 64, 32), fn=lambda x, y: wood(y * 3, x, (156, 116, 78))))
    dark = at.uv(at.fill((0, 32, 32, 48), (0.06, 0.045, 0.03, 1)))
    brass = at.uv(at.fill((32, 32, 64, 48), (0.55, 0.42, 0.16, 1)))
    p = single(m, at, 0.55)
    x2, z2, h = 1.5, 0.55, 2.0
    acube(p, (-x2, 0.08, -z2), (x2, h - 0.06, z2 - 0.02), body)
    acube(p, (-x2 + 0.03, 0, -z2 + 0.03), (x2 - 0.03, 0.08, z2 - 0.04), dark)
    acube(p, (-x2 - 0.03, h - 0.06, -z2), (x2 + 0.03, h, z2 + 0.03), body)
    z0, z1 = z2 - 0.02, z2
    for k in range(4):
        xa, xb = -x2 + 0.02 + k * 0.74, -x2 + 0.74 + k * 0.74
        acube(p, (xa, 0.1, z0), (xb, h - 0.08, z1), leaf)
        acube(p, (xa + 0.08, 0.3, z1), (xb - 0.08, h - 0.3, z1 + 0.012), leaf)
        x = xb - 0.07 if k % 2 == 0 else xa + 0.07
        apipe(p, [(x, 1.0, z1), (x, 1.0, z1 + 0.045)], [0.016, 0.022], brass, segments=8)
    m.write()


# --- the library, the staff room, the music room, the boiler room -------------------------


def table(name, length, depth):
    """A plain table length (X) x 0.8 x depth (Z): a thick top with a rounded
    edge band, an apron and four square legs set in; origin on the floor."""
    m = Model(name)
    at = Atlas(64, 64)
    top = at.uv(at.fill((0, 0, 64, 40), fn=lambda x, y: wood(x, y * 0.4, (176, 132, 86))))
    edge = at.uv(at.fill((0, 40, 64, 48), fn=lambda x, y: wood(x, y, (150, 108, 68))))
    leg = at.uv(at.fill((0, 48, 64, 64), fn=lambda x, y: wood(y * 2, x, (128, 90, 56))))
    p = single(m, at, 0.5)
    x2, z2 = length / 2, depth / 2
    acube(p, (-x2, 0.76, -z2), (x2, 0.8, z2), top)
    acube(p, (-x2 - 0.01, 0.73, -z2 - 0.01), (x2 + 0.01, 0.77, z2 + 0.01), edge)
    inset = 0.12
    for z in (-z2 + inset, z2 - inset - 0.04):
        acube(p, (-x2 + inset, 0.62, z), (x2 - inset, 0.73, z + 0.04), edge)      # apron
    for x in (-x2 + inset, x2 - inset - 0.04):
        acube(p, (x, 0.62, -z2 + inset), (x + 0.04, 0.73, z2 - inset), edge)
    legs_x = [-x2 + inset, x2 - inset - 0.09]
    if length > 5:                                                               # a middle pair under a long top
        legs_x.append(-0.045)
    for x in legs_x:
        for z in (-z2 + inset, z2 - inset - 0.09):
            acube(p, (x, 0, z), (x + 0.09, 0.73, z + 0.09), leg)
    m.write()


def piano():
    """A grand piano in the music room's 4 (X) x 1.3 x 2 (Z) box: the keyboard at
    -X (the player's side), the case narrowing to its tail at +X, the lid propped
    open, three legs, a pedal lyre; origin on the floor."""
    m = Model("piano")
    at = Atlas(64, 48)
    black = at.uv(at.fill((0, 0, 32, 16), (0.02, 0.02, 0.025, 1)))
    inside = at.uv(at.fill((32, 0, 64, 16), fn=lambda x, y: wood(x, y, (150, 110, 60))))
    keys = at.uv(at.fill((0, 16, 64, 32), fn=lambda x, y: (20, 20, 22, 255) if (x % 8 in (2, 3, 5, 6) and y < 9)
                         else (230, 226, 214, 255) if x % 4 else (120, 118, 110, 255)))
    brass = at.uv(at.fill((0, 32, 32, 48), (0.6, 0.45, 0.16, 1)))
    felt = at.uv(at.fill((32, 32, 64, 48), (0.35, 0.04, 0.05, 1)))
    p = single(m, at, 0.15)
    # The case's plan, keyboard end at x -1.7, in strips along X, narrowing from z 1.0 to the tail.
    y0, y1 = 0.62, 1.0
    strips = 10
    za = -0.95                                                        # the straight side, where the lid hinges
    lift = 20.0                                                       # the lid's opening, degrees
    ca, sa = math.cos(math.radians(lift)), math.sin(math.radians(lift))
    for k in range(strips):
        xa = -1.6 + 3.55 * k / strips
        xb = -1.6 + 3.55 * (k + 1) / strips
        t = (k + 0.5) / strips
        zb = 0.95 - 1.2 * max(0.0, t - 0.15) ** 1.4                  # the bent side
        acube(p, (xa, y0, za), (xb, y1, zb), black)
        acube(p, (xa, y1 - 0.02, za + 0.04), (xb, y1 + 0.001, zb - 0.04), inside)  # strings' frame seen from above
        # The lid's strip over it, turned up about the hinge line (z = za, y = y1).
        if xa >= -1.5:
            d = (zb - za) / 2
            rcube(p, ((xa + xb) / 2, y1 + 0.02 + d * sa, za + d * ca), (xb - xa + 0.002, 0.03, zb - za), black,
                  pitch=-lift)
    # The stick holding it, from the bent side's rim up to the lid's underside.
    zs = 0.7
    apipe(p, [(0.3, y1, zs), (0.3, y1 + (zs - za) * sa * 0.98, za + (zs - za) * ca)], [0.012, 0.012], black, segments=6)
    # The keyboard and its cheeks, key slip and fall board.
    acube(p, (-2.0, 0.66, -0.78), (-1.6, 0.7, 0.78), black)
    acube(p, (-1.98, 0.7, -0.72), (-1.62, 0.74, 0.72), keys)
    for z in (-0.82, 0.74):
        acube(p, (-2.0, 0.66, z), (-1.6, 0.8, z + 0.08), black)
    acube(p, (-1.66, 0.74, -0.74), (-1.6, 0.86, 0.74), black)          # fall board, open
    acube(p, (-1.62, 0.86, -0.35), (-1.56, 1.16, 0.35), black)         # music desk
    acube(p, (-1.99, 0.735, -0.72), (-1.97, 0.75, 0.72), felt)         # the felt strip
    # Three legs with brass castors and the pedal lyre.
    for x, z in ((-1.75, -0.7), (-1.75, 0.7), (1.5, 0.0)):
        acube(p, (x - 0.07, 0.05, z - 0.07), (x + 0.07, y0, z + 0.07), black)
        apipe(p, [(x, 0.0, z), (x, 0.05, z)], [0.04, 0.04], brass, segments=8)
    acube(p, (-1.72, 0.06, -0.14), (-1.64, y0, -0.1), black)
    acube(p, (-1.72, 0.06, 0.1), (-1.64, y0, 0.14), black)
    acube(p, (-1.8, 0.04, -0.16), (-1.62, 0.1, 0.16), black)
    for z in (-0.08, 0.0, 0.08):
        acube(p, (-1.92, 0.06, z - 0.02), (-1.8, 0.075, z + 0.02), brass)
    # Built with the straight side at -Z; a grand's straight side (the lid's hinge) is on the
    # pianist's left, which for one seated at -X facing +X is +Z: mirror it across Z.
    p.positions = [(x, y, -z) for x, y, z in p.positions]
    p.normals = [None if n is None else (n[0], n[1], -n[2]) for n in p.normals]
    p.indices = [v for k in range(0, len(p.indices), 3) for v in (p.indices[k], p.indices[k + 2], p.indices[k + 1])]
    m.write()


def boiler():
    """The boiler room's boiler, 6 x 3 x 6: a steel casing on a plinth with
    riveted bands, the fire door, gauges and a burner box on its front (-X) and
    a flue rising from its top to the pipe at z -79.8; origin on the floor."""
    m = Model("boiler")
    at = Atlas(64, 48)
    casing = at.uv(at.fill((0, 0, 32, 16), (0.2, 0.22, 0.2, 1)))
    band = at.uv(at.fill((32, 0, 64, 16), (0.12, 0.12, 0.12, 1)))
    plinth = at.uv(at.fill((0, 16, 32, 32), fn=lambda x, y: tuple(int(100 + 14 * math.sin(x * 1.7 + y * 2.3)) for _ in range(3)) + (255,)))
    iron = at.uv(at.fill((32, 16, 64, 32), (0.05, 0.05, 0.05, 1)))
    gauge = at.uv(at.fill((0, 32, 32, 48), (0.85, 0.84, 0.78, 1)))
    red = at.uv(at.fill((32, 32, 64, 48), (0.5, 0.08, 0.04, 1)))
    p = single(m, at, 0.45)
    acube(p, (-3.0, 0, -3.0), (3.0, 0.2, 3.0), plinth)
    acube(p, (-2.8, 0.2, -2.8), (2.8, 2.9, 2.8), casing)
    acube(p, (-2.7, 2.9, -2.7), (2.7, 3.0, 2.7), casing)
    for y in (0.5, 1.55, 2.6):                                         # bands round the casing
        acube(p, (-2.84, y, -2.84), (2.84, y + 0.12, 2.84), band)
        for k in range(9):
            z = -2.4 + k * 0.6
            acube(p, (-2.87, y + 0.04, z - 0.02), (-2.84, y + 0.08, z + 0.02), iron)
    # The fire door: a round plate with a hinge and a latch.
    apipe(p, [(-2.8, 1.0, 0.0), (-2.92, 1.0, 0.0)], [0.45, 0.42], iron, segments=16)
    apipe(p, [(-2.92, 1.0, 0.25), (-3.0, 1.0, 0.25)], [0.03, 0.03], band, segments=6)
    acube(p, (-3.0, 0.97, -0.35), (-2.92, 1.03, 0.3), band)
    # Two gauges and the burner box with its red switch.
    for z in (-1.5, -0.9):
        apipe(p, [(-2.8, 2.1, z), (-2.9, 2.1, z)], [0.16, 0.16], band, segments=12)
        apipe(p, [(-2.9, 2.1, z), (-2.91, 2.1, z)], [0.13, 0.13], gauge, segments=12)
        acube(p, (-2.915, 2.08, z - 0.01), (-2.91, 2.2, z + 0.01), red)
    acube(p, (-3.0, 1.7, 1.0), (-2.8, 2.3, 1.8), band)
    acube(p, (-3.02, 2.1, 1.3), (-3.0, 2.2, 1.5), red)
    # The flue from the top up to the pipe (its underside at 3.6), offset as the pipe runs.
    apipe(p, [(1.0, 3.0, 1.2), (1.0, 3.62, 1.2)], [0.32, 0.32], iron, segments=14)
    apipe(p, [(1.0, 3.0, 1.2), (1.0, 3.1, 1.2)], [0.4, 0.4], band, segments=14)
    m.write()


def boiler_pipe():
    """The pipe across the boiler room under its ceiling, 15 long (X), 0.4 round,
    flanged every 2.5, with hangers up to the ceiling; origin at its middle."""
    m = Model("boiler_pipe")
    at = Atlas(16, 16)
    pipe_ = at.uv(at.fill((0, 0, 16, 8), (0.32, 0.26, 0.2, 1)))
    iron = at.uv(at.fill((0, 8, 16, 16), (0.08, 0.08, 0.08, 1)))
    p = single(m, at, 0.5)
    apipe(p, [(-7.5, 0, 0), (7.5, 0, 0)], [0.17, 0.17], pipe_, segments=12)
    for k in range(7):
        x = -7.5 + 1.25 + k * 2.5
        apipe(p, [(x - 0.04, 0, 0), (x + 0.04, 0, 0)], [0.22, 0.22], iron, segments=12)
        acube(p, (x + 0.3, 0.17, -0.02), (x + 0.34, 0.6, 0.02), iron)     # hanger rod to the ceiling
    m.write()


# --- the gate and the metal doors ------------------------------------------------------


def gate_leaf():
    """1.95 x 1.75 x 0.08: frame tubes, a mid rail, 12 bars with spikes above
    the top rail (symmetric, so either leaf uses it)."""
    m = Model("gate_leaf")
    at = Atlas(16, 16)
    paint = at.uv(at.fill((0, 0, 16, 16), (0.04, 0.07, 0.05, 1)))
    p = single(m, at, 0.45)
    w2, h2 = 0.975, 0.875
    acube(p, (-w2, -h2, -0.03), (-w2 + 0.06, h2, 0.03), paint)
    acube(p, (w2 - 0.06, -h2, -0.03), (w2, h2, 0.03), paint)
    for y in (-h2 + 0.08, 0.0, h2 - 0.2):
        acube(p, (-w2, y - 0.03, -0.03), (w2, y + 0.03, 0.03), paint)
    n = 12
    for k in range(n):
        x = -w2 + 0.06 + (k + 0.5) * (2 * w2 - 0.12) / n
        acube(p, (x - 0.012, -h2 + 0.05, -0.012), (x + 0.012, h2 - 0.05, 0.012), paint)
        apipe(p, [(x, h2 - 0.05, 0), (x, h2 + 0.07, 0)], [0.022, 0.0], paint, segments=4)
    m.write()


def gate_lock():
    m = Model("gate_lock")
    at = Atlas(16, 16)
    chain = at.uv(at.fill((0, 0, 16, 8), (0.42, 0.42, 0.44, 1)))
    brass = at.uv(at.fill((0, 8, 16, 16), (0.6, 0.45, 0.15, 1)))
    p = single(m, at, 0.3)
    # Links wound round both stiles (x +-0.06), then the padlock hanging in front.
    for k in range(6):
        y = 0.12 - k * 0.045
        horizontal = k % 2 == 0
        size = (0.2, 0.014, 0.014) if horizontal else (0.014, 0.05, 0.1)
        rcube(p, (0, y, 0.045 if horizontal else 0.05), size, chain)
        rcube(p, (0, y, -0.045 if horizontal else -0.05), size, chain)
    apipe(p, [(-0.025, -0.13, 0.06), (-0.025, -0.08, 0.06), (0.0, -0.06, 0.06), (0.025, -0.08, 0.06),
              (0.025, -0.13, 0.06)], [0.007] * 5, chain, segments=5, caps=False)
    acube(p, (-0.045, -0.23, 0.04), (0.045, -0.13, 0.08), brass)
    m.write()


def door_metal():
    """A steel leaf 2.1 x 2.95 x 0.08, the same on both faces."""
    m = Model("door_metal")
    at = Atlas(32, 48)
    paint = at.uv(at.fill((0, 0, 32, 16), (0.22, 0.28, 0.3, 1)))
    pressed = at.uv(at.fill((0, 16, 32, 32), (0.26, 0.33, 0.35, 1)))
    dark = at.uv(at.fill((0, 32, 16, 48), (0.03, 0.03, 0.035, 1)))
    plate = at.uv(at.fill((16, 32, 32, 48), (0.5, 0.5, 0.52, 1)))
    p = single(m, at, 0.45)
    x2, y2, t = 1.05, 1.475, 0.04
    acube(p, (-x2, -y2, -t), (x2, y2, t), paint)
    for side in (-1, 1):
        z0, z1 = (t, t + 0.01) if side > 0 else (-t - 0.01, -t)
        # Two pressed panels, the vent below them, the kick plate at the foot.
        acube(p, (-x2 + 0.15, 0.1, z0), (x2 - 0.15, y2 - 0.15, z1), pressed)
        acube(p, (-x2 + 0.15, -y2 + 0.75, z0), (x2 - 0.15, -0.1, z1), pressed)
        acube(p, (-0.5, -y2 + 0.3, z0 - side * 0.005), (0.5, -y2 + 0.62, z1 - side * 0.005), dark)
        for k in range(5):
            y = -y2 + 0.33 + k * 0.06
            rcube(p, (0, y, (z0 + z1) / 2 + side * 0.008), (1.0, 0.035, 0.012), paint, pitch=side * 35)
        acube(p, (-x2 + 0.03, -y2 + 0.02, z0), (x2 - 0.03, -y2 + 0.25, z1 + side * 0.002), plate)
    m.write()


def main():
    # The sheet holds the furniture's regions too: they are written together.
    f.main()


def build():
    principal_desk()
    office_chair()
    filing_cabinet()
    safe_body()
    safe_door()
    workbench()
    vice()
    crates()
    stall_partition()
    toilet()
    vanity()
    gym_bench()
    hoop("hoop_wall", 0.23)
    hoop("hoop_arm", 1.13)
    gate_leaf()
    gate_lock()
    door_metal()
    table("table_reading", 8.0, 2.0)
    table("table_staff", 6.0, 4.0)
    piano()
    boiler()
    boiler_pipe()
    wardrobe()
    table("table_house", 2.0, 1.2)
    bed()
    cupboard()


if __name__ == "__main__":
    main()
