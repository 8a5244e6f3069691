"""What the ad and skins services put into the school.

  Ads/EasyAds               the interstitial 2 s after the level starts
  player/Model              the character's body, seen when looking down and by any other camera;
                            ChangeSkin puts the worn skin on at the level start
    Body                    the body renderer (capsule), its material swapped by the skin
    Book                    the standard look's book, held at the right hip
    KloynBody, RobotBody, FeiBody   body attachments of the three skins (inactive)
    Materials/<Look>Head, <Look>Body   the eight materials (Material components only)
  player/Camera/Head        the head renderer (sphere), in the camera's frame
    Glass                   the standard look's glasses
    KloynHead, RobotHead, FeiHead   head attachments of the three skins (inactive)

The head and everything on it sits in the camera's frame and closer to the eye than the
camera's near plane in depth, so the player's own view never shows it, whichever way
the player looks; other cameras (tour cameras, screenshots) see the whole character.
The body hangs from the player's yaw only, as a body does.
"""

from __future__ import annotations

from .lib import must_find, obj, renderer

MODEL = "player/Model"
HEAD = "player/Camera/Head"

# The player's pivot is on the floor; the eye (the camera) is 1.9 above it.
FLOOR = 0.0
# The head's centre in the camera's frame: behind the eye, so that the eye is inside it.
HEAD_OFFSET = (0, -0.03, -0.1)

LOOKS = {
    # name: (head colour, body colour, extras for the body material)
    "Standart": ([0.92, 0.76, 0.62, 1], [0.16, 0.2, 0.36, 1], {}),
    "Kloyn": ([0.98, 0.97, 0.95, 1], [0.95, 0.78, 0.12, 1], {}),
    "Robot": ([0.55, 0.6, 0.66, 1], [0.62, 0.66, 0.7, 1], {"shininess": 96, "specular": 0.7}),
    "Fei": ([0.95, 0.8, 0.78, 1], [0.78, 0.5, 0.85, 1], {"emission": True, "emissionColor": [0.12, 0.04, 0.14, 1]}),
}


def _material(name, color, **extra):
    m = {"type": "Material", "color": color}
    m.update(extra)
    return obj(name, components=[m])


def _part(name, position, r, rotation=None, scale=None):
    return obj(name, position, components=[r], rotation=rotation, scale=scale)


def _trim(name, position, shape, color, rotation=None, scale=None, **kw):
    return _part(name, position, renderer(kw.pop("size", [1, 1, 1]), shape=shape, color=color, shadows=False, **kw),
                 rotation=rotation, scale=scale)


def _head_parts():
    dark = [0.06, 0.06, 0.07, 1]
    glass = obj("Glass", [0, 0, 0.034], children=[
        _trim("LensL", [-0.032, 0, 0], "cylinder", dark, rotation=[90, 0, 0], radius=0.024, height=0.004,
              specular=0.8, shininess=120),
        _trim("LensR", [0.032, 0, 0], "cylinder", dark, rotation=[90, 0, 0], radius=0.024, height=0.004,
              specular=0.8, shininess=120),
        _trim("Bridge", [0, 0.004, 0], "box", dark, size=[0.02, 0.005, 0.004]),
    ])
    red, blue, white = [0.9, 0.1, 0.1, 1], [0.2, 0.45, 0.9, 1], [1, 1, 1, 1]
    kloyn = obj("KloynHead", active=False, children=[
        _trim("Nose", [0, -0.03, 0.025], "sphere", red, radius=0.022, specular=0.5, shininess=60),
        _trim("Hat1", [0, 0.12, -0.1], "cylinder", blue, radius=0.085, height=0.06),
        _trim("Hat2", [0, 0.17, -0.1], "cylinder", red, radius=0.06, height=0.05),
        _trim("Hat3", [0, 0.215, -0.1], "cylinder", blue, radius=0.035, height=0.045),
        _trim("Pompom", [0, 0.255, -0.1], "sphere", white, radius=0.03),
    ])
    grey = [0.4, 0.42, 0.45, 1]
    robot = obj("RobotHead", active=False, children=[
        _trim("Visor", [0, 0, 0.03], "box", [0.2, 0.95, 1.0, 1], size=[0.16, 0.035, 0.01],
              emission=[0.1, 0.6, 0.7, 1]),
        _trim("Antenna", [0, 0.16, -0.1], "cylinder", grey, radius=0.008, height=0.12),
        _trim("AntennaTip", [0, 0.23, -0.1], "sphere", red, radius=0.022, emission=[0.6, 0.05, 0.02, 1]),
        _trim("BoltL", [-0.14, -0.03, -0.1], "cylinder", grey, rotation=[0, 0, 90], radius=0.025, height=0.05),
        _trim("BoltR", [0.14, -0.03, -0.1], "cylinder", grey, rotation=[0, 0, 90], radius=0.025, height=0.05),
    ])
    gold = [1.0, 0.84, 0.25, 1]
    fei = obj("FeiHead", active=False, children=[
        _trim("Halo", [0, 0.2, -0.1], "cylinder", gold, radius=0.09, height=0.012, emission=[0.5, 0.4, 0.1, 1],
              specular=0.6, shininess=80),
        _trim("FlowerL", [-0.1, 0.1, -0.04], "sphere", [0.98, 0.55, 0.75, 1], radius=0.025),
        _trim("FlowerR", [0.1, 0.1, -0.04], "sphere", [0.98, 0.55, 0.75, 1], radius=0.025),
    ])
    head = _part("Head", list(HEAD_OFFSET), renderer(None, shape="sphere", color=LOOKS["Standart"][0], radius=0.13))
    # The parts above are placed in the camera's frame; under the head they sit back by its offset.
    for part in (glass, kloyn, robot, fei):
        p = part.get("position", [0, 0, 0])
        part["position"] = [round(p[i] - HEAD_OFFSET[i], 4) for i in range(3)]
    head["children"] = [glass, kloyn, robot, fei]
    return head


