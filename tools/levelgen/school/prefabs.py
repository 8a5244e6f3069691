"""The repeated pieces, each written to levels/prefabs/<name>.json.

Every prefab's root sits on the floor (y = 0 is the walking surface) at the
piece's middle, facing +Z (its front). Place one with place(); turn it with a
yaw. Sizes are in units; the player is ~2 high, doorways 2.2 wide and 3 high.

Doors: the leaf hangs from a "Hinge" child at the doorway's left edge, and
the hinge carries the leaf's Animator (assets/animations/hinge_left.json, or
hinge_right.json for a right leaf): the bool "Opened" swings it. The door
handler finds that animator from the leaf it looks at (the leaf's parent).
  door          plain door, leaf on layer 8 (the door handler opens it), tag "Door";
                its hinge's obstacle carves the mesh while it stands open (LeafObstacle)
  door_double   two leaves ("HingeLeft/Leaf", "HingeRight/Leaf"), layer 0, tag "Door"; each open
                leaf carves the mesh where it rests (LeafObstacle and the hinge's "Carve")
  door_main     the main door: as door_double with a deeper frame
  gate          the yard gate: two low barred leaves, layer 0 (locked), tag "Door", a chain
                and padlock on the left leaf's meeting edge
A kind that differs from a prefab only in layers or tags is no file of its
own but that prefab with instance overrides (KINDS); place() takes either:
  door_locked   door with the leaf on layer 0 and its hinge's navigation obstacle on
                (LeafObstacle off): a puzzle moves it to layer 8 (and frees the obstacle)
                when it opens
  door_metal    door tagged "DoorMetal" and drawn as a steel leaf: the handler works it once,
                with the metal sound
  door_wood     door tagged "DoorWood": the wooden door's sound
Lockers: "Hinge/Leaf" likewise, the hinge's Animator (locker_hinge.json)
authored disabled; the puzzle that opens a locker enables it.
"""

from __future__ import annotations

from . import controls_panel, settings_screen
from .lib import box, collider, group, light, obj, renderer, trim

DOOR_WIDTH = 2.2       # opening of a single door
DOUBLE_WIDTH = 2.6     # opening of a double door
DOOR_HEIGHT = 3.0
LEAF_THICKNESS = 0.08

WOOD_DOOR = [0.95, 0.78, 0.6, 1]      # tint over the wood texture
FRAME_PAINT = [0.86, 0.85, 0.8, 1]
METAL = [0.45, 0.48, 0.5, 1]
BRASS = [0.75, 0.62, 0.3, 1]


def _leaf(width, height, layer, tag, colour, texture="wood", knob_x=None, model=None, extra=None):
    """The swinging leaf; knob_x (from the leaf's middle) puts a handle on both faces.
    A wooden leaf is drawn by the door models; model names another."""
    kids = list(extra or [])
    if knob_x is not None:
        # The lever points to the hinge: a right-hung leaf's handle is turned round.
        kids.append(drawn_by(obj("Handle", [knob_x, -height / 2 + 1.05, 0], rotation=[0, 180, 0] if knob_x < 0 else None,
                                 components=[renderer([0.14, 0.04, LEAF_THICKNESS + 0.1], "white", BRASS)]),
                             "door_handle", shadows=False))
    leaf = obj("Leaf", [width / 2, height / 2, 0], layer=layer, tag=tag, children=kids or None,
               components=[collider([width, height, LEAF_THICKNESS]),
                           renderer([width, height, LEAF_THICKNESS], texture, colour, [1, 2])])
    if model:
        drawn_by(leaf, model)
    elif texture == "wood":
        drawn_by(leaf, "door_leaf" if width > 1.8 else "door_leaf_half")
    return leaf


FRAMES = {(DOOR_WIDTH, 0.34): "door_frame", (DOUBLE_WIDTH, 0.34): "door_frame_double",
          (DOUBLE_WIDTH, 0.52): "door_frame_main"}


def _frame(width, height, depth, colour=FRAME_PAINT):
    """A painted frame round a doorway of the given opening: two jambs just
    outside the opening and a head over it, deeper than the wall so they
    cover its cut edges, with a moulding on both faces. Drawn only (the wall
    is the solid)."""
    assert (width, depth) in FRAMES and height == DOOR_HEIGHT, (width, height, depth)
    return [obj("Frame", static=True, components=[
        {"type": "ModelRenderer", "model": f"{FURNITURE}/{FRAMES[(width, depth)]}.gltf", "castShadows": False}])]


FURNITURE = "assets/models/furniture"   # made by assets/models/generate_furniture.py


def drawn_by(o, model, shadows=None):
    """o with its drawn box replaced by a model of assets/models/furniture/
    (colliders and everything else kept)."""
    comps = []
    for c in o.get("components", []):
        if c["type"] == "MeshRenderer":
            c = {"type": "ModelRenderer", "model": f"{FURNITURE}/{model}.gltf"}
            if shadows is not None:
                c["castShadows"] = shadows
        comps.append(c)
    o["components"] = comps
    return o


