"""Ui: the hint panel, the dialogue bubbles and the in-level option labels.

  Hints                   its own canvas above the HUD (sortOrder 5, below the
                          death screens); HintSystem
    Panel                 hintObj: inactive while closed
      Dark                dark: full-screen, takes every pointer while the panel
                          is up (the hint button under it cannot reopen a
                          closing panel)
      Picture             mainImage: the stage's picture (sprites hint_0 .. hint_14)
      Text1 .. Text14     the paragraphs of stages 0 .. 13, inactive until shown
      Close               button: the close button (SkipStartText)
    Bubbles/Bubble1 .. 5  the dialogue bubbles (NewHintSysteam), inactive at scale 0,
                          each with Line1 and Line2; 2 .. 5 have a Close button
                          (CloseTwo .. CloseFive); Bubble3/Spray is the blinking _hit
    Tips/Tip1, Tip2       the two tip lines, at scale 0: OneTimeTips (on this canvas)
                          grows and shrinks them on its schedule; the start
                          screen's button starts it as play begins
  HUD/HintButton          HintReward: opens the hint for the current stage

Pictures live in assets/sprites/ (drawn by assets/sprites/generate.py).
"""

from __future__ import annotations

from . import settings_screen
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
PICTURE_POS, PICTURE_SIZE = [-410, 0], [800, 600]
TEXT_POS, TEXT_SIZE = [440, 0], [780, 560]
CLOSE_POS, CLOSE_SIZE = [800, 360], [120, 120]


