"""Items: the quest items, the player's hand (Player) and its hand anchors.

Every item lies under "Items" (beside the placement spots of anchors.py, so
a placement can copy a spot's local position), on layer 7, with a solid box
collider, a kinematic rigid body (it stays where it is put; a drop makes it
dynamic), a drawn box, a Highlight over that box, an IPickable component and
its own QuestItem whose OnUse sets the item's flag. Puzzles that need an item
reference that item's QuestItem ("@Items/YellowKey#QuestItem").

The player (object "player") gets the Player component, the two drop sounds
(player/DropAudio1 at once, player/DropAudio 0.5 s later) and the 22 hand
anchors player/Camera/Hand/Slot0..Slot21, indexed by the item's hand slot.
"""

from __future__ import annotations

from . import geometry as geo
from .lib import collider, must_find, obj, renderer

ITEM_LAYER = 7
DOOR_LAYER = 8
SLOTS = 22

# name, tag, QuestItem setter, Player field clearing its flag on a drop (or
# None), kind, size, colour, where it lies at the start.
_G = geo.G
ITEMS = [
    ("YellowKey", "Key", "UseMailBoxItem", "_mainDoor", "PickalbeObject", [0.3, 0.05, 0.12], [0.95, 0.8, 0.1],
     [72.0, _G + 0.05, -22.0]),
    ("BlueKey", "BlueKey", "UseKeysItem", "_key", "PickalbeObject", [0.3, 0.05, 0.12], [0.2, 0.4, 0.95],
     [103.0, geo.U + 0.85, -98.0]),
    ("KeyCard", "KeyCard", "UseKeyCardItem", "_keyCard", "PickalbeObject", [0.25, 0.02, 0.16], [0.9, 0.9, 0.9],
     [126.0, geo.U + 0.85, -27.0]),
    ("Key17", "Key17", "UseKey17Item", None, "PickalbeObject", [0.3, 0.05, 0.12], [0.7, 0.7, 0.7],
     [44.0, geo.U + 0.85, -27.5]),
    ("DoorHandle", "Apen", "UseApenItem", None, "PickalbeObject", [0.35, 0.08, 0.08], [0.6, 0.5, 0.3],
     [75.749, 39.078, -60.975]),
    ("Pliers", "Pliers", "UsePlierssItem", "pillers", "PickalbeObject", [0.3, 0.04, 0.1], [0.8, 0.1, 0.1],
     [126.5, geo.U + 0.85, -27.5]),
    ("Board", "Doska", "UseDoskaItem", "_doska", "PickableItem", [1.2, 0.05, 0.3], [0.55, 0.35, 0.2],
     [40.0, _G + 0.5, -78.4]),
    ("Bulb1", "Bulb", "UseLampochkaItem", "_lampochka1", "PickalbeObject", [0.12, 0.18, 0.12], [1, 1, 0.85],
     [95.0, _G + 0.1, -90.0]),
    ("Bulb2", "Bulb", "UseLampochkaItem", "_lampochka2", "PickalbeObject", [0.12, 0.18, 0.12], [1, 1, 0.85],
     [103.5, geo.U + 0.85, -98.5]),
    ("Bulb3", "Bulb", "UseLampochkaItem", "_lampochka3", "PickalbeObject", [0.12, 0.18, 0.12], [1, 1, 0.85],
     [44.5, geo.U + 0.85, -28.0]),
    ("Shovel1", "Shovel", "UseShovel1Item", "_shovel1", "PickableItem", [0.25, 0.05, 0.35], [0.4, 0.4, 0.45],
     [95.5, _G + 0.1, -89.0]),
    ("Shovel2", "ShovelUp", "UseShovel2Item", "_shovel2", "PickableItem", [0.06, 0.06, 1.0], [0.5, 0.35, 0.2],
     [40.5, _G + 0.5, -78.0]),
    ("Hammer", "Molotok", "UseMolotokItem", "_molotok", "PickableItem", [0.1, 0.1, 0.4], [0.35, 0.3, 0.3],
     [94.5, _G + 0.05, -116.5]),   # in the ventilation duct (hiding.py hides it until the player crawls in)
    ("Basketball", "Ball", "UseBallsItem", "_ball", "PickalbeObject", [0.3, 0.3, 0.3], [0.9, 0.45, 0.1],
     [40.5, _G + 0.5, -76.0]),
    ("Screwdriver", "Screwdriver", "UseScrewdriversItem", "_screwDriver", "PickableItem", [0.05, 0.05, 0.3],
     [0.9, 0.8, 0.2], [87.0, _G + 1.01, -49.3]),
    ("Shovel", "ShovelMain", "UseShovelMainItem", "_shovelMain", "PickableItem", [0.25, 0.05, 1.3],
     [0.45, 0.4, 0.4], [87.5, _G + 1.01, -50.0]),
    ("Diary", "Notepad", "UseNotepadItem", "_notepad", "PickalbeObject", [0.2, 0.04, 0.28], [0.25, 0.1, 0.4],
     [127.0, geo.U + 0.85, -26.5]),
    ("BlueKeyCard", "BlueCart", "UseBlueCartItem", "_blueCart", "PickalbeObject", [0.25, 0.02, 0.16],
     [0.2, 0.4, 0.95], [103.0, geo.U + 0.85, -97.5]),
]


