"""The back half of the chain and the ending: the gym's nailed door, the
broken floor, the bulb locker, the workbench,
the shovel part the ball knocks free, the dig spot, the safe with its wires
and keypad, the bicycle and the cut-scene.

  School/Floor1/Gym/NailedDoor            HammerQuest: the hammer frees the gym's
        double door to corridor 1 (the planks fall, the leaves become doors)
  School/Floor2/UpperCorridor1/GapEdge    DoskaQuest: the board laid across the
        hole (NewBoard) lets the player and the teacher over to the gap door
  School/Floor2/StaffRoom/FixtureLocker   BulbQuest on the light fixture over a
        steel locker (Hinge: locker.json); three sockets light as bulbs go in;
        key 17 (placed by SpawnQuestItems) can be taken once it is open
  School/Floor1/StoreRoom/Vise            VerstakQuest: the two shovel parts
        laid on the workbench become the whole shovel (Items/Shovel, hidden
        until then)
  Items/Shovel1                           ShovelQuest on the blade itself: it lies
        out of reach of the hand (layer 0) until the ball knocks it free
  Yard/DigSpot                            TreasureQuest on a mound marked with a
        red cross; the blue key card (Items/CardMount/BlueKeyCard) rises out of
        it
  School/Floor2/PrincipalOffice/Safe      OpeningSafe on Safe/Zone (the volume
        before its door), four wires on the door, the diary inside on the
        shelf; the safe's keypad (Safe/Keypad, PasscodeSeifController) comes up
        on the interaction press while the player stands in the volume
        (TriggerEvents arms it); its code is written on a note in the archive
  Yard/Bicycle                            Bicycle: the diary handed over activates
        Ending (FinalViddeo: the cut-scene cameras Ending/RideCam and
        Ending/DoorCam, the cut-scene teacher, the dark overlay and the text)

Each puzzle shows its own use prompt (hud.use_prompt) and has its own hint
line under HUD/ChainHints.
"""

from __future__ import annotations

from . import anchors
from . import geometry as geo
from . import hud
from .lib import box, collider, find, group, must_find, obj, renderer, trim

G, U = geo.G, geo.U
LOOK_MASK = 1            # the look ray of the look-at quests sees layer 0: walls block it, targets are on it
SAFE_CODE = "0413"       # written on the note in the archive (textures/note_safe.png)
DOOR_CODE = "7291"       # written on the note in classroom B (textures/note_door.png)
STEEL = [0.36, 0.39, 0.42, 1]
DARK = [0.12, 0.12, 0.13, 1]
WIRE = [0.85, 0.28, 0.12, 1]


def _sound(name, clip, volume=0.9, spatial=False, loop=False):
    return obj(name, components=[{"type": "AudioSource", "clip": clip, "playOnAwake": False, "loop": loop,
                                  "volume": volume, "spatialBlend": 1 if spatial else 0, "minDistance": 2,
                                  "maxDistance": 40}])


def _look_fields(level, name, path):
    """The look-at fields every quest shares, with its own prompt and hint line."""
    return {
        "hintSystem": "@Hints#HintSystem",
        "_audio": f"@{path}/HintSound#AudioSource",
        "_player": "@player#Player",
        "_buttonEnter": hud.use_prompt(level, name),
        "_textHint": f"@HUD/ChainHints/{name}",
        "_buttonStatus": "@HUD#ButtonStatus",
        "pickableLayerMask": LOOK_MASK,
        "_save": "@SaveManager",
        "PlayerCamera": "@player/Camera",
        "MaxDistance": 5,
    }


def _hint_lines(names):
    return obj("ChainHints", children=[obj(n, active=False, components=[
        {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, -200],
         "sizeDelta": [1200, 90]},
        {"type": "UiText", "text": "", "fontSize": 48, "color": [1, 1, 1, 1], "bestFit": True, "minSize": 24},
    ]) for n in names])


def _place(level, parent_path, o):
    parent = must_find(level, parent_path)
    parent.setdefault("children", []).append(o)
    return f"{parent_path}/{o['name']}"


# --- the gym's nailed door and the broken floor -----------------------------------

