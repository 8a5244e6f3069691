"""Controls: the HUD's look by device, the touch mode's pause button and the
lives line.

  HUD             DesktopHud: with a keyboard and mouse the action buttons
                  become compact hints in a column at the bottom right (a key
                  cap with the player's binding and the label); with a gamepad
                  the caps show the pad's buttons; in touch mode the buttons
                  keep their authored circles. The hint button gets a key cap.
  HUD/PauseButton the touch mode's pause (PauseButton: asks the program for
                  its pause screen); shown only in touch mode, beside the hint
                  button
  HUD/Lives       LivesDisplay: "Lives: 3" in the record's language
                  (assets/text/lives.json)

Runs after every module that adds HUD buttons.
"""

from __future__ import annotations

from .lib import find, must_find, obj

# Bottom to top of the desktop column; the first is the use button (the use
# prompts follow it). Buttons that share a place (only one shows) sit together.
COLUMN = [
    ("UseButton", "Use"),
    ("InteractButton", "Interact"), ("GrateButton", "Interact"), ("KeypadButton", "Interact"),
    ("PickUpButton", "PickUp"),
    ("DropButton", "Drop"),
    ("ClimbUpButton", "Climb"), ("ClimbDownButton", "Climb"),
    ("HideButton", "Hide"),
    ("SprayButton", "Spray"), ("SprayWait", ""), ("RefillButton", "Spray"),
]


def _component(o, kind):
    return next((c for c in o.get("components", []) if c.get("type") == kind), None)


def build(level):
    hud = must_find(level, "HUD")
    buttons, actions = [], []
    for name, action in COLUMN:
        if find(level, f"HUD/{name}") is not None:
            buttons.append(f"@HUD/{name}")
            actions.append(action)
    prompts = find(level, "HUD/UsePrompts")
    prompt_refs = [f"@HUD/UsePrompts/{c['name']}" for c in (prompts or {}).get("children", [])]
    hud["components"].append({
        "type": "DesktopHud", "movement": "@player#Movement", "buttons": buttons, "actions": actions,
        "prompts": prompt_refs, "badges": ["@HUD/HintButton"], "badgeActions": ["Hint"],
    })

    # Touch mode's pause: left of the hint button, shown with the joystick.
    hud["children"].append(obj("PauseButton", components=[
        {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-320, -130],
         "sizeDelta": [130, 130]},
        {"type": "UiImage", "shape": 2, "color": [0.1, 0.1, 0.12, 0.6]},
        {"type": "UiButton", "onClick": ["@HUD/PauseButton#PauseButton.RequestPause"]},
        {"type": "PauseButton"},
    ], children=[
        obj(f"Bar{i}", components=[
            {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
             "anchoredPosition": [x, 0], "sizeDelta": [18, 56]},
            {"type": "UiImage", "color": [1, 1, 1, 0.9], "raycastTarget": False},
        ]) for i, x in ((1, -16), (2, 16))
    ]))
    touch = _component(hud, "TouchControls")
    touch["controls"].append("@HUD/PauseButton")

    lives = must_find(level, "HUD/Lives")
    lives["components"].append({
        "type": "LivesDisplay", "_deathSystem": "@PlayerController#CharacterDeathSystem",
        "_saveManager": "@SaveManager", "text": "@HUD/Lives#UiText"})
