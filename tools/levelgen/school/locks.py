"""Locks: the doors and locks that items open, each wired where it stands.

Look-at doors (their rays see only what they must: a ray that clears the
shared interaction press when it hits anything else sees only layer 9, so it
never takes a door's press from the door handler):
  Yard/Mailbox                        OpenKey: the mailbox (Box, tag "Mailbox", layer 9), its flap
                                      (Box/Hinge, mailbox.json) drops open
  School/Floor1/Hall/MainDoor         OpenMainDoor: the yellow key; MainDoor/Lock (tag "MainDoor":
                                      the chain, its obstacle and a solid across the doorway) goes,
                                      both leaves move to the door layer
  School/Floor2/Library/LibraryDoor   OpenLibrary: the door handle; the door's animator opens it,
                                      its obstacle goes, the handle appears on the leaf
  School/Floor1/BoilerRoom/VentCover  OpenMine: the screwdriver, while the player stands in
                                      BoilerRoom/MineZone (CheckMine); the cover falls open
                                      (vent_cover.json), the duct behind it is free
Volume locks (each on a trigger volume of its own):
  School/Floor1/Corridor2/KeyCardLock OpenKeyCardDoor: the key card at the gym's side door; the
                                      reader (KeyCardLock/Reader, its red light the lock)
  School/Floor1/Gym/BallCageLock      OpeningFrozenObject: the blue key at the basketball cage; the
                                      cage's front goes and the ball inside can be taken
  School/Floor1/Gym/HoopLock          TakeScrewdriver: the basketball under the west hoop; the ball
                                      flies into the basket, the screwdriver in the lock box is free
  School/Floor1/Corridor1/Locker17Lock OpeningPliers: key 17 at locker 17; it opens, the spare card
                                      inside (Items/Locker17Card) can be taken
  School/Floor1/Hall/BallRack         OpenBallCage: the yellow key's side cage; it keeps the second
                                      basketball (Items/Basketball2), which the shovel's blade takes
                                      (the first ends in the hoop's basket). Runs after the chain
                                      module so that it can point the blade there.
Their hint texts are HUD/LockHints/<Name> (the voiced hint writes the line of
the player's language), their use prompts HUD/UsePrompts/<Name>.
"""

from __future__ import annotations

from . import anchors
from . import geometry as geo
from . import hud as hud_mod
from . import items as items_mod
from .lib import collider, must_find, obj, renderer, trim

G = geo.G
LOOK_TARGET_LAYER = 9
ITEM_LAYER = 7
STEEL = [0.55, 0.56, 0.58, 1]


def _component_path(level, type_name):
    """The path of the first object holding a component of type_name."""
    def walk(objs, prefix):
        for o in objs:
            p = f"{prefix}/{o['name']}" if prefix else o["name"]
            if any(c.get("type") == type_name for c in o.get("components", [])):
                return p
            found = walk(o.get("children", []), p)
            if found:
                return found
        return None
    path = walk(level["objects"], "")
    assert path, type_name
    return f"@{path}#{type_name}"


def _sound(name, clip, spatial=True):
    c = {"type": "AudioSource", "clip": clip, "playOnAwake": False}
    if spatial:
        c.update({"spatialBlend": 1, "minDistance": 2, "maxDistance": 30})
    return obj(name, components=[c])


def _zone(name, centre, size, *components):
    return obj(name, centre, components=[collider(size, trigger=True), *components])


def _hint_text(level, name):
    hud = must_find(level, "HUD")
    texts = next((c for c in hud["children"] if c["name"] == "LockHints"), None)
    if texts is None:
        texts = obj("LockHints")
        texts["children"] = []
        hud["children"].append(texts)
    texts["children"].append(obj(name, active=False, components=[
        {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 200],
         "sizeDelta": [1300, 120]},
        {"type": "UiText", "text": "", "fontSize": 52, "color": [1, 0.95, 0.8, 1], "bestFit": True, "minSize": 24},
    ]))
    return f"@HUD/LockHints/{name}"


def _item(level, name):
    return must_find(level, f"Items/{name}")


