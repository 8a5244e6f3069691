"""Death: the death handler and its screens, the ambient zone's component, the level countdown.

  PlayerController        CharacterDeathSystem (the root stays active while the player is hidden,
                          so the spawn routine is never cut off)
  DeathScreens            its own canvas above the HUD: the teacher hides the HUD (the player's
                          controls) at a catch, and these screens must stay visible through it
    Dark                  full-screen black image, faded by the death handler
    Respawn, Respawn/Lives   the respawn message and the lives left
    GameOver              the game-over message
    Offer                 the extra-life offer: ExtraLife -> StartReward, Decline -> FinalUi
  AmbientZone             SwitchMaInAudio, with the two ambient sources as children
                          (AmbientZone/AmbientInside: heard outside the zone; AmbientZone/AmbientSide:
                          heard inside it; the names are the component's)
  HUD/Timer               the level countdown (TimerNew); the difficulty switches it off in Ghost mode

References to components other modules own (the teacher, the player's rig) are written only
when those components are in the level, so the level loads while they are being wired in.
"""

from __future__ import annotations

from .lib import find, must_find, obj

LEVEL_COUNTDOWN = 600  # countdown seconds; it runs at a third of real time (30 minutes)


def _has(level, path, component):
    o = find(level, path)
    return o is not None and any(c.get("type") == component for c in o.get("components", []))


def _ref(level, path, component):
    return f"@{path}#{component}" if _has(level, path, component) else None


def _rect(anchor_min, anchor_max, position, size):
    return {"type": "UiRect", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "anchoredPosition": list(position), "sizeDelta": list(size)}


def _full():
    return _rect([0, 0], [1, 1], [0, 0], [0, 0])


def _text(name, text, position, size=64, children=None, active=True, color=(1, 1, 1, 1), extra=()):
    return obj(name, active=None if active else False, components=[
        _rect([0.5, 0.5], [0.5, 0.5], position, [1600, 140]),
        {"type": "UiText", "text": text, "fontSize": size, "color": list(color)},
        *extra,
    ], children=children)


def _button(name, text, position, call):
    return obj(name, components=[
        _rect([0.5, 0.5], [0.5, 0.5], position, [460, 130]),
        {"type": "UiImage", "shape": 1, "color": [0.35, 0.04, 0.04, 0.95]},
        {"type": "UiButton", "onClick": [f"@PlayerController#CharacterDeathSystem.{call}"]},
    ], children=[obj("Label", components=[
        _full(), {"type": "UiText", "text": text, "fontSize": 44, "color": [1, 1, 1, 1]}])])


def _screens():
    return obj("DeathScreens", components=[
        {"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": 1, "matchWidthOrHeight": 0.5,
         "sortOrder": 10},
    ], children=[
        obj("Dark", active=False, components=[
            _full(), {"type": "UiImage", "color": [0, 0, 0, 0], "raycastTarget": True}]),
        _text("Respawn", "She caught you. Lives left:", [0, 80], active=False, children=[
            obj("Lives", components=[
                _rect([0.5, 0.5], [0.5, 0.5], [0, -140], [400, 140]),
                {"type": "UiText", "text": "", "fontSize": 96, "color": [0.85, 0.1, 0.1, 1]},
            ])]),
        # The offer and game over free a locked cursor while they are up; the
        # offer's two buttons answer the keys and a pad as well.
        _text("GameOver", "Game over", [0, 0], size=120, active=False, color=(0.85, 0.1, 0.1, 1),
              extra=[{"type": "UiPointerScreen"}]),
        obj("Offer", active=False, components=[
            _full(), {"type": "UiPointerScreen", "first": ["@DeathScreens/Offer/ExtraLife"]}], children=[
            _text("Question", "Watch an ad for one more life?", [0, 160]),
            _button("ExtraLife", "One more life", [-280, -60], "StartReward"),
            _button("Decline", "No, thanks", [280, -60], "FinalUi"),
        ]),
    ])


def _death_system(level):
    fields = {
        "type": "CharacterDeathSystem",
        "monsterSystem": _ref(level, "Teacher", "MonsterSystem"),
        "_player": _ref(level, "player", "Player"),
        "_Movement": _ref(level, "player", "Movement"),
        "_playerObject": "@player",
        "_playerUi": "@HUD",
        "hideButton": "@HUD/HideButton" if find(level, "HUD/HideButton") else None,
        "_darkObj": "@DeathScreens/Dark",
        "textObj": "@DeathScreens/Respawn",
        "textFinalObj": "@DeathScreens/GameOver",
        "textRewardObj": "@DeathScreens/Offer",
        "_spawnPoint": "@SpawnPoint",
        "_textDeathCount": "@DeathScreens/Respawn/Lives#UiText",
        "_darkUi": "@DeathScreens/Dark#UiImage",
    }
    return {k: v for k, v in fields.items() if v is not None}


def _ambient(level):
    zone = must_find(level, "AmbientZone")
    zone.setdefault("children", []).extend([
        obj("AmbientInside", components=[{"type": "AudioSource", "clip": "sounds/ambient_outside.wav",
                                          "loop": True, "volume": 0.7}]),
        obj("AmbientSide", components=[{"type": "AudioSource", "clip": "sounds/ambient_inside.wav",
                                        "loop": True, "volume": 0}]),
    ])
    fields = {
        "type": "SwitchMaInAudio",
        "playerSystem": _ref(level, "player", "PlayerSystem"),
        "monsterSystem": _ref(level, "Teacher", "MonsterSystem"),
        "AmbientInside": "@AmbientZone/AmbientInside#AudioSource",
        "AmbientSide": "@AmbientZone/AmbientSide#AudioSource",
        "eyes": "@Teacher/Eye" if find(level, "Teacher/Eye") else None,
    }
    zone.setdefault("components", []).append({k: v for k, v in fields.items() if v is not None})


def _timer(level):
    hud = find(level, "HUD")
    if hud is None:
        return
    hud.setdefault("children", []).append(obj("Timer", components=[
        _rect([0.5, 1], [0.5, 1], [0, -60], [300, 90]),
        {"type": "UiText", "text": "", "fontSize": 56, "color": [1, 1, 1, 0.9]},
        {"type": "TimerNew", "timeRemaining": LEVEL_COUNTDOWN, "timeText": "@HUD/Timer#UiText"},
    ]))


def build(level):
    level["objects"].append(_screens())
    must_find(level, "PlayerController").setdefault("components", []).append(_death_system(level))
    _ambient(level)
    _timer(level)
