"""Landmarks that tell the two floors apart.

  Landmarks/Floor1, Floor2   static, no colliders: a painted band along both walls of the
                             floor's two corridors at waist height (ground floor deep blue,
                             upper floor deep red), broken at every doorway and passage, and
                             a round plate with the floor's number (textures/floor_1.png,
                             floor_2.png, drawn by assets/textures/generate_landmarks.py) at
                             each end of corridor 1 and at the far end of corridor 2
"""

from __future__ import annotations

from . import geometry as geo
from .lib import obj

BAND = {1: [0.12, 0.22, 0.55, 1], 2: [0.55, 0.1, 0.08, 1]}
BAND_LOW, BAND_HIGH = 1.0, 1.3      # above the floor
BAND_DEPTH = 0.03                   # off the wall's face
FLOOR_Y = {1: geo.G, 2: geo.U}
PLATE = 1.3                          # edge of the number plate
PLATE_Y = 2.1                        # its centre above the floor

# Corridor walls: (axis, line, a0, a1, side) where side is the corridor's side of the line.
WALLS = [
    ("x", geo.C1_Z[0], 20.4, 139.6, +1),   # corridor 1, south wall (the corridor is north of it)
    ("x", geo.C1_Z[1], 20.4, 139.6, -1),   # corridor 1, north wall
    ("z", geo.C2_X[0], -119.6, -41.0, +1),  # corridor 2, west wall
    ("z", geo.C2_X[1], -119.6, -41.0, -1),  # corridor 2, east wall
]
CROSSING = (geo.C2_X[0], geo.C2_X[1])  # corridor 2 opens into corridor 1's south wall here


def _floor_of(room):
    return geo.ROOMS[room][0]


def _gaps(floor, axis, line):
    """(a0, a1) stretches of a wall line that are openings on this floor."""
    out = []
    for room, _name, prefab, ax, ln, at, _yaw in geo.DOORS:
        if ax == axis and abs(ln - line) < 0.01 and _floor_of(room) == floor:
            half = 1.9 if prefab == "door_double" else 1.2
            out.append((at - half, at + half))
    for fl, ax, ln, at, width in geo.PASSAGES:
        if fl == floor and ax == axis and abs(ln - line) < 0.01:
            out.append((at - width / 2 - 0.1, at + width / 2 + 0.1))
    if axis == "x" and abs(line - geo.C1_Z[0]) < 0.01:
        out.append(CROSSING)
    return sorted(out)


def _segments(a0, a1, gaps):
    out, start = [], a0
    for g0, g1 in gaps:
        if g1 <= start or g0 >= a1:
            continue
        if g0 - start > 0.3:
            out.append((start, g0))
        start = max(start, g1)
    if a1 - start > 0.3:
        out.append((start, a1))
    return out


def _band(name, floor, axis, line, s0, s1, side):
    y = FLOOR_Y[floor] + (BAND_LOW + BAND_HIGH) / 2
    off = line + side * (geo.INT / 2 + BAND_DEPTH / 2)
    length, mid = s1 - s0, (s0 + s1) / 2
    if axis == "x":
        pos, size = [mid, y, off], [length, BAND_HIGH - BAND_LOW, BAND_DEPTH]
    else:
        pos, size = [off, y, mid], [BAND_DEPTH, BAND_HIGH - BAND_LOW, length]
    return obj(name, pos, static=True, components=[
        {"type": "MeshRenderer", "shape": "box", "size": size, "color": BAND[floor], "specular": 0.05}])


def _plate(name, floor, pos, yaw):
    # A quad faces -Z; yaw turns that face towards the corridor.
    return obj(name, [pos[0], FLOOR_Y[floor] + PLATE_Y, pos[1]], rotation=[0, yaw, 0], static=True, components=[
        {"type": "MeshRenderer", "shape": "quad", "size": [PLATE, PLATE, 1], "texture": f"textures/floor_{floor}.png",
         "specular": 0.05, "castShadows": False}])


def _floor(floor):
    kids = []
    for i, (axis, line, a0, a1, side) in enumerate(WALLS):
        for j, (s0, s1) in enumerate(_segments(a0, a1, _gaps(floor, axis, line))):
            kids.append(_band(f"Band{i}_{j}", floor, axis, line, s0, s1, side))
    mid_z = (geo.C1_Z[0] + geo.C1_Z[1]) / 2
    mid_x = (geo.C2_X[0] + geo.C2_X[1]) / 2
    skin = geo.EXT / 2 + 0.02
    kids += [
        _plate("PlateWest", floor, (20.4 + skin, mid_z), -90),
        _plate("PlateEast", floor, (139.6 - skin, mid_z), 90),
        _plate("PlateSouth", floor, (mid_x, -119.6 + skin), 180),
    ]
    return obj(f"Floor{floor}", children=kids)


def build(level):
    level["objects"].append(obj("Landmarks", children=[_floor(1), _floor(2)]))
