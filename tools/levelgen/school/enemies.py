"""Enemies: the teacher, its watcher, the player's detectable side, the difficulty; then death.py.

On the "Teacher" anchor (feet on the floor, facing +X along corridor 1):
  NavMeshAgent          speed from ChangeDifficulty (6.5 walking in Normal); stopping distance 1:
                        the roam step counts a point as reached 1 short of it, and a chase
                        catches when the path left is within 1 + 7 = 8
  MonsterSystem         the state machine; every reference wired below
  Teacher/Model         Animator with assets/animations/teacher.json (speed 3.2 from the teacher)
                        and the ModelRenderer of assets/models/teacher.gltf, whose clips the
                        controller plays; what she is drawn as is all in the model
  Teacher/Model/Body .. the rag doll's parts (Body: Head, ArmL, ArmR; LegL, LegR), invisible,
                        each a ModelBone tied to a node of the model (spray.py adds the physics)
  Teacher/Model/DeathCam  the death camera (inactive; Camera, kinematic Rigidbody, small sphere)
  Teacher/Sounds/*      growl (3D loop, playing from the start until the first fade-out),
                        kill, idle, search, stan, and the three laughs
  Teacher/Eye           Enemy, field of view 70, watching Teacher/Eye/Area
  Teacher/Eye/Area      SphereDetectionArea on a 25-unit sphere trigger (layer 2)
On "player": PlayerSystem (aims the teacher's rays at the player's pivot).
  ChangeDifficulty      root; the Normal speeds as authored values
  TeacherScreens        a canvas between the HUD and the death screens: the blood overlay
                        (the catch hides the HUD, so the overlay cannot live under it) and
                        Darkness, the level's darkness object (dims the view; kept only in Hard)
"""

from __future__ import annotations

from . import death
from .lib import must_find, obj

TEACHER = "Teacher"
MODEL = f"{TEACHER}/Model"
DEATH_CAM = f"{MODEL}/DeathCam"

STOPPING_DISTANCE = 1.0
NORMAL_SPEED = 6.5   # the Normal mode's values; a level started with no mode flag keeps them
RUN_SPEED = 7.5
FIELD_OF_VIEW = 70
SIGHT_RADIUS = 25

MODEL_FILE = "assets/models/teacher.gltf"   # made by assets/models/generate_teacher.py
SKELETON = "Teacher/Hips"
SPINE = f"{SKELETON}/Spine/Chest"


def _bone(name, position, node, children=None):
    return obj(name, position, components=[{"type": "ModelBone", "node": node}], children=children)


def _skeleton():
    """The rag doll's parts (spray.py gives them bodies, colliders and joints), each tied
    to a node of the model: they follow it while she is animated and lead it when the
    rag doll takes over. Pivots at her joints, limbs hanging along -Y."""
    body = _bone("Body", [0, 1.0, 0], SKELETON, children=[
        _bone("Head", [0, 0.6, 0], f"{SPINE}/Neck/Head"),
        _bone("ArmL", [-0.205, 0.45, 0], f"{SPINE}/UpperArmL"),
        _bone("ArmR", [0.205, 0.45, 0], f"{SPINE}/UpperArmR"),
    ])
    legs = [_bone(name, [x, 0.93, 0], f"{SKELETON}/Thigh{side}")
            for name, x, side in (("LegL", -0.095, "L"), ("LegR", 0.095, "R"))]
    return [body] + legs


def _death_cam():
    # Its local pose is where the kill routine puts it back at the end.
    return obj("DeathCam", [0.253, 2.187, 2.636], rotation=[0, 180, 0], active=False, components=[
        {"type": "Camera", "fieldOfView": 70, "nearClipPlane": 0.05, "farClipPlane": 300},
        {"type": "Rigidbody", "isKinematic": True, "mass": 1},
        {"type": "SphereCollider", "radius": 0.15},
    ])


def _source(name, clip, loop=False, volume=1.0, play=False, pitch=None):
    s = {"type": "AudioSource", "clip": clip, "loop": loop, "playOnAwake": play, "volume": volume,
         "spatialBlend": 1, "minDistance": 3, "maxDistance": 60}
    if pitch is not None:
        s["pitch"] = pitch
    return obj(name, components=[s])


