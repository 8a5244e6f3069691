"""Ui: the hint panel, the dialogue bubbles and the in-level option labels.

  Hints                   its own canvas above the HUD (sortOrder 5, below the
                          death screens); HintSystem
    Panel                 hintObj: inactive while closed
      Backdrop/Dark       dark: full-screen, takes every pointer while the panel
                          is up (the hint button under it cannot reopen a
                          closing panel); the group keeps the game faintly seen
      Picture             mainImage: the stage's picture (sprites hint_0 .. hint_14)
      Text1 .. Text14     the paragraphs of stages 0 .. 13, inactive until shown
      Close               button: the close button (SkipStartText)
    Options               the in-level settings panel's labels (inactive; its
                          sliders and the way to open it are the settings
                          screens' work)
  HUD/HintButton          HintReward: opens the hint for the current stage

Pictures live in assets/sprites/ (drawn by assets/sprites/generate.py).
"""

from __future__ import annotations

from .lib import must_find, obj

STAGES = 15
PARAGRAPHS = 14
HINTS = "Hints"


def rect(anchor_min, anchor_max, position, size, pivot=None):
    r = {"type": "UiRect", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
         "anchoredPosition": list(position), "sizeDelta": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def full():
    return rect([0, 0], [1, 1], [0, 0], [0, 0])


def text(content, size, alignment=4, color=(1, 1, 1, 1), best_fit=True, min_size=20):
    t = {"type": "UiText", "text": content, "fontSize": size, "alignment": alignment, "color": list(color),
         "lineSpacing": 1.1}
    if best_fit:
        t["bestFit"] = True
        t["minSize"] = min_size
    return t


# English as authored; HintSystem writes the chosen language when it starts.
PARAGRAPH_EN = [
    "To get into the school - you need a key, it is usually hidden either under the rug or in the mailbox, look!",
    "This lock is opened by the Key Card - it lies in the math room, look for it there on the table or blackboard "
    "or in the closet!",
    "Why did someone lock the basketball with a key? Gotta open it! Maybe look on the second floor? I think that "
    "in the music room we will find it on a chair or in a closet!",
    "Need to play basketball? Right! Now we can shoot down an object that is very high! Check out that weird bag "
    "on the second floor hanging from the chandelier!",
    "I think everything is clear here, you need to unscrew it with a screwdriver! Ventilation is for it!",
    "To open this door to the gym, you need a powerful HAMMER!",
    "To restore this abyss - you need to put a board here! There is a suitable one on the roof - go check it out!",
    "To open this locker, you need to find 3 light bulbs and screw them in! They lie all over the school, but in "
    "very prominent places - carefully run through all the rooms)",
    "On this workbench, you need to repair a shovel! Find 2 parts of a shovel and bring them here. These 2 "
    "details are on the first floor, look carefully in the gym, in the toilet and on the first floor where the "
    "lockers are!",
    "Key number 17, it's good for opening school lockers! Let's open them all and see what's inside!",
    "Door handle? I need to go and see if it is from the door to the toilet or the library?",
    "Pictures are a convenient way to hide something behind them) Let's take them all off and see what's behind "
    "them!",
    "Pliers can perfectly cut through the wire on the safe! Let's check!",
    "The blue key card is located here (where the red X is). Use a shovel to dig it out!",
]

# Panel layout, reference units (1920 x 1080): the picture on the left, the
# paragraph on the right, the close button at the top right of the pair.
PICTURE_POS, PICTURE_SIZE = [-430, 20], [800, 600]
TEXT_POS, TEXT_SIZE = [450, 20], [820, 600]
CLOSE_POS, CLOSE_SIZE = [880, 370], [130, 130]


def _panel():
    texts = [obj(f"Text{i + 1}", active=False, components=[
        rect([0.5, 0.5], [0.5, 0.5], TEXT_POS, TEXT_SIZE),
        text(PARAGRAPH_EN[i], 58, alignment=3, min_size=24),
    ]) for i in range(PARAGRAPHS)]
    return obj("Panel", active=False, components=[full()], children=[
        obj("Backdrop", components=[full(), {"type": "UiGroup", "alpha": 0.9}], children=[
            obj("Dark", components=[
                full(), {"type": "UiImage", "color": [0.02, 0.02, 0.035, 0], "raycastTarget": True}]),
        ]),
        obj("Picture", components=[
            rect([0.5, 0.5], [0.5, 0.5], PICTURE_POS, PICTURE_SIZE),
            {"type": "UiImage", "sprite": "hint_0", "color": [1, 1, 1, 0], "raycastTarget": False},
        ]),
        *texts,
        obj("Close", components=[
            rect([0.5, 0.5], [0.5, 0.5], CLOSE_POS, CLOSE_SIZE),
            {"type": "UiImage", "sprite": "hint_close", "color": [1, 1, 1, 0]},
            {"type": "UiButton", "onClick": [f"@{HINTS}#HintSystem.SkipStartText"]},
        ]),
    ])


# The in-level settings panel's labels, English as authored.
OPTION_LABELS = [("Title", "_options", "OPTIONS", 72), ("Music", "_music", "Music", 48),
                 ("Sound", "_sound", "Sound", 48), ("Sensitivity", "_sensitivity", "Sensitivity", 48),
                 ("MainMenu", "_mainMenu", "Main Menu", 48), ("Play", "_play", "Play", 48)]


def _options():
    children = []
    for i, (name, _, content, size) in enumerate(OPTION_LABELS):
        children.append(obj(name, components=[
            rect([0.5, 0.5], [0.5, 0.5], [0, 330 - i * 130], [900, 110]),
            text(content, size, best_fit=True, min_size=20),
        ]))
    return obj("Options", active=False, components=[
        rect([0.5, 0.5], [0.5, 0.5], [0, 0], [1000, 900]),
        {"type": "UiImage", "shape": 1, "color": [0.05, 0.05, 0.07, 0.92]},
    ], children=children)


def _hint_system():
    fields = {"type": "HintSystem", "_load": "@SaveManager"}
    for name, slot, _, _ in OPTION_LABELS:
        fields[slot] = f"@{HINTS}/Options/{name}#UiText"
    for i in range(PARAGRAPHS):
        fields[f"_text{i + 1}"] = f"@{HINTS}/Panel/Text{i + 1}#UiText"
    fields.update({
        "hintObj": f"@{HINTS}/Panel",
        "mainImage": f"@{HINTS}/Panel/Picture#UiImage",
        "dark": f"@{HINTS}/Panel/Backdrop/Dark#UiImage",
        "button": f"@{HINTS}/Panel/Close#UiImage",
        "hint": [f"hint_{i}" for i in range(STAGES)],
        "chekHint": [i == 0 for i in range(STAGES)],
    })
    return fields


def _hint_button(level):
    hud = must_find(level, "HUD")
    hud.setdefault("children", []).append(obj("HintButton", components=[
        rect([1, 1], [1, 1], [-130, -130], [160, 160]),
        {"type": "UiImage", "sprite": "hint_button", "color": [1, 1, 1, 0.9]},
        {"type": "UiButton", "onClick": [f"@{HINTS}#HintSystem.HintReward"]},
    ]))


def build(level):
    level["objects"].append(obj(HINTS, components=[
        {"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": 1, "matchWidthOrHeight": 0.5,
         "sortOrder": 5},
        _hint_system(),
    ], children=[_panel(), _options()]))
    _hint_button(level)
