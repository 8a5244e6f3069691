"""Placement: the candidate points of the quest items and SpawnQuestItems,
which moves each item to one of them when the level starts.

Every point is an empty object under "Items", beside the items, so an item
takes over its point's local position (and, for the key card, the pliers and
the bulbs, its local rotation). The points are named after their list and
index, Items/<List><i>, and listed here in the components' order.

  FirstKeyPoint   0 in the mailbox, 1 under the rug, then in the open in the
                  yard (the key lies outside the locked main door)
  KeyCardPoint    the math room (ClassroomC): the teacher's desk, the
                  blackboard's ledge, the floor by the window
  MusicKeyPoint   the music room: on the piano, by the window, in a corner
  Key17Point      the workshop, the archive's shelf, the gym's bench
  DoorHandlePoint the toilet's basin and a stall, ClassroomU4's desk
  PliersPoint     behind each picture of the principal's office, parallel to
                  the pictures (pictures.py)
  DoskaPoint      the gym's bench, the store room's crates, the archive
  BulbPoint       ten points in three groups (0-2 ground floor, 4-6 upper
                  floor, 8-9 the archive and ClassroomU3); 3 and 7 are never
                  chosen
  ShovelPoint     six points in two groups (0-2 the blade: the gym, the
                  toilet, the lockers; 4-5 the handle: the gym, the lockers);
                  3 is never chosen

The first key is authored hidden (collider off, not on the item layer): the
mailbox or the rug releases it when opened, and a point in the open releases
it at once. The pliers are authored on layer 0 behind their picture; taking
the picture down releases them.
"""

from __future__ import annotations

from . import geometry as geo
from .lib import must_find, obj

G, U = geo.G, geo.U

# list -> [(position, rotation or None)]
POINTS = {
    "FirstKeyPoint": [
        ([86.5, G + 1.2, 35.5], None),       # in the mailbox
        ([80.3, G + 0.025, -17.0], None),    # under the rug
        ([81.6, G + 0.035, 30.0], None),     # by the path inside the gate
        ([67.4, G + 0.035, 31.2], None),     # by the bicycle
        ([127.0, G + 0.035, 17.2], None),    # before the house's door
    ],
    "KeyCardPoint": [
        ([136.85, G + 0.82, -24.0], [0, 75, 0]),     # the teacher's desk
        ([139.32, G + 1.01, -25.3], [0, 90, 0]),     # the blackboard's ledge
        ([138.5, G + 0.02, -33.0], [0, 20, 0]),      # the floor by the window
    ],
    "MusicKeyPoint": [
        ([131.0, U + 1.33, -111.0], None),   # on the piano
        ([137.5, U + 0.03, -80.0], None),    # by the window
        ([119.0, U + 0.03, -117.0], None),   # in the corner
    ],
    "Key17Point": [
        ([105.0, G + 0.03, -114.0], None),   # the workshop
        ([104.0, U + 2.43, -50.3], None),    # the archive's shelf
        ([38.0, G + 0.5, -78.4], None),      # the gym's bench
    ],
    "DoorHandlePoint": [
        ([93.5, G + 1.04, -34.7], None),     # a basin in the toilet
        ([94.0, G + 0.05, -22.5], None),     # a stall
        ([74.75, U + 0.84, -48.0], None),    # ClassroomU4's desk
    ],
    "DoskaPoint": [
        ([42.0, G + 0.48, -78.4], None),     # the gym's bench
        ([106.0, G + 1.38, -71.0], None),    # the store room's crates
        ([90.0, U + 0.03, -70.0], None),     # the archive
    ],
    "BulbPoint": [
        ([95.0, G + 0.09, -90.0], [0, 0, 0]),        # 0 the boiler room
        ([83.5, G + 2.59, -66.0], [0, 0, 0]),        # 1 the store room's shelf
        ([100.5, G + 1.09, -34.7], [0, 0, 0]),       # 2 a basin in the toilet
        ([72.0, G + 0.09, -22.0], [0, 0, 0]),        # 3 (never chosen) the hall
        ([103.5, U + 0.89, -98.5], [0, 0, 0]),       # 4 the staff room's table
        ([133.0, U + 1.39, -110.5], [0, 0, 0]),      # 5 the piano
        ([74.75, U + 0.89, -48.8], [0, 0, 0]),       # 6 ClassroomU4's desk
        ([87.0, U + 0.09, -80.0], [0, 0, 0]),        # 7 (never chosen) the landing
        ([104.0, U + 2.49, -54.3], [0, 0, 0]),       # 8 the archive's shelf
        ([35.0, U + 0.09, -60.0], [0, 0, 90]),       # 9 ClassroomU3, on its side
    ],
    "ShovelPoint": [
        ([60.0, G + 0.03, -70.0], None),     # 0 blade: the gym
        ([98.0, G + 0.03, -22.5], None),     # 1 blade: a stall in the toilet
        ([30.0, G + 0.03, -39.6], None),     # 2 blade: by the lockers
        ([72.0, G + 0.03, -24.0], None),     # 3 (never chosen) the hall
        ([30.0, G + 0.03, -46.0], None),     # 4 handle: the gym
        ([65.0, G + 0.03, -39.4], None),     # 5 handle: by the lockers
    ],
}