def _item(name, tag, setter, kind, size, colour, position):
    path = f"Items/{name}"
    return obj(name, position, tag=tag, layer=ITEM_LAYER, components=[
        collider(size),
        {"type": "Rigidbody", "isKinematic": True, "mass": 0.5},
        renderer(size, color=colour),
        {"type": "Highlight", "renderers": [f"@{path}#MeshRenderer"], "color": [0.6, 0.6, 0.5, 1]},
        {"type": kind},
        {"type": "QuestItem", "OnUse": [f"@{path}#QuestItem.{setter}"]},
    ])


def _sound(name, clip):
    return obj(name, components=[{"type": "AudioSource", "clip": clip, "playOnAwake": False,
                                  "spatialBlend": 0, "volume": 0.8}])


def build(level):
    items = must_find(level, "Items")
    for name, tag, setter, _field, kind, size, colour, position in ITEMS:
        items["children"].append(_item(name, tag, setter, kind, size, colour, position))

    hand = must_find(level, "player/Camera/Hand")
    hand.setdefault("children", []).extend(obj(f"Slot{i}", [0, 0, 0]) for i in range(SLOTS))

    player = must_find(level, "player")
    player.setdefault("children", []).extend([
        _sound("DropAudio1", "sounds/item_drop_clatter.wav"),
        _sound("DropAudio", "sounds/item_drop_thud.wav"),
    ])
    fields = {
        "type": "Player",
        "dropAudio": "@player/DropAudio#AudioSource",
        "dropAudio1": "@player/DropAudio1#AudioSource",
        "pickableLayerMask": 1 << ITEM_LAYER,
        "pickableLayer": 1 << DOOR_LAYER,
        "pickUpUI": "@HUD/PickUpButton",
        "_textItem": "@HUD/ItemName#UiText",
        "_buttonStatus": "@HUD#ButtonStatus",
        "pickUpParent": [f"@player/Camera/Hand/Slot{i}" for i in range(SLOTS)],
        "inDropItem": "@HUD/DropButton",
        "CircleUi": "@HUD/Aim",
        "_save": "@SaveManager",
        "MaxDistance": 8,
        "PlayerCamera": "@player/Camera",
        "_monsterSystem": "@Teacher#MonsterSystem",
    }
    for name, _tag, _setter, field, *_ in ITEMS:
        if field:
            fields[field] = f"@Items/{name}#QuestItem"
    player.setdefault("components", []).append(fields)
