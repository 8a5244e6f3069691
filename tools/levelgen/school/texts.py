"""Texts: the school's own screens in the save record's language.

  Texts        LevelTexts: every text object below shows the line of its key in
               assets/text/school.json, written when the level starts and again
               when the record's language changes

Runs last, so every screen it names is in the level; a path another module has
not built (yet) is left out. The labels of the round HUD buttons, the keypads
and the offer shrink to fit (on one line: the longer languages would overflow them).
Texts that carry their own lines (the hint panel, the bubbles, the cages'
hints, the hiding prompts, item names) are their components' and not here.
"""

from __future__ import annotations

from .lib import find, obj

TABLE = "assets/text/school.json"

_BUTTONS = {
    "UseButton": "hud.use", "PickUpButton": "hud.take", "DropButton": "hud.drop",
    "InteractButton": "hud.open", "HideButton": "hud.hide", "RunButton": "hud.run",
    "CrouchButton": "hud.crouch", "SprayButton": "hud.spray", "RefillButton": "hud.refill",
    "GrateButton": "hud.open", "ClimbUpButton": "hud.climb", "ClimbDownButton": "hud.climb",
    "KeypadButton": "hud.keypad",
}

# path -> (key, shrink to fit)
TEXTS = {
    **{f"HUD/{b}/Label": (k, True) for b, k in _BUTTONS.items()},
    "DeathScreens/Respawn": ("death.caught", False),
    "DeathScreens/GameOver": ("death.gameOver", False),
    "DeathScreens/Offer/Question": ("offer.question", False),
    "DeathScreens/Offer/ExtraLife/Label": ("offer.extraLife", True),
    "DeathScreens/Offer/Decline/Label": ("offer.decline", True),
    "HUD/Keypads/Safe/KeyC/Label": ("keypad.delete", True),
    "HUD/Keypads/Safe/KeyX/Label": ("keypad.close", True),
    "HUD/Keypads/Door/KeyC/Label": ("keypad.delete", True),
    "HUD/Keypads/Door/KeyX/Label": ("keypad.close", True),
    "HUD/ChainHints/Bicycle": ("hint.bicycle", False),
    "Ending/Screen/Text": ("ending.text", False),
    "Settings/Start/Picture/Title": ("start.title", False),
    "Settings/Start/Picture/Story": ("start.story", False),
    "Settings/Start/Skip/Label": ("start.play", True),
}


def _ui_text(o):
    return next((c for c in o.get("components", []) if c.get("type") == "UiText"), None)


def build(level):
    refs, keys = [], []
    for path, (key, shrink) in TEXTS.items():
        o = find(level, path)
        text = _ui_text(o) if o is not None else None
        if text is None:
            continue
        if shrink:
            # One line that shrinks to the button's width: wrapped, a long
            # word would break between its letters.
            text["bestFit"] = True
            text["wrap"] = False
            text.setdefault("minSize", 18)
        refs.append(f"@{path}#UiText")
        keys.append(key)
    level["objects"].append(obj("Texts", components=[
        {"type": "LevelTexts", "_saveManager": "@SaveManager", "table": TABLE, "texts": refs, "keys": keys}]))