# The pliers lie flat against the wall behind each picture (pictures.py),
# between the wall's face and the frame's back.
OFFICE_WEST = 115.0 + 0.1 + 0.02
OFFICE_SOUTH = -36.0 + 0.1 + 0.02
PLIERS_POINTS = [
    ([OFFICE_WEST, U + 1.7, -30.0], [0, 0, 90]),
    ([OFFICE_WEST, U + 1.7, -25.0], [0, 0, 90]),
    ([120.0, U + 1.7, OFFICE_SOUTH], [90, 0, 0]),
    ([130.0, U + 1.7, OFFICE_SOUTH], [90, 0, 0]),
]


def _hide(item):
    item["layer"] = 0
    for c in item.get("components", []):
        if c.get("type") == "BoxCollider":
            c["enabled"] = False


def build(level):
    from . import pictures
    items = must_find(level, "Items")
    points = dict(POINTS, PliersPoint=PLIERS_POINTS)
    for name, spots in points.items():
        for i, (pos, rot) in enumerate(spots):
            items["children"].append(obj(f"{name}{i}", pos, rotation=rot))
    _hide(must_find(level, "Items/YellowKey"))
    must_find(level, "Items/Pliers")["layer"] = 0

    def refs(name):
        return [f"@Items/{name}{i}" for i in range(len(points[name]))]

    fields = {
        "type": "SpawnQuestItems",
        # The hiding places' objects: their IKeyHidingPlace (OpenKey, Kovrik)
        # is found on them or inside them.
        "_openKey": "@Yard/Mailbox",
        "_kovrik": "@Yard/Rug",
        "_spawnFirstKeyPoint": refs("FirstKeyPoint"),
        "_firstKey": "@Items/YellowKey",
        "_spawnKeyCardPoint": refs("KeyCardPoint"),
        "_keyCard": "@Items/KeyCard",
        "_spawnMusicRoomPoint": refs("MusicKeyPoint"),
        "_keyMusicRoom": "@Items/BlueKey",
        "_spawnKey17Point": refs("Key17Point"),
        "_key17": "@Items/Key17",
        "_spawnDoorHandlePoint": refs("DoorHandlePoint"),
        "_doorHandle": "@Items/DoorHandle",
        "_takePicture": [f"@{pictures.picture_path(i)}#TakePicture" for i in range(len(PLIERS_POINTS))],
        "_spawnPliersPoint": refs("PliersPoint"),
        "_pliers": "@Items/Pliers",
        "_spawnDoskaHandlePoint": refs("DoskaPoint"),
        "_doska": "@Items/Board",
        "_spawnBulbePoint": refs("BulbPoint"),
        "_bulb1": "@Items/Bulb1",
        "_bulb2": "@Items/Bulb2",
        "_bulb3": "@Items/Bulb3",
        "_spawnShovelPoint": refs("ShovelPoint"),
        "_shovel1": "@Items/Shovel1",
        "_shovel2": "@Items/Shovel2",
    }
    items.setdefault("components", []).append({k: v for k, v in fields.items() if v is not None})

