"""The stun spray and the teacher's rag doll.

On "player":
  UnconsciousGranny     the spray; its knock-out runs as one tween sequence on this component
  player/SprayCloud     the cloud's template (inactive): a pale green puff at the hand, copied,
                        detached and flown to the teacher, swelling 31 times
  player/SpraySound     the hiss at the press (2D)
Under HUD, one place, three looks (g, h, j):
  HUD/SprayButton       armed: calls Unconscious (desktop key X)
  HUD/SprayWait         a knock-out runs: a dimmed look, no button
  HUD/RefillButton      spent: calls Unconscious, which re-arms (desktop key X)
On the teacher:
  RagdallController     Body = the torso, Main = the teacher, Animator = the model's
  the rig's parts       Teacher/Model/Body, Body/Head, Body/ArmL, Body/ArmR, LegL, LegR: a kinematic
                        Rigidbody, a collider along the part and a Joint to the torso each (cone joints
                        at the neck, shoulders and hips); all on layer 2, so the bones never block a
                        look ray or the teacher's own line of sight
  Body/mixamorig:Hips   a box at the hips, part of the torso's body: the collider the plank trap
                        recognises the teacher by
  Teacher/Sounds/SprayHit  the cloud reaching her (3D)
  Teacher/DoorSensor    GrannyDoorSystem on a trigger sphere (layer 2) at her chest, 0.6 ahead: a
                        plain door leaf (tag "Door") it touches opens, once per contact
"""

from __future__ import annotations

from .lib import must_find, obj

TEACHER = "Teacher"
MODEL = f"{TEACHER}/Model"
TORSO = f"{MODEL}/Body"
BONE_LAYER = 2  # ignore-ray-cast

# part path under the model, collider, mass, joint axis in the part's frame, swing, twist
BONES = [
    ("Body", {"type": "BoxCollider", "size": [0.5, 0.8, 0.28]}, 22, None, 0, 0),
    ("Body/Head", {"type": "SphereCollider", "radius": 0.17, "center": [0, 0.17, 0]}, 4, [0, 1, 0], 35, 30),
    ("Body/ArmL", {"type": "CapsuleCollider", "radius": 0.08, "height": 0.75, "center": [0, -0.35, 0]}, 3,
     [0, -1, 0], 80, 30),
    ("Body/ArmR", {"type": "CapsuleCollider", "radius": 0.08, "height": 0.75, "center": [0, -0.35, 0]}, 3,
     [0, -1, 0], 80, 30),
    ("LegL", {"type": "CapsuleCollider", "radius": 0.09, "height": 0.9, "center": [0, -0.45, 0]}, 7,
     [0, -1, 0], 45, 15),
    ("LegR", {"type": "CapsuleCollider", "radius": 0.09, "height": 0.9, "center": [0, -0.45, 0]}, 7,
     [0, -1, 0], 45, 15),
]

CLOUD = [0.75, 0.9, 0.8, 1]


def _rig(level):
    for part, collider, mass, axis, swing, twist in BONES:
        bone = must_find(level, f"{MODEL}/{part}")
        bone["layer"] = BONE_LAYER
        comps = bone.setdefault("components", [])
        comps += [dict(collider), {"type": "Rigidbody", "mass": mass, "isKinematic": True}]
        if axis is not None:
            comps.append({"type": "Joint", "kind": "cone", "connectedBody": f"@{TORSO}#Rigidbody", "anchor": [0, 0, 0],
                          "axis": axis, "swingLimit": swing, "twistLimit": twist})
    torso = must_find(level, TORSO)
    torso.setdefault("children", []).append(obj("mixamorig:Hips", [0, -0.3, 0], layer=BONE_LAYER, components=[
        {"type": "BoxCollider", "size": [0.46, 0.3, 0.3]},
    ]))
    teacher = must_find(level, TEACHER)
    teacher.setdefault("components", []).append({
        "type": "RagdallController", "Body": f"@{TORSO}", "Main": f"@{TEACHER}",
        "Animator": f"@{MODEL}#Animator",
        "AllRigidbody": [f"@{MODEL}/{part}#Rigidbody" for part, *_ in BONES],
    })
    must_find(level, f"{TEACHER}/Sounds").setdefault("children", []).append(obj("SprayHit", components=[
        {"type": "AudioSource", "clip": "sounds/stun_hiss.wav", "playOnAwake": False, "volume": 0.9,
         "pitch": 0.7, "spatialBlend": 1, "minDistance": 3, "maxDistance": 60},
    ]))


def _hud_button(name, position, text, color, call=True, active=True):
    comps = [
        {"type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": list(position),
         "sizeDelta": [220, 220]},
        {"type": "UiImage", "shape": 2, "color": color},
    ]
    if call:
        comps.append({"type": "UiButton", "onClick": ["@player#UnconsciousGranny.Unconscious"]})
    return obj(name, active=None if active else False, components=comps, children=[
        obj("Label", components=[
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "UiText", "text": text, "fontSize": 40, "color": [1, 1, 1, 1]},
        ]),
    ])


SPRAY_AT = [-680, 160]  # left of the drop button; the climb button has the place above the open button


def _hud(level):
    hud = must_find(level, "HUD")
    hud.setdefault("children", []).extend([
        _hud_button("SprayButton", SPRAY_AT, "Spray", [0.12, 0.35, 0.3, 0.75]),
        _hud_button("SprayWait", SPRAY_AT, "...", [0.1, 0.1, 0.12, 0.35], call=False, active=False),
        _hud_button("RefillButton", SPRAY_AT, "Refill", [0.35, 0.3, 0.1, 0.75], active=False),
    ])
    for c in hud["components"]:
        if c["type"] == "ActionKeys":
            c["spray"] = "@HUD/SprayButton#UiButton"
            c["refill"] = "@HUD/RefillButton#UiButton"


def _player(level):
    player = must_find(level, "player")
    player.setdefault("children", []).extend([
        obj("SprayCloud", [0.25, 1.5, 0.6], active=False, components=[
            {"type": "MeshRenderer", "shape": "sphere", "radius": 0.01, "color": CLOUD},
        ]),
        obj("SpraySound", components=[
            {"type": "AudioSource", "clip": "sounds/stun_hiss.wav", "playOnAwake": False, "volume": 0.8},
        ]),
    ])
    player.setdefault("components", []).append({
        "type": "UnconsciousGranny",
        "_ragdallController": f"@{TEACHER}#RagdallController",
        "audio": "@player/SpraySound#AudioSource",
        "audio1": f"@{TEACHER}/Sounds/SprayHit#AudioSource",
        "_monsterSystem": f"@{TEACHER}#MonsterSystem",
        "_grannyTransform": f"@{TORSO}",
        "_sprayObj": "@player/SprayCloud",
        "g": "@HUD/SprayButton",
        "h": "@HUD/SprayWait",
        "j": "@HUD/RefillButton",
    })


def _door_sensor(level):
    must_find(level, TEACHER).setdefault("children", []).append(obj("DoorSensor", [0, 1.2, 0.6], layer=BONE_LAYER,
                                                                     components=[
        {"type": "SphereCollider", "radius": 0.9, "isTrigger": True},
        {"type": "GrannyDoorSystem"},
    ]))


def build(level):
    _rig(level)
    _door_sensor(level)
    _hud(level)
    _player(level)
