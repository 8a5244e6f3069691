"""Players: the player's rig (controller, locomotion, camera, footsteps) and its touch controls.

On the "player" anchor:
  CharacterController   capsule 1.6 high (crouched 1.0: the ventilation duct is 1.4 high), radius 0.35
  AudioSource           the footstep loop (Movement plays it while the sideways input is non-zero)
  Movement              walk / run / crouch and the look; yaw on the body, pitch on player/Camera
  InputManager          the on-screen joystick for the touch mode
  MobileDisableAutoSwitchControls
On player/Camera: Camera, AudioListener, and a CameraAim for the look panel (disabled).

Movement keeps the controller's centre at half its height, so the pivot is
the capsule's foot: a player placed at the anchor's pivot (0.98 above the
floor) drops onto the floor in its first frames, and the camera sits at the
height plus 0.3 (1.9 above the floor standing, 1.3 crouched).

Under HUD (the canvas hud.py makes; created here if it is missing):
  HUD/Joystick          bottom left, the stick Movement reads in the touch mode
  HUD/RunButton         Movement.ButtonMobile("run")
  HUD/CrouchButton      Movement.ButtonMobile("crouch"); its picture shows the crouch state
  HUD/LookPanel         the drag panel that drives player/Camera's CameraAim; inactive: Movement
                        turns the view itself from touches right of screenTouchForCamera that are
                        not over UI, and an active panel there would count every drag as over UI
"""

from __future__ import annotations

from .lib import find, must_find, obj

PLAYER = "player"
CAMERA = "player/Camera"

NORMAL_HEIGHT = 1.6
CROUCH_HEIGHT = 1.0
RADIUS = 0.35
WALK_SPEED = 3.5

MOVEMENT = {
    "type": "Movement",
    "controllerMode": 0,
    "gravity": 10,
    "walkSpeed": WALK_SPEED,
    "runSpeed": 6.5,
    "crouchSpeed": 1.6,
    "speed": WALK_SPEED,
    "crouchHeight": CROUCH_HEIGHT,
    "normalHeight": NORMAL_HEIGHT,
    "weightCrouch": 3,
    "image": "@HUD/CrouchButton#UiImage",
    "sit": "crouch_sit",
    "down": "crouch_down",
    "_footAudio": f"@{PLAYER}#AudioSource",
    "minVerticalLook": -80,
    "maxVerticalLook": 80,
    "sensitivty": 6,
    "CameraHolder": f"@{CAMERA}",
    "screenTouchForCamera": 0.35,
    "charcc": f"@{PLAYER}#CharacterController",
    # The start turn adds 90: the player faces yaw 180, into the school, as the anchor does.
    "Look": [90, 0],
}


def _rect(anchor, position, size):
    return {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": list(position), "sizeDelta": list(size)}


def _label(text):
    return obj("Label", components=[
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UiText", "text": text, "fontSize": 40, "color": [1, 1, 1, 1]},
    ])


def _mobile_button(name, act, position, text, sprite=None):
    image = {"type": "UiImage", "shape": 2, "color": [0.1, 0.1, 0.12, 0.6]}
    if sprite:
        image["sprite"] = sprite
    return obj(name, components=[
        _rect([0, 0], position, [200, 200]),
        image,
        {"type": "UiButton", "onClick": [{"call": f"@{PLAYER}#Movement.ButtonMobile", "args": [act]}]},
    ], children=[_label(text)])


def _controls():
    return [
        obj("Joystick", components=[
            _rect([0, 0], [300, 300], [360, 360]),
            {"type": "UiImage", "shape": 3, "color": [1, 1, 1, 0.35]},
            {"type": "UiJoystick", "deadZone": 0.1, "handle": "@HUD/Joystick/Knob#UiRect"},
        ], children=[
            obj("Knob", components=[
                {"type": "UiRect", "sizeDelta": [150, 150]},
                {"type": "UiImage", "shape": 2, "color": [1, 1, 1, 0.5], "raycastTarget": False},
            ]),
        ]),
        _mobile_button("RunButton", "run", [160, 620], "Run"),
        _mobile_button("CrouchButton", "crouch", [400, 620], "Crouch", sprite="crouch_sit"),
        obj("LookPanel", active=False, components=[
            {"type": "UiRect", "anchorMin": [0.35, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "UiImage", "color": [1, 1, 1, 0]},
            {"type": "CameraControllerPanel", "isMobile": True, "sensitivity": 10,
             "CVC": f"@{CAMERA}#CameraAim", "cam": f"@{CAMERA}"},
        ]),
    ]


def _hud(level):
    hud = find(level, "HUD")
    if hud is None:
        hud = obj("HUD", components=[
            {"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": 1, "matchWidthOrHeight": 0.5},
        ], children=[])
        level["objects"].append(hud)
    return hud


def build(level):
    player = must_find(level, PLAYER)
    player.setdefault("components", []).extend([
        {"type": "CharacterController", "radius": RADIUS, "height": NORMAL_HEIGHT,
         "center": [0, NORMAL_HEIGHT / 2, 0], "slopeLimit": 45, "stepOffset": 0.3},
        {"type": "AudioSource", "clip": "sounds/footsteps_cement_walk.wav", "loop": True,
         "playOnAwake": False, "volume": 0.6},
        MOVEMENT,
        {"type": "InputManager", "joystickMobile": "@HUD/Joystick#UiJoystick"},
        {"type": "MobileDisableAutoSwitchControls"},
    ])
    camera = must_find(level, CAMERA)
    camera.setdefault("components", []).extend([
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 400},
        {"type": "AudioListener"},
        {"type": "CameraAim", "enabled": False, "minPitch": -80, "maxPitch": 80},
    ])
    hud = _hud(level)
    hud.setdefault("children", []).extend(_controls())
    # The stick and the run and crouch buttons show only in the touch mode.
    hud.setdefault("components", []).append(
        {"type": "TouchControls", "movement": f"@{PLAYER}#Movement",
         "controls": ["@HUD/Joystick", "@HUD/RunButton", "@HUD/CrouchButton"]})