SOUNDS = [
    _source("Growl", "sounds/growl.wav", loop=True, volume=0.8, play=True),
    _source("Kill", "sounds/attack_scream.wav"),
    _source("Idle", "sounds/laugh_3.wav", volume=0.6),
    _source("Search", "sounds/growl.wav", volume=0.7, pitch=1.3),
    _source("Stan", "sounds/attack_scream.wav", pitch=0.6),
    _source("Laugh1", "sounds/laugh_1.wav"),
    _source("Laugh2", "sounds/laugh_2.wav"),
    _source("Laugh3", "sounds/laugh_3.wav"),
]


def _snd(name):
    return f"@{TEACHER}/Sounds/{name}#AudioSource"


def _teacher(level):
    teacher = must_find(level, TEACHER)
    teacher.setdefault("children", []).extend([
        obj("Model", components=[
            {"type": "Animator", "controllerFile": "assets/animations/teacher.json"},
            {"type": "ModelRenderer", "model": MODEL_FILE},
        ], children=_skeleton() + [_death_cam()]),
        obj("Sounds", children=SOUNDS),
    ])
    teacher.setdefault("components", []).extend([
        {"type": "NavMeshAgent", "speed": NORMAL_SPEED, "acceleration": 20, "angularSpeed": 360,
         "stoppingDistance": STOPPING_DISTANCE},
        {
            "type": "MonsterSystem",
            "characterDeathSystem": "@PlayerController#CharacterDeathSystem",
            "player": "@player",
            "playerUi": "@HUD",
            "growl": _snd("Growl"),
            "kill": _snd("Kill"),
            "idle": _snd("Idle"),
            "search": _snd("Search"),
            "stan": _snd("Stan"),
            "smeh": [_snd("Laugh1"), _snd("Laugh2"), _snd("Laugh3")],
            "deathCam": f"@{DEATH_CAM}",
            "nav": f"@{TEACHER}#NavMeshAgent",
            "anim": f"@{MODEL}#Animator",
            "alertness": 100,
            "_bloodUi": "@TeacherScreens/Blood#UiImage",
            "changeDifficulty": "@ChangeDifficulty#ChangeDifficulty",
            "_save": "@SaveManager#SaveManager",
            "cameraRb": f"@{DEATH_CAM}#Rigidbody",
        },
    ])
    eye = must_find(level, f"{TEACHER}/Eye")
    eye.setdefault("components", []).append({
        "type": "Enemy", "DetectionArea": f"@{TEACHER}/Eye/Area#SphereDetectionArea",
        "FieldOfView": FIELD_OF_VIEW, "Distance": 1, "_transform": f"@{TEACHER}/Eye",
    })
    eye.setdefault("children", []).append(obj("Area", layer=2, components=[
        {"type": "SphereCollider", "radius": SIGHT_RADIUS, "isTrigger": True},
        {"type": "SphereDetectionArea"},
    ]))


def _screens():
    full = {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return obj("TeacherScreens", components=[
        {"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": 1, "matchWidthOrHeight": 0.5,
         "sortOrder": 5},
    ], children=[
        obj("Darkness", components=[dict(full), {"type": "UiImage", "color": [0, 0, 0.02, 0.35],
                                                 "raycastTarget": False}]),
        # A red haze over the middle (her face still shows) going black-red at the edges,
        # with runs of blood (assets/sprites/generate_catch.py); the kill routine fades it in.
        obj("Blood", active=False, components=[dict(full), {"type": "UiImage", "sprite": "blood_vignette",
                                                            "color": [1, 1, 1, 0], "raycastTarget": False}]),
    ])


def build(level):
    _teacher(level)
    must_find(level, "player").setdefault("components", []).append(
        # The player starts in the yard, outside the zone where it can be
        # noticed; entering the zone sets alive.
        {"type": "PlayerSystem", "monsterSystem": f"@{TEACHER}#MonsterSystem",
         "_gameObject": "@player", "_transform": "@player", "alive": False})
    level["objects"] += [
        obj("ChangeDifficulty", components=[{
            "type": "ChangeDifficulty",
            "_load": "@SaveManager#SaveManager",
            "monsterSystem": f"@{TEACHER}#MonsterSystem",
            "_anim": f"@{MODEL}#Animator",
            "_characterDeathSystem": "@PlayerController#CharacterDeathSystem",
            "_dark": "@TeacherScreens/Darkness",
            "_monster": f"@{TEACHER}",
            "timer": "@HUD/Timer",
            "normalSpeed": NORMAL_SPEED,
            "runSpeed": RUN_SPEED,
        }]),
        _screens(),
    ]
    # The death handler and the zone reference the teacher and PlayerSystem: after them.
    death.build(level)