def _nailed_door(level):
    """HammerQuest on a blocker just inside the gym, before the planks: the
    doors' animators are held disabled and their obstacles on until freed."""
    door = "School/Floor1/Gym/GymDoor"
    must_find(level, door).setdefault("overrides", {}).update({
        "HingeLeft#Animator.enabled": False, "HingeRight#Animator.enabled": False})
    planks = must_find(level, "School/Floor1/Gym/Planks")
    for plank in planks["children"]:
        plank["static"] = False   # they fall when freed
        plank["tag"] = "Door"     # a look at a plank is a look at the door
        plank["components"].append({"type": "Rigidbody", "isKinematic": True, "mass": 3})
    z = geo.C1_Z[0] - 0.45
    path = _place(level, "School/Floor1/Gym", obj("NailedDoor", [48.0, G + 1.5, z], tag="Door", children=[
        _sound("HintSound", "sounds/keypad_wrong.wav", 0.6),
        _sound("Hammer", "sounds/trap_clank.wav"),
    ], components=[collider([2.8, 3.0, 0.1])]))
    fields = _look_fields(level, "Hammer", path)
    fields.update({
        "type": "HammerQuest",
        "_questItem": "@Items/Hammer#QuestItem",
        "_audioHammer": f"@{path}/Hammer#AudioSource",
        "_anim": f"@{door}/HingeLeft#Animator", "_anim1": f"@{door}/HingeRight#Animator",
        "_nav": f"@{door}/HingeLeft#NavMeshObstacle", "_nav1": f"@{door}/HingeRight#NavMeshObstacle",
        "_hammerObject": "@Items/Hammer",
        "_dor": f"@{door}/HingeLeft/Leaf", "_dor1": f"@{door}/HingeRight/Leaf",
        "_doskiRb": [f"@School/Floor1/Gym/Planks/Plank{i}#Rigidbody" for i in range(3)],
        "_collider": f"@{path}#BoxCollider",
    })
    must_find(level, path)["components"].append(fields)
    return "Hammer"


def _broken_floor(level):
    """DoskaQuest on the hole's west edge in upper corridor 1. The teacher's
    mesh bridges the hole (a NavBox) but an obstacle carves the bridge away
    until the board lies across; then the door beyond it opens like any other."""
    x0, z0, x1, z1 = geo.GAP
    room = "School/Floor2/UpperCorridor1"
    zc = (z0 + z1) / 2
    wood = [0.5, 0.34, 0.2, 1]
    # Broken boards sticking up at the hole's west edge: what the player looks at.
    edge = obj("GapEdge", [x0 - 0.2, U - 0.05, zc], tag="Doska", static=False, components=[
        collider([0.4, 0.4, z1 - z0]), renderer([0.4, 0.4, z1 - z0], "wood", [0.42, 0.28, 0.16, 1])],
        children=[_sound("HintSound", "sounds/keypad_wrong.wav", 0.6)])
    bridge = obj("GapBridge", [(x0 + x1) / 2, U - 0.05, zc], static=True, components=[
        {"type": "NavBox", "size": [x1 - x0 + 0.4, 0.1, z1 - z0]},
        {"type": "NavMeshObstacle", "shape": 1, "size": [x1 - x0 + 0.6, 2.0, z1 - z0 + 0.2], "center": [0, 1.0, 0],
         "carveOnlyStationary": False},
    ])
    board = obj("NewBoard", [(x0 + x1) / 2, U, zc], active=False, components=[
        {"type": "Animator", "enabled": False, "controllerFile": "assets/animations/board_lay.json"}], children=[
        obj("Plank", [0, 0, 0], components=[collider([x1 - x0 + 1.0, 0.06, 1.4], center=[0, 0.03, 0]),
                                            renderer([x1 - x0 + 1.0, 0.06, 1.4], "wood", wood)])])
    for o in (edge, bridge, board):
        _place(level, room, o)
    path = f"{room}/GapEdge"
    fields = _look_fields(level, "Doska", path)
    fields.update({
        "type": "DoskaQuest",
        "_anim": f"@{room}/NewBoard#Animator",
        "_questItem": "@Items/Board#QuestItem",
        "_nav": f"@{room}/GapBridge#NavMeshObstacle",
        "_doska": "@Items/Board",
        "_newDoska": f"@{room}/NewBoard",
        "_door": f"@{room}/GapDoor/Hinge/Leaf",
        "_collider": f"@{path}#BoxCollider",
    })
    must_find(level, path)["components"].append(fields)
    return "Doska"


