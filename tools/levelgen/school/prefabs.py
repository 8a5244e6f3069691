"""The repeated pieces, each written to levels/prefabs/<name>.json.

Every prefab's root sits on the floor (y = 0 is the walking surface) at the
piece's middle, facing +Z (its front). Place one with place(); turn it with a
yaw. Sizes are in units; the player is ~2 high, doorways 2.2 wide and 3 high.

Doors: the leaf hangs from a "Hinge" child at the doorway's left edge, so an
animator that turns "Hinge" about Y swings the leaf. The door kinds differ only
in layer and tag, which overrides cannot change, hence one file per kind:
  door          plain door, leaf on layer 8 (the door handler opens it), tag "Door"
  door_locked   same leaf on layer 0: a puzzle moves it to layer 8 when freed
  door_double   two leaves ("HingeLeft/Leaf", "HingeRight/Leaf"), layer 0, tag "Door"
  door_main     the main door: as door_double, tag "MainDoor"
  gate          the yard gate: two low metal leaves, layer 8, tag "Door"
"""

from __future__ import annotations

from .lib import box, collider, group, light, obj, renderer

DOOR_WIDTH = 2.2       # opening of a single door
DOUBLE_WIDTH = 2.6     # opening of a double door
DOOR_HEIGHT = 3.0
LEAF_THICKNESS = 0.08

WOOD_DOOR = [0.55, 0.38, 0.24, 1]
METAL = [0.45, 0.48, 0.5, 1]


def _leaf(width, height, layer, tag, colour, texture="wood"):
    return obj("Leaf", [width / 2, height / 2, 0], layer=layer, tag=tag,
               components=[collider([width, height, LEAF_THICKNESS]),
                           renderer([width, height, LEAF_THICKNESS], texture, colour, [1, 2])])


def _door(layer, tag):
    w = DOOR_WIDTH - 0.1
    return group("Door", [obj("Hinge", [-w / 2, 0, 0], children=[_leaf(w, DOOR_HEIGHT - 0.05, layer, tag, WOOD_DOOR)])])


def _double(layer, tag, width=DOUBLE_WIDTH, height=DOOR_HEIGHT, colour=WOOD_DOOR, texture="wood"):
    w = width / 2 - 0.05
    left = obj("HingeLeft", [-width / 2 + 0.05, 0, 0], children=[_leaf(w, height - 0.05, layer, tag, colour, texture)])
    right_leaf = _leaf(w, height - 0.05, layer, tag, colour, texture)
    right_leaf["position"][0] = -w / 2  # hangs to the left of its hinge
    right = obj("HingeRight", [width / 2 - 0.05, 0, 0], children=[right_leaf])
    return group("DoubleDoor", [left, right])


def _locker():
    # A tall metal cabinet with a door leaf that can swing ("Hinge/Leaf").
    body = box("Body", [-0.45, 0, -0.25], [0.45, 2.0, 0.25], "white", METAL)
    leaf = obj("Leaf", [0.42, 0.99, 0], components=[
        collider([0.84, 1.96, 0.04]), renderer([0.84, 1.96, 0.04], "white", [0.35, 0.42, 0.55, 1])])
    hinge = obj("Hinge", [-0.43, 0, 0.27], children=[leaf])
    return group("Locker", [body, hinge])


def _desk():
    top = box("Top", [-0.6, 0.72, -0.35], [0.6, 0.78, 0.35], "wood", [0.7, 0.55, 0.4, 1], texture_scale=1.2)
    # One block stands for the legs: solid for the player and the nav bake.
    legs = box("Legs", [-0.55, 0, -0.3], [0.55, 0.72, 0.3], "white", [0.3, 0.3, 0.32, 1])
    chair = box("Chair", [-0.25, 0, -0.85], [0.25, 0.45, -0.45], "wood", [0.5, 0.36, 0.25, 1], texture_scale=1)
    back = box("ChairBack", [-0.25, 0.45, -0.88], [0.25, 1.0, -0.83], "wood", [0.5, 0.36, 0.25, 1], texture_scale=1)
    return group("Desk", [top, legs, chair, back])


def _window():
    # Fills a 2.0 x 2.0 wall opening whose bottom is the root; glass is solid.
    frame = [0.35, 0.35, 0.38, 1]
    parts = [
        box("FrameBottom", [-1.0, 0, -0.12], [1.0, 0.08, 0.12], "white", frame),
        box("FrameTop", [-1.0, 1.92, -0.12], [1.0, 2.0, 0.12], "white", frame),
        box("FrameMiddle", [-0.04, 0.08, -0.08], [0.04, 1.92, 0.08], "white", frame),
        box("Glass", [-1.0, 0.08, -0.02], [1.0, 1.92, 0.02], "", [0.25, 0.35, 0.45, 0.35]),
    ]
    return group("Window", parts)


def _lamp():
    # Ceiling lamp: root at the ceiling; the light hangs just below it.
    shade = obj("Shade", [0, -0.08, 0], components=[
        renderer([0.9, 0.08, 0.3], "white", [0.9, 0.9, 0.8, 1], emission=[0.6, 0.55, 0.4, 1])])
    bulb = obj("Light", [0, -0.4, 0], components=[light("point", [1.0, 0.85, 0.6, 1], 0.6, 9.0)])
    return group("Lamp", [shade, bulb])


def _blackboard():
    # Hangs on a wall; root on the floor under its middle, front to +Z.
    board = box("Board", [-2.0, 1.0, -0.04], [2.0, 2.4, 0.04], "blackboard", texture_scale=4)
    ledge = box("Ledge", [-2.0, 0.95, -0.04], [2.0, 1.0, 0.12], "wood")
    return group("Blackboard", [board, ledge])


def _picture():
    # A framed picture on a wall; solid so a look ray can hit it.
    frame = box("Frame", [-0.5, 1.3, -0.03], [0.5, 2.1, 0.03], "wood", [0.45, 0.3, 0.15, 1], texture_scale=1)
    canvas = obj("Canvas", [0, 1.7, 0.035], components=[
        renderer([0.85, 0.65, 0.01], "white", [0.55, 0.5, 0.4, 1])])
    return group("Picture", [frame, canvas])


def _gate():
    return _double(8, "Door", width=4.0, height=1.8, colour=METAL, texture="white")


# name -> builder; every one is written as levels/prefabs/<name>.json
PREFABS = {
    "door": lambda: _door(8, "Door"),
    "door_locked": lambda: _door(0, "Door"),
    "door_double": lambda: _double(0, "Door"),
    "door_main": lambda: _double(0, "MainDoor"),
    "gate": _gate,
    "locker": _locker,
    "desk": _desk,
    "window": _window,
    "lamp": _lamp,
    "blackboard": _blackboard,
    "picture": _picture,
}


def build_all():
    """{name: prefab file dict}"""
    out = {}
    for name, make in PREFABS.items():
        root = make()
        out[name] = {"$comment": f"Generated by tools/levelgen/build_school.py; edit the generator.",
                     "object": root}
    return out


def place(prefab, name, position, yaw=0, **extra):
    """A prefab instance in a level written to levels/ (paths are relative to it)."""
    assert prefab in PREFABS, prefab
    o = {"prefab": f"prefabs/{prefab}.json", "name": name, "position": [round(v, 4) for v in position]}
    if yaw:
        o["rotation"] = [0, yaw % 360, 0]
    o.update({k: v for k, v in extra.items() if v is not None})
    return o
