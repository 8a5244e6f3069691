"""Footsteps and small sounds: the floor surfaces, the player's footstep
clips, the teacher's own steps and her occasional sounds, and a ceiling fan.

Surfaces/<Name>     trigger boxes on layer 2, 1.2 high over each floor, tagged "Wood", "Dirt" or
                    "Cement": every room of both floors (wood floors Wood; tiles and concrete
                    Cement), the stairs, the house (Wood), the yard's lawns (Dirt, the building and
                    the house left out, so the yard is entered again on the way out) and its path
                    (Cement). Neighbouring boxes meet at the wall lines, so the player's capsule
                    enters the next surface as it steps through a doorway.
On "player":        FootStep (the clips of the loop Movement plays as _footAudio)
On Teacher/Model:   the footfall source (3D, linear rolloff: full within 2, silent from 30),
                    Step (the walk and run clips' events call it at each footfall) and
                    RandomSounds (the walk clip's event; a laugh or a growl on Teacher/Sounds/Random)
On Ending/CutTeacher: the same footfalls (her RandomSounds has no clips)
School/Floor2/StaffRoom/CeilingFan   a fan under the ceiling whose Rotor turns (Rotator)
"""

from __future__ import annotations

from . import geometry as geo
from .lib import collider, find, must_find, obj, rect_minus, renderer

SURFACE = {"wood": "Wood", "tiles": "Cement", "concrete": "Cement"}
SLAB = 1.4          # height of a surface box: a player placed at a spawn point (0.98 up) is in it at once
BELOW = 0.2         # how far it reaches under the floor
STAIRS = (82.6, -98.0, 86.6, -86.0)  # x0, z0, x1, z1 of the flight
YARD = (-20, -160, 190, 60)
PATH_HALF = 2

CUT_TEACHER = "Ending/CutTeacher"

STEP_SOURCE = {"type": "AudioSource", "clip": "sounds/teacher_step_1.wav", "playOnAwake": False, "volume": 1.0,
               "spatialBlend": 1, "minDistance": 2, "maxDistance": 30, "linearRolloff": True}


def _box(name, tag, x0, z0, x1, z1, y0, height=SLAB):
    return obj(name, [(x0 + x1) / 2, y0 - BELOW + height / 2, (z0 + z1) / 2], tag=tag, layer=2,
               components=[collider([x1 - x0, height, z1 - z0], trigger=True)])


def _surfaces():
    kids = []
    for room, (floor, x0, z0, x1, z1, material) in sorted(geo.ROOMS.items()):
        kids.append(_box(room, SURFACE[material], x0, z0, x1, z1, geo.G if floor == 1 else geo.U))
    x0, z0, x1, z1 = STAIRS
    kids.append(_box("Stairs", "Cement", x0, z0, x1, z1, geo.G, height=geo.U - geo.G + SLAB))
    hx0, hz0, hx1, hz1 = geo.HOUSE
    kids.append(_box("House", "Wood", hx0, hz0, hx1, hz1, geo.G))
    path = (geo.GATE_X - PATH_HALF, geo.Z1, geo.GATE_X + PATH_HALF, geo.FENCE[3])
    built = [(geo.X0, geo.Z0, geo.X1, geo.Z1), geo.HOUSE]
    for i, (a, b, c, d) in enumerate(rect_minus(YARD, built + [path])):
        kids.append(_box(f"Lawn_{i}", "Dirt", a, b, c, d, geo.G))
    kids.append(_box("Path", "Cement", *path, geo.G))
    return obj("Surfaces", children=kids)


def _fan():
    blade = [1.4, 0.03, 0.22]
    wood = [0.36, 0.25, 0.16, 1]
    metal = [0.55, 0.55, 0.58, 1]
    room = geo.ROOMS["StaffRoom"]
    x, z = (room[1] + room[3]) / 2, (room[2] + room[4]) / 2
    return obj("CeilingFan", [x, geo.U_CEIL, z], children=[
        obj("Rod", [0, -0.25, 0], components=[renderer(None, color=metal, shape="cylinder", radius=0.03, height=0.5)]),
        obj("Rotor", [0, -0.55, 0], components=[
            renderer(None, color=metal, shape="cylinder", radius=0.12, height=0.12),
            {"type": "Rotator", "RotationSpeed": 70},
        ], children=[
            obj(f"Blade{i}", [0, 0, 0], rotation=[0, i * 120, 0], children=[
                obj("Board", [0.8, 0, 0], components=[renderer(blade, color=wood)]),
            ]) for i in range(3)
        ]),
    ])


def _steps(level, path):
    must_find(level, path).setdefault("components", []).extend([
        dict(STEP_SOURCE),
        {"type": "Step", "step": ["sounds/teacher_step_1.wav", "sounds/teacher_step_2.wav"],
         "audioSource": f"@{path}#AudioSource"},
    ])


def build(level):
    level["objects"].append(_surfaces())
    must_find(level, "player").setdefault("components", []).append({
        "type": "FootStep", "_firstPersonController": "@player#Movement", "MainAudio": "@player#AudioSource",
        "MyClipCement": "sounds/footsteps_cement_walk.wav", "MyClipDirt": "sounds/footsteps_dirt_walk.wav",
        "MyClipWood": "sounds/footsteps_wood_walk.wav",
    })
    _steps(level, "Teacher/Model")
    must_find(level, "Teacher/Model").setdefault("components", []).extend([
        {"type": "RandomSounds", "monsterSystem": "@Teacher#MonsterSystem",
         "step": ["sounds/laugh_1.wav", "sounds/laugh_3.wav", "sounds/growl.wav"],
         "audioSource": "@Teacher/Sounds/Random#AudioSource"},
    ])
    must_find(level, "Teacher/Sounds").setdefault("children", []).append(obj("Random", components=[
        {"type": "AudioSource", "clip": "sounds/laugh_3.wav", "playOnAwake": False, "volume": 0.7,
         "spatialBlend": 1, "minDistance": 3, "maxDistance": 60},
    ]))
    must_find(level, "School/Floor2/StaffRoom").setdefault("children", []).append(_fan())
    # The ending's teacher plays the same controller: her footfalls are heard
    # as she runs out; her walking sounds have no clips (the cut-scene has its own).
    if find(level, CUT_TEACHER):
        _steps(level, CUT_TEACHER)
        must_find(level, CUT_TEACHER)["components"].append(
            {"type": "RandomSounds", "monsterSystem": "@Teacher#MonsterSystem", "step": [],
             "audioSource": f"@{CUT_TEACHER}#AudioSource"})