# --- the bulb locker ------------------------------------------------------------

def _bulb_locker(level):
    room = "School/Floor2/StaffRoom"
    x, z = 104.0, -119.0   # against the south wall, its front to +Z
    sockets = []
    for i in range(3):
        # The sockets' parent is scaled 40: the slide's end positions are small local values.
        sx = (-0.00135, 0.0031, 0.00762)[i]
        sockets.append(obj(f"Bulb{i + 1}", [sx, -0.00594 - 0.004, -0.01447], active=False, components=[
            renderer(None, "", [1.0, 0.95, 0.7, 1], shape="sphere", radius=0.0015, emission=[1.0, 0.9, 0.55])]))
    locker = obj("FixtureLocker", [x, U, z], children=[
        box("Back", [x - 0.5, U, z - 0.3], [x + 0.5, U + 2.0, z - 0.26], "white", STEEL, specular=0.4),
        box("Left", [x - 0.5, U, z - 0.3], [x - 0.46, U + 2.0, z + 0.3], "white", STEEL, specular=0.4),
        box("Right", [x + 0.46, U, z - 0.3], [x + 0.5, U + 2.0, z + 0.3], "white", STEEL, specular=0.4),
        box("Roof", [x - 0.5, U + 1.96, z - 0.3], [x + 0.5, U + 2.0, z + 0.3], "white", STEEL, specular=0.4),
        box("Floor", [x - 0.46, U, z - 0.26], [x + 0.46, U + 0.06, z + 0.3], "white", STEEL),
        # The door hangs on its left edge; locker.json swings the Leaf out to a yaw of 110.
        obj("Hinge", [0.5, 0.0, 0.3], components=[
            {"type": "Animator", "controllerFile": "assets/animations/locker.json"}], children=[
            obj("Leaf", [-0.5, 1.0, 0], components=[collider([0.98, 1.96, 0.04]),
                                                   renderer([0.98, 1.96, 0.04], "textures/locker.png", STEEL,
                                                            specular=0.5)])]),
        # The fixture over it: the look target (tag "Bulb"), three empty sockets.
        obj("Fixture", [0, 2.35, 0.15], tag="Bulb", components=[
            collider([0.9, 0.2, 0.3]), renderer([0.9, 0.2, 0.3], "white", DARK, specular=0.5)], children=[
            obj("Sockets", [0, 0, 0], scale=[40, 40, 40], children=sockets)]),
        _sound("HintSound", "sounds/keypad_wrong.wav", 0.6),
        _sound("Screw", "sounds/keypad_button.wav"),
        _sound("Open", "sounds/door_metal_open.wav"),
    ])
    # Children of an object are local to it: the boxes above were given world corners.
    for c in locker["children"][:5]:
        c["position"] = [c["position"][0] - x, c["position"][1] - U, c["position"][2] - z]
    path = _place(level, room, locker)
    must_find(level, "Items/Key17")["layer"] = 0   # free once the locker opens
    fixture = must_find(level, f"{path}/Fixture")
    fields = _look_fields(level, "Bulb", path)
    fields.update({
        "type": "BulbQuest",
        "_audioBulb": f"@{path}/Screw#AudioSource",
        "_audioDver": f"@{path}/Open#AudioSource",
        "_questItem1": "@Items/Bulb1#QuestItem", "_questItem2": "@Items/Bulb2#QuestItem",
        "_questItem3": "@Items/Bulb3#QuestItem",
        "_bulb1": f"@{path}/Fixture/Sockets/Bulb1", "_bulb2": f"@{path}/Fixture/Sockets/Bulb2",
        "_bulb3": f"@{path}/Fixture/Sockets/Bulb3",
        "_key17": "@Items/Key17",
        "_collider": f"@{path}/Fixture#BoxCollider",
        "anim": f"@{path}/Hinge#Animator",
    })
    fixture.setdefault("components", []).append(fields)
    return "Bulb"


# --- the workbench and the shovel -----------------------------------------------