HINGE_LEFT = "assets/animations/hinge_left.json"
HINGE_RIGHT = "assets/animations/hinge_right.json"


def hinge_animator(controller, enabled=True):
    a = {"type": "Animator", "controllerFile": controller}
    if not enabled:
        a["enabled"] = False
    return a


def hinge_obstacle(width, height, right=False):
    """The leaf's navigation obstacle, on its hinge so that it swings with the
    leaf; authored disabled (a plain door never blocks the teacher, she opens
    it): a locked door's instance enables it, and its puzzle frees the way."""
    x = -width / 2 if right else width / 2
    return {"type": "NavMeshObstacle", "enabled": False, "shape": 1, "center": [x, height / 2, 0],
            "size": [width, height, 0.6]}


def _door(layer, tag):
    w = DOOR_WIDTH - 0.1
    leaf = _leaf(w, DOOR_HEIGHT - 0.05, layer, tag, WOOD_DOOR, knob_x=w / 2 - 0.15)
    # The open leaf carves the mesh (LeafObstacle); a locked door's obstacle is its lock instead.
    hinge = obj("Hinge", [-w / 2, 0, 0], children=[leaf],
                components=[hinge_animator(HINGE_LEFT), hinge_obstacle(w, DOOR_HEIGHT),
                            {"type": "LeafObstacle", "_anim": "@./Hinge#Animator",
                             "_obstacle": "@./Hinge#NavMeshObstacle"}])
    return group("Door", [hinge] + _frame(DOOR_WIDTH, DOOR_HEIGHT, 0.34))


def _double(layer, tag, width=DOUBLE_WIDTH, height=DOOR_HEIGHT, colour=WOOD_DOOR, texture="wood", frame_depth=0.34,
            model=None, lock=None):
    """lock: a drawn model hung on the left leaf's meeting edge (the gate's chain)."""
    w = width / 2 - 0.05
    metal = texture != "wood"
    knob = None if metal else w / 2 - 0.12
    # Each open leaf carves the mesh where it rests (LeafObstacle, with an obstacle
    # of its own on the hinge's "Carve": the hinge's own is the locked door's lock).
    def carve(name, right):
        return ([obj("Carve", [0, 0, 0], static=False, components=[hinge_obstacle(w, height, right=right)])],
                {"type": "LeafObstacle", "_anim": f"@./{name}#Animator", "_obstacle": f"@./{name}/Carve#NavMeshObstacle"})
    left_carve, left_leaf_obstacle = carve("HingeLeft", False)
    left = obj("HingeLeft", [-width / 2 + 0.05, 0, 0],
               components=[hinge_animator(HINGE_LEFT), hinge_obstacle(w, height), left_leaf_obstacle],
               children=[_leaf(w, height - 0.05, layer, tag, colour, texture, knob, model, extra=lock and [
                   obj("Lock", [w / 2, 0.15, 0], components=[
                       {"type": "ModelRenderer", "model": f"{FURNITURE}/{lock}.gltf", "castShadows": False}])])]
               + left_carve)
    right_leaf = _leaf(w, height - 0.05, layer, tag, colour, texture, None if knob is None else -knob, model)
    right_leaf["position"][0] = -w / 2  # hangs to the left of its hinge
    right_carve, right_leaf_obstacle = carve("HingeRight", True)
    right = obj("HingeRight", [width / 2 - 0.05, 0, 0], children=[right_leaf] + right_carve,
                components=[hinge_animator(HINGE_RIGHT), hinge_obstacle(w, height, right=True), right_leaf_obstacle])
    frame = [] if frame_depth is None else _frame(width, height, frame_depth)
    return group("DoubleDoor", [left, right] + frame)


def _locker():
    # A tall metal cabinet with a door leaf that can swing ("Hinge/Leaf").
    # An open-fronted cabinet (a bulb or a card can wait on its floor), its door
    # painted with vents and a number plate (textures/locker.png) and a handle.
    body = drawn_by(box("Body", [-0.45, 0, -0.25], [0.45, 2.0, 0.25], "white", METAL), "locker_body")
    leaf = drawn_by(obj("Leaf", [0.42, 0.99, 0], components=[
        collider([0.84, 1.96, 0.04]), renderer([0.84, 1.96, 0.04], "white")]), "locker_door")
    hinge = obj("Hinge", [-0.43, 0, 0.27], children=[leaf],
                components=[hinge_animator("assets/animations/locker_hinge.json", enabled=False)])
    return group("Locker", [body, hinge])


def _desk():
    top = box("Top", [-0.6, 0.72, -0.35], [0.6, 0.78, 0.35], "wood", [1.0, 0.85, 0.68, 1], texture_scale=1.2)
    # One block stands for the legs: solid for the player and the nav bake,
    # drawn as the desk's metal front panel (the under side stays open to the eye).
    legs = obj("Legs", [0, 0.46, 0.28], static=True, components=[
        collider([1.1, 0.72, 0.6], center=[0, -0.1, -0.28]),
        renderer([1.1, 0.5, 0.04], "white", [0.28, 0.3, 0.33, 1], specular=0.4, shininess=40)])
    chair = box("Chair", [-0.25, 0, -0.85], [0.25, 0.45, -0.45], "white", [0.18, 0.32, 0.55, 1], specular=0.3)
    back = box("ChairBack", [-0.25, 0.45, -0.88], [0.25, 1.0, -0.83], "white", [0.18, 0.32, 0.55, 1], specular=0.3)
    return group("Desk", [top, legs, chair, back])


