"""Traps: the plank trap, creaking floor spots and a falling picture.

Traps/PlankTrap     in corridor 1, west of the teacher's start: a patch of planks over the tiles
                    (1.8 x 1.8). TrapSystem on a trigger box 1.2 high, so the player's capsule and
                    the teacher's hip bone (mixamorig:Hips) both meet it. Children:
                      Planks       the intact boards (shown until the trap springs)
                      PlanksNew    the hole and its broken boards (inactive); its Debris is the
                                   trap's `picture`, authored at its parent's origin already
                      Dot          0.9 under the floor: the player's feet are dragged there, so the
                                   view sinks to knee height and tilts forward countRotation degrees
                      Sound        the planks breaking (3D)
                    count 1.2 s, countRotation 35 degrees; the blood screen is
                    TeacherScreens/TrapBlood (inactive, its image faded in while the gore setting is on)
Traps/Creak<n>      SkripTrap spots (trigger boxes, tag "Player"): upper corridor 2, upper corridor 1
                    by the library, corridor 2 by the boiler room; each with its creak (3D)
Traps/Picture       PictureTrap: a trigger box in upper corridor 1 under a picture on the north
                    wall; the picture (Traps/Picture/Frame) hangs on a kinematic body released to fall
"""

from __future__ import annotations

from . import geometry as geo
from .lib import collider, must_find, obj, renderer

PLANK_AT = [35.0, geo.G, -38.5]
PLANK_SIZE = 1.8
COUNT = 1.2
COUNT_ROTATION = 35
SINK = 0.9

CREAKS = [
    ("Creak1", [80.0, geo.U, -60.0]),    # upper corridor 2
    ("Creak2", [50.0, geo.U, -38.5]),    # upper corridor 1, by the library
    ("Creak3", [80.0, geo.G, -95.0]),    # corridor 2, by the boiler room
]

PICTURE_AT = [65.0, geo.U, -38.0]       # the trigger's middle on the floor of upper corridor 1
WALL_FACE = geo.C1_Z[1] - 0.1           # the corridor side of the north wall

WOOD = [0.42, 0.3, 0.19, 1]
DARK_WOOD = [0.26, 0.18, 0.11, 1]
HOLE = [0.02, 0.015, 0.01, 1]
BLOOD = [0.35, 0.02, 0.02, 1]


def _sound(clip, volume=1.0):
    return obj("Sound", components=[
        {"type": "AudioSource", "clip": clip, "playOnAwake": False, "volume": volume, "spatialBlend": 1,
         "minDistance": 3, "maxDistance": 40},
    ])


def _planks():
    n = 5
    w = PLANK_SIZE / n
    boards = [obj(f"Board{i}", [-PLANK_SIZE / 2 + w * (i + 0.5), 0.02, 0], components=[
        renderer([w - 0.03, 0.04, PLANK_SIZE], color=WOOD if i % 2 else DARK_WOOD)]) for i in range(n)]
    return obj("Planks", children=boards)


def _broken():
    s = PLANK_SIZE
    shards = [
        ("Shard0", [-0.62, 0.06, 0.1], [0, 10, 14], [0.34, 0.04, 1.5]),
        ("Shard1", [0.6, 0.05, -0.2], [0, -15, -12], [0.34, 0.04, 1.3]),
        ("Shard2", [0.1, 0.0, 0.55], [25, 5, 0], [0.34, 0.04, 0.9]),
    ]
    return obj("PlanksNew", active=False, children=[
        obj("Hole", [0, 0.012, 0], components=[renderer([s - 0.1, 0.012, s - 0.1], color=HOLE)]),
        obj("Rim", children=[
            obj("North", [0, 0.02, s / 2 - 0.08], components=[renderer([s, 0.04, 0.16], color=DARK_WOOD)]),
            obj("South", [0, 0.02, -s / 2 + 0.08], components=[renderer([s, 0.04, 0.16], color=DARK_WOOD)]),
        ]),
        obj("Debris", [0, 0, 0], children=[
            obj(name, pos, rotation=rot, components=[renderer(size, color=WOOD)]) for name, pos, rot, size in shards
        ]),
    ])


def _plank_trap():
    return obj("PlankTrap", PLANK_AT, components=[
        collider([PLANK_SIZE, 1.2, PLANK_SIZE], center=[0, 0.6, 0], trigger=True),
        {"type": "TrapSystem",
         "_save": "@SaveManager#SaveManager",
         "_Movement": "@player#Movement",
         "_trapAudio": "@Traps/PlankTrap/Sound#AudioSource",
         "_characterDeathSystem": "@PlayerController#CharacterDeathSystem",
         "_trans": "@player",
         "_bloodGm": "@TeacherScreens/TrapBlood",
         "picture": "@Traps/PlankTrap/PlanksNew/Debris",
         "_bloodUi": "@TeacherScreens/TrapBlood#UiImage",
         "_mainUi": "@HUD",
         "_planks": "@Traps/PlankTrap/Planks",
         "_planksNew": "@Traps/PlankTrap/PlanksNew",
         "_dotTransform": "@Traps/PlankTrap/Dot",
         "_playerSystem": "@player#PlayerSystem",
         "count": COUNT,
         "countRotation": COUNT_ROTATION},
    ], children=[
        _planks(),
        _broken(),
        obj("Dot", [0, -SINK, 0]),
        _sound("sounds/plank_break.wav"),
    ], layer=2)


def _creak(name, at):
    return obj(name, at, layer=2, components=[
        collider([1.6, 1.2, 1.6], center=[0, 0.6, 0], trigger=True),
        {"type": "SkripTrap", "_monsterSystem": "@Teacher#MonsterSystem", "_audio": f"@Traps/{name}/Sound#AudioSource"},
    ], children=[_sound("sounds/floor_creak.wav", 0.9)])


def _picture():
    x, y, z = PICTURE_AT
    frame_z = WALL_FACE - 0.04
    return obj("Picture", PICTURE_AT, layer=2, components=[
        collider([2.4, 1.4, 3.0], center=[0, 0.7, 0], trigger=True),
        {"type": "PictureTrap", "_monsterSystem": "@Teacher#MonsterSystem",
         "_dropPicture": "@Traps/Picture/Sound#AudioSource", "_pictureRb": "@Traps/Picture/Frame#Rigidbody",
         "_picture": "@Traps/Picture/Frame"},
    ], children=[
        obj("Frame", [0, 1.9, frame_z - z], components=[
            renderer([0.9, 0.7, 0.05], color=DARK_WOOD),
            {"type": "BoxCollider", "size": [0.9, 0.7, 0.05]},
            {"type": "Rigidbody", "mass": 2, "isKinematic": True},
        ], children=[
            obj("Canvas", [0, 0, -0.03], components=[renderer([0.74, 0.54, 0.01], color=[0.32, 0.36, 0.3, 1])]),
        ]),
        _sound("sounds/picture_crash.wav"),
    ])


def build(level):
    level["objects"].append(obj("Traps", children=[
        _plank_trap(),
        *[_creak(name, at) for name, at in CREAKS],
        _picture(),
    ]))
    must_find(level, "TeacherScreens").setdefault("children", []).append(obj("TrapBlood", active=False, components=[
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UiImage", "color": [0.5, 0, 0, 0], "raycastTarget": False},
    ]))