def _workbench(level):
    room = "School/Floor1/StoreRoom"
    top = G + 0.96
    # The vice and the parts laid beside it are drawn by models (the vice's of the
    # furniture, the parts' the items' own).
    vise = obj("Vise", [88.0, top + 0.12, -48.85], tag="Verstak", components=[
        collider([0.5, 0.24, 0.3]), {"type": "ModelRenderer", "model": "assets/models/furniture/vice.gltf"}],
        children=[
            obj("Blade", [-1.2, -0.11, -0.4], active=False, components=[
                {"type": "ModelRenderer", "model": "assets/models/items/shovel_blade.gltf"}]),
            obj("Handle", [-0.6, -0.09, -0.5], rotation=[0, 90, 0], active=False, components=[
                {"type": "ModelRenderer", "model": "assets/models/items/shovel_shaft.gltf"}]),
            _sound("HintSound", "sounds/keypad_wrong.wav", 0.6),
        ])
    path = _place(level, room, vise)
    fields = _look_fields(level, "Verstak", path)
    fields.update({
        "type": "VerstakQuest",
        "_questItem": "@Items/Shovel1#QuestItem", "_questItem1": "@Items/Shovel2#QuestItem",
        "shovel1": f"@{path}/Blade", "shovel2": f"@{path}/Handle",
        "main": "@Items/Shovel",
        "_collider": f"@{path}#BoxCollider",
    })
    must_find(level, path).setdefault("components", []).append(fields)
    shovel = must_find(level, "Items/Shovel")
    shovel["active"] = False       # shown on the bench once both parts are on it
    shovel["position"] = [88.9, top + 0.04, -49.4]

    # The blade: out of the hand's reach (layer 0) until the ball knocks it free.
    blade = must_find(level, "Items/Shovel1")
    blade["layer"] = 0
    blade.setdefault("children", []).append(_sound("HintSound", "sounds/keypad_wrong.wav", 0.6))
    fields = _look_fields(level, "Shovel", "Items/Shovel1")
    fields.update({"type": "ShovelQuest", "_questItem": "@Items/Basketball#QuestItem", "_ball": "@Items/Basketball"})
    blade["components"].append(fields)
    return ["Verstak", "Shovel"]


# --- the dig spot ---------------------------------------------------------------

DIG = [70.0, G, 4.0]
CARD_END = [-128.4, -0.412, -13.53]   # where the card rises to, in its mount's space


def _dig_spot(level):
    x, y, z = DIG
    red = [0.75, 0.08, 0.06, 1]
    spot = group("DigSpot", [
        obj("Mound", [x, y + 0.06, z], tag="Treasure", components=[
            collider([1.4, 0.12, 1.4]), renderer([1.4, 0.12, 1.4], "concrete", [0.42, 0.3, 0.19, 1])]),
        obj("CrossA", [x, y + 0.125, z], rotation=[0, 45, 0], static=False, components=[
            renderer([1.2, 0.01, 0.14], "white", red)]),
        obj("CrossB", [x, y + 0.125, z], rotation=[0, -45, 0], static=False, components=[
            renderer([1.2, 0.01, 0.14], "white", red)]),
        _sound("HintSound", "sounds/keypad_wrong.wav", 0.6),
        _sound("Dig", "sounds/item_drop_thud.wav"),
    ])
    must_find(level, "Yard")["children"].append(spot)
    path = "Yard/DigSpot"
    # The card's mount sits so that the rise's end lands just over the mound.
    items = must_find(level, "Items")
    card = must_find(level, "Items/BlueKeyCard")
    items["children"].remove(card)
    card["position"] = [CARD_END[0], CARD_END[1] - 0.5, CARD_END[2]]   # buried
    card["layer"] = 0
    mount = obj("CardMount", [x - CARD_END[0], y + 0.2 - CARD_END[1], z - CARD_END[2]], children=[card])
    items["children"].append(mount)
    _rename_refs(level, "@Items/BlueKeyCard", "@Items/CardMount/BlueKeyCard")
    fields = _look_fields(level, "Treasure", path)
    fields.update({
        "type": "TreasureQuest",
        "_questItem": "@Items/Shovel#QuestItem",
        "_audioShovel": f"@{path}/Dig#AudioSource",
        "_shovel": "@Items/Shovel",
        "_keyCart": "@Items/CardMount/BlueKeyCard",
        "_boxCollider": f"@{path}/Mound#BoxCollider",
    })
    must_find(level, path).setdefault("components", []).append(fields)
    return "Treasure"


