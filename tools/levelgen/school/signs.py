"""Signs over the doors, so a player can tell the rooms apart without words.

  Signs/<Door>   static, no colliders, over the doorway on the side away from
                 the room it opens (the corridor's side, for most): a plate with
                 the room's number (classrooms: 101..107 downstairs, 201..207
                 upstairs) or its pictogram, white on the floor's colour
  Lights/ExitSigns/Exit<n>   the green way-out signs that glow, where
                 geometry.EXIT_SIGNS puts them (over the main door inside the
                 hall, the ends of corridor 1, the stairs)

The pictures are cells of textures/door_signs.png (drawn by
assets/textures/generate_signs.py, whose CELLS this reads); every sign is a
quad over that one texture with the tiling and offset of its cell, so they all
merge into the static batches, and a thin plate behind it.
"""

from __future__ import annotations

import importlib.util
import os

from . import geometry as geo
from .lib import must_find, obj, vec

_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
_spec = importlib.util.spec_from_file_location("generate_signs", os.path.join(_ROOT, "assets", "textures",
                                                                               "generate_signs.py"))
sheet = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sheet)

SIZE = (1.0, 0.5)      # the plate (the cells are 2:1)
HEIGHT = 3.55          # its middle above the floor: clear of the frame's head (3.2)
FACE = 0.035           # the picture off the wall's centre plane, past the paint skin (0.021)
PLATE = [0.08, 0.08, 0.09, 1]


def _sign(name, cell, pos, yaw, glow=False):
    tiling, offset = sheet.cell_uv(cell)
    face = {"type": "MeshRenderer", "shape": "quad", "size": [SIZE[0], SIZE[1], 1], "texture": "textures/door_signs.png",
            "tiling": [round(v, 6) for v in tiling], "offset": [round(v, 6) for v in offset], "specular": 0.1,
            "castShadows": False}
    if glow:
        face.update({"emission": True, "emissionColor": [0.0, 0.35, 0.16, 1]})
    # The quad faces -Z; the plate is a hair behind it, a little larger.
    plate = obj("Plate", [0, 0, 0.008], static=True, components=[
        {"type": "MeshRenderer", "shape": "box", "size": vec([SIZE[0] + 0.04, SIZE[1] + 0.04, 0.012]), "color": PLATE,
         "castShadows": False}])
    return obj(name, pos, rotation=[0, yaw, 0], static=True, components=[face], children=[plate])


def _outside(room, axis, line):
    """+1 when the side of the wall line away from the room is the + side."""
    _floor, x0, z0, x1, z1, _tex = geo.ROOMS[room]
    centre = (z0 + z1) / 2 if axis == "x" else (x0 + x1) / 2
    return 1 if centre < line else -1


def _placed(name, cell, floor, axis, line, at, side, depth, glow=False):
    off = line + side * (depth / 2 + FACE)
    y = geo.floor_y(floor) + HEIGHT
    pos = [at, y, off] if axis == "x" else [off, y, at]
    yaw = (180 if side > 0 else 0) if axis == "x" else (-90 if side > 0 else 90)
    return _sign(name, cell, pos, yaw, glow)


def build(level):
    out = []
    for room, door, _prefab, axis, line, at, _yaw in geo.DOORS:
        floor = geo.ROOMS[room][0]
        if room in sheet.CELLS:
            out.append(_placed(door, room, floor, axis, line, at, _outside(room, axis, line), geo.INT))
    level["objects"].append(obj("Signs", children=out))
    # The way-out signs face +Z turned by their yaw; a quad faces -Z.
    must_find(level, "Lights/ExitSigns")["children"] = [
        _sign(f"Exit{i}", "WayOut", [x, geo.floor_y(floor) + dy, z], (yaw + 180) % 360, glow=True)
        for i, (floor, (x, dy, z), yaw) in enumerate(geo.EXIT_SIGNS)]
