"""Tour cameras: inactive "Tour/<Name>" camera objects at vantage points that
show each part of the school.

They exist for screenshots and for looking around while authoring. A
scenario switches one on with `call @Tour/Hall.SetActive true`; the camera
enabled last takes the view, and switching it off gives the view back.
Nothing in the game activates them.

  Yard       inside the gate, the school's front and the main door ahead
  Hall       the spawn point's view into the hall and corridor 2
  Corridor   corridor 1 by the hall, looking west along the lockers
  Classroom  a corner of classroom B: desks, blackboard, windows
  Gym        the north-east corner of the gym, the court lines and the cage
  Library    the east end of the library, between the bookcases, the reading table ahead
  Stairs     the foot of the flight in the stairwell, looking up
  Toilet     from a stall, the tiled walls, the basins and the door
  Office     the principal's office from its door, the desk and the safe
"""

from __future__ import annotations

from . import geometry as geo
from .lib import group, obj

EYE = 1.68   # above the floor, the player's eye height

NIGHT_SKY = [0.012, 0.018, 0.045, 1]

# name -> (position, pitch, yaw, vertical field of view); pitch > 0 looks down.
VIEWS = {
    "Yard": ([61.0, geo.G + 1.9, 36.5], 3.0, 152.0, 62.0),
    "Hall": ([80.0, geo.G + EYE, -22.0], 2.0, 180.0, 65.0),
    "Corridor": ([86.0, geo.G + EYE, -37.2], 3.0, 264.0, 62.0),
    "Classroom": ([46.0, geo.G + 2.2, -21.4], 10.0, 122.0, 65.0),
    "Gym": ([76.4, geo.G + 3.2, -42.0], 12.0, 232.0, 70.0),
    "Library": ([58.8, geo.U + 2.0, -29.0], 9.0, 268.0, 68.0),
    "Stairs": ([84.6, geo.G + EYE, -77.0], -14.0, 180.0, 65.0),
    "Toilet": ([97.5, geo.G + 1.9, -21.0], 6.0, 180.0, 65.0),
    "Office": ([116.0, geo.U + 2.0, -35.2], 12.0, 62.0, 70.0),
}


def camera(fov):
    return {"type": "Camera", "fieldOfView": fov, "nearClipPlane": 0.05, "farClipPlane": 400,
            "backgroundColor": NIGHT_SKY}


def build(level):
    cams = [obj(name, pos, rotation=[pitch, yaw, 0], active=False, components=[camera(fov)])
            for name, (pos, pitch, yaw, fov) in VIEWS.items()]
    level["objects"].append(group("Tour", cams))