def _rename_refs(node, old, new):
    """Rewrites references to a moved object (and below it) everywhere in the level."""
    if isinstance(node, dict):
        for k, v in node.items():
            if isinstance(v, str) and (v == old or v.startswith(old + "/") or v.startswith(old + "#")):
                node[k] = new + v[len(old):]
            else:
                _rename_refs(v, old, new)
    elif isinstance(node, list):
        for i, v in enumerate(node):
            if isinstance(v, str) and (v == old or v.startswith(old + "/") or v.startswith(old + "#")):
                node[i] = new + v[len(old):]
            else:
                _rename_refs(v, old, new)


# --- the safe -------------------------------------------------------------------

def _keypad_ui(name, target, kind):
    """A keypad screen on the HUD: the display, a red light, the digits, delete
    and close; every key calls its panel."""
    call = f"@{target}#{kind}"
    keys = []
    layout = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "C", "0", "X"]
    for i, k in enumerate(layout):
        col, row = i % 3, i // 3
        if k == "C":
            on_click = [f"{call}.Delete"]
        elif k == "X":
            on_click = [f"{call}.Close"]
        else:
            on_click = [{"call": f"{call}.CodeFunction", "args": [k]}]
        keys.append(obj(f"Key{k}", components=[
            {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
             "anchoredPosition": [-150 + col * 150, 120 - row * 130], "sizeDelta": [130, 110]},
            {"type": "UiImage", "shape": 1, "color": [0.22, 0.24, 0.26, 0.95]},
            {"type": "UiButton", "onClick": on_click},
        ], children=[obj("Label", components=[
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "UiText", "text": k, "fontSize": 56,
             "color": [0.95, 0.95, 0.9, 1]}])]))
    return obj(name, active=False, components=[
        {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [560, 860]},
        {"type": "UiImage", "shape": 1, "color": [0.08, 0.09, 0.1, 0.96]},
    ], children=[
        obj("Display", components=[
            {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 320],
             "sizeDelta": [440, 110]},
            {"type": "UiImage", "shape": 1, "color": [0.1, 0.22, 0.14, 1]},
        ], children=[obj("Digits", components=[
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "UiText", "text": "", "fontSize": 72, "color": [0.5, 1.0, 0.6, 1]}])]),
        obj("Red", active=False, components=[
            {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [230, 320],
             "sizeDelta": [44, 44]},
            {"type": "UiImage", "shape": 2, "color": [1.0, 0.12, 0.1, 1], "raycastTarget": False}]),
        *keys,
    ])


