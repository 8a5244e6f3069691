"""Hiding: the hiding spots with their cameras, the sit-down zones, the ladder's
two ends and the house volume.

Hiding/<Spot>           a trigger box in front of a locker or a classroom
                        wardrobe, with HidingSystem; the hide button shows
                        while the player stands in it
Hiding/<Spot>/Camera    the spot's hiding camera (inactive until the player
                        hides there): Camera, AudioListener, HidingLookInput
                        on its own object (it turns itself) and HidingCamSystem;
                        its Overlay canvas draws the slats the player peeks
                        through. Every camera looks north (yaw 0), so its yaw
                        limits stay clear of the wrap at 180.
Hiding/<Spot>/Wardrobe  the classroom spots' furniture (the lockers already
                        stand in the corridors)
SitDown/...             trigger zones tagged "SitDown" (the toilet's stalls),
                        "SitDownMine" (the ventilation duct), "SitDownLadder"
                        (beside the hatch at the top of the ladder);
                        SitDownSystem on the player reacts to them
Ladder/TopZone, Ladder/BottomZone   a Ladder component each: the climb down
                        and climb up buttons
House/Inside            the house volume, CheckingHouse
House/Cat               the cat's object (empty: the house's pursuers fill it)

HUD additions: HidePrompt, HiddenPrompt (the two prompts, written in the
player's language by HidingSystem), LookStick (the stick that turns the hidden
view; LookStickInput), ClimbUpButton, ClimbDownButton.

The hiding camera's near plane lies just beyond the door of its locker or
wardrobe, so the camera sees out through it; the overlay's dark slats stand
for the door.
"""

from __future__ import annotations

from . import geometry as geo
from .lib import add_components, box, collider, group, must_find, obj

PLAYER = "player"
TEACHER = "@Teacher#MonsterSystem"

HIDE_IN = "sounds/door_metal_close.wav"
HIDE_OUT = "sounds/door_metal_open.wav"
HIDE_IN_WOOD = "sounds/door_wood_close.wav"
HIDE_OUT_WOOD = "sounds/door_wood_open.wav"

YAW_LIMITS = (-55.0, 55.0)  # degrees either side of north
CAMERA_HEIGHT = 1.6         # above the floor
CAMERA_BEHIND_FRONT = 0.06  # behind the front face of the locker or wardrobe

LOCKER_DEPTH = 0.5
LOCKERS = [
    # (spot name, locker path) - lockers stand against corridor 1's south wall, facing north
    ("LockerF1West", "School/Floor1/Corridor1/Lockers/Locker05"),
    ("LockerF1East", "School/Floor1/Corridor1/Lockers/Locker35"),
    ("LockerF2", "School/Floor2/UpperCorridor1/Lockers/Locker15"),
]

WARDROBE = (1.2, 2.1, 0.6)  # width, height, depth
# (spot name, room, x of the middle, z of the wall behind (a south wall), floor y)
WARDROBES = [
    ("WardrobeD", "ClassroomD", 40.0, -119.6, geo.G),
    ("WardrobeF", "ClassroomF", 131.0, -74.9, geo.G),
    ("WardrobeU3", "ClassroomU3", 44.0, -69.9, geo.U),
]


