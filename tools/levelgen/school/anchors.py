"""Named empty objects that gameplay hangs its components on.

They carry no behaviour of their own here, only the pose (and, for volumes,
the trigger collider). The other modules find them by path with
lib.must_find(level, "player/Camera") and append components.

  player                the player: pivot ~1 above the floor (capsule middle), tag "Player"
  player/Camera         the eye, 0.7 above the pivot (1.68 above the floor)
  player/Camera/Hand    where a carried item sits, in the camera's frame
  PlayerController      separate root that stays active while Player is hidden
  SpawnPoint            where the player respawns: in the hall, inside AmbientZone
  Teacher               the teacher, feet on the ground floor in corridor 1
  Teacher/Eye           the watcher's eye, 2.2 above the feet
  AmbientZone           trigger box around the school's inside (the hunting ground)
  Ladder/Top, Ladder/Bottom            the ladder's two targets
  Ladder/TopZone, Ladder/BottomZone    trigger boxes where the climb button shows
  Items/<Spot>          places quest items can be put
  Anchors/<Place>       where a scenario puts or walks the player: empty
                        objects at the player's pivot height over the floor
                        (teleport @player @Anchors/Hall; go-to @Anchors/Hall).
                        Other modules add theirs with add_place(); the table
                        is in docs/school.md.
"""

from __future__ import annotations

from . import geometry as geo
from .lib import collider, group, obj

PLAYER_PIVOT = 0.98   # above the floor; the ladder targets use the same offset
EYE = 0.7             # above the pivot
START = [80.0, geo.G + PLAYER_PIVOT, 24.0]    # in the yard, inside the gate, facing the school
SPAWN = [80.0, geo.G + PLAYER_PIVOT, -30.0]   # in the hall, facing into the school
TEACHER = [50.0, geo.G, -38.5]                # corridor 1, west part
LADDER_TOP = [92.192, 39.47, -63.808]
LADDER_BOTTOM = [101.14, 30.83, -64.36]

ITEM_SPOTS = {
    "CabinetU4": [75.749, 39.078, -60.975],
    "Workbench": [87.0, geo.G + 1.01, -49.3],
    "ReadingTable": [44.0, geo.U + 0.85, -27.5],
    "GymBench": [40.0, geo.G + 0.5, -78.4],
    "StaffTable": [103.0, geo.U + 0.85, -98.0],
    "PrincipalDesk": [126.0, geo.U + 0.85, -27.0],
    "BoilerFloor": [95.0, geo.G + 0.1, -90.0],
    "HallCorner": [72.0, geo.G + 0.1, -22.0],
}


# name -> a point on the floor; the anchor sits PLAYER_PIVOT above it.
PLACES = {
    "Yard": [START[0], geo.G, START[2]],
    "Hall": [80.0, geo.G, -28.0],
    "Corridor1West": [56.0, geo.G, -38.5],
}


def add_place(level, name, floor_point):
    """An anchor for scenarios at the player's pivot over floor_point."""
    from .lib import must_find
    anchors = must_find(level, "Anchors")
    assert all(c["name"] != name for c in anchors["children"]), name
    x, y, z = floor_point
    anchors["children"].append(obj(name, [x, y + PLAYER_PIVOT, z]))


def _zone(name, lo, hi, **extra):
    size = [hi[i] - lo[i] for i in range(3)]
    centre = [(hi[i] + lo[i]) / 2 for i in range(3)]
    return obj(name, centre, components=[collider(size, trigger=True)], **extra)


def build(level):
    player = obj("player", START, rotation=[0, 180, 0], tag="Player", children=[
        obj("Camera", [0, EYE, 0], children=[obj("Hand", [0.35, -0.3, 0.6])]),
    ])
    teacher = obj("Teacher", TEACHER, rotation=[0, 90, 0], children=[obj("Eye", [0, 2.2, 0.15])])
    inner = geo.EXT
    zone = _zone("AmbientZone", [geo.X0 + inner, geo.G - 0.5, geo.Z0 + inner],
                 [geo.X1 - inner, geo.U_CEIL, geo.Z1 - inner])
    ladder = group("Ladder", [
        obj("Top", LADDER_TOP),
        obj("Bottom", LADDER_BOTTOM),
        _zone("TopZone", [91.5, geo.U, -65.5], [95.0, geo.U + 2.4, -62.5]),
        _zone("BottomZone", [99.2, geo.G, -65.5], [102.0, geo.G + 2.4, -62.5]),
    ])
    items = group("Items", [obj(name, pos) for name, pos in ITEM_SPOTS.items()])
    level["objects"] += [
        player,
        obj("PlayerController"),
        obj("SpawnPoint", SPAWN, rotation=[0, 180, 0]),
        teacher,
        zone,
        ladder,
        items,
        group("Anchors", [obj(name, [x, y + PLAYER_PIVOT, z]) for name, (x, y, z) in PLACES.items()]),
    ]