def _safe(level):
    room = "School/Floor2/PrincipalOffice"
    safe = f"{room}/Safe"
    y = U
    wires = [
        trim("Wire0", [136.44, y + 0.04, -23.95], [136.5, y + 1.38, -23.87], WIRE, static=False),
        trim("Wire1", [136.44, y + 0.04, -23.13], [136.5, y + 1.38, -23.05], WIRE, static=False),
        trim("Wire2", [136.44, y + 0.42, -24.45], [136.5, y + 0.48, -22.55], WIRE, static=False),
        trim("Wire3", [136.44, y + 1.0, -24.45], [136.5, y + 1.06, -22.55], WIRE, static=False),
    ]
    must_find(level, safe)["children"].extend([
        group("Wires", wires),
        # Deep enough into the room that a player who walks up to the safe stands in it.
        obj("Zone", [135.0, y + 1.0, -23.5], components=[collider([3.8, 2.0, 3.4], trigger=True)], children=[
            _sound("HintSound", "sounds/keypad_wrong.wav", 0.6),
            _sound("Snip", "sounds/wire_snip.wav"),
            _sound("Open", "sounds/door_metal_open.wav"),
        ]),
        obj("Keypad", [139.52, y + 1.2, -25.2], components=[
            {"type": "ModelRenderer", "model": f"{geo.pf.FURNITURE}/keypad.gltf"},
            {"type": "AudioSource", "clip": "sounds/keypad_button.wav", "playOnAwake": False, "volume": 0.8},
        ], children=[obj("Lamp", [-0.035, 0.12, 0], static=False, components=[
            renderer([0.01, 0.04, 0.04], "white", [0.2, 1.0, 0.3, 1], emission=[0.2, 1.0, 0.3])])]),
    ])
    door = must_find(level, f"{safe}/SafeDoor")
    door.setdefault("components", []).append({"type": "Animator", "controllerFile": "assets/animations/safe_door.json"})
    zone = f"{safe}/Zone"
    must_find(level, zone)["components"].extend([
        {
            "type": "OpeningSafe",
            "hintSystem": "@Hints#HintSystem",
            "_player": "@player#Player",
            "_wires": [f"@{safe}/Wires/Wire{i}" for i in range(4)],
            "_door": f"@{safe}/SafeDoor#Animator",
            "_questBox": f"@{zone}#BoxCollider",
            "_doorBox": f"@{safe}/SafeDoor/Leaf#BoxCollider",
            "_questItem": "@Items/Pliers#QuestItem",
            "_questItem1": "@Items/CardMount/BlueKeyCard#QuestItem",
            "_buttonStatus": "@HUD#ButtonStatus",
            "_buttonEnter": hud.use_prompt(level, "Safe"),
            "_textHint": "@HUD/ChainHints/Safe",
            "_textHint1": "@HUD/ChainHints/Safe1",
            "_keyObject": "@Items/Pliers",
            "_notepad": "@Items/Diary",
            "clip": f"@{zone}/Snip#AudioSource",
            "open": f"@{zone}/Open#AudioSource",
            "_play": f"@{zone}/HintSound#AudioSource",
            "_save": "@SaveManager",
        },
        {"type": "TriggerEvents", "tag": "Player",
         "OnEnter": [{"call": f"@{safe}/Keypad#PasscodeSeifController.SetChek", "args": [True]},
                     {"call": "@HUD/KeypadButton.SetActive", "args": [True]}],
         "OnExit": [{"call": f"@{safe}/Keypad#PasscodeSeifController.SetChek", "args": [False]},
                    {"call": "@HUD/KeypadButton.SetActive", "args": [False]}]},
    ])
    must_find(level, f"{safe}/Keypad")["components"].append({
        "type": "PasscodeSeifController",
        "_openingSafe": f"@{zone}#OpeningSafe",
        "_pimpRed": "@HUD/Keypads/Safe/Red",
        "_lockUi": "@HUD/Keypads/Safe",
        "clip": f"@{safe}/Keypad#AudioSource",
        "Code": SAFE_CODE,
        "UiText": "@HUD/Keypads/Safe/Display/Digits#UiText",
    })
    diary = must_find(level, "Items/Diary")
    diary["position"] = [137.9, y + 0.68, -23.5]
    diary["layer"] = 0   # the opening releases it
    # The code, on a note pinned in the archive (up the ladder).
    _place(level, "School/Floor2/Archive", obj("SafeNote", [109.88, y + 1.6, -60.0], rotation=[0, -90, 0],
                                               static=True, components=[
        renderer([0.42, 0.3, 0.01], "textures/note_safe.png", [1, 1, 1, 1])]))
    return _keypad_ui("Safe", f"{safe}/Keypad", "PasscodeSeifController")


# --- the gym's code door --------------------------------------------------------