def _rect(anchor, position, size, pivot=None):
    r = {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": list(position), "sizeDelta": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def _stretch(x0, y0, x1, y1):
    return {"type": "UiRect", "anchorMin": [x0, y0], "anchorMax": [x1, y1], "sizeDelta": [0, 0]}


def _bar(name, x0, y0, x1, y1, alpha=0.92):
    return obj(name, components=[
        _stretch(x0, y0, x1, y1),
        {"type": "UiImage", "color": [0.01, 0.01, 0.015, alpha], "raycastTarget": False},
    ])


def _louvres():
    """A locker door's vents: thin dark slats across the view, the door's frame at the edges."""
    bars = [_bar("Top", 0, 0.9, 1, 1), _bar("Bottom", 0, 0, 1, 0.08)]
    y = 0.2
    i = 0
    while y < 0.88:
        bars.append(_bar(f"Slat{i}", 0.04, y, 0.96, y + 0.028, 0.8))
        y += 0.17
        i += 1
    bars += [_bar("Left", 0, 0, 0.04, 1), _bar("Right", 0.96, 0, 1, 1)]
    return bars


def _gap():
    """A wardrobe door left ajar: the view through the gap between its two leaves."""
    return [_bar("LeafLeft", 0, 0, 0.3, 1, 0.96), _bar("LeafRight", 0.7, 0, 1, 1, 0.96),
            _bar("Shadow", 0.3, 0, 0.7, 0.06, 0.7)]


def _overlay(bars):
    return obj("Overlay", components=[
        # Below the HUD, whose hide button brings the player back.
        {"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": 1, "matchWidthOrHeight": 0.5,
         "sortOrder": -1},
    ], children=bars)


def _camera(spot_path, z, near, bars, sound_out):
    cam = f"@{spot_path}/Camera"
    return obj("Camera", [0, CAMERA_HEIGHT, z], active=False, components=[
        {"type": "Camera", "fieldOfView": 62, "nearClipPlane": near, "farClipPlane": 400},
        {"type": "AudioListener"},
        {"type": "HidingLookInput", "cameras": cam},
        {"type": "HidingCamSystem", "hidingLookInput": f"{cam}#HidingLookInput",
         "_stick": "@HUD/Joystick", "upDown": "@HUD/RunButton", "ads": "@HUD/UseButton",
         "camera": cam, "lookStick": "@HUD/LookStick", "Player": f"@{PLAYER}", "HidingCamera": cam,
         "Sound": sound_out, "text2": "@HUD/HiddenPrompt",
         "min": YAW_LIMITS[0], "max": YAW_LIMITS[1]},
    ], children=[_overlay(bars)])


def _spot(name, position, front, near, bars, sound_in, sound_out, extra=()):
    """A spot whose furniture's front lies `front` north of `position`. The
    camera sits just behind the front, so that turning it does not bring the
    furniture's own sides or its neighbours into view."""
    path = f"Hiding/{name}"
    depth = 1.2
    return obj(name, position, components=[
        collider([1.0, 2.0, depth], center=[0, 1.0, front + depth / 2], trigger=True),
        {"type": "HidingSystem", "_stick": "@HUD/Joystick", "upDown": "@HUD/RunButton", "ads": "@HUD/UseButton",
         "lookStick": "@HUD/LookStick", "_monsterSystem": TEACHER, "Player": f"@{PLAYER}",
         "HidingCamera": f"@{path}/Camera", "Sound": sound_in, "text": "@HUD/HidePrompt",
         "lockButton": "@HUD/InteractButton", "text2": "@HUD/HiddenPrompt", "hand": "@HUD/HideButton",
         "_save": "@SaveManager"},
    ], children=[_camera(path, front - CAMERA_BEHIND_FRONT, near, bars, sound_out), *extra])


def _world_position(level, path):
    """The world position of an object whose ancestors only translate."""
    parts = path.split("/")
    x = y = z = 0.0
    for i in range(len(parts)):
        o = must_find(level, "/".join(parts[:i + 1]))
        assert not any(o.get("rotation", [0, 0, 0])), f"{path}: a turned ancestor"
        p = o.get("position", [0, 0, 0])
        x, y, z = x + p[0], y + p[1], z + p[2]
    return [x, y, z]


def _spots(level):
    spots = []
    for name, locker in LOCKERS:
        pos = _world_position(level, locker)
        spots.append(_spot(name, pos, LOCKER_DEPTH / 2, 0.12, _louvres(), HIDE_IN, HIDE_OUT))
    w, h, d = WARDROBE
    for name, room, x, wall_z, y in WARDROBES:
        assert room in geo.ROOMS, room
        z = wall_z + d / 2 + 0.02
        # The body's solid; the model (assets/models/furniture/wardrobe.gltf) draws it and its doors.
        furniture = group("Wardrobe", [
            box("Body", [x - w / 2, y, z - d / 2], [x + w / 2, y + h, z + d / 2], drawn=False),
            obj("Model", [x, y, z], static=True, components=[
                {"type": "ModelRenderer", "model": "assets/models/furniture/wardrobe.gltf"}]),
        ])
        # The furniture is a child of the spot: its corners are relative to the spot.
        for part in furniture["children"]:
            part["position"] = [part["position"][0] - x, part["position"][1] - y, part["position"][2] - z]
        spots.append(_spot(name, [x, y, z], d / 2 + 0.03, 0.12, _gap(), HIDE_IN_WOOD, HIDE_OUT_WOOD,
                           extra=[furniture]))
    return group("Hiding", spots)


def _zone(name, tag, lo, hi):
    size = [hi[i] - lo[i] for i in range(3)]
    centre = [(hi[i] + lo[i]) / 2 for i in range(3)]
    return obj(name, centre, tag=tag, components=[collider(size, trigger=True)])


def _sit_down_zones():
    g, u = geo.G, geo.U
    return group("SitDown", [
        # The toilet's first two stalls, between the partitions at x 92, 96 and 100.
        _zone("Stall0", "SitDown", [92.15, g, -23.9], [95.95, g + 2.2, -20.5]),
        _zone("Stall1", "SitDown", [96.15, g, -23.9], [99.95, g + 2.2, -20.5]),
        # The low duct behind the vent cover: the teacher cannot follow a crouching player in.
        _zone("Duct", "SitDownMine", [92.7, g, -119.4], [99.8, g + 1.4, -108.3]),
        # Beside the hatch at the top of the ladder.
        _zone("LadderTop", "SitDownLadder", [89.5, u, -66.5], [95.0, u + 2.4, -61.0]),
    ])


def _hud(level):
    hud = must_find(level, "HUD")

    def prompt(name, y):
        return obj(name, active=False, components=[
            _rect([0.5, 0], [0, y], [1400, 70]),
            {"type": "UiText", "text": "", "fontSize": 44, "color": [1, 1, 1, 0.95]},
        ])

    def climb(name, call, text):
        return obj(name, active=False, components=[
            _rect([1, 0], [-420, 680], [220, 220]),
            {"type": "UiImage", "shape": 2, "color": [0.1, 0.1, 0.12, 0.6]},
            {"type": "UiButton", "onClick": [call]},
        ], children=[obj("Label", components=[
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "UiText", "text": text, "fontSize": 40, "color": [1, 1, 1, 1]},
        ])])

    hud["children"] += [
        prompt("HidePrompt", 230),
        prompt("HiddenPrompt", 140),
        obj("LookStick", active=False, components=[
            _rect([0, 0], [300, 300], [360, 360]),
            {"type": "UiImage", "shape": 3, "color": [1, 1, 1, 0.3]},
            {"type": "UiJoystick", "deadZone": 0.1, "handle": "@HUD/LookStick/Knob#UiRect"},
            {"type": "LookStickInput", "stick": "@HUD/LookStick#UiJoystick", "movement": f"@{PLAYER}#Movement",
             "speed": 60},
        ], children=[
            obj("Knob", components=[
                {"type": "UiRect", "sizeDelta": [150, 150]},
                {"type": "UiImage", "shape": 2, "color": [1, 1, 1, 0.45], "raycastTarget": False},
            ]),
        ]),
        climb("ClimbUpButton", "@Ladder/BottomZone#Ladder.GoyLadder", "Climb"),
        climb("ClimbDownButton", "@Ladder/TopZone#Ladder.GoyDownLadder", "Climb"),
    ]
    # On a desktop the mouse turns the hidden view: the look stick stays away.
    touch = next(c for c in hud["components"] if c["type"] == "TouchControls")
    touch["touchOnly"] = ["@HUD/LookStick"]
    keys = next(c for c in hud["components"] if c["type"] == "ActionKeys")
    keys["climbUp"] = "@HUD/ClimbUpButton#UiButton"
    keys["climbDown"] = "@HUD/ClimbDownButton#UiButton"