def _place_item(level, name, position, layer=0, collider_on=True):
    """Puts an item where a lock keeps it (not placed at random by the item
    placement): on layer 0 until the lock releases it."""
    item = _item(level, name)
    item["position"] = [round(v, 4) for v in position]
    item["layer"] = layer
    if not collider_on:
        for c in item.get("components", []):
            if c.get("type") == "BoxCollider":
                c["enabled"] = False


def _common(level):
    return {
        "hintSystem": _component_path(level, "HintSystem"),
        "_save": "@SaveManager",
        "_buttonStatus": "@HUD#ButtonStatus",
    }


def _look(camera_mask):
    return {"PlayerCamera": "@player/Camera", "MaxDistance": 5, "pickableLayerMask": camera_mask}


def _mailbox(level):
    box = must_find(level, "Yard/Mailbox/Box")
    box["layer"] = LOOK_TARGET_LAYER
    # The flap on the box's front (towards the yard, -Z), hinged at its foot.
    # The flap's model (assets/models/furniture/mailbox_flap.gltf) covers the box model's mouth.
    box.setdefault("children", []).append(obj("Hinge", [0, -0.2, -0.36], children=[
        obj("Flap", [0, 0.19, -0.01], components=[
            {"type": "ModelRenderer", "model": f"{geo.pf.FURNITURE}/mailbox_flap.gltf"}]),
    ]))
    box["components"].append({"type": "Animator", "controllerFile": "assets/animations/mailbox.json"})
    mailbox = must_find(level, "Yard/Mailbox")
    mailbox.setdefault("children", []).append(_sound("Sound", "sounds/door_metal_open.wav"))
    mailbox.setdefault("components", []).append({
        "type": "OpenKey", **_look(1 << LOOK_TARGET_LAYER),
        "_buttonEnter": hud_mod.use_prompt(level, "Mailbox"), "_buttonStatus": "@HUD#ButtonStatus",
        "_keyColl": "@Items/YellowKey#BoxCollider", "key": "@Items/YellowKey",
        "_questColl": "@Yard/Mailbox/Box#BoxCollider", "_clip": "@Yard/Mailbox/Sound#AudioSource",
    })


def _main_door(level):
    path = "School/Floor1/Hall/MainDoor"
    door = must_find(level, path)
    lock = must_find(level, f"{path}/Lock")
    # The look-at target: a solid across the doorway on the yard side (tag
    # "MainDoor"), which the opening switches off; the leaves behind it are
    # plain doors ("Door") that the door handler works once they are freed.
    lock["tag"] = "MainDoor"
    lock.setdefault("components", []).append(collider([geo.pf.DOUBLE_WIDTH, 3.0, 0.3], center=[0, 1.5, 0.25]))
    door.setdefault("children", []).extend([_sound("Sound", "sounds/door_open.wav"),
                                            _sound("Hint", "sounds/door_close.wav")])
    door.setdefault("components", []).append({
        "type": "OpenMainDoor", **_look(1), **_common(level),
        "_buttonEnter": hud_mod.use_prompt(level, "MainDoor"),
        "_questItem": "@Items/YellowKey#QuestItem", "_textHint": _hint_text(level, "MainDoor"),
        "_play": f"@{path}/Hint#AudioSource", "_player": "@player#Player",
        "_newHintSysteam": _component_path(level, "NewHintSysteam"),
        "_keyObject": "@Items/YellowKey", "_questColl": f"@{path}/Lock#BoxCollider",
        "_clip": f"@{path}/Sound#AudioSource", "_lock": f"@{path}/Lock",
        "_dor": f"@{path}/HingeLeft/Leaf", "_dor1": f"@{path}/HingeRight/Leaf",
    })


