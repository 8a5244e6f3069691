"""The quest items' models and how the hand holds them; runs after every module
that adds items.

Each item the school lays out (anything with a pickable component, wherever
its module put it) is drawn by its model in assets/models/items/ (made by
assets/models/generate_items.py) in place of its box: the ModelRenderer goes
on the item itself, and its Highlight makes the model glow. Its collider,
rigid body and quest components are untouched. An item with no model here
keeps its box.

The hand (player/Camera/Hand) sits low right of the view's centre, left of
the HUD's column of buttons, and each hand slot holds its kind of item in a
pose of its own: tools rise from the bottom edge grip first, small things sit
at the hand. Items taken with their world rotation (keys, cards) only take
the slot's position.
"""

from __future__ import annotations

from .lib import must_find, vec

MODELS = {
    "YellowKey": "key_yellow",
    "BlueKey": "key_blue",
    "MasterKey": "key_master",
    "SixKey": "key_six",
    "Key17": "key_17",
    "BigKey": "key_big",
    "KeyCard": "keycard",
    "BlueKeyCard": "keycard_blue",
    "Card1": "card_1",
    "Card4": "card_4",
    "Card5": "card_5",
    "Card9": "card_9",
    "CardFake": "card_blank",
    "Locker17Card": "card_blank",
    "DoorHandle": "door_handle",
    "Pliers": "pliers",
    "Board": "board",
    "Bulb1": "bulb",
    "Bulb2": "bulb",
    "Bulb3": "bulb",
    "Shovel1": "shovel_blade",
    "Shovel2": "shovel_shaft",
    "Shovel": "shovel",
    "Hammer": "hammer",
    "Screwdriver": "screwdriver",
    "Basketball": "basketball",
    "Basketball2": "basketball",
    "Diary": "diary",
    "Can": "can",
    "FishingRod": "fishing_rod",
    "Fish": "fish",
}

PICKABLE = ("PickableItem", "PickalbeObject")

# The hand in the camera's frame: 0.55 ahead, low in the middle of the view,
# below the aim and clear of the HUD's buttons (bottom right and the column
# on the right; the stick of the touch mode is bottom left).
HAND = [-0.01, -0.2, 0.55]

# slot -> (position in the hand's frame, rotation); see the table of the
# Player's hand slots (0 fishing rod, 4 screwdriver, 15 hammer, 16 board,
# 18..20 the shovel's blade, shaft and the whole shovel; 2 the ball, 13 the
# diary). Tools lean forward and to the right, grip nearest, and keep out of
# the aim's line (a held item the pick ray meets would show its name).
HOLD = {
    0: ([0.2, 0.2, 0.45], [-45, 30, 0]),
    2: ([0.08, -0.04, 0.25], None),
    4: ([0.02, 0.02, 0.04], [-35, 30, 0]),
    13: ([0.0, 0.0, 0.06], None),
    15: ([0.02, 0.02, 0.08], [-32, 35, 0]),
    16: ([0.05, 0.02, 0.4], [-15, -70, 0]),
    18: ([0.02, 0.03, 0.1], [-45, 20, 0]),
    19: ([0.2, 0.16, 0.32], [-48, 28, 0]),
    20: ([0.25, 0.22, 0.45], [48, 200, 0]),
}


def _walk(o, path, out):
    p = f"{path}/{o['name']}" if path else o["name"]
    if any(c.get("type") in PICKABLE for c in o.get("components", [])):
        out.append((p, o))
    for ch in o.get("children", []):
        _walk(ch, p, out)


def build(level):
    found = []
    for o in level["objects"]:
        _walk(o, "", found)
    for path, item in found:
        model = MODELS.get(item["name"])
        if not model:
            continue
        comps = []
        for c in item["components"]:
            if c["type"] == "MeshRenderer":
                comps.append({"type": "ModelRenderer", "model": f"assets/models/items/{model}.gltf"})
            elif c["type"] == "Highlight":
                c = dict(c)
                c.pop("renderers", None)
                c["models"] = [f"@{path}#ModelRenderer"]
                comps.append(c)
            else:
                comps.append(c)
        item["components"] = comps

    must_find(level, "player/Camera/Hand")["position"] = vec(HAND)
    for slot, (pos, rot) in HOLD.items():
        s = must_find(level, f"player/Camera/Hand/Slot{slot}")
        s["position"] = vec(pos)
        if rot:
            s["rotation"] = vec(rot)