def _ladder(level):
    for zone, button in (("Ladder/BottomZone", "@HUD/ClimbUpButton"), ("Ladder/TopZone", "@HUD/ClimbDownButton")):
        add_components(level, zone, {
            "type": "Ladder", "firstPersonController": f"@{PLAYER}#Movement", "_button": button,
            "_player": f"@{PLAYER}", "_playerParent": f"@{PLAYER}/Camera", "_uiParent": "@HUD",
            "_firstPersonController": f"@{PLAYER}#Movement"})


def _house(level):
    x0, z0, x1, z1 = geo.HOUSE
    inner = 0.25
    house = must_find(level, "House")
    house.setdefault("children", []).extend([
        # The cat's object, empty until the house's pursuers move in: the volume
        # shows it when the player leaves.
        obj("Cat", [124.0, geo.G, 14.0]),
        obj("Inside", [(x0 + x1) / 2, geo.G + 1.5, (z0 + z1) / 2], components=[
            collider([x1 - x0 - 2 * inner, 3.0, z1 - z0 - 2 * inner], trigger=True),
            {"type": "CheckingHouse", "_firstPersonController": f"@{PLAYER}#Movement", "cat": "@House/Cat"},
        ]),
    ])


def build(level):
    _hud(level)
    level["objects"] += [_spots(level), _sit_down_zones()]
    add_components(level, PLAYER, {
        "type": "SitDownSystem", "_key": "@Items/Hammer", "_movement": f"@{PLAYER}#Movement",
        "_monsterSystem": TEACHER})
    # The hammer lies in the duct out of the hand's reach until the player is in there.
    must_find(level, "Items/Hammer")["layer"] = 0
    _ladder(level)
    _house(level)