def _panel():
    texts = [obj(f"Text{i + 1}", active=False, components=[
        rect([0.5, 0.5], [0.5, 0.5], TEXT_POS, TEXT_SIZE),
        text(PARAGRAPH_EN[i], 58, alignment=3, min_size=24),
    ]) for i in range(PARAGRAPHS)]
    return obj("Panel", active=False, components=[full()], children=[
        obj("Dark", components=[
            full(), {"type": "UiImage", "color": [0.02, 0.02, 0.035, 0], "raycastTarget": True}]),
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


# The in-level settings panel's labels HintSystem writes (the panel is
# settings_screen's): slot -> the panel's label.
OPTION_LABELS = [("_options", "Title"), ("_music", "Music"), ("_sound", "Sound"), ("_sensitivity", "Sensitivity"),
                 ("_mainMenu", "MainMenu"), ("_play", "Play")]


def _hint_system():
    fields = {"type": "HintSystem", "_load": "@SaveManager"}
    for slot, name in OPTION_LABELS:
        fields[slot] = f"@{settings_screen.label_path(settings_screen.LEVEL_ROOT, name)}#UiText"
    for i in range(PARAGRAPHS):
        fields[f"_text{i + 1}"] = f"@{HINTS}/Panel/Text{i + 1}#UiText"
    fields.update({
        "hintObj": f"@{HINTS}/Panel",
        "mainImage": f"@{HINTS}/Panel/Picture#UiImage",
        "dark": f"@{HINTS}/Panel/Dark#UiImage",
        "button": f"@{HINTS}/Panel/Close#UiImage",
        "hint": [f"hint_{i}" for i in range(STAGES)],
        "chekHint": [i == 0 for i in range(STAGES)],
    })
    return fields


# English as authored; NewHintSysteam writes the chosen language when it starts.
BUBBLE_LINES = [
    ("Hello! To complete the game, you need to find your friend's diary!", "It's in the safe at the school!"),
    ("First you need to get inside, for this you need a yellow key!", "Let's find him and go to school)"),
    ("Now be careful! The Teacher can always be stopped with a can of paint!",
     "As soon as you see the Teacher - press the button and see how much fun it is))"),
    ("We rested a bit, now let's open the doors on the second floor! You need a white key card",
     "it is located on the first floor in the math classroom! Find this card there and open 2 doors on the "
     "second floor)"),
    ("We need a key! Blue key) It's in the music room on the second floor!",
     "Look at the chairs or in the closet and then we can open the basketball!"),
]
BUBBLE_SLOTS = [("_first", "_first1"), ("_two", "_two1"), ("_three", "_three1"), ("_foo", "_foo1"),
                ("_five", "_five1")]
BUBBLE_CLOSE = [None, "CloseTwo", "CloseThree", "CloseFoo", "CloseFive"]
TIPS = ["Watch the video and get a can of spray paint to put the Master to sleep for 10-15 seconds! This will "
        "help you)",
        "Watch the video and get a hint on what to do next and where to go!"]

# Bubble layout, reference units: a speech bubble under the timer, the friend's
# face at its left, the lines beside it, the close button at its right. It
# keeps clear of the touch mode's run and crouch buttons below its left end.
BUBBLE_POS, BUBBLE_SIZE = [0, -262], [1080, 300]
INK = [0.09, 0.08, 0.11, 1]


def _bubble(i):
    lines_left = 230  # after the face
    right = 150 if BUBBLE_CLOSE[i] else 50
    width = BUBBLE_SIZE[0] - lines_left - right
    children = [
        obj("Tail", components=[
            rect([0, 0], [0, 0], [150, -26], [90, 60]),
            {"type": "UiImage", "sprite": "bubble_tail", "raycastTarget": False}]),
        obj("Face", components=[
            rect([0, 0.5], [0, 0.5], [120, 0], [170, 170]),
            {"type": "UiImage", "sprite": "bubble_friend", "raycastTarget": False}]),
        obj("Line1", components=[
            rect([0, 1], [0, 1], [lines_left + width / 2, -84], [width, 136]),
            text(BUBBLE_LINES[i][0], 39, alignment=3, color=INK, min_size=20)]),
        obj("Line2", components=[
            rect([0, 0], [0, 0], [lines_left + width / 2, 76], [width, 120]),
            text(BUBBLE_LINES[i][1], 36, alignment=3, color=[0.25, 0.22, 0.3, 1], min_size=18)]),
    ]
    if i == 2:
        children.append(obj("Spray", components=[
            rect([1, 0.5], [1, 0.5], [-255, 0], [120, 150]),
            {"type": "UiImage", "sprite": "bubble_spray", "raycastTarget": False}]))
        # The spray sits where the lines would end: keep them clear of it.
        for c in children[2:4]:
            r = c["components"][0]
            r["sizeDelta"][0] = width - 150
            r["anchoredPosition"][0] = lines_left + (width - 150) / 2
    if BUBBLE_CLOSE[i]:
        children.append(obj("Close", components=[
            rect([1, 1], [1, 1], [-78, -78], [96, 96]),
            {"type": "UiImage", "sprite": "bubble_close"},
            {"type": "UiButton", "onClick": [f"@{HINTS}#NewHintSysteam.{BUBBLE_CLOSE[i]}"]},
        ]))
    return obj(f"Bubble{i + 1}", active=False, scale=[0, 0, 0], components=[
        rect([0.5, 1], [0.5, 1], BUBBLE_POS, BUBBLE_SIZE),
        {"type": "UiImage", "shape": 1, "cornerRadius": 60, "color": [0.97, 0.95, 0.9, 1],
         "raycastTarget": False},
    ], children=children)


# Above the held item (bottom centre of the view) and clear of the touch
# mode's joystick (left) and round buttons (right).
TIP_POS, TIP_SIZE = [-80, 342], [800, 150]


def _tips():
    return obj("Tips", components=[full()], children=[obj(f"Tip{i + 1}", scale=[0, 0, 0], components=[
        rect([0.5, 0], [0.5, 0], TIP_POS, TIP_SIZE),
        {"type": "UiImage", "shape": 1, "cornerRadius": 40, "color": [0.05, 0.05, 0.07, 0.85],
         "raycastTarget": False},
    ], children=[obj("Text", components=[
        rect([0, 0], [1, 1], [0, 0], [-50, -24]),
        text(TIPS[i], 38, color=[1, 0.93, 0.6, 1], min_size=18)])]) for i in range(2)])


def _dialogue_system():
    fields = {"type": "NewHintSysteam"}
    for i in range(5):
        fields[f"_hint{i + 1}"] = f"@{HINTS}/Bubbles/Bubble{i + 1}"
    for i, (a, b) in enumerate(BUBBLE_SLOTS):
        fields[a] = f"@{HINTS}/Bubbles/Bubble{i + 1}/Line1#UiText"
        fields[b] = f"@{HINTS}/Bubbles/Bubble{i + 1}/Line2#UiText"
    fields["_tips1"] = f"@{HINTS}/Tips/Tip1/Text#UiText"
    fields["_tips2"] = f"@{HINTS}/Tips/Tip2/Text#UiText"
    fields["_saveManager"] = "@SaveManager"
    fields["_hit"] = f"@{HINTS}/Bubbles/Bubble3/Spray#UiImage"
    return fields


def _hint_button(level):
    hud = must_find(level, "HUD")
    # The desktop's keys: Tab for the hint, Enter for the top-most bubble.
    for c in hud.get("components", []):
        if c.get("type") == "ActionKeys":
            c["hint"] = "@HUD/HintButton#UiButton"
            c["closeHint"] = f"@{HINTS}/Panel/Close#UiButton"
            c["closeBubbles"] = [f"@{HINTS}/Bubbles/Bubble{i + 1}/Close#UiButton" for i in range(5)
                                 if BUBBLE_CLOSE[i]]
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
        _dialogue_system(),
        {"type": "OneTimeTips", "_oneTips": f"@{HINTS}/Tips/Tip1", "_twoTips": f"@{HINTS}/Tips/Tip2"},
    ], children=[
        obj("Bubbles", components=[full()], children=[_bubble(i) for i in range(5)]),
        _tips(),
        _panel(),
    ]))
    _hint_button(level)