def _window():
    # Fills a 2.0 x 2.0 wall opening whose bottom is the root; the pane is
    # solid. One box drawn with the frame and the night's dark blue panes
    # painted on (textures/window.png), so a window costs one draw.
    pane = box("Pane", [-1.0, 0, -0.06], [1.0, 2.0, 0.06], "textures/window.png", [1, 1, 1, 1], texture_scale=2.0,
               specular=0.7, shininess=110, emission=[0.006, 0.01, 0.026, 1])
    return group("Window", [pane])


def _lamp():
    # Ceiling lamp: root at the ceiling; the light hangs just below it.
    shade = obj("Shade", [0, -0.06, 0], components=[
        renderer([1.2, 0.1, 0.3], "white", [1.0, 0.95, 0.85, 1], emission=[0.9, 0.78, 0.55, 1], shadows=False)])
    # Warm and steady; range enough to pool on the floor below and the walls beside.
    bulb = obj("Light", [0, -0.5, 0], components=[light("point", [1.0, 0.8, 0.55, 1], 0.9, 10.0)])
    return group("Lamp", [shade, bulb])


def _blackboard():
    # Hangs on a wall; root on the floor under its middle, front to +Z.
    board = box("Board", [-2.0, 1.0, -0.04], [2.0, 2.4, 0.04], "blackboard", texture_scale=4)
    chalk = [0.9, 0.9, 0.86, 1]
    # The frame is one box behind the board, larger by its width all round.
    frame = [trim("Frame", [-2.08, 0.92, -0.05], [2.08, 2.48, 0.03], chalk)]
    ledge = box("Ledge", [-2.0, 0.95, 0.07], [2.0, 1.0, 0.16], "white", chalk)
    return group("Blackboard", [board, ledge] + frame)


def _picture():
    # A framed picture on a wall; solid so a look ray can hit it.
    frame = box("Frame", [-0.5, 1.3, -0.03], [0.5, 2.1, 0.03], "wood", [0.45, 0.3, 0.15, 1], texture_scale=1)
    canvas = obj("Canvas", [0, 1.7, 0.035], components=[
        renderer([0.85, 0.65, 0.01], "white", [0.55, 0.5, 0.4, 1])])
    return group("Picture", [frame, canvas])


def _gate():
    # Locked: the player came in over it, and nobody leaves the yard by it.
    return _double(0, "Door", width=4.0, height=1.8, colour=METAL, texture="white", frame_depth=None,
                   model="gate_leaf", lock="gate_lock")


# name -> builder; every one is written as levels/prefabs/<name>.json
PREFABS = {
    "door": lambda: _door(8, "Door"),
    "door_double": lambda: _double(0, "Door"),
    # Its leaves are doors like any other once freed; the look-at target
    # "MainDoor" is its lock (tools/levelgen/school/locks.py).
    "door_main": lambda: _double(0, "Door", frame_depth=0.52),
    "gate": _gate,
    "locker": _locker,
    "desk": _desk,
    "window": _window,
    "lamp": _lamp,
    "blackboard": _blackboard,
    "picture": _picture,
    # The menu's settings screen (placed by hand in levels/menu.json).
    "settings_menu": lambda: settings_screen.menu_prefab(),
    # The menu's Controls panel, opened from its settings screen (placed by hand too).
    "controls_menu": lambda: controls_panel.menu_prefab(),
}


# kind -> (prefab, overrides every instance of the kind gets)
KINDS = {
    "door_locked": ("door", {"Hinge/Leaf.layer": 0, "Hinge#NavMeshObstacle.enabled": True,
                             "Hinge#LeafObstacle.enabled": False}),
    "door_metal": ("door", {"Hinge/Leaf.tag": "DoorMetal",
                            "Hinge/Leaf#ModelRenderer.model": f"{FURNITURE}/door_metal.gltf"}),
    "door_wood": ("door", {"Hinge/Leaf.tag": "DoorWood"}),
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
    """A prefab instance (or an instance of a kind of KINDS) in a level written
    to levels/ (paths are relative to it). Overrides given in extra add to the
    kind's own."""
    overrides = {}
    if prefab in KINDS:
        prefab, kind_overrides = KINDS[prefab]
        overrides.update(kind_overrides)
    assert prefab in PREFABS, prefab
    o = {"prefab": f"prefabs/{prefab}.json", "name": name, "position": [round(v, 4) for v in position]}
    if yaw:
        o["rotation"] = [0, yaw % 360, 0]
    overrides.update(extra.pop("overrides", None) or {})
    if overrides:
        o["overrides"] = overrides
    o.update({k: v for k, v in extra.items() if v is not None})
    return o
