"""Captions: lines for the sounds that matter, at the bottom of the view.

  HUD/Captions            Captions: a line for each such sound that starts near
                          the player (the table assets/text/captions.json), with
                          "behind you" when it came from behind; off and on by
                          the player's toggle (kept in the store)
    Line1, Line2          the lines, newest at the bottom, inactive while unused;
                          each a dark strip with its Text

Under the held item (bottom centre of the view), left of centre so that they
stay between the touch mode's joystick and its spray button.
"""

from __future__ import annotations

from .lib import must_find, obj

# clip -> (key, range in scene units, only from behind)
SOUNDS = {
    "sounds/laugh_1.wav": ("laugh", 40, False),
    "sounds/laugh_2.wav": ("laugh", 40, False),
    "sounds/laugh_3.wav": ("laugh", 40, False),
    "sounds/growl.wav": ("growl", 25, False),
    "sounds/teacher_step_1.wav": ("steps", 10, False),
    "sounds/teacher_step_2.wav": ("steps", 10, False),
    "sounds/door_open.wav": ("door", 15, True),
    "sounds/door_close.wav": ("door", 15, True),
    "sounds/door_creak.wav": ("door", 15, True),
    "sounds/door_wood_open.wav": ("door", 15, True),
    "sounds/door_wood_close.wav": ("door", 15, True),
    "sounds/door_metal_open.wav": ("door", 15, True),
    "sounds/door_metal_close.wav": ("door", 15, True),
}
LINES = 2
LINE_SIZE = [600, 50]
LEFT, BOTTOM, STEP = -150, 16, 56


def _line(i):
    return obj(f"Line{i + 1}", active=False, components=[
        {"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "anchoredPosition": [LEFT, BOTTOM + i * STEP], "sizeDelta": LINE_SIZE},
        {"type": "UiImage", "shape": 1, "cornerRadius": 14, "color": [0.02, 0.02, 0.03, 0.62],
         "raycastTarget": False},
    ], children=[obj("Text", components=[
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-24, -4]},
        {"type": "UiText", "text": "", "fontSize": 30, "bestFit": True, "minSize": 18, "wrap": False,
         "color": [0.95, 0.95, 0.9, 1]},
    ])])


def build(level):
    hud = must_find(level, "HUD")
    hud["children"].append(obj("Captions", components=[
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Captions", "_saveManager": "@SaveManager",
         "slots": [f"@HUD/Captions/Line{i + 1}" for i in range(LINES)],
         "clips": list(SOUNDS), "keys": [k for k, _, _ in SOUNDS.values()],
         "ranges": [r for _, r, _ in SOUNDS.values()], "behindOnly": [b for _, _, b in SOUNDS.values()]},
    ], children=[_line(i) for i in range(LINES)]))