def _library(level):
    path = "School/Floor2/Library/LibraryDoor"
    door = must_find(level, path)
    # The handle shows on the leaf once it is fitted.
    door.setdefault("overrides", {})["Hinge/Leaf/Handle.active"] = False
    door.setdefault("children", []).append(_sound("Hint", "sounds/door_close.wav"))
    door.setdefault("components", []).append({
        "type": "OpenLibrary", **_look(1), **_common(level),
        "_buttonEnter": hud_mod.use_prompt(level, "LibraryDoor"),
        "_questItem": "@Items/DoorHandle#QuestItem", "_textHint": _hint_text(level, "LibraryDoor"),
        "_audio": f"@{path}/Hint#AudioSource", "_player": "@player#Player",
        "_anim": f"@{path}/Hinge#Animator", "_nav": f"@{path}/Hinge#NavMeshObstacle",
        "_keyObject": "@Items/DoorHandle", "_lock": f"@{path}/Hinge/Leaf/Handle", "_dor": f"@{path}/Hinge/Leaf",
    })


def _mine(level):
    room = "School/Floor1/BoilerRoom"
    cover = must_find(level, f"{room}/VentCover")
    cover["layer"] = LOOK_TARGET_LAYER
    cover.setdefault("components", []).append({"type": "Animator",
                                               "controllerFile": "assets/animations/vent_cover.json"})
    vent = geo.VENT
    must_find(level, room)["children"].extend([
        _sound("CoverSound", "sounds/item_drop_clatter.wav"),
        _sound("CoverHint", "sounds/door_close.wav"),
        _zone("MineZone", [vent["at"], G + 1.0, vent["line"] + 1.8], [2.6, 2.0, 3.4],
              {"type": "CheckMine", "mine": f"@{room}/VentCover#OpenMine"}),
    ])
    cover["components"].append({
        "type": "OpenMine", **_look(1 << LOOK_TARGET_LAYER), **_common(level),
        "_buttonEnter": hud_mod.use_prompt(level, "VentCover"),
        "_questItem": "@Items/Screwdriver#QuestItem", "_textHint": _hint_text(level, "VentCover"),
        "_play": f"@{room}/CoverHint#AudioSource", "_collider": f"@{room}/VentCover#BoxCollider",
        "anim": f"@{room}/VentCover#Animator", "_clip": f"@{room}/CoverSound#AudioSource",
    })


def _volume_fields(level, name, item, box_path):
    return {
        **_common(level),
        "_player": "@player#Player", "_questItem": f"@Items/{item}#QuestItem",
        "_buttonEnter": hud_mod.use_prompt(level, name), "_textHint": _hint_text(level, name),
        "_questBox": f"@{box_path}#BoxCollider",
    }


def _key_card_door(level):
    door = "School/Floor1/Gym/KeyCardDoor"
    path = "School/Floor1/Corridor2/KeyCardLock"
    x = geo.C2_X[0] + 0.12  # the corridor's side of the wall
    reader = obj("Reader", [x - 79.5, 0.4, 1.6], children=[
        geo.pf.drawn_by(obj("Plate", components=[renderer([0.04, 0.34, 0.22], "white", [0.12, 0.12, 0.14, 1])]),
                        "card_reader"),
        obj("Slot", [0.03, 0.05, 0], components=[
            renderer([0.02, 0.04, 0.16], "white", [0.3, 0.5, 0.9, 1], emission=[0.1, 0.25, 0.6, 1])]),
        obj("Light", [0.03, -0.1, 0], components=[
            renderer([0.02, 0.05, 0.05], "white", [0.9, 0.1, 0.1, 1], emission=[0.8, 0.05, 0.05, 1])]),
    ])
    zone = _zone("KeyCardLock", [79.5, G + 1.2, -60.0], [3.6, 2.4, 3.0])
    zone["children"] = [reader, _sound("Beep", "sounds/keypad_right.wav"), _sound("Hint", "sounds/keypad_wrong.wav")]
    zone["components"].append({
        "type": "OpenKeyCardDoor", **_volume_fields(level, "KeyCardDoor", "KeyCard", path),
        "_play": f"@{path}/Hint#AudioSource", "_newHint": f"@{path}/Reader/Slot",
        "_nav": f"@{door}/Hinge#NavMeshObstacle", "_sound": f"@{path}/Beep#AudioSource",
        "_doorObject": f"@{door}/Hinge/Leaf", "_lock": f"@{path}/Reader/Light", "_door": f"@{door}/Hinge#Animator",
    })
    must_find(level, "School/Floor1/Corridor2")["children"].append(zone)


