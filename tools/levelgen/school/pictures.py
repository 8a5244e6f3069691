"""Pictures: the principal's office's four pictures can be taken down, and
looked at closely once down; the one the item placement chose hides the
pliers (placement.py).

Each School/Floor2/PrincipalOffice/Pictures/Picture<i> gets:
  TakePicture     on the instance root, with a kinematic Rigidbody: its
                  Frame (tag "Picture", layer PICTURE_LAYER) is what the look
                  ray finds; taking it down moves the frame to layer 0, makes
                  the body dynamic (it falls) and is a noise for the teacher
  View            an added child: the canvas's face as a collider (tag
                  "NewPicture", layer VIEW_LAYER) for OpenPicture
  OpenPicture     on the root too: its blocking mask holds PICTURE_LAYER, so
                  while the frame hangs its own frame hides the view, and
                  once down the close-up opens on a use press
  Crash           the fall's sound

The close-ups live on their own canvas, PictureView (above the HUD and the
hint panel): PictureView/View<i> (the dark backdrop, inactive while closed),
View<i>/Picture (the enlarged painting, at scale 0 while closed) and
View<i>/Close (the close button, calls ClosePicture). The paintings are drawn
with UI shapes, so the wall canvas's colour and the close-up's match.

The pictures unlock when the library door opens (TakePicture._openLibrary:
the door's object, whose IQuestStep `final` is read); `koridor` stays false
here. Each picture has its own two use prompts (hud.use_prompt).
"""

from __future__ import annotations

from . import anchors, hud
from .items import DOOR_LAYER
from .lib import collider, must_find, obj

PICTURE_LAYER = 10
VIEW_LAYER = 11
OFFICE = "School/Floor2/PrincipalOffice"
PICTURES = f"{OFFICE}/Pictures"
COUNT = 4
LIBRARY_DOOR = "School/Floor2/Library/LibraryDoor"
VIEW_CANVAS = "PictureView"

# Each painting: the background and a list of shapes (kind, x, y, w, h,
# colour) in the picture's 1000 x 760 reference box (origin at its middle);
# kinds are UiImage shapes 0 rect, 2 circle.
PAINTINGS = [
    ("NightHills", [0.08, 0.12, 0.3, 1], [
        (2, 250, 200, 150, 150, [0.95, 0.9, 0.6, 1]),
        (0, 0, -250, 1000, 260, [0.12, 0.3, 0.16, 1]),
        (2, -250, -230, 620, 300, [0.16, 0.38, 0.2, 1]),
        (0, -300, -40, 40, 120, [0.3, 0.2, 0.12, 1]),
        (2, -300, 40, 140, 140, [0.1, 0.34, 0.16, 1]),
    ]),
    ("Portrait", [0.45, 0.3, 0.18, 1], [
        (0, 0, -240, 420, 280, [0.2, 0.22, 0.35, 1]),
        (2, 0, 70, 260, 300, [0.9, 0.75, 0.62, 1]),
        (2, -50, 100, 30, 30, [0.1, 0.1, 0.1, 1]),
        (2, 50, 100, 30, 30, [0.1, 0.1, 0.1, 1]),
        (0, 0, 10, 80, 14, [0.6, 0.25, 0.25, 1]),
        (0, 0, 225, 280, 60, [0.25, 0.15, 0.08, 1]),
    ]),
    ("Sea", [0.55, 0.7, 0.85, 1], [
        (2, -280, 230, 130, 130, [1, 0.85, 0.4, 1]),
        (0, 0, -190, 1000, 380, [0.12, 0.3, 0.55, 1]),
        (0, 0, -90, 1000, 30, [0.3, 0.5, 0.75, 1]),
        (0, 120, -30, 240, 50, [0.45, 0.28, 0.15, 1]),
        (0, 120, 90, 12, 200, [0.3, 0.2, 0.1, 1]),
        (0, 170, 100, 90, 150, [0.95, 0.95, 0.9, 1]),
    ]),
    ("Circles", [0.9, 0.86, 0.76, 1], [
        (2, -200, 80, 360, 360, [0.8, 0.2, 0.15, 1]),
        (2, 150, -60, 300, 300, [0.15, 0.3, 0.65, 1]),
        (2, 260, 200, 160, 160, [0.95, 0.75, 0.15, 1]),
        (0, 0, -300, 800, 20, [0.1, 0.1, 0.1, 1]),
    ]),
]
PICTURE_BOX = [1000, 760]


def picture_path(i):
    return f"{PICTURES}/Picture{i}"


def _rect(anchor_min, anchor_max, position, size):
    return {"type": "UiRect", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "anchoredPosition": list(position), "sizeDelta": list(size)}