def _code_door(level):
    """A second double door into the gym from corridor 2, padlocked, with a
    keypad beside it: the right code opens it (the same step as the key-card
    door); a wrong one is heard."""
    door = "School/Floor1/Gym/CodeDoor"
    must_find(level, door).setdefault("overrides", {}).update({
        "HingeLeft#Animator.enabled": False,
        "HingeLeft#Animator.controllerFile": "assets/animations/hinge_left_open_on_enable.json",
        "HingeRight#Animator.enabled": False,
        "HingeRight#Animator.controllerFile": "assets/animations/hinge_right_open_on_enable.json",
        "HingeLeft#NavMeshObstacle.enabled": True, "HingeRight#NavMeshObstacle.enabled": True})
    brass = [0.7, 0.6, 0.25, 1]
    leaves = must_find(level, door)
    leaves.setdefault("children", []).extend([
        obj("LockLeft", [0, 1.05, 0], static=False, children=[
            obj("Padlock", [0.16, 0, -0.08], static=False, components=[renderer([0.1, 0.14, 0.05], "white", brass,
                                                                               specular=0.8, shininess=90)])]),
        obj("LockRight", [0, 1.05, 0], static=False, children=[
            obj("Chain", [0, 0.08, -0.06], static=False, components=[renderer([0.9, 0.04, 0.04], "white",
                                                                             [0.55, 0.56, 0.58, 1], specular=0.8)])]),
    ])
    x, z = geo.C2_X[0], -72.0
    corridor = "School/Floor1/Corridor2"
    panel = obj("CodePanel", [x + 1.4, G + 1.2, z + 2.2], components=[
        collider([2.6, 2.4, 3.6], trigger=True, center=[0, 0, -2.2]),
        {"type": "AudioSource", "clip": "sounds/keypad_button.wav", "playOnAwake": False, "volume": 0.8},
    ], children=[obj("Box", [-1.3, 0.1, 0], rotation=[0, 180, 0], static=False, components=[
        {"type": "ModelRenderer", "model": f"{geo.pf.FURNITURE}/keypad.gltf"}]),   # its keys face +X
        obj("Red", [-1.26, 0.22, 0], active=False, static=False, components=[
            renderer([0.02, 0.04, 0.04], "white", [1.0, 0.1, 0.08, 1], emission=[1.0, 0.1, 0.08])])])
    path = _place(level, corridor, panel)
    must_find(level, path)["components"].append({
        "type": "PasscodeController",
        "hintSystem": "@Hints#HintSystem",
        "_monsterSystem": "@Teacher#MonsterSystem",
        "_pimpRed": "@HUD/Keypads/Door/Red",
        "_lockUi": "@HUD/Keypads/Door",
        "_lockObject": f"@{door}/LockLeft", "_lockObject1": f"@{door}/LockRight",
        "_buttonEnter": "@HUD/KeypadButton",
        "_nav": f"@{door}/HingeLeft#NavMeshObstacle", "_nav1": f"@{door}/HingeRight#NavMeshObstacle",
        "_doorAnimator": f"@{door}/HingeLeft#Animator", "_doorAnimator1": f"@{door}/HingeRight#Animator",
        "clip": f"@{path}#AudioSource",
        "Code": DOOR_CODE,
        "UiText": "@HUD/Keypads/Door/Display/Digits#UiText",
    })
    _place(level, "School/Floor1/ClassroomB", obj("DoorNote", [57.0, G + 1.6, -20.62], rotation=[0, 180, 0],
                                                 static=True, components=[
        renderer([0.42, 0.3, 0.01], "textures/note_door.png", [1, 1, 1, 1])]))
    return _keypad_ui("Door", path, "PasscodeController")


def _keypad_button(level):
    """The button a keypad shows while the player stands at it (Q on a
    desktop): the interaction press that brings its screen up."""
    b = hud.button("KeypadButton", "OnButtonClick", [-420, 420], "Keypad", active=False)
    hud_obj = must_find(level, "HUD")
    hud_obj["children"].append(b)
    keys = next(c for c in hud_obj["components"] if c["type"] == "ActionKeys")
    keys["keypad"] = "@HUD/KeypadButton#UiButton"


# --- the bicycle and the ending ------------------------------------------------

def _bicycle(level):
    bike = must_find(level, "Yard/Bicycle")
    bike.setdefault("children", []).append(_sound("HintSound", "sounds/keypad_wrong.wav", 0.6))
    fields = _look_fields(level, "Bicycle", "Yard/Bicycle")
    for k in ("hintSystem", "_audio", "_save"):
        del fields[k]
    fields.update({"type": "Bicycle", "_questItem": "@Items/Diary#QuestItem", "_keyObject": "@Items/Diary",
                   "bycikle": "@Ending"})
    bike.setdefault("components", []).append(fields)
    hint = must_find(level, "HUD/ChainHints/Bicycle")
    hint["components"][1]["text"] = "Bring the diary here"