def _ball_cage(level):
    gym = "School/Floor1/Gym"
    path = f"{gym}/BallCageLock"
    # The ball waits inside the cage (out of the item ray's reach until freed).
    _place_item(level, "Basketball", [66.0, G + 0.16, -77.2], collider_on=False)
    zone = _zone("BallCageLock", [66.0, G + 1.2, -74.6], [3.4, 2.4, 3.0])
    zone["children"] = [_sound("Open", "sounds/door_metal_open.wav"), _sound("Hint", "sounds/door_close.wav")]
    zone["components"].append({
        "type": "OpeningFrozenObject", **_volume_fields(level, "BallCage", "BlueKey", path),
        "_audio": f"@{path}/Hint#AudioSource", "clip": f"@{path}/Open#AudioSource",
        "_keyObject": "@Items/BlueKey", "_itemBox": "@Items/Basketball#BoxCollider",
        "_cage": f"@{gym}/BallCage/Front", "_ball": "@Items/Basketball",
    })
    must_find(level, gym)["children"].append(zone)


def _hoop(level):
    gym = "School/Floor1/Gym"
    path = f"{gym}/HoopLock"
    x0 = geo.ROOMS["Gym"][1]
    # The screwdriver waits in the lock box on the wall by the hoop.
    _place_item(level, "Screwdriver", [x0 + 0.6, G + 1.25, -51.5])
    # The ball flies to the basket's point and comes to rest on its net.
    basket = obj("Basket", [x0 + 1.0, G + 3.0, -60.0], components=[collider([0.5, 0.05, 0.5], center=[0, -0.2, 0])])
    basket["components"][0]["enabled"] = False
    rim = trim("Rim", [x0 + 0.75, G + 3.0, -60.25], [x0 + 1.25, G + 3.04, -59.75], [0.85, 0.3, 0.1, 1])
    zone = _zone("HoopLock", [x0 + 2.6, G + 1.2, -60.0], [4.0, 2.4, 4.0])
    zone["children"] = [_sound("Hint", "sounds/door_close.wav")]
    zone["components"].append({
        "type": "TakeScrewdriver", **_volume_fields(level, "Hoop", "Basketball", path),
        "_audio": f"@{path}/Hint#AudioSource", "_ball": "@Items/Basketball", "_itemBox": f"@{gym}/Basket#BoxCollider",
        "_plasticklow": "@Items/Screwdriver",
    })
    must_find(level, gym)["children"].extend([basket, rim, zone])


def _locker17(level):
    corridor = "School/Floor1/Corridor1"
    locker = f"{corridor}/Lockers/Locker17"
    pos = must_find(level, locker)["position"]
    path = f"{corridor}/Locker17Lock"
    # Inside lies a spare card for the card lock (a card as "CardFake" is):
    # out of the hand's reach on layer 0 until the locker opens.
    must_find(level, "Items")["children"].append(
        items_mod._item("Locker17Card", "CardFake", "UseBlueCartItem", "PickalbeObject", [0.25, 0.02, 0.16],
                        [0.85, 0.85, 0.8], [pos[0], G + 1.02, pos[2] - 0.05]) | {"layer": 0})
    _strip_setter(level, "Locker17Card")
    # Wide enough that a player who walks up to the locker is inside, from either side.
    zone = _zone("Locker17Lock", [pos[0], G + 1.2, pos[2] + 1.1], [3.2, 2.4, 3.0])
    zone["children"] = [_sound("Open", "sounds/door_metal_open.wav"), _sound("Hint", "sounds/door_close.wav")]
    zone["components"].append({
        "type": "OpeningPliers", **_volume_fields(level, "Locker17", "Key17", path),
        "_play": f"@{path}/Hint#AudioSource", "_door": f"@{locker}/Hinge#Animator", "_clip": f"@{path}/Open#AudioSource",
        "_itemObject": "@Items/Locker17Card",
    })
    must_find(level, corridor)["children"].append(zone)


