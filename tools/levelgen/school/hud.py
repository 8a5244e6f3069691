"""Hud: the school's on-screen controls canvas "HUD".

HUD (Canvas, 1920 x 1080 reference, scaled with the screen) carries the
level's one ButtonStatus; its buttons call the ButtonStatus handlers:

  HUD/UseButton       OnButtonQuestClick   use press (puzzles)
  HUD/PickUpButton    OnButtonItemClick    shown by the player while an item is in sight
  HUD/DropButton      OnButtonDropClick    shown by the player while an item is held
  HUD/InteractButton  OnButtonClick        doors, code panels
  HUD/HideButton      OnButtonClickHiding  hide / leave the hiding place
  HUD/Aim             the aim marker, shown while an item is in sight
  HUD/ItemName        the name of the item in sight
  HUD/Lives           the lives count (text filled by the death system)

The pick-up and drop buttons, the aim marker and the name start hidden; the
player shows them.

The use button is always there (a press made out of reach stays armed, as
the puzzles expect). Other modules add their controls (joystick, run and
crouch buttons) as further children of HUD.

  HUD/UsePrompts/<Name>   a ring round the use button, one per puzzle
                          (use_prompt): a puzzle's `_buttonEnter`. Every
                          puzzle shows and hides its own, so one puzzle's
                          "nothing in reach" never hides another's prompt;
                          the use button itself stays, and clicks go through
                          the ring to it.
"""

from __future__ import annotations

from .lib import obj

REFERENCE = [1920, 1080]


def rect(anchor, position, size, pivot=None):
    r = {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": list(position), "sizeDelta": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def label(text, size=40):
    return obj("Label", components=[
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UiText", "text": text, "fontSize": size, "color": [1, 1, 1, 1]},
    ])


def button(name, handler, position, text, active=True):
    return obj(name, active=None if active else False, components=[
        rect([1, 0], position, [220, 220]),
        {"type": "UiImage", "shape": 2, "color": [0.1, 0.1, 0.12, 0.6]},
        {"type": "UiButton", "onClick": [f"@HUD#ButtonStatus.{handler}"]},
    ], children=[label(text)])


def build(level):
    hud = obj("HUD", components=[
        {"type": "Canvas", "referenceResolution": REFERENCE, "scaleMode": 1, "matchWidthOrHeight": 0.5},
        {"type": "ButtonStatus"},
        # Desktop keys for the same buttons (E, F, G, Q, H).
        {"type": "ActionKeys", "use": "@HUD/UseButton#UiButton", "pickUp": "@HUD/PickUpButton#UiButton",
         "drop": "@HUD/DropButton#UiButton", "interact": "@HUD/InteractButton#UiButton",
         "hide": "@HUD/HideButton#UiButton"},
    ], children=[
        button("UseButton", "OnButtonQuestClick", [-160, 160], "Use"),
        button("PickUpButton", "OnButtonItemClick", [-160, 420], "Take", active=False),
        button("DropButton", "OnButtonDropClick", [-420, 160], "Drop", active=False),
        button("InteractButton", "OnButtonClick", [-420, 420], "Open"),
        button("HideButton", "OnButtonClickHiding", [-160, 680], "Hide"),
        obj("Aim", active=False, components=[
            rect([0.5, 0.5], [0, 0], [24, 24]),
            {"type": "UiImage", "shape": 3, "color": [1, 1, 1, 0.8], "raycastTarget": False},
        ]),
        obj("ItemName", active=False, components=[
            rect([0.5, 0.5], [0, -90], [900, 80]),
            {"type": "UiText", "text": "", "fontSize": 44, "color": [1, 1, 1, 1]},
        ]),
        obj("Lives", components=[
            rect([0, 1], [40, -40], [400, 80], pivot=[0, 1]),
            {"type": "UiText", "text": "", "fontSize": 48, "alignment": 0, "color": [1, 1, 1, 1]},
        ]),
    ])
    level["objects"].append(hud)


def use_prompt(level, name):
    """Adds HUD/UsePrompts/<name> (inactive) and returns its reference."""
    from .lib import find, must_find
    hud = must_find(level, "HUD")
    prompts = find(level, "HUD/UsePrompts")
    if prompts is None:
        prompts = obj("UsePrompts")
        hud["children"].append(prompts)
    kids = prompts.setdefault("children", [])
    assert all(c["name"] != name for c in kids), name
    kids.append(obj(name, active=False, components=[
        rect([1, 0], [-160, 160], [270, 270]),
        {"type": "UiImage", "shape": 3, "color": [1.0, 0.85, 0.45, 0.9], "raycastTarget": False},
    ]))
    return f"@HUD/UsePrompts/{name}"