def _ending(level):
    frame = must_find(level, "Yard/Bicycle/Frame")
    bx, _, bz = frame["position"]
    gate_x, gate_z = geo.GATE_X, 40.0
    cams = [
        obj("RideCam", [gate_x - 6, G + 1.5, gate_z - 6], rotation=[4, 40, 0], active=False,
            components=[{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 400}]),
        obj("DoorCam", [80.0, G + 1.6, -12.0], rotation=[3, 180, 0], active=False,
            components=[{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.05, "farClipPlane": 400}]),
    ]
    # Well inside the hall: her attack lunges forward, and the slammed doors must
    # shut her in, not stand behind her.
    teacher = obj("CutTeacher", [80.0, G, -23.5], rotation=[0, 0, 0], active=False, components=[
        {"type": "Animator", "controllerFile": "assets/animations/teacher.json"},
        {"type": "ModelRenderer", "model": "assets/models/teacher.gltf"},
    ])
    screen = obj("Screen", components=[
        {"type": "Canvas", "referenceResolution": hud.REFERENCE, "scaleMode": 1, "matchWidthOrHeight": 0.5,
         "sortOrder": 60},
    ], children=[
        obj("Dark", active=False, components=[
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "UiImage", "color": [0, 0, 0, 0]}]),
        obj("Text", active=False, components=[
            {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [1500, 400]},
            {"type": "UiText", "text": "Your friend has the diary back.\nBut the teacher will remember you.",
             "fontSize": 60, "color": [0.92, 0.9, 0.86, 1], "bestFit": True, "minSize": 28}]),
    ])
    ending = obj("Ending", active=False, children=cams + [teacher, screen,
        _sound("Ride", "sounds/bicycle_chain.wav", loop=True),
        _sound("Bell", "sounds/bicycle_bell.wav"),
        _sound("Cry", "sounds/attack_scream.wav"),
        _sound("Slam", "sounds/door_metal_close.wav"),
    ])
    ending["components"] = [{
        "type": "FinalViddeo",
        "_darkUi": "@Ending/Screen/Dark#UiImage",
        "_audioBicycle": "@Ending/Ride#AudioSource",
        "_zvonok": "@Ending/Bell#AudioSource",
        "monsterAudio": "@Ending/Cry#AudioSource",
        "door": "@Ending/Slam#AudioSource",
        "_camera": "@Ending/RideCam",
        "_camera2": "@Ending/DoorCam",
        "_ui": "@HUD",
        "timer": "@HUD/Timer" if find(level, "HUD/Timer") else None,
        "finalDark": "@Ending/Screen/Dark",
        "bycikle": "@Yard/Bicycle",
        "monster1": "@Teacher",
        "monster2": "@Ending/CutTeacher",
        # The school's main door: it swings open behind the teacher and slams.
        "_dor1": "@School/Floor1/Hall/MainDoor/HingeLeft#Animator",
        "_dor2": "@School/Floor1/Hall/MainDoor/HingeRight#Animator",
        "monsterAnim": "@Ending/CutTeacher#Animator",
        "text": "@Ending/Screen/Text",
        "jouystik": "@HUD/Joystick" if find(level, "HUD/Joystick") else None,
    }, {
        # The hint canvas (bubbles, tips, the panel) is no part of the cut-scene,
        # and the friend rides off through the gate, which swings open for it.
        "type": "StartCalls", "onStart": [
            {"call": "@Hints.SetActive", "args": [False]},
            {"call": "@Yard/Gate/HingeLeft#Animator.SetBool", "args": ["Opened", True]},
            {"call": "@Yard/Gate/HingeRight#Animator.SetBool", "args": ["Opened", True]}],
    }]
    for k in [k for k, v in ending["components"][0].items() if v is None]:
        del ending["components"][0][k]
    del bx, bz
    level["objects"].append(ending)


# Where the scenarios stand the player (its pivot over these floor points).
PLACES = {
    "CodePanel": [79.2, G, -70.5],
    "NailedDoor": [48.0, G, -44.5],
    "BrokenFloor": [101.5, U, -38.5],
    "FixtureLocker": [104.0, U, -116.2],
    "Workbench": [88.0, G, -46.8],
    "DigSpot": [70.0, G, 7.0],
    "SafeFront": [135.2, U, -23.5],
    "BicycleSide": [67.4, G, 28.0],
}


def build(level):
    for name, point in PLACES.items():
        anchors.add_place(level, name, point)
    names = [_nailed_door(level), _broken_floor(level), _bulb_locker(level), *_workbench(level), _dig_spot(level),
             "Safe", "Safe1", "Bicycle"]
    keypads = [_safe(level), _code_door(level)]
    hud_obj = must_find(level, "HUD")
    hud_obj["children"].append(_hint_lines(names))
    hud_obj["children"].append(obj("Keypads", children=keypads))
    _keypad_button(level)
    _bicycle(level)
    _ending(level)
