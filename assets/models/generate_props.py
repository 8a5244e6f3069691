#!/usr/bin/env python3
"""Builds the puzzle pieces' housings: assets/models/furniture/<name>.gltf.

    python3 assets/models/generate_props.py

Rigid models over the boxes the school already has for each piece (sizes in
units; every collider, trigger and named node stays in the level, these only
draw):

  ball_rack        the hall's ball rack 1.2 x 1.14 x 0.8: a steel cupboard below,
                   a wire-mesh bay above it (front open, +Z); origin on the floor
  ball_rack_front  the bay's mesh door 1.2 x 0.5 with a hasp and padlock (origin
                   at its middle)
  ball_cage        the gym's basketball cage 3 x 2.1 x 2.2, wire mesh on a tube
                   frame, front open (+Z at z 1.0); origin on the floor
  ball_cage_front  its mesh front 3 x 2 (origin at its middle) with a padlocked hasp.
                   Both have a coarse level (`_LOD1`, a 30 cm weave) for beyond the
                   model's lod distance
  bar_cage         the workshop's and the staff room's cages 1.2 x 1.2 x 0.9: round
                   bars, rails, a steel top and a dark floor plate, open at +Z;
                   origin on the floor under the middle
  bar_cage_door    its door 1.2 x 1.2 (origin at its foot's middle): a frame, bars,
                   a rail, hinge knuckles at -X and the lock case at +X
  cage_chain       the chain wound across the staff room cage's door and its padlock
                   (origin as the cage's)
  mailbox          the yard's mailbox: an arched steel box 0.5 x 0.45 x 0.7 on its
                   wooden post, a red flag on +X, the front (-Z) a dark mouth behind
                   the flap; origin at the box's middle
  mailbox_flap     its flap (origin 0.19 above the hinge at its foot), a latch on -Z
  lock_box         the gym's screwdriver box 0.4 x 0.8 x 1.0 on the wall: a red steel
                   case open to +X behind a barred door with a lock; origin at its middle
  card_chest       the card lock's chest 1.3 x 0.7 x 0.7: planks, iron bands and corners,
                   handles at the ends; origin at its middle
  card_lock        one of its four card locks (origin at the back face's middle, the
                   face +Z): a plate back to the chest, a brass body, a steel shackle
                   and the card slot
  keypad           a code keypad 0.06 x 0.34 x 0.24 facing -X (origin at its middle):
                   a display, twelve keys; the lamp above is the level's own
  card_reader      the key-card reader's plate 0.04 x 0.34 x 0.22 facing +X: a housing
                   round the slot and the light (both the level's own)
  cabinet_low      the classroom's low cabinet 1.7 (X) x 0.5 x 2 (Z), doors at -X;
                   origin on the floor

Each is one white material over a small atlas, a region of the furniture's
shared sheet furniture/atlas.png (generate_furniture.py packs it and runs this
script's build). The meshes are bars and plates of a few triangles each; the
wire meshes keep to a 10-15 cm weave so a cage stays a few thousand triangles.
Deterministic: the same script writes the same bytes.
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
        self.doc = g.Gltf(f"afterhours assets/models/generate_props.py ({name})")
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


def apipe(part, points, radii, region, segments=6, caps=True):
    start = len(part.positions)
    g.pipe(part, points, radii, W, segments=segments, caps=caps)
    mapped(part, start, region)


def rcube(part, centre, size, region, yaw=0.0, roll=0.0, pitch=0.0):
    start = len(part.positions)
    g.box(part, centre, size, W, rotation=g.euler(pitch, yaw, roll))
    mapped(part, start, region)


def prism(part, profile, z0, z1, region, cap_regions=None):
    """A convex outline in the XY plane (counter-clockwise) drawn out from z0 to
    z1: flat sides and two flat end caps (cap_regions: the regions of the z0 and
    z1 caps, else region)."""
    n = len(profile)
    for k in range(n):
        (xa, ya), (xb, yb) = profile[k], profile[(k + 1) % n]
        ex, ey = xb - xa, yb - ya
        length = math.hypot(ex, ey) or 1.0
        normal = (ey / length, -ex / length, 0.0)
        start = len(part.positions)
        ids = [part.vertex(p, {}, uv, normal) for p, uv in (((xa, ya, z0), (0, 0)), ((xb, yb, z0), (1, 0)),
                                                             ((xb, yb, z1), (1, 1)), ((xa, ya, z1), (0, 1)))]
        tri_start = len(part.indices)
        part.tri(ids[0], ids[1], ids[2])
        part.tri(ids[0], ids[2], ids[3])
        cx, cy = xa - normal[0], ya - normal[1]
        g.sub_part_fix(part, tri_start, lambda m, cx=cx, cy=cy: (cx, cy, m[2]))
        mapped(part, start, region)
    mx = sum(p[0] for p in profile) / n
    my = sum(p[1] for p in profile) / n
    x0 = min(p[0] for p in profile)
    y0 = min(p[1] for p in profile)
    span = max(max(p[0] for p in profile) - x0, max(p[1] for p in profile) - y0) or 1.0
    for z, nz, reg in ((z0, -1.0, (cap_regions or (region, region))[0]), (z1, 1.0, (cap_regions or (region, region))[1])):
        start = len(part.positions)
        centre = part.vertex((mx, my, z), {}, ((mx - x0) / span, (my - y0) / span), (0.0, 0.0, nz))
        ring = [part.vertex((x, y, z), {}, ((x - x0) / span, (y - y0) / span), (0.0, 0.0, nz)) for x, y in profile]
        tri_start = len(part.indices)
        for k in range(n):
            part.tri(centre, ring[k], ring[(k + 1) % n])
        g.sub_part_fix(part, tri_start, lambda m, z=z, nz=nz: (m[0], m[1], z - nz))
        mapped(part, start, reg)


def arch(width, foot, centre_y, segments=8):
    """The outline (counter-clockwise) of a box with a round top: its foot at
    y foot, the half circle of radius width / 2 about centre_y."""
    r = width / 2
    pts = [(-r, foot), (r, foot)]
    for k in range(segments + 1):
        a = math.pi * k / segments
        pts.append((r * math.cos(a), centre_y + r * math.sin(a)))
    return pts


def mesh_panel(p, axis, a0, a1, b0, b1, at, step, region, wire=0.012):
    """A square wire weave in a plane: axis "z" is the plane z = at spanning
    x a0..a1, y b0..b1; "x" is x = at over z a0..a1, y b0..b1; "y" is
    y = at over x a0..a1, z b0..b1."""
    h = wire / 2
    na = max(1, int(round((a1 - a0) / step)))
    nb = max(1, int(round((b1 - b0) / step)))

    def put(lo, hi):
        if axis == "z":
            acube(p, (lo[0], lo[1], at - h), (hi[0], hi[1], at + h), region)
        elif axis == "x":
            acube(p, (at - h, lo[1], lo[0]), (at + h, hi[1], hi[0]), region)
        else:
            acube(p, (lo[0], at - h, lo[1]), (hi[0], at + h, hi[1]), region)

    for k in range(1, na):
        a = a0 + (a1 - a0) * k / na
        put((a - h, b0), (a + h, b1))
    for k in range(1, nb):
        b = b0 + (b1 - b0) * k / nb
        put((a0, b - h), (a1, b + h))


def padlock(p, centre, brass, steel, scale=1.0, facing=1.0):
    """A padlock hanging with its face to facing (+1 or -1 in Z)."""
    cx, cy, cz = centre
    s = scale
    acube(p, (cx - 0.035 * s, cy - 0.09 * s, cz - 0.015 * s), (cx + 0.035 * s, cy - 0.02 * s, cz + 0.015 * s), brass)
    apipe(p, [(cx - 0.022 * s, cy - 0.02 * s, cz), (cx - 0.022 * s, cy + 0.015 * s, cz), (cx, cy + 0.035 * s, cz),
              (cx + 0.022 * s, cy + 0.015 * s, cz), (cx + 0.022 * s, cy - 0.02 * s, cz)],
          [0.006 * s] * 5, steel, segments=4, caps=False)
    z = cz + facing * 0.0155 * s
    acube(p, (cx - 0.006 * s, cy - 0.07 * s, min(z, z + facing * 0.002)), (cx + 0.006 * s, cy - 0.045 * s,
                                                                             max(z, z + facing * 0.002)), steel)


# --- the hall's ball rack -----------------------------------------------------------


def _rack_regions(at):
    return {
        "body": at.uv(at.fill((0, 0, 16, 16), (0.2, 0.2, 0.22, 1))),
        "frame": at.uv(at.fill((16, 0, 32, 16), (0.4, 0.42, 0.45, 1))),
        "wire": at.uv(at.fill((0, 16, 16, 32), (0.55, 0.57, 0.6, 1))),
        "dark": at.uv(at.fill((16, 16, 24, 32), (0.03, 0.03, 0.035, 1))),
        "brass": at.uv(at.fill((24, 16, 32, 24), (0.65, 0.5, 0.18, 1))),
        "label": at.uv(at.fill((24, 24, 32, 32), (0.85, 0.82, 0.7, 1))),
    }


def ball_rack():
    """Body 1.2 x 0.6 x 0.8, the bay 0.6..1.1 above it, its lid to 1.14."""
    m = Model("ball_rack")
    at = Atlas(32, 32)
    r = _rack_regions(at)
    p = single(m, at, 0.45)
    w2, d2 = 0.6, 0.4
    acube(p, (-w2, 0.04, -d2), (w2, 0.6, d2), r["body"])
    acube(p, (-w2 + 0.03, 0.0, -d2 + 0.03), (w2 - 0.03, 0.04, d2 - 0.03), r["dark"])           # plinth
    for side in (-1, 1):                                                                      # two doors
        xa, xb = sorted((side * 0.005, side * (w2 - 0.03)))
        acube(p, (xa, 0.07, d2), (xb, 0.56, d2 + 0.012), r["frame"])
        x = side * 0.06
        acube(p, (x - 0.012, 0.26, d2 + 0.012), (x + 0.012, 0.4, d2 + 0.035), r["dark"])       # pulls
    acube(p, (-0.12, 0.47, d2 + 0.012), (0.12, 0.53, d2 + 0.016), r["label"])
    # The bay: corner posts, the lid, mesh on both sides and the back.
    for x in (-w2 + 0.015, w2 - 0.015):
        for z in (-d2 + 0.015, d2 - 0.015):
            acube(p, (x - 0.015, 0.6, z - 0.015), (x + 0.015, 1.1, z + 0.015), r["frame"])
    acube(p, (-w2 - 0.01, 1.1, -d2 - 0.01), (w2 + 0.01, 1.14, d2 + 0.01), r["frame"])
    for z in (-d2 + 0.015, d2 - 0.015):
        acube(p, (-w2, 0.6, z - 0.012), (w2, 0.63, z + 0.012), r["frame"])                    # sills
    mesh_panel(p, "z", -w2, w2, 0.6, 1.1, -d2 + 0.01, 0.1, r["wire"])
    for x in (-w2 + 0.01, w2 - 0.01):
        mesh_panel(p, "x", -d2, d2, 0.6, 1.1, x, 0.1, r["wire"])
    m.write()


def ball_rack_front():
    m = Model("ball_rack_front")
    at = Atlas(32, 32)
    r = _rack_regions(at)
    p = single(m, at, 0.45)
    w2, h2 = 0.6, 0.25
    for lo, hi in (((-w2, -h2, -0.015), (w2, -h2 + 0.03, 0.015)), ((-w2, h2 - 0.03, -0.015), (w2, h2, 0.015)),
                   ((-w2, -h2, -0.015), (-w2 + 0.03, h2, 0.015)), ((w2 - 0.03, -h2, -0.015), (w2, h2, 0.015))):
        acube(p, lo, hi, r["frame"])
    mesh_panel(p, "z", -w2, w2, -h2, h2, 0.0, 0.1, r["wire"])
    acube(p, (-0.05, h2 - 0.09, 0.015), (0.05, h2 - 0.03, 0.025), r["frame"])                 # hasp
    padlock(p, (0.0, h2 - 0.09, 0.04), r["brass"], r["frame"])
    m.write()


# --- the gym's ball cage -------------------------------------------------------------


def _cage_regions(at):
    return {
        "tube": at.uv(at.fill((0, 0, 16, 16), (0.36, 0.38, 0.4, 1))),
        "wire": at.uv(at.fill((16, 0, 32, 16), (0.52, 0.54, 0.56, 1))),
        "brass": at.uv(at.fill((0, 16, 16, 32), (0.65, 0.5, 0.18, 1))),
        "dark": at.uv(at.fill((16, 16, 32, 32), (0.05, 0.05, 0.055, 1))),
    }


def _ball_cage_into(p, r, step, wire):
    x2, z0, z1, h = 1.5, -1.2, 0.95, 2.1
    t = 0.025
    for x in (-x2 + t, x2 - t):
        for z in (z0 + t, z1 - t):
            acube(p, (x - t, 0, z - t), (x + t, h, z + t), r["tube"])                          # posts
        for y in (t, h - t):
            acube(p, (x - t, y - t, z0), (x + t, y + t, z1), r["tube"])                        # side rails
    for z in (z0 + t, z1 - t):
        for y in (t, h - t):
            acube(p, (-x2, y - t, z - t), (x2, y + t, z + t), r["tube"])
    acube(p, (-x2, h / 2 - 0.02, z0 + 0.005), (x2, h / 2 + 0.02, z0 + 0.045), r["tube"])       # mid rail
    mesh_panel(p, "z", -x2, x2, 0, h, z0 + t, step, r["wire"], wire)
    for x in (-x2 + t, x2 - t):
        mesh_panel(p, "x", z0, z1, 0, h, x, step, r["wire"], wire)
    mesh_panel(p, "y", -x2, x2, z0, z1, h - t, step, r["wire"], wire)


def ball_cage():
    """x -1.5..1.5, y 0..2.1, z -1.2..1.0 (the school's boxes), the front at z 1.0.
    Beyond the lod distance a 30 cm weave of thicker wire: the fine one breaks
    up into dots across the gym."""
    m = Model("ball_cage")
    at = Atlas(32, 32)
    r = _cage_regions(at)
    p = single(m, at, 0.4)
    _ball_cage_into(p, r, 0.15, 0.012)
    q = g.Part(p.material)
    _ball_cage_into(q, r, 0.3, 0.02)
    m.coarse(q)
    m.write()


def _ball_cage_front_into(p, r, step, wire, padlock_too):
    x2, y2, t = 1.45, 1.0, 0.025
    for lo, hi in (((-x2, -y2, -t), (x2, -y2 + 2 * t, t)), ((-x2, y2 - 2 * t, -t), (x2, y2, t)),
                   ((-x2, -y2, -t), (-x2 + 2 * t, y2, t)), ((x2 - 2 * t, -y2, -t), (x2, y2, t)),
                   ((-t, -y2, -t), (t, y2, t)), ((-x2, -t, -t), (x2, t, t))):
        acube(p, lo, hi, r["tube"])
    mesh_panel(p, "z", -x2, x2, -y2, y2, 0.0, step, r["wire"], wire)
    acube(p, (-0.08, 0.06, t), (0.08, 0.14, t + 0.012), r["dark"])                            # hasp
    if padlock_too:
        padlock(p, (0.0, 0.06, t + 0.03), r["brass"], r["tube"], scale=1.2)


def ball_cage_front():
    m = Model("ball_cage_front")
    at = Atlas(32, 32)
    r = _cage_regions(at)
    p = single(m, at, 0.4)
    _ball_cage_front_into(p, r, 0.15, 0.012, True)
    q = g.Part(p.material)
    _ball_cage_front_into(q, r, 0.3, 0.02, False)
    m.coarse(q)
    m.write()


# --- the bar cages (workshop, staff room) ---------------------------------------------


def _bar_regions(at):
    return {
        "steel": at.uv(at.fill((0, 0, 16, 16), (0.45, 0.48, 0.5, 1))),
        "bar": at.uv(at.fill((16, 0, 32, 16), (0.6, 0.62, 0.64, 1))),
        "dark": at.uv(at.fill((0, 16, 16, 32), (0.05, 0.05, 0.06, 1))),
        "brass": at.uv(at.fill((16, 16, 32, 32), (0.62, 0.5, 0.2, 1))),
    }


def _bars(p, a0, a1, count, point, region, y0, y1):
    for k in range(count):
        a = a0 + (a1 - a0) * (k + 0.5) / count
        x, z = point(a)
        apipe(p, [(x, y0, z), (x, y1, z)], [0.012, 0.012], region, segments=6, caps=False)


def bar_cage():
    """1.2 x 1.2 x 0.9 (the level's colliders), front open at +Z (the door's)."""
    m = Model("bar_cage")
    at = Atlas(32, 32)
    r = _bar_regions(at)
    p = single(m, at, 0.35)
    w2, d2, h = 0.6, 0.45, 1.2
    acube(p, (-w2, 0, -d2), (w2, 0.04, d2), r["dark"])                                        # floor plate
    acube(p, (-w2 - 0.01, h - 0.02, -d2 - 0.01), (w2 + 0.01, h + 0.02, d2 + 0.01), r["steel"])  # top
    for x in (-w2, w2 - 0.04):
        for z in (-d2, d2 - 0.04):
            acube(p, (x, 0.04, z), (x + 0.04, h - 0.02, z + 0.04), r["steel"])                # posts
    for y in (0.04, h / 2 - 0.02, h - 0.06):                                                  # rails
        acube(p, (-w2, y, -d2), (w2, y + 0.04, -d2 + 0.03), r["steel"])
        for x in (-w2, w2 - 0.03):
            acube(p, (x, y, -d2), (x + 0.03, y + 0.04, d2), r["steel"])
    _bars(p, -w2 + 0.04, w2 - 0.04, 7, lambda a: (a, -d2 + 0.015), r["bar"], 0.04, h - 0.02)
    for x in (-w2 + 0.015, w2 - 0.015):
        _bars(p, -d2 + 0.04, d2 - 0.04, 5, lambda a, x=x: (x, a), r["bar"], 0.04, h - 0.02)
    m.write()


def bar_cage_door():
    """Its door panel, x -0.6..0.6 (the hinge at -X), y 0..1.2, 0.04 thick at z 0."""
    m = Model("bar_cage_door")
    at = Atlas(32, 32)
    r = _bar_regions(at)
    p = single(m, at, 0.35)
    w2, h = 0.6, 1.2
    for lo, hi in (((-w2 + 0.02, 0.05, -0.015), (w2 - 0.02, 0.09, 0.015)),
                   ((-w2 + 0.02, h - 0.07, -0.015), (w2 - 0.02, h - 0.03, 0.015)),
                   ((-w2 + 0.02, 0.05, -0.015), (-w2 + 0.06, h - 0.03, 0.015)),
                   ((w2 - 0.06, 0.05, -0.015), (w2 - 0.02, h - 0.03, 0.015)),
                   ((-w2 + 0.02, h / 2 - 0.03, -0.02), (w2 - 0.02, h / 2 + 0.03, 0.02))):
        acube(p, lo, hi, r["steel"])
    _bars(p, -w2 + 0.06, w2 - 0.06, 7, lambda a: (a, 0.0), r["bar"], 0.09, h - 0.07)
    for y in (0.25, h - 0.25):                                                                # knuckles
        apipe(p, [(-w2, y - 0.06, 0.0), (-w2, y + 0.06, 0.0)], [0.02, 0.02], r["dark"], segments=6)
    # The lock case on the rail's end, its keyhole to +Z.
    acube(p, (w2 - 0.2, h / 2 - 0.1, 0.02), (w2 - 0.06, h / 2 + 0.08, 0.09), r["dark"])
    apipe(p, [(w2 - 0.13, h / 2 + 0.01, 0.09), (w2 - 0.13, h / 2 + 0.01, 0.095)], [0.015, 0.015], r["brass"],
          segments=8)
    m.write()


def cage_chain():
    """Two strands across the door at y 0.575 and 0.725 (z 0.5..0.54), the
    padlock between them in the middle."""
    m = Model("cage_chain")
    at = Atlas(16, 16)
    chain = at.uv(at.fill((0, 0, 16, 8), (0.1, 0.1, 0.11, 1)))
    brass = at.uv(at.fill((0, 8, 16, 16), (0.6, 0.5, 0.2, 1)))
    p = single(m, at, 0.3)
    for y in (0.575, 0.725):
        n = 16
        for k in range(n):
            x = -0.62 + 1.24 * (k + 0.5) / n
            if k % 2 == 0:
                acube(p, (x - 0.045, y - 0.012, 0.512), (x + 0.045, y + 0.012, 0.528), chain)
            else:
                acube(p, (x - 0.045, y - 0.006, 0.505), (x + 0.045, y + 0.006, 0.535), chain)
        for x in (-0.63, 0.63):                                                   # round the posts
            acube(p, (x - 0.008, y - 0.012, 0.45), (x + 0.008, y + 0.012, 0.53), chain)
    acube(p, (-0.08, 0.5, 0.53), (0.08, 0.63, 0.6), brass)
    apipe(p, [(-0.05, 0.63, 0.565), (-0.05, 0.68, 0.565), (0.0, 0.71, 0.565), (0.05, 0.68, 0.565),
              (0.05, 0.63, 0.565)], [0.012] * 5, chain, segments=5, caps=False)
    acube(p, (-0.01, 0.53, 0.6), (0.01, 0.58, 0.603), chain)
    m.write()


# --- the yard's mailbox -----------------------------------------------------------------


def _mail_regions(at):
    return {
        "paint": at.uv(at.fill((0, 0, 16, 16), (0.2, 0.3, 0.6, 1))),
        "mouth": at.uv(at.fill((16, 0, 32, 16), (0.02, 0.025, 0.04, 1))),
        "post": at.uv(at.fill((0, 16, 16, 32), fn=lambda x, y: wood(y * 4, x, (120, 86, 56)))),
        "red": at.uv(at.fill((16, 16, 24, 32), (0.75, 0.12, 0.1, 1))),
        "steel": at.uv(at.fill((24, 16, 32, 32), (0.5, 0.5, 0.52, 1))),
    }


def mailbox():
    """The box's collider 0.5 x 0.4 x 0.7 about its middle; the post 0.2 square
    from the ground (1.3 below the middle) to the box."""
    m = Model("mailbox")
    at = Atlas(32, 32)
    r = _mail_regions(at)
    p = single(m, at, 0.45)
    outline = arch(0.5, -0.2, 0.0)
    prism(p, outline, -0.35, 0.35, r["paint"], cap_regions=(r["mouth"], r["paint"]))
    rim = arch(0.54, -0.22, 0.0)
    prism(p, rim, -0.365, -0.345, r["paint"], cap_regions=(r["mouth"], r["paint"]))          # a rim round the mouth
    acube(p, (-0.1, -1.3, -0.1), (0.1, -0.2, 0.1), r["post"])
    acube(p, (-0.2, -0.24, -0.3), (0.2, -0.2, 0.3), r["post"])                               # the board under it
    # The flag on its pivot on the +X side, raised.
    apipe(p, [(0.25, -0.05, 0.2), (0.27, -0.05, 0.2)], [0.02, 0.02], r["steel"], segments=6)
    acube(p, (0.27, -0.1, 0.18), (0.285, 0.35, 0.22), r["red"])
    acube(p, (0.27, 0.2, 0.22), (0.285, 0.35, 0.34), r["red"])
    m.write()


def mailbox_flap():
    m = Model("mailbox_flap")
    at = Atlas(32, 32)
    r = _mail_regions(at)
    p = single(m, at, 0.45)
    prism(p, arch(0.5, -0.19, 0.01), -0.012, 0.012, r["paint"])
    acube(p, (-0.03, 0.18, -0.035), (0.03, 0.21, -0.012), r["steel"])                        # latch
    m.write()


# --- the gym's screwdriver box, the card chest -------------------------------------------


def lock_box():
    """0.4 (X, off the wall at -X) x 0.8 x 1.0 about its middle, the barred
    door on +X so what lies inside shows."""
    m = Model("lock_box")
    at = Atlas(32, 32)
    red = at.uv(at.fill((0, 0, 16, 16), (0.6, 0.14, 0.1, 1)))
    inner = at.uv(at.fill((16, 0, 32, 16), (0.12, 0.1, 0.1, 1)))
    steel = at.uv(at.fill((0, 16, 16, 32), (0.55, 0.56, 0.58, 1)))
    label = at.uv(at.fill((16, 16, 32, 24), (0.9, 0.88, 0.8, 1)))
    dark = at.uv(at.fill((16, 24, 32, 32), (0.03, 0.03, 0.03, 1)))
    p = single(m, at, 0.4)
    x2, y2, z2, t = 0.2, 0.4, 0.5, 0.025
    acube(p, (-x2, -y2, -z2), (-x2 + t, y2, z2), red)                     # back on the wall
    acube(p, (-x2, -y2, -z2), (x2, -y2 + t, z2), red)
    acube(p, (-x2, y2 - t, -z2), (x2, y2, z2), red)
    acube(p, (-x2, -y2, -z2), (x2, y2, -z2 + t), red)
    acube(p, (-x2, -y2, z2 - t), (x2, y2, z2), red)
    acube(p, (-x2 + t, -y2 + t, -z2 + t), (-x2 + t + 0.005, y2 - t, z2 - t), inner)
    acube(p, (-x2 + t, -y2 + t, -z2 + t), (x2 - 0.04, -y2 + t + 0.005, z2 - t), inner)
    # The door: a frame, five bars, the lock case and a label above.
    for lo, hi in (((x2 - 0.03, -y2, -z2), (x2, -y2 + 0.06, z2)), ((x2 - 0.03, y2 - 0.16, -z2), (x2, y2, z2)),
                   ((x2 - 0.03, -y2, -z2), (x2, y2, -z2 + 0.06)), ((x2 - 0.03, -y2, z2 - 0.06), (x2, y2, z2))):
        acube(p, lo, hi, red)
    for k in range(6):
        z = -z2 + 0.06 + (2 * z2 - 0.12) * (k + 0.5) / 6
        apipe(p, [(x2 - 0.015, -y2 + 0.06, z), (x2 - 0.015, y2 - 0.16, z)], [0.008, 0.008], steel, segments=5,
              caps=False)
    acube(p, (x2, y2 - 0.14, -0.25), (x2 + 0.004, y2 - 0.03, 0.25), label)
    acube(p, (x2, -0.05, z2 - 0.05), (x2 + 0.03, 0.05, z2 - 0.01), steel)
    acube(p, (x2 + 0.03, -0.015, z2 - 0.035), (x2 + 0.032, 0.015, z2 - 0.025), dark)    # keyhole
    for z in (-z2 + 0.15, z2 - 0.15):                                                    # hinges at -Z... top
        apipe(p, [(x2, y2 - 0.01, z), (x2, y2 + 0.015, z)], [0.012, 0.012], steel, segments=5)
    m.write()


def card_chest():
    m = Model("card_chest")
    at = Atlas(64, 48)
    planks = at.uv(at.fill((0, 0, 64, 32), fn=lambda x, y: wood(x, (y % 8) * 8, (140, 92, 52)) if y % 8
                           else (60, 38, 22, 255)))
    iron = at.uv(at.fill((0, 32, 32, 48), (0.08, 0.08, 0.085, 1)))
    rivet = at.uv(at.fill((32, 32, 64, 48), (0.4, 0.38, 0.34, 1)))
    p = single(m, at, 0.55)
    x2, y2, z2 = 0.65, 0.35, 0.35
    acube(p, (-x2, -y2 + 0.03, -z2), (x2, y2 - 0.1, z2), planks)
    acube(p, (-x2 - 0.01, y2 - 0.1, -z2 - 0.01), (x2 + 0.01, y2, z2 + 0.01), planks)          # the lid
    acube(p, (-x2 + 0.02, -y2, -z2 + 0.02), (x2 - 0.02, -y2 + 0.03, z2 - 0.02), iron)        # foot
    for x in (-x2 + 0.12, -0.2, 0.2, x2 - 0.12):                                              # bands
        acube(p, (x - 0.025, -y2 + 0.03, -z2 - 0.008), (x + 0.025, y2 + 0.008, z2 + 0.008), iron)
    for sx in (-1, 1):                                                                        # corners
        for sz in (-1, 1):
            for y0, y1 in ((-y2 + 0.03, -y2 + 0.13), (y2 - 0.1, y2 + 0.01)):
                x, z = sx * x2, sz * z2
                acube(p, (min(x, x - sx * 0.08) - 0.005, y0, min(z, z - sz * 0.08) - 0.005),
                      (max(x, x - sx * 0.08) + 0.005, y1, max(z, z - sz * 0.08) + 0.005), iron)
        apipe(p, [(sx * (x2 + 0.005), 0.05, -0.1), (sx * (x2 + 0.04), 0.05, -0.1), (sx * (x2 + 0.04), 0.05, 0.1),
                  (sx * (x2 + 0.005), 0.05, 0.1)], [0.012] * 4, iron, segments=5, caps=False)   # handles
    for x in (-0.2, 0.2):
        acube(p, (x - 0.01, y2 - 0.06, z2 + 0.008), (x + 0.01, y2 - 0.04, z2 + 0.012), rivet)
    m.write()


def card_lock():
    m = Model("card_lock")
    at = Atlas(16, 16)
    brass = at.uv(at.fill((0, 0, 16, 8), (0.6, 0.48, 0.18, 1)))
    steel = at.uv(at.fill((0, 8, 8, 16), (0.6, 0.6, 0.62, 1)))
    dark = at.uv(at.fill((8, 8, 16, 16), (0.02, 0.02, 0.02, 1)))
    p = single(m, at, 0.3)
    acube(p, (-0.06, -0.07, -0.03), (0.06, 0.07, 0.0), steel)                                # plate to the chest
    acube(p, (-0.07, -0.08, 0.0), (0.07, 0.08, 0.06), brass)
    acube(p, (-0.075, -0.085, 0.0), (0.075, -0.07, 0.062), brass)
    apipe(p, [(-0.045, 0.08, 0.03), (-0.045, 0.13, 0.03), (0.0, 0.165, 0.03), (0.045, 0.13, 0.03),
              (0.045, 0.08, 0.03)], [0.01] * 5, steel, segments=5, caps=False)
    acube(p, (-0.045, -0.035, 0.06), (0.045, -0.005, 0.064), dark)                          # the card slot
    acube(p, (-0.05, -0.04, 0.06), (0.05, -0.035, 0.066), steel)
    m.write()


# --- keypads and the card reader --------------------------------------------------------


def keypad():
    """0.06 (X) x 0.34 x 0.24 about its middle, its face at -X; the level's
    lamp sits at y 0.12 on that face."""
    m = Model("keypad")
    at = Atlas(32, 32)
    case = at.uv(at.fill((0, 0, 16, 16), (0.06, 0.065, 0.07, 1)))
    bezel = at.uv(at.fill((16, 0, 32, 16), (0.3, 0.31, 0.33, 1)))
    key = at.uv(at.fill((0, 16, 16, 32), (0.62, 0.63, 0.64, 1)))
    screen = at.uv(at.fill((16, 16, 32, 32), (0.08, 0.16, 0.1, 1)))
    p = single(m, at, 0.4)
    acube(p, (-0.025, -0.17, -0.12), (0.03, 0.17, 0.12), case)
    acube(p, (-0.03, -0.16, -0.11), (-0.025, 0.16, 0.11), bezel)
    acube(p, (-0.034, 0.03, -0.085), (-0.03, 0.09, 0.085), screen)
    for row in range(4):
        for col in range(3):
            y = -0.01 - row * 0.038
            z = -0.055 + col * 0.055
            acube(p, (-0.042, y - 0.015, z - 0.02), (-0.03, y + 0.015, z + 0.02), key)
    m.write()


def card_reader():
    """0.04 (X) x 0.34 x 0.22 about its middle, its face at +X; the slot (y 0.05)
    and the light (y -0.1) are the level's."""
    m = Model("card_reader")
    at = Atlas(16, 16)
    case = at.uv(at.fill((0, 0, 16, 8), (0.1, 0.1, 0.12, 1)))
    bezel = at.uv(at.fill((0, 8, 8, 16), (0.32, 0.33, 0.35, 1)))
    white = at.uv(at.fill((8, 8, 16, 16), (0.8, 0.8, 0.78, 1)))
    p = single(m, at, 0.4)
    acube(p, (-0.02, -0.17, -0.11), (0.015, 0.17, 0.11), case)
    acube(p, (0.015, -0.16, -0.1), (0.02, 0.16, 0.1), bezel)
    acube(p, (0.02, 0.02, -0.095), (0.04, 0.035, 0.095), case)                  # the slot's lips
    acube(p, (0.02, 0.065, -0.095), (0.04, 0.08, 0.095), case)
    acube(p, (0.02, -0.14, -0.05), (0.022, -0.12, 0.05), white)                 # a strip under the light
    m.write()


# --- the classroom's low cabinet ---------------------------------------------------------


def cabinet_low():
    """1.7 (X) x 0.5 x 2.0 (Z), the doors at -X (the room), the wall at +X."""
    m = Model("cabinet_low")
    at = Atlas(64, 48)
    body = at.uv(at.fill((0, 0, 64, 16), fn=lambda x, y: wood(x, y * 3, (128, 92, 64))))
    leaf = at.uv(at.fill((0, 16, 64, 32), fn=lambda x, y: wood(y * 3, x, (146, 106, 72))))
    dark = at.uv(at.fill((0, 32, 32, 48), (0.05, 0.035, 0.025, 1)))
    brass = at.uv(at.fill((32, 32, 64, 48), (0.58, 0.44, 0.16, 1)))
    p = single(m, at, 0.55)
    x2, z2, h = 0.85, 1.0, 0.5
    acube(p, (-x2 + 0.02, 0.06, -z2), (x2, h - 0.03, z2), body)
    acube(p, (-x2 + 0.05, 0, -z2 + 0.03), (x2 - 0.03, 0.06, z2 - 0.03), dark)           # plinth
    acube(p, (-x2 - 0.01, h - 0.03, -z2 - 0.01), (x2, h, z2 + 0.01), body)              # top
    n = 4
    for k in range(n):
        za, zb = -z2 + 0.02 + k * (2 * z2 - 0.04) / n, -z2 + 0.02 + (k + 1) * (2 * z2 - 0.04) / n
        acube(p, (-x2, 0.08, za + 0.006), (-x2 + 0.02, h - 0.05, zb - 0.006), leaf)
        acube(p, (-x2 - 0.01, 0.14, za + 0.06), (-x2, h - 0.11, zb - 0.06), leaf)        # raised panel
        z = zb - 0.06 if k % 2 == 0 else za + 0.06
        apipe(p, [(-x2 - 0.01, 0.36, z), (-x2 - 0.045, 0.36, z)], [0.015, 0.02], brass, segments=6)
    m.write()


def build():
    ball_rack()
    ball_rack_front()
    ball_cage()
    ball_cage_front()
    bar_cage()
    bar_cage_door()
    cage_chain()
    mailbox()
    mailbox_flap()
    lock_box()
    card_chest()
    card_lock()
    keypad()
    card_reader()
    cabinet_low()


def main():
    # The sheet holds every furniture model's region: they are written together.
    f.main()


if __name__ == "__main__":
    main()
