"""Controls panel: the desktop's actions and their keys, rebound by a click.

  Controls                canvas (sortOrder 45, above the settings screen that
                          opens it); ControlsPanel, and a LevelTexts writing the
                          labels from assets/text/controls.json. The menu has
                          the same panel as MainMenuCanvas/Controls (the prefab
                          levels/prefabs/controls_menu.json, placed by hand
                          after the settings screen)
    Panel                 inactive while closed (ControlsPanel.Open shows it)
      Dark                full-screen shade; takes every pointer while open
      Frame/Title         heading
      Frame/Prompt        "Press a key", shown while a row waits
      Frame/Rows/<Action> Label, Key (a button: Rebind(row); its Text is the
                          key), Pad (the gamepad's button)
      Frame/Bar/Reset, Back

Two columns of six rows. The settings screen opens it with its "Controls"
button; by itself, call @Controls#ControlsPanel.Open (in the menu
@MainMenuCanvas/Controls#ControlsPanel.Open).
"""

from __future__ import annotations

from .lib import obj
from .settings_screen import _relative

ACTIONS = ["Use", "PickUp", "Drop", "Interact", "Hide", "Climb",
           "Spray", "Run", "Crouch", "Hint", "CloseBubble", "Pause"]
ENGLISH = {"Use": "Use", "PickUp": "Pick up", "Drop": "Drop", "Interact": "Open / interact", "Hide": "Hide",
           "Climb": "Climb", "Spray": "Spray", "Run": "Run", "Crouch": "Crouch", "Hint": "Hint",
           "CloseBubble": "Close a message", "Pause": "Pause"}
TABLE = "assets/text/controls.json"
ROOT = "Controls"
MENU_ROOT = "MainMenuCanvas/Controls"

FRAME = [1400, 820]
COLUMN_X = [-340, 340]
ROW_TOP, ROW_STEP = 190, 88
LABEL_W, KEY_W, PAD_W = 330, 170, 90
INK = [0.93, 0.93, 0.95, 1]
BUTTON = [0.18, 0.18, 0.22, 1]


def rect(position, size, anchor=(0.5, 0.5)):
    return {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": list(position), "sizeDelta": list(size)}


def text(content, size, alignment=4, color=INK, min_size=16):
    return {"type": "UiText", "text": content, "fontSize": size, "alignment": alignment, "color": list(color),
            "bestFit": True, "minSize": min_size, "wrap": False}


def _label(name, content, position, size, font, alignment=4, color=INK):
    return obj(name, components=[rect(position, size), text(content, font, alignment, color)])


def _button(name, position, size, calls, label):
    return obj(name, components=[
        rect(position, size),
        {"type": "UiImage", "shape": 1, "cornerRadius": 14, "color": BUTTON},
        {"type": "UiButton", "onClick": calls},
    ], children=[obj("Text" if name == "Key" else "Label", components=[
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-16, -8]},
        text(label, 36)])])


def _row(root, i, action):
    col, line = divmod(i, 6)
    x, y = COLUMN_X[col], ROW_TOP - line * ROW_STEP
    return obj(action, components=[rect([x, y], [LABEL_W + KEY_W + PAD_W + 40, 76])], children=[
        _label("Label", ENGLISH[action], [-(KEY_W + PAD_W + 40) / 2 - 10, 0], [LABEL_W, 70], 36, alignment=3),
        _button("Key", [LABEL_W / 2 - PAD_W / 2 + 10, 0], [KEY_W, 64],
                [{"call": f"@{root}#ControlsPanel.Rebind", "args": [i]}], ""),
        _label("Pad", "", [(LABEL_W + KEY_W) / 2 + 30, 0], [PAD_W, 64], 30, color=[0.7, 0.7, 0.76, 1]),
    ])


def _panel(root):
    """The root object's components (without a canvas) and its Panel."""
    rows = [_row(root, i, a) for i, a in enumerate(ACTIONS)]
    frame = obj("Frame", components=[
        rect([0, 0], FRAME),
        {"type": "UiImage", "shape": 1, "cornerRadius": 28, "color": [0.07, 0.07, 0.09, 0.96]},
    ], children=[
        _label("Title", "CONTROLS", [0, FRAME[1] / 2 - 70], [900, 90], 60),
        obj("Prompt", active=False, components=[rect([0, FRAME[1] / 2 - 140], [900, 50]),
                                                text("Press a key (Esc cancels)", 32, color=[1, 0.85, 0.45, 1])]),
        obj("Rows", components=[rect([0, 0], [0, 0])], children=rows),
        obj("Bar", components=[rect([0, -FRAME[1] / 2 + 70], [0, 0])], children=[
            _button("Reset", [-180, 0], [320, 84], [f"@{root}#ControlsPanel.ResetDefaults"], "Reset"),
            _button("Back", [180, 0], [320, 84], [f"@{root}#ControlsPanel.Close"], "Back"),
        ]),
    ])
    # Keys and a pad reach the rows and the bar as well (a row waiting for its
    # key reads the keys itself); Backspace or the pad's B is Back.
    panel = obj("Panel", active=False, components=[
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UiPointerScreen", "first": [f"@{root}/Panel/Frame/Rows/{ACTIONS[0]}/Key"],
         "cancel": [f"@{root}/Panel/Frame/Bar/Back#UiButton"]},
    ], children=[
        obj("Dark", components=[
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "UiImage", "color": [0.0, 0.0, 0.0, 0.6], "raycastTarget": True}]),
        frame,
    ])
    base = f"@{root}/Panel/Frame"
    texts = [f"{base}/Title#UiText", f"{base}/Prompt#UiText", f"{base}/Bar/Reset/Label#UiText",
             f"{base}/Bar/Back/Label#UiText"] + [f"{base}/Rows/{a}/Label#UiText" for a in ACTIONS]
    keys = ["title", "prompt", "reset", "back"] + ACTIONS
    comps = [
        {"type": "ControlsPanel", "panel": f"@{root}/Panel", "actions": ACTIONS,
         "keys": [f"{base}/Rows/{a}/Key/Text#UiText" for a in ACTIONS],
         "pads": [f"{base}/Rows/{a}/Pad#UiText" for a in ACTIONS], "prompt": f"{base}/Prompt"},
        {"type": "LevelTexts", "_saveManager": "@SaveManager", "table": TABLE, "texts": texts, "keys": keys},
    ]
    return comps, panel


def menu_prefab():
    comps, panel = _panel("__ROOT__")
    root = obj("Controls", components=[
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}] + comps,
        children=[panel])
    return _relative(root, "__ROOT__")


def build(level):
    comps, panel = _panel(ROOT)
    level["objects"].append(obj(ROOT, components=[
        {"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": 1, "matchWidthOrHeight": 0.5,
         "sortOrder": 45}] + comps, children=[panel]))
