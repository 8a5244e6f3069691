"""Landmarks that tell the two floors apart.

  Landmarks/Floor1, Floor2   static, no colliders: a painted band along both walls of the
                             floor's two corridors at waist height (ground floor deep blue,
                             upper floor deep red), broken at every doorway and passage, and
                             a round plate with the floor's number (textures/floor_1.png,
                             floor_2.png, drawn by assets/textures/generate_landmarks.py) at
                             each end of corridor 1 and at the far end of corridor 2;
                             on the corridor walls without lockers, posters between the
                             doors (ground floor: science in blue frames; upper floor:
                             children's drawings in red frames) and one big board in corridor 1
                             (a notice board of pinned papers downstairs, a board of drawings
                             upstairs); textures by assets/textures/generate_posters.py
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
POSTERS = {1: ["poster_atom", "poster_planets", "poster_map"], 2: ["poster_sun", "poster_vase", "poster_house"]}
BOARDS = {1: "notice_board", 2: "art_board"}
POSTER, POSTER_Y = (0.7, 1.05), 1.95      # size; centre above the floor (over the band)
BOARD, BOARD_Y = (2.4, 1.5), 2.05
POSTER_EVERY = 9.0                        # at most one poster per this much wall
CLEAR = 1.3                               # from a prefab on the wall (door, picture, locker)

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


def _stretches(floor, axis, line, a0, a1, gaps):
    """The painted stretches of a corridor wall: where the floor has a wall on
    that line (the hall opens off corridor 1 on the ground floor), less its
    openings."""
    out = []
    for fl, ax, ln, w0, w1 in geo.INNER_WALLS:
        if fl == floor and ax == axis and abs(ln - line) < 0.01:
            out += _segments(max(a0, min(w0, w1)), min(a1, max(w0, w1)), gaps)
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


def _on_wall(name, floor, axis, line, side, at, size, y, texture):
    """A picture on a corridor wall, facing into the corridor (a quad faces -Z)."""
    off = line + side * (geo.INT / 2 + 0.035)   # over the rooms' paint skin (0.021 deep)
    pos = [at, FLOOR_Y[floor] + y, off] if axis == "x" else [off, FLOOR_Y[floor] + y, at]
    yaw = (180 if side > 0 else 0) if axis == "x" else (-90 if side > 0 else 90)
    return obj(name, pos, rotation=[0, yaw, 0], static=True, components=[
        {"type": "MeshRenderer", "shape": "quad", "size": [size[0], size[1], 1], "texture": f"textures/{texture}.png",
         "specular": 0.05, "castShadows": False}])


def _wall_things(level):
    """(x, y, z) of every prefab instance already in the level (doors, lockers,
    windows, pictures): posters keep clear of them."""
    out = []

    def walk(o, base):
        p = o.get("position", [0, 0, 0])
        here = [base[0] + p[0], base[1] + p[1], base[2] + p[2]]
        if "prefab" in o:
            out.append(here)
        for ch in o.get("children", []):
            walk(ch, here)
    for o in level["objects"]:
        walk(o, [0, 0, 0])
    return out


def _clear(things, floor, axis, line, at):
    for x, y, z in things:
        if abs(y - FLOOR_Y[floor]) > 3:
            continue
        across, along = (z, x) if axis == "x" else (x, z)
        if abs(across - line) < 1.0 and abs(along - at) < CLEAR:
            return False
    return True


def _pictures(floor, things):
    """Posters on the walls without lockers (corridor 1's north wall, corridor 2)
    and the floor's board on corridor 1's north wall, in its longest stretch."""
    kids, n = [], 0
    board_wall = 1
    axis, line, a0, a1, side = WALLS[board_wall]
    runs = _stretches(floor, axis, line, a0, a1, _gaps(floor, axis, line))
    s0, s1 = max(runs, key=lambda r: r[1] - r[0])
    board_at = (s0 + s1) / 2
    kids.append(_on_wall("Board", floor, axis, line, side, board_at, BOARD, BOARD_Y, BOARDS[floor]))
    for i in (1, 2, 3):
        axis, line, a0, a1, side = WALLS[i]
        for r0, r1 in _stretches(floor, axis, line, a0, a1, _gaps(floor, axis, line)):
            length = r1 - r0
            if length < 3.0:
                continue
            count = max(1, int(length // POSTER_EVERY))
            for k in range(count):
                at = r0 + length * (k + 0.5) / count
                if i == board_wall and abs(at - board_at) < BOARD[0] / 2 + CLEAR:
                    continue
                if not _clear(things, floor, axis, line, at):
                    continue
                kids.append(_on_wall(f"Poster{n}", floor, axis, line, side, at, POSTER, POSTER_Y,
                                     POSTERS[floor][n % len(POSTERS[floor])]))
                n += 1
    return kids


def _floor(floor, things):
    kids = []
    for i, (axis, line, a0, a1, side) in enumerate(WALLS):
        for j, (s0, s1) in enumerate(_stretches(floor, axis, line, a0, a1, _gaps(floor, axis, line))):
            kids.append(_band(f"Band{i}_{j}", floor, axis, line, s0, s1, side))
    kids += _pictures(floor, things)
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
    things = _wall_things(level)
    level["objects"].append(obj("Landmarks", children=[_floor(1, things), _floor(2, things)]))