def _body_parts():
    body_h = 1.6
    body = _part("Body", [0, FLOOR + 0.12 + body_h / 2, -0.04],
                 renderer(None, shape="capsule", color=LOOKS["Standart"][1], radius=0.2, height=body_h))
    chest = FLOOR + 1.45
    red = [0.9, 0.1, 0.1, 1]
    book = _trim("Book", [0.25, FLOOR + 1.05, 0.08], "box", [0.45, 0.25, 0.12, 1], size=[0.04, 0.23, 0.17])
    kloyn = obj("KloynBody", active=False, children=[
        _trim("Ruff", [0, FLOOR + 1.7, -0.04], "cylinder", [0.62, 0.25, 0.78, 1], radius=0.25, height=0.05),
        _trim("Button1", [0, chest, 0.16], "sphere", red, radius=0.035),
        _trim("Button2", [0, chest - 0.18, 0.17], "sphere", red, radius=0.035),
        _trim("Button3", [0, chest - 0.36, 0.17], "sphere", red, radius=0.035),
    ])
    robot = obj("RobotBody", active=False, children=[
        _trim("Panel", [0, chest - 0.1, 0.16], "box", [0.15, 0.17, 0.2, 1], size=[0.2, 0.18, 0.04],
              specular=0.6, shininess=90),
        _trim("Light", [0, chest - 0.1, 0.185], "sphere", [0.2, 0.95, 1.0, 1], radius=0.03,
              emission=[0.1, 0.7, 0.8, 1]),
        _trim("ShoulderL", [-0.22, FLOOR + 1.66, -0.04], "box", [0.5, 0.53, 0.57, 1], size=[0.1, 0.08, 0.16],
              specular=0.6, shininess=90),
        _trim("ShoulderR", [0.22, FLOOR + 1.66, -0.04], "box", [0.5, 0.53, 0.57, 1], size=[0.1, 0.08, 0.16],
              specular=0.6, shininess=90),
    ])
    wing = [0.62, 0.92, 0.98, 1]
    fei = obj("FeiBody", active=False, children=[
        _trim("WingL", [-0.2, chest, -0.26], "sphere", wing, rotation=[0, 30, 20], scale=[1.0, 1.6, 0.12],
              radius=0.16, emission=[0.2, 0.4, 0.45, 1]),
        _trim("WingR", [0.2, chest, -0.26], "sphere", wing, rotation=[0, -30, -20], scale=[1.0, 1.6, 0.12],
              radius=0.16, emission=[0.2, 0.4, 0.45, 1]),
        _trim("Wand", [0.25, FLOOR + 1.05, 0.12], "cylinder", [0.95, 0.95, 0.95, 1], radius=0.008, height=0.3),
        _trim("Star", [0.25, FLOOR + 1.22, 0.12], "sphere", [1.0, 0.9, 0.3, 1], radius=0.03,
              emission=[0.7, 0.6, 0.15, 1]),
    ])
    mats = []
    for look, (head_c, body_c, extra) in LOOKS.items():
        mats.append(_material(f"{look}Head", head_c))
        mats.append(_material(f"{look}Body", body_c, **extra))
    return [body, book, kloyn, robot, fei, obj("Materials", children=mats)]


def build(level):
    must_find(level, "player/Camera").setdefault("children", []).append(_head_parts())
    m = "@" + MODEL
    change = {
        "type": "ChangeSkin",
        "_kloynObjectHead": f"@{HEAD}/KloynHead", "_RobotObjectHead": f"@{HEAD}/RobotHead",
        "_FeiObjectHead": f"@{HEAD}/FeiHead",
        "_kloynObject": f"{m}/KloynBody", "_RobotObject": f"{m}/RobotBody", "_FeiObject": f"{m}/FeiBody",
        "_glass": f"@{HEAD}/Glass", "_book": f"{m}/Book",
        "_rendererHead": f"@{HEAD}#MeshRenderer", "_rendererBody": f"{m}/Body#MeshRenderer",
        "_load": "@SaveManager#SaveManager",
    }
    for look in LOOKS:
        key = {"Standart": "standart", "Kloyn": "kloyn", "Robot": "robot", "Fei": "fei"}[look]
        change[f"_{key}Head"] = f"{m}/Materials/{look}Head#Material"
        change[f"_{key}Body"] = f"{m}/Materials/{look}Body#Material"
    must_find(level, "player").setdefault("children", []).append(
        obj("Model", children=_body_parts(), components=[change]))
    level["objects"].append(obj("Ads", children=[obj("EasyAds", components=[{"type": "EasyAds"}])]))