def _strip_setter(level, name):
    """An item that sets no quest flag when taken."""
    for c in _item(level, name)["components"]:
        if c["type"] == "QuestItem":
            c["OnUse"] = []


def _ball_rack(level):
    hall = "School/Floor1/Hall"
    path = f"{hall}/BallRack"
    # The yellow key's flag for the rack: the key, once taken, also sets
    # UseKeyItem (which no drop of it clears).
    for c in _item(level, "YellowKey")["components"]:
        if c["type"] == "QuestItem":
            c["OnUse"].append("@Items/YellowKey#QuestItem.UseKeysItem")
    cx, cz = 88.2, -33.8
    # The rack keeps a second basketball: the first ends in the hoop's basket
    # (its tag gone), and the shovel's blade wants a ball knocked at it later.
    # On the pickable layer with its collider off until the rack opens.
    ball = items_mod._item("Basketball2", "Ball", "UseBallsItem", "PickalbeObject", [0.3, 0.3, 0.3],
                           [0.9, 0.45, 0.1], [cx, G + 0.82, cz])
    ball["components"][0]["enabled"] = False
    must_find(level, "Items")["children"].append(ball)
    # Drawn by models (generate_props.py): ball_rack, the cupboard with its mesh bay and
    # lid, under Body; ball_rack_front, the bay's door, on Front (which the key takes off).
    rack = obj("BallRack", [cx, G, cz], components=[collider([1.6, 2.4, 2.0], trigger=True, center=[0, 1.2, 1.2])],
               children=[
        geo._drawn_by(obj("Body", [0, 0.3, 0], static=True, components=[collider([1.2, 0.6, 0.8])]),
                      "ball_rack", drop=0.3),
        obj("Front", [0, 0.85, 0.42], components=[collider([1.2, 0.5, 0.04]), {
            "type": "ModelRenderer", "model": f"{geo.pf.FURNITURE}/ball_rack_front.gltf"}]),
    ])
    rack["components"].append({
        "type": "OpenBallCage", "_questItem": "@Items/YellowKey#QuestItem", "_buttonStatus": "@HUD#ButtonStatus",
        "_buttonEnter": hud_mod.use_prompt(level, "BallRack"), "_questBox": f"@{path}#BoxCollider",
        "_itemBox": "@Items/Basketball2#BoxCollider", "_cage": f"@{path}/Front",
    })
    must_find(level, hall)["children"].append(rack)
    # The shovel's blade takes the rack's ball.
    blade = must_find(level, "Items/Shovel1")
    for c in blade.get("components", []):
        if c.get("type") == "ShovelQuest":
            c["_questItem"] = "@Items/Basketball2#QuestItem"
            c["_ball"] = "@Items/Basketball2"


# Where the chain's scenario stands the player on the way: floor points.
PLACES = {
    "MainDoorStep": [80.0, G, -17.6],
    "DoorCFront": [110.0, G, -38.5],
    "KeyCardLock": [80.2, G, -60.0],
    "GymKeyCardSide": [75.4, G, -60.0],
    "BallCageFront": [66.0, G, -75.2],
    "HoopFront": [23.0, G, -60.0],
    "LockBoxFront": [22.4, G, -51.5],
    "StairsFoot": [84.6, G, -83.5],
    "StairsTop": [84.6, geo.U, -100.5],
    "StaffDoorFront": [89.6, geo.U, -109.0],
    "MusicDoorFront": [112.6, geo.U, -100.0],
    # Just inside the two rooms, clear of their open leaves.
    "MusicDoorInside": [118.0, geo.U, -101.0],
    "StaffDoorInside": [95.6, geo.U, -111.0],
    "BoilerDoorFront": [90.2, G, -95.0],
    "MineZone": [96.0, G, -106.6],
    "Locker17Front": [38.65, G, -39.4],
    "LibraryDoorFront": [40.0, geo.U, -38.6],
}


def build(level):
    for name, point in PLACES.items():
        anchors.add_place(level, name, point)
    _mailbox(level)
    _main_door(level)
    _library(level)
    _mine(level)
    _key_card_door(level)
    _ball_cage(level)
    _hoop(level)
    _locker17(level)
    _ball_rack(level)