def _close_up(i):
    name, background, shapes = PAINTINGS[i]
    view = f"{VIEW_CANVAS}/View{i}"
    parts = [obj(f"Shape{k}", components=[
        _rect([0.5, 0.5], [0.5, 0.5], [x, y], [w, h]),
        {"type": "UiImage", "shape": kind, "color": colour, "raycastTarget": False},
    ]) for k, (kind, x, y, w, h, colour) in enumerate(shapes)]
    picture = obj("Picture", scale=[0, 0, 0], components=[
        _rect([0.5, 0.5], [0.5, 0.5], [0, 0], [PICTURE_BOX[0] + 60, PICTURE_BOX[1] + 60]),
        {"type": "UiImage", "color": [0.38, 0.24, 0.12, 1], "raycastTarget": False},
    ], children=[obj("Canvas", components=[
        _rect([0.5, 0.5], [0.5, 0.5], [0, 0], PICTURE_BOX),
        {"type": "UiImage", "color": background, "raycastTarget": False},
    ], children=parts)])
    close = obj("Close", active=False, components=[
        _rect([0.5, 0.5], [0.5, 0.5], [640, 400], [120, 120]),
        {"type": "UiImage", "shape": 2, "color": [0.1, 0.1, 0.12, 0.85]},
        {"type": "UiButton", "onClick": [f"@{picture_path(i)}#OpenPicture.ClosePicture"]},
    ], children=[obj("Label", components=[
        _rect([0, 0], [1, 1], [0, 0], [0, 0]),
        {"type": "UiText", "text": "X", "fontSize": 64, "color": [1, 1, 1, 1]},
    ])])
    del view
    return obj(f"View{i}", active=False, components=[
        _rect([0, 0], [1, 1], [0, 0], [0, 0]),
        # Takes every pointer while the close-up is up.
        {"type": "UiImage", "color": [0.01, 0.01, 0.02, 0.88], "raycastTarget": True},
    ], children=[picture, close])


def build(level):
    pictures = must_find(level, PICTURES)
    for i, inst in enumerate(pictures["children"][:COUNT]):
        path = picture_path(i)
        background = PAINTINGS[i][1]
        inst.setdefault("overrides", {}).update({
            "Frame.tag": "Picture",
            "Frame.layer": PICTURE_LAYER,
            # Falls with its body: not part of the static geometry.
            "Frame.static": False,
            "Canvas#MeshRenderer.color": background,
        })
        inst.setdefault("children", []).extend([
            obj("View", [0, 1.7, 0.042], tag="NewPicture", layer=VIEW_LAYER,
                components=[collider([0.85, 0.65, 0.004])]),
            obj("Crash", components=[{"type": "AudioSource", "clip": "sounds/picture_crash.wav",
                                      "playOnAwake": False, "spatialBlend": 1, "minDistance": 2,
                                      "maxDistance": 40}]),
        ])
        take = {
            "type": "TakePicture",
            "_monsterSystem": "@Teacher#MonsterSystem",
            "hintSystem": "@Hints#HintSystem",
            "_openLibrary": f"@{LIBRARY_DOOR}",
            "_pictureRb": f"@{path}#Rigidbody",
            "_clip": f"@{path}/Crash#AudioSource",
            "_buttonEnter": hud.use_prompt(level, f"TakePicture{i}"),
            "_object": f"@{path}/Frame",
            "pilars": "@Items/Pliers",
            "_buttonStatus": "@HUD#ButtonStatus",
            "pickableLayerMask": 1 << PICTURE_LAYER,
            "pickableLayerMask1": 1 << DOOR_LAYER,
            "PlayerCamera": "@player/Camera",
        }
        look = {
            "type": "OpenPicture",
            "_buttonEnter": hud.use_prompt(level, f"OpenPicture{i}"),
            "_object": f"@{VIEW_CANVAS}/View{i}",
            "_buttonGo": f"@{VIEW_CANVAS}/View{i}/Close",
            "_picture": f"@{VIEW_CANVAS}/View{i}/Picture",
            "_buttonStatus": "@HUD#ButtonStatus",
            "pickableLayerMask": 1 << VIEW_LAYER,
            "pickableLayerMask1": (1 << DOOR_LAYER) | (1 << PICTURE_LAYER),
            "PlayerCamera": "@player/Camera",
        }
        inst.setdefault("components", []).extend([
            {"type": "Rigidbody", "isKinematic": True, "mass": 2},
            {k: v for k, v in take.items() if v is not None},
            look,
        ])
    level["objects"].append(obj(VIEW_CANVAS, components=[
        {"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": 1, "matchWidthOrHeight": 0.5,
         "sortOrder": 6},
    ], children=[_close_up(i) for i in range(COUNT)]))
    # Where a scenario stands to take each picture down and look at it: 2.5
    # in front of it.
    for i, inst in enumerate(pictures["children"][:COUNT]):
        x, y, z = inst["position"]
        yaw = inst.get("rotation", [0, 0, 0])[1]
        dx, dz = {0: (0, 2.5), 90: (2.5, 0), 180: (0, -2.5), 270: (-2.5, 0)}[round(yaw) % 360]
        anchors.add_place(level, f"Picture{i}", [x + dx, y, z + dz])
