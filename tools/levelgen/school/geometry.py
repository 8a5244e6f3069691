"""The school's static geometry: yard, house, the building's two floors, stairs,
ladder shaft, rooms, furniture, doors, windows and lamps.

Frame (units): the ground floor and the yard walk at y = 29.85, the upper
floor at y = 38.5 (the slab between them is solid, 34.85..38.5). The building
spans x 20..140, z -120..-20; its front (the main door) faces +Z, the yard.

Object tree written here:
  Yard/...              ground, fence, gate, mailbox, rug, bicycle
  House/...             the small house in the yard
  School/Shell          outer walls, slabs, roof
  School/Floor1/<Room>  ground floor rooms (walls, floor surface, furniture, doors)
  School/Floor2/<Room>  upper floor rooms
  School/Stairs         the flight between the floors (steps the nav mesh walks)
  School/LadderShaft    the hatch's rails and the ladder itself
  Lights/...            the moon and the lamps
Names of pieces that puzzles hang on are listed in docs/school.md.
"""

from __future__ import annotations

from . import prefabs as pf
from .lib import (Opening, box, ceiling_plane, collider, floor_plane, group, light, obj, rect_minus, renderer, trim,
                  wall)

G = 29.85          # ground floor / yard walking surface
G_CEIL = 34.85     # ground floor ceiling (5.0 clear)
U = 38.5           # upper floor walking surface
U_CEIL = 43.0      # upper floor ceiling (4.5 clear)
ROOF = 43.5

X0, X1, Z0, Z1 = 20.0, 140.0, -120.0, -20.0   # building outline (outer faces)
EXT = 0.4          # outer wall thickness
INT = 0.2          # inner wall thickness

# Corridors: C1 runs east-west behind the front rooms, C2 north-south from the hall.
C1_Z = (-41.0, -36.0)
C2_X = (77.5, 82.5)

# Holes through the slab: the stair flight, the ladder hatch, the broken floor.
STAIR = {"x": (82.6, 86.6), "z_bottom": -86.0, "z_top": -98.0, "steps": 34}
HATCH = (95.0, -66.0, 99.0, -62.0)
GAP = (104.0, C1_Z[0] + 0.1, 107.0, C1_Z[1] - 0.1)
SLAB_HOLES = [(STAIR["x"][0], STAIR["z_top"], STAIR["x"][1], STAIR["z_bottom"]), HATCH, GAP]

WALL_PLASTER = [0.7, 0.7, 0.66, 1]   # inner walls where no room's paint covers them (door reveals)
WOOD_FLOOR = [1.0, 0.88, 0.72, 1]    # tint over the wood texture
BRICK_TINT = [1.0, 0.92, 0.88, 1]    # the brick texture carries its own colour
METAL = [0.45, 0.48, 0.5, 1]

# Paint of each room's walls (plain colours, a few per kind so that
# neighbouring rooms differ). Rooms not listed get the utility grey.
_CLASS_PAINTS = [[0.62, 0.72, 0.6, 1], [0.8, 0.74, 0.54, 1], [0.58, 0.68, 0.78, 1], [0.82, 0.64, 0.54, 1],
                 [0.68, 0.63, 0.76, 1]]
PAINT = {
    "Corridor1": [0.8, 0.76, 0.64, 1], "UpperCorridor1": [0.8, 0.76, 0.64, 1],
    "Corridor2": [0.74, 0.78, 0.7, 1], "UpperCorridor2": [0.74, 0.78, 0.7, 1],
    "Hall": [0.78, 0.72, 0.6, 1], "Gym": [0.7, 0.75, 0.8, 1], "Library": [0.42, 0.55, 0.45, 1],
    "PrincipalOffice": [0.62, 0.44, 0.4, 1], "StaffRoom": [0.76, 0.68, 0.56, 1], "MusicRoom": [0.7, 0.56, 0.66, 1],
    "Stairwell": [0.66, 0.66, 0.62, 1], "Landing": [0.66, 0.66, 0.62, 1],
}
UTILITY_PAINT = [0.55, 0.55, 0.53, 1]
TILED_WALLS = {"Toilet": [0.85, 0.95, 1.0, 1]}   # glazed tiles up to the ceiling (textures/wall_tiles.png)

# Rooms: name -> (floor, x0, z0, x1, z1, floor texture). Rects are inner faces
# of the outer walls or wall centre lines; the map labels them.
ROOMS = {
    # ground floor
    "ClassroomA": (1, 20.4, -36, 45, -20.4, "wood"),
    "ClassroomB": (1, 45, -36, 70, -20.4, "wood"),
    "Hall": (1, 70, -36, 90, -20.4, "tiles"),
    "Toilet": (1, 90, -36, 105, -20.4, "tiles"),
    "ClassroomC": (1, 105, -36, 139.6, -20.4, "wood"),
    "Corridor1": (1, 20.4, -41, 139.6, -36, "tiles"),
    "Corridor2": (1, 77.5, -119.6, 82.5, -41, "tiles"),
    "Gym": (1, 20.4, -80, 77.5, -41, "wood"),
    "ClassroomD": (1, 20.4, -119.6, 48, -80, "wood"),
    "ClassroomE": (1, 48, -119.6, 77.5, -80, "wood"),
    "StoreRoom": (1, 82.5, -75, 110, -41, "concrete"),
    "ClassroomF": (1, 110, -75, 139.6, -41, "wood"),
    "Stairwell": (1, 82.5, -119.6, 92.5, -75, "concrete"),
    "BoilerRoom": (1, 92.5, -108, 110, -75, "concrete"),
    "Ventilation": (1, 92.5, -119.6, 100, -108, "concrete"),
    "Workshop": (1, 100, -119.6, 110, -108, "concrete"),
    "ClassroomG": (1, 110, -119.6, 139.6, -75, "wood"),
    # upper floor
    "Library": (2, 20.4, -36, 60, -20.4, "wood"),
    "ClassroomU1": (2, 60, -36, 90, -20.4, "wood"),
    "ClassroomU2": (2, 90, -36, 115, -20.4, "wood"),
    "PrincipalOffice": (2, 115, -36, 139.6, -20.4, "wood"),
    "UpperCorridor1": (2, 20.4, -41, 139.6, -36, "tiles"),
    "UpperCorridor2": (2, 77.5, -119.6, 82.5, -41, "tiles"),
    "ClassroomU3": (2, 20.4, -70, 50, -41, "wood"),
    "ClassroomU4": (2, 50, -70, 77.5, -41, "wood"),
    "ClassroomU5": (2, 20.4, -119.6, 50, -70, "wood"),
    "ClassroomU6": (2, 50, -119.6, 77.5, -70, "wood"),
    "Archive": (2, 82.5, -75, 110, -41, "concrete"),
    "ClassroomU7": (2, 110, -75, 139.6, -41, "wood"),
    "Landing": (2, 82.5, -119.6, 92.5, -75, "concrete"),
    "StaffRoom": (2, 92.5, -119.6, 115, -75, "wood"),
    "MusicRoom": (2, 115, -119.6, 139.6, -75, "wood"),
}

# Doorways: (room the door object belongs to, door name, prefab, axis, line, at, yaw)
# axis "x": the wall runs along X at z = line, the doorway centred at x = at.
DOORS = [
    ("Hall", "MainDoor", "door_main", "x", Z1 - EXT / 2, 80.0, 0),
    ("ClassroomA", "DoorA", "door", "x", C1_Z[1], 40.0, 0),
    ("ClassroomB", "DoorB", "door", "x", C1_Z[1], 50.0, 0),
    ("Toilet", "DoorToilet", "door", "x", C1_Z[1], 97.5, 0),
    ("ClassroomC", "DoorC", "door", "x", C1_Z[1], 110.0, 0),
    ("Gym", "GymDoor", "door_double", "x", C1_Z[0], 48.0, 0),
    ("Gym", "KeyCardDoor", "door_locked", "z", C2_X[0], -60.0, 90),
    ("Gym", "CodeDoor", "door_double", "z", C2_X[0], -72.0, 90),
    ("StoreRoom", "DoorStoreRoom", "door_metal", "x", C1_Z[0], 88.0, 0),
    ("ClassroomF", "DoorF", "door", "x", C1_Z[0], 115.0, 0),
    ("ClassroomE", "DoorE", "door", "z", C2_X[0], -100.0, 90),
    ("ClassroomD", "DoorD", "door", "z", 48.0, -100.0, 90),
    ("ClassroomG", "DoorG", "door", "x", -75.0, 125.0, 0),
    ("BoilerRoom", "DoorBoiler", "door_metal", "z", 92.5, -95.0, 90),
    ("Workshop", "DoorWorkshop", "door_metal", "x", -108.0, 105.0, 0),
    ("Library", "LibraryDoor", "door_locked", "x", C1_Z[1], 40.0, 0),
    ("ClassroomU1", "DoorU1", "door", "x", C1_Z[1], 70.0, 0),
    ("ClassroomU2", "DoorU2", "door", "x", C1_Z[1], 100.0, 0),
    ("PrincipalOffice", "DoorPrincipal", "door_wood", "x", C1_Z[1], 128.0, 0),
    ("UpperCorridor1", "GapDoor", "door_locked", "z", 112.0, -38.5, 90),
    ("ClassroomU3", "DoorU3", "door", "x", C1_Z[0], 35.0, 0),
    ("ClassroomU4", "DoorU4", "door", "z", C2_X[0], -55.0, 90),
    ("ClassroomU5", "DoorU5", "door", "x", -70.0, 35.0, 0),
    ("ClassroomU6", "DoorU6", "door", "z", C2_X[0], -95.0, 90),
    ("Archive", "DoorArchive", "door", "x", C1_Z[0], 88.0, 0),
    ("ClassroomU7", "DoorU7", "door", "x", C1_Z[0], 125.0, 0),
    ("StaffRoom", "DoorStaff", "door_wood", "z", 92.5, -110.0, 90),
    ("MusicRoom", "DoorMusic", "door_wood", "z", 115.0, -100.0, 90),
]

# Open passages without a door: (floor, axis, line, at, width)
PASSAGES = [
    (1, "z", C2_X[1], -82.0, 6.0),     # corridor 2 -> stairwell, at the foot of the flight
    (2, "z", C2_X[1], -110.0, 6.0),    # upper corridor 2 -> landing, past the top of the flight
]

# Inner walls: (floor, axis, line, a0, a1). Corridor sides are split at the
# crossings so the corridors stay open where they meet.
INNER_WALLS = [
    # ground floor: front rooms
    (1, "x", C1_Z[1], X0 + EXT, 70.0), (1, "x", C1_Z[1], 90.0, X1 - EXT),
    (1, "z", 45.0, C1_Z[1], Z1 - EXT), (1, "z", 70.0, C1_Z[1], Z1 - EXT),
    (1, "z", 90.0, C1_Z[1], Z1 - EXT), (1, "z", 105.0, C1_Z[1], Z1 - EXT),
    # ground floor: behind corridor 1
    (1, "x", C1_Z[0], X0 + EXT, C2_X[0]), (1, "x", C1_Z[0], C2_X[1], X1 - EXT),
    (1, "z", C2_X[0], Z0 + EXT, C1_Z[0]), (1, "z", C2_X[1], Z0 + EXT, C1_Z[0]),
    (1, "x", -80.0, X0 + EXT, C2_X[0]), (1, "z", 48.0, Z0 + EXT, -80.0),
    (1, "z", 110.0, -75.0, C1_Z[0]), (1, "x", -75.0, C2_X[1], X1 - EXT),
    (1, "z", 92.5, Z0 + EXT, -75.0), (1, "z", 110.0, Z0 + EXT, -75.0),
    (1, "x", -108.0, 92.5, 110.0), (1, "z", 100.0, Z0 + EXT, -108.0),
    # upper floor
    (2, "x", C1_Z[1], X0 + EXT, X1 - EXT),
    (2, "z", 60.0, C1_Z[1], Z1 - EXT), (2, "z", 90.0, C1_Z[1], Z1 - EXT), (2, "z", 115.0, C1_Z[1], Z1 - EXT),
    (2, "x", C1_Z[0], X0 + EXT, C2_X[0]), (2, "x", C1_Z[0], C2_X[1], X1 - EXT),
    (2, "z", C2_X[0], Z0 + EXT, C1_Z[0]), (2, "z", C2_X[1], Z0 + EXT, C1_Z[0]),
    (2, "z", 50.0, Z0 + EXT, C1_Z[0]), (2, "x", -70.0, X0 + EXT, C2_X[0]),
    (2, "z", 110.0, -75.0, C1_Z[0]), (2, "x", -75.0, C2_X[1], X1 - EXT),
    (2, "z", 92.5, Z0 + EXT, -75.0), (2, "z", 115.0, Z0 + EXT, -75.0),
    (2, "z", 112.0, C1_Z[0], C1_Z[1]),   # the door across corridor 1 beyond the gap
]

# A vent opening low in the wall between the boiler room and the duct behind it.
VENT = {"axis": "x", "line": -108.0, "at": 96.0, "width": 1.4, "height": 1.4}
# The duct's far end: a second low opening, into the workshop, behind a grate.
VENT_EXIT = {"axis": "z", "line": 100.0, "at": -114.0, "width": 1.4, "height": 1.4}
VENTS = (VENT, VENT_EXIT)

# Windows in the outer walls: (side, floor, positions along the wall)
WINDOWS = {
    "north": {1: [26, 32.5, 39, 51, 57.5, 64, 74, 86, 97.5, 112, 122.5, 133],
              2: [26, 33, 40, 47, 54, 66, 75, 84, 97, 108, 122, 133]},
    "south": {1: [27, 34, 41, 55, 63, 71, 88, 104, 118, 125, 132],
              2: [27, 35, 43, 57, 64, 71, 88, 100, 108, 122, 132]},
    "west": {1: [-28, -52, -66, -92, -108], 2: [-28, -52, -62, -90, -106]},
    "east": {1: [-28, -50, -66, -90, -106], 2: [-28, -52, -66, -90, -106]},
}
WINDOW_SILL = 1.0
WINDOW_TOP = 3.0


def floor_y(floor):
    return G if floor == 1 else U


def ceil_y(floor):
    return G_CEIL if floor == 1 else U_CEIL


# --- the yard and the house ----------------------------------------------------

FENCE = (0.0, -135.0, 165.0, 40.0)   # x0, z0, x1, z1
GATE_X = 80.0


def yard():
    x0, z0, x1, z1 = FENCE
    # The ground leaves out the building's and the house's footprints (they have
    # floors of their own), and the lawn also the path, so no two surfaces share a height.
    kids = []
    path = (GATE_X - 2, Z1, GATE_X + 2, z1)
    built = [(X0, Z0, X1, Z1), HOUSE]
    # The solid ground ends at the fence, so the walkable mesh does too (the
    # teacher never leaves the yard); the lawn is drawn on beyond it.
    for i, (a, b, c, d) in enumerate(rect_minus((x0, z0, x1, z1), built)):
        # Solid only: the lawn and the path draw the surface, and drawing both
        # would shade the whole lower half of the view twice.
        kids.append(box(f"Ground_{i}", [a, G - 1.0, b], [c, G, d], drawn=False))
    for i, (a, b, c, d) in enumerate(rect_minus((-20, -160, 190, 60), built + [path])):
        kids.append(floor_plane(f"Lawn_{i}", a, b, c, d, G, "grass", texture_scale=6))
    kids.append(floor_plane("Path", *path, G, "concrete"))
    # The fence: one invisible solid per side (the gate leaves the north side
    # open) and, drawn, posts and two rails.
    fence = []
    h = 1.8
    fence_colour = [0.22, 0.23, 0.24, 1]
    runs = [("North_0", "x", z1, x0, GATE_X - 2.0), ("North_1", "x", z1, GATE_X + 2.0, x1),
            ("South", "x", z0, x0, x1), ("West", "z", x0, z0, z1), ("East", "z", x1, z0, z1)]
    for name, axis, line, a, b in runs:
        def span(p0, p1, y0, y1, t):
            if axis == "x":
                return [p0, y0, line - t], [p1, y1, line + t]
            return [line - t, y0, p0], [line + t, y1, p1]
        lo, hi = span(a, b, G, G + h, 0.05)
        fence.append(box(name, lo, hi, drawn=False))
        for k, y in enumerate((0.55, 1.5)):
            lo, hi = span(a, b, G + y, G + y + 0.08, 0.04)
            fence.append(trim(f"{name}Rail{k}", lo, hi, fence_colour, specular=0.4, shininess=40))
        n = max(1, round((b - a) / 7.0))
        for k in range(n + 1):
            p = a + (b - a) * k / n
            lo, hi = span(p - 0.06, p + 0.06, G, G + h + 0.1, 0.06)
            fence.append(trim(f"{name}Post{k:02d}", lo, hi, fence_colour, specular=0.4, shininess=40))
    kids.append(group("Fence", fence))
    # Locked for good: its leaves carve the mesh as a locked door's do, so the
    # teacher's door opener passes it by (an open gate would let the player
    # walk off the end of the ground).
    kids.append(pf.place("gate", "Gate", [GATE_X, G, z1], overrides={
        "HingeLeft#NavMeshObstacle.enabled": True, "HingeRight#NavMeshObstacle.enabled": True}))

    # Mailbox on a post inside the gate; its door is what the player looks at.
    # The box's model (furniture/mailbox.gltf) draws it, its post and flag.
    kids.append(group("Mailbox", [
        box("Post", [86.4, G, 35.4], [86.6, G + 1.1, 35.6], drawn=False),
        obj("Box", [86.5, G + 1.3, 35.5], tag="Mailbox", static=True, components=[
            collider([0.5, 0.4, 0.7]), {"type": "ModelRenderer", "model": "assets/models/furniture/mailbox.gltf"}]),
    ]))
    # The rug before the main door: a thin solid so a look ray can hit it.
    kids.append(obj("Rug", [80, G + 0.02, -17.2], tag="Kovrik", static=True, components=[
        collider([2.4, 0.04, 1.6]), renderer([2.4, 0.04, 1.6], "white", [0.5, 0.15, 0.12, 1])]))
    kids.append(trim("RugBorder", [78.7, G + 0.005, -18.1], [81.3, G + 0.03, -16.3], [0.75, 0.6, 0.3, 1]))

    # The bicycle by the fence, west of the path: the tagged frame (its
    # collider is what a look ray hits), tubes, fork, bars, seat and two wheels.
    bx, bz = 66.0, 30.0
    red = [0.7, 0.1, 0.1, 1]
    dark = [0.12, 0.12, 0.13, 1]
    steel = [0.6, 0.62, 0.65, 1]

    def tube(name, y, z, length, tilt, colour=red, r=0.025):
        # A thin cylinder in the bicycle's plane (x = bx), tilt degrees from upright towards +z.
        return obj(name, [bx, G + y, bz + z], rotation=[tilt, 0, 0], components=[
            renderer(None, "", colour, shape="cylinder", radius=r, height=length, specular=0.6, shininess=60,
                     shadows=False)])

    def wheel(name, z):
        return group(name, [
            obj("Tyre", [bx, G + 0.35, bz + z], rotation=[0, 0, 90], components=[
                renderer(None, "", dark, shape="cylinder", radius=0.35, height=0.05)]),
            obj("Hub", [bx, G + 0.35, bz + z], rotation=[0, 0, 90], components=[
                renderer(None, "", steel, shape="cylinder", radius=0.06, height=0.09, specular=0.7, shininess=80,
                         shadows=False)]),
        ], position=None)

    kids.append(group("Bicycle", [
        obj("Frame", [bx, G + 0.8, bz], tag="Bicycle", static=True, components=[
            collider([0.12, 0.5, 1.1]),
            renderer([0.05, 0.05, 0.75], "white", red, specular=0.6, shininess=60)]),
        tube("DownTube", 0.6, 0.12, 0.62, 55),
        tube("SeatTube", 0.62, -0.3, 0.55, -15),
        tube("ChainStay", 0.36, -0.42, 0.32, 90),
        tube("Fork", 0.58, 0.5, 0.5, 20, steel),
        box("Bars", [bx - 0.3, G + 0.98, bz + 0.36], [bx + 0.3, G + 1.01, bz + 0.39], "", steel, solid=False,
            specular=0.6, shadows=False),
        box("Seat", [bx - 0.08, G + 0.9, bz - 0.5], [bx + 0.08, G + 0.95, bz - 0.26], "", dark, solid=False),
        wheel("FrontWheel", 0.62),
        wheel("BackWheel", -0.55),
    ]))
    # Trees to break the lawn up: a solid trunk and a crown of spheres (drawn only).
    trees = []
    crown_colour = [0.16, 0.3, 0.14, 1]
    spots = [(12, 20, 1.0), (30, 28, 1.2), (150, 25, 1.1), (10, -60, 0.9), (155, -100, 1.0), (40, 8, 0.8),
             (8, -10, 1.1), (158, -40, 0.9), (112, 30, 0.8), (6, -110, 1.2), (96, 20, 1.1), (58, 12, 1.0),
             (104, 4, 0.9)]
    for i, (tx, tz, k) in enumerate(spots):
        crown = [obj(f"Crown{j}", [tx + dx * k, G + (3.0 + dy) * k, tz + dz * k], scale=[sx * k, sy * k, sx * k],
                     components=[renderer(None, "grass", [c * f for c in crown_colour[:3]] + [1], shape="sphere",
                                          radius=0.5, tiling=[3, 2])])
                 for j, (dx, dy, dz, sx, sy, f) in enumerate([(0, 0.6, 0, 3.6, 2.6, 1.0), (0.5, 2.0, 0.3, 2.8, 2.2, 1.15),
                                                              (-0.3, 3.2, -0.2, 1.8, 1.6, 1.3)])]
        trees.append(group(f"Tree{i}", [
            obj("Trunk", [tx, G + 1.6 * k, tz], static=True, components=[
                collider([0.5 * k, 3.2 * k, 0.5 * k]),
                renderer(None, "wood", [0.6, 0.45, 0.35, 1], shape="cylinder", radius=0.25 * k, height=3.2 * k,
                         tiling=[1, 2])]),
        ] + crown))
    kids.append(group("Trees", trees))
    return group("Yard", kids)


HOUSE = (122.0, 4.0, 138.0, 16.0)


def house():
    x0, z0, x1, z1 = HOUSE
    y1 = G + 3.5
    kids = [box("Floor", [x0, G - 1.0, z0], [x1, G, z1], drawn=False)]
    kids.append(floor_plane("FloorSurface", x0 + 0.3, z0 + 0.3, x1 - 0.3, z1 - 0.3, G, "wood", WOOD_FLOOR))
    brick = [0.95, 0.82, 0.72, 1]
    # Door in the north wall facing the school gate side; one window a side.
    kids += wall("WallNorth", "x", z1 - 0.15, x0, x1, G, y1, 0.3,
                 [Opening(127.0, pf.DOOR_WIDTH, 0, pf.DOOR_HEIGHT), Opening(134.0, 2.0, WINDOW_SILL, WINDOW_TOP)],
                 "brick", brick)
    kids += wall("WallSouth", "x", z0 + 0.15, x0, x1, G, y1, 0.3, [Opening(130.0, 2.0, WINDOW_SILL, WINDOW_TOP)],
                 "brick", brick)
    kids += wall("WallWest", "z", x0 + 0.15, z0 + 0.3, z1 - 0.3, G, y1, 0.3,
                 [Opening(10.0, 2.0, WINDOW_SILL, WINDOW_TOP)], "brick", brick)
    kids += wall("WallEast", "z", x1 - 0.15, z0 + 0.3, z1 - 0.3, G, y1, 0.3, [], "brick", brick)
    kids.append(box("Roof", [x0 - 0.5, y1, z0 - 0.5], [x1 + 0.5, y1 + 0.4, z1 + 0.5], "concrete", [0.3, 0.25, 0.25, 1],
                    walkable=False))
    kids.append(pf.place("door_wood", "HouseDoor", [127.0, G, z1 - 0.15]))
    kids.append(pf.place("window", "WindowNorth", [134.0, G + WINDOW_SILL, z1 - 0.15]))
    kids.append(pf.place("window", "WindowSouth", [130.0, G + WINDOW_SILL, z0 + 0.15], 180))
    kids.append(pf.place("window", "WindowWest", [x0 + 0.15, G + WINDOW_SILL, 10.0], 90))
    kids.append(group("Furniture", [
        _drawn_by(box("Table", [128, G, 8], [130, G + 0.8, 9.2], "wood"), "table_house", drop=0.4),
        _drawn_by(box("Bed", [123, G, 5], [125, G + 0.6, 8], "white"), "bed", drop=0.3),
        # Its doors face the room (west).
        _drawn_by(box("Cupboard", [136.5, G, 12], [137.6, G + 2.0, 15], "wood"), "cupboard", yaw=-90, drop=1.0),
    ]))
    return group("House", kids)


# --- the building ---------------------------------------------------------------


def _openings_on(floor, axis, line, a0, a1):
    """Door and passage openings that lie on the given wall run."""
    ops = []
    for room, name, prefab, d_axis, d_line, at, _ in DOORS:
        if ROOMS[room][0] == floor and d_axis == axis and abs(d_line - line) < 1e-6 and a0 < at < a1:
            width = pf.DOUBLE_WIDTH if prefab in ("door_double", "door_main") else pf.DOOR_WIDTH
            ops.append(Opening(at, width, 0, pf.DOOR_HEIGHT + 0.05, name))
    for p_floor, p_axis, p_line, at, width in PASSAGES:
        if p_floor == floor and p_axis == axis and abs(p_line - line) < 1e-6 and a0 < at < a1:
            ops.append(Opening(at, width, 0, pf.DOOR_HEIGHT + 0.5))
    for v in VENTS:
        if floor == 1 and axis == v["axis"] and abs(v["line"] - line) < 1e-6 and a0 < v["at"] < a1:
            ops.append(Opening(v["at"], v["width"], 0, v["height"]))
    return ops


def shell():
    """Outer walls with their windows and the main door, the slabs and the roof."""
    # The slabs are solid only: the rooms' floor and ceiling planes draw their
    # faces (drawing both doubles the shading of most of the view), the brick
    # band their outer edge, and liners the sides of the holes through them.
    kids = [box("GroundSlab", [X0, G - 0.5, Z0], [X1, G, Z1], drawn=False)]
    for i, (a, b, c, d) in enumerate(rect_minus((X0, Z0, X1, Z1), SLAB_HOLES)):
        kids.append(box(f"Slab_{i}", [a, G_CEIL, b], [c, U, d], drawn=False))
    liners = []
    slab_colour = [0.62, 0.62, 0.6, 1]
    for h, (a, b, c, d) in enumerate(SLAB_HOLES):
        t = 0.02
        for side, lo, hi in (("S", [a, G_CEIL, b], [c, U, b + t]), ("N", [a, G_CEIL, d - t], [c, U, d]),
                             ("W", [a, G_CEIL, b], [a + t, U, d]), ("E", [c - t, G_CEIL, b], [c, U, d])):
            liners.append(trim(f"Hole{h}{side}", lo, hi, slab_colour, "concrete"))
    kids.append(group("HoleLiners", liners))
    # The roof is solid; only its overhanging edge is drawn (the upper ceilings
    # cover its underside and nobody sees its top).
    kids.append(box("Roof", [X0 - 0.3, U_CEIL, Z0 - 0.3], [X1 + 0.3, ROOF, Z1 + 0.3], drawn=False, walkable=False))
    roof_colour = [0.3, 0.3, 0.32, 1]
    r0, r1 = [X0 - 0.3, U_CEIL, Z0 - 0.3], [X1 + 0.3, ROOF, Z1 + 0.3]
    kids.append(group("RoofEdge", [
        trim("North", [r0[0], r0[1], Z1], r1, roof_colour, "concrete"),
        trim("South", r0, [r1[0], r1[1], Z0], roof_colour, "concrete"),
        trim("West", [r0[0], r0[1], Z0], [X0, r1[1], Z1], roof_colour, "concrete"),
        trim("East", [X1, r0[1], Z0], [r1[0], r1[1], Z1], roof_colour, "concrete"),
    ]))
    brick = BRICK_TINT
    windows = []
    for floor in (1, 2):
        y0, y1 = floor_y(floor), ceil_y(floor)  # the slab's edge closes the band between the floors
        tag = f"F{floor}"

        def win(at):
            return Opening(at, 2.0, WINDOW_SILL, WINDOW_TOP)

        north_ops = [win(a) for a in WINDOWS["north"][floor]]
        if floor == 1:
            north_ops.append(Opening(80.0, pf.DOUBLE_WIDTH, 0, pf.DOOR_HEIGHT + 0.05, "MainDoor"))
        sides = [
            ("North", "x", Z1 - EXT / 2, X0, X1, north_ops, 0),
            ("South", "x", Z0 + EXT / 2, X0, X1, [win(a) for a in WINDOWS["south"][floor]], 180),
            ("West", "z", X0 + EXT / 2, Z0 + EXT, Z1 - EXT, [win(a) for a in WINDOWS["west"][floor]], 270),
            ("East", "z", X1 - EXT / 2, Z0 + EXT, Z1 - EXT, [win(a) for a in WINDOWS["east"][floor]], 90),
        ]
        for side, axis, line, a0, a1, ops, yaw in sides:
            kids += wall(f"{side}{tag}", axis, line, a0, a1, y0, y1, EXT, ops, "brick", brick, texture_scale=2.5)
            for k, o in enumerate(ops):
                if o.name:
                    continue
                pos = [o.at, y0 + WINDOW_SILL, line] if axis == "x" else [line, y0 + WINDOW_SILL, o.at]
                windows.append(pf.place("window", f"{side}{tag}_{k}", pos, yaw))
    kids.append(group("Windows", windows))
    # The slab's edge between the floors, faced with brick outside, and a
    # concrete cornice under the roof's edge.
    band = []
    for side, lo, hi in (("North", [X0, G_CEIL, Z1], [X1, U, Z1 + 0.02]), ("South", [X0, G_CEIL, Z0 - 0.02], [X1, U, Z0]),
                         ("West", [X0 - 0.02, G_CEIL, Z0], [X0, U, Z1]), ("East", [X1, G_CEIL, Z0], [X1 + 0.02, U, Z1])):
        band.append(trim(f"Band{side}", lo, hi, BRICK_TINT, "brick", texture_scale=2.5))
    kids.append(group("Facade", band))
    return group("Shell", kids)


def _room_contents(name, floor, rect, texture):
    """Floor surface, furniture and fittings of one room (walls come separately)."""
    x0, z0, x1, z1 = rect
    y = floor_y(floor)
    kids = []
    holes = [h for h in SLAB_HOLES if floor == 2]
    colour = WOOD_FLOOR if texture == "wood" else None
    scale = {"wood": 1.2, "tiles": 3.0}.get(texture, 2.0)  # planks ~0.3 wide, tiles ~0.75
    for i, (a, b, c, d) in enumerate(rect_minus((x0, z0, x1, z1), holes)):
        kids.append(floor_plane("Floor" if i == 0 else f"Floor_{i}", a, b, c, d, y, texture, colour, scale))
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    if name.startswith("Classroom"):
        kids += _classroom(name, rect, y)
    elif name == "Gym":
        kids += _gym(rect, y)
    elif name == "Library":
        kids += _library(rect, y)
    elif name == "PrincipalOffice":
        kids += _principal(rect, y)
    elif name == "StoreRoom":
        kids.append(_drawn_by(box("Workbench", [86.0, y, -50.0], [90.0, y + 0.9, -48.6], "wood"), "workbench",
                              drop=0.45))
        kids.append(box("WorkbenchTop", [85.9, y + 0.9, -50.1], [90.1, y + 0.96, -48.5], drawn=False))
        kids.append(_drawn_by(box("ShelfWest", [83.0, y, -72.0], [84.0, y + 2.5, -60.0], "wood"), "shelving_store", yaw=90))
        kids.append(_drawn_by(box("Crates", [104.0, y, -73.0], [108.0, y + 1.5, -69.0], "wood"), "crates", drop=0.75))
    elif name == "Toilet":
        for i in range(3):
            xa = 92.0 + i * 4.0
            kids.append(_drawn_by(box(f"Stall{i}", [xa, y, -24.0], [xa + 0.1, y + 2.2, -20.4], "white"), "stall_partition",
                                  drop=1.1))
        # A toilet against the north wall in each stall (the narrow one by the west wall too); drawn
        # only: solids there would carve the stalls out of the teacher's navigation mesh.
        for i, xt in enumerate((91.05, 94.05, 98.05)):
            kids.append(_drawn_by(box(f"Toilet{i}", [xt - 0.22, y, -21.0], [xt + 0.22, y + 0.88, -20.4], "white",
                                      solid=False), "toilet", drop=0.44))
        # The basins stand along the wall either side of the door (x 96.4..98.6), clear of its way in;
        # each is set in a counter that reaches back to the wall, with a mirror over it.
        for i, xb in enumerate((93.0, 100.0, 102.5)):
            kids.append(_drawn_by(box(f"Basin{i}", [xb, y + 0.8, -35.0], [xb + 1.0, y + 1.0, -34.4], "white"), "vanity"))
    elif name == "BoilerRoom":
        kids.append(_drawn_by(box("Boiler", [100.0, y, -84.0], [106.0, y + 3.0, -78.0], "white"), "boiler", drop=1.5))
        kids.append(_drawn_by(box("Pipe", [93.0, y + 3.6, -80.0], [108.0, y + 4.0, -79.6], "white", solid=False),
                              "boiler_pipe"))
        # The vent cover in front of the low opening into the duct.
        kids.append(obj("VentCover", [VENT["at"], y + VENT["height"] / 2, VENT["line"] + 0.15], tag="Mine",
                        components=[collider([VENT["width"], VENT["height"], 0.06]),
                                    renderer([VENT["width"], VENT["height"], 0.06], "white", [0.5, 0.5, 0.52, 1])]))
    elif name == "Ventilation":
        # A low duct: ceiling 1.4 above the floor, so only a crouching player fits.
        kids.append(box("DuctCeiling", [x0, y + VENT["height"], z0], [x1, G_CEIL, z1], "concrete"))
    elif name == "Archive":
        for i in range(4):
            za = -46.0 - i * 4.0
            kids.append(_drawn_by(box(f"Shelf{i}", [100.0, y, za - 0.6], [108.0, y + 2.4, za], "wood"), "shelving_archive"))
    elif name == "ClassroomU4":
        # A low cabinet by the east wall; an item spot rests on it.
        kids.append(_drawn_by(box("Cabinet", [74.9, y, -62.0], [76.6, y + 0.5, -60.0], "wood"), "cabinet_low", drop=0.25))
    elif name in ("Corridor1", "UpperCorridor1"):
        # A row of lockers against the south wall, clear of the doorways.
        runs = [(22.0, 46.0), (51.0, 76.0)] if floor == 1 else [(38.0, 76.0)]
        lockers = []
        for xa, xb in runs:
            x = xa + 0.5
            while x + 0.5 <= xb:
                lockers.append(pf.place("locker", f"Locker{len(lockers):02d}", [x, y, C1_Z[0] + INT / 2 + 0.26]))
                x += 0.95
        kids.append(group("Lockers", lockers))
    elif name == "StaffRoom":
        kids.append(_drawn_by(box("Table", [100, y, -100], [106, y + 0.8, -96], "wood"), "table_staff", drop=0.4))
    elif name == "MusicRoom":
        kids.append(_drawn_by(box("Piano", [130, y, -112], [134, y + 1.3, -110], "wood"), "piano", drop=0.65))
    del cx, cz
    return kids


def _wall_features(floor, axis, line):
    """Positions along a wall line of doors, passages and windows (things a board must not cover)."""
    at = [d[5] for d in DOORS if ROOMS[d[0]][0] == floor and d[3] == axis and abs(d[4] - line) < 0.3]
    at += [p[3] for p in PASSAGES if p[0] == floor and p[1] == axis and abs(p[2] - line) < 0.3]
    outer = {X1 - EXT / 2: "east", X0 + EXT / 2: "west"}
    for edge, side in outer.items():
        if axis == "z" and abs(line - edge) < 0.5:
            at += WINDOWS[side][floor]
    return at


def _classroom(name, rect, y):
    """Desks in rows facing a blackboard on the east or west wall, clear of doors and windows."""
    x0, z0, x1, z1 = rect
    floor = ROOMS[name][0]
    w, d = x1 - x0, z1 - z0
    cz = (z0 + z1) / 2
    choice = None
    for side, line in (("east", x1), ("west", x0)):
        wall_line = X1 - EXT / 2 if line > X1 - 1 else X0 + EXT / 2 if line < X0 + 1 else line
        busy = _wall_features(floor, "z", wall_line)
        for bz in (cz, cz + d / 4, cz - d / 4):
            if all(abs(bz - f) > 3.3 for f in busy):
                choice = (side, bz)
                break
        if choice:
            break
    side, bz = choice or ("east", cz)
    east = side == "east"
    board_x = x1 - 0.15 if east else x0 + 0.15
    out = [pf.place("blackboard", "Blackboard", [board_x, y, bz], 270 if east else 90)]
    tx = board_x - 2.6 if east else board_x + 2.6
    # The teacher sits facing the pupils: the desk model's +X side towards the board.
    out.append(_drawn_by(box("TeacherDesk", [tx - 0.4, y, bz - 1.0], [tx + 0.4, y + 0.8, bz + 1.0], "wood"),
                         "teacher_desk", yaw=0 if east else 180, drop=0.4))
    cols = max(2, min(5, int((w - 7) // 2.6)))
    rows = max(2, min(4, int((d - 3) // 2.8)))
    # Keep the swing of every door on this floor clear.
    doors = [(at, line) if axis == "x" else (line, at)
             for room, _, _, axis, line, at, _ in DOORS if ROOMS[room][0] == floor]
    # Desks in a column stand side by side as one long table (one draw and
    # one solid instead of one per desk); each seat has its own chair. A
    # door's swing splits a column.
    tables = []
    face = 1 if east else -1   # the pupils look towards +X (east board) or -X
    for i in range(cols):
        dx = (x0 + 2.5 + i * 2.6) if east else (x1 - 2.5 - i * 2.6)
        seats = []
        for j in range(rows):
            dz = z0 + 2.2 + (j + 0.5) * (d - 4.4) / rows
            if any(abs(dx - px) < 3.2 and abs(dz - pz) < 3.2 for px, pz in doors):
                seats.append(None)
            else:
                seats.append(dz)
        runs, cur = [], []
        for dz in seats + [None]:
            if dz is None:
                if cur:
                    runs.append(cur)
                cur = []
            else:
                cur.append(dz)
        for r in runs:
            tables.append(_table(f"Table{len(tables)}", dx, y, r, face))
    return out + tables


def _table(name, x, y, seats, face):
    """A long pupils' table along Z at x with a seat at each z in seats: the
    top's solid (it reaches the floor, for the player and the nav bake), and
    at each seat a desk and a chair (models shared by every classroom, so
    they batch); a chair's collider is its seat's box."""
    half = 1.2 / 2 * 1.0
    za, zb = min(seats) - half, max(seats) + half
    kids = [obj("Top", [x, y + 0.75, (za + zb) / 2], static=True, components=[
        collider([0.7, 0.75, zb - za], center=[0, -0.345, 0])])]
    desk_yaw = 0 if face > 0 else 180
    chair_yaw = 90 if face > 0 else 270
    for k, z in enumerate(seats):
        cx = x - face * 0.65
        kids.append(obj(f"Desk{k}", [x, y, z], rotation=[0, desk_yaw, 0], static=True, components=[
            {"type": "ModelRenderer", "model": "assets/models/furniture/desk.gltf"}]))
        kids.append(obj(f"Chair{k}", [cx, y + 0.225, z], static=True, components=[
            collider([0.44, 0.45, 0.48])], children=[
            obj("Model", [0, -0.225, 0], rotation=[0, chair_yaw, 0], static=True, components=[
                {"type": "ModelRenderer", "model": "assets/models/furniture/chair.gltf"}])]))
    return group(name, kids)


def _gym(rect, y):
    x0, z0, x1, z1 = rect
    out = [
        # The backboards face the court: the west one close to its wall, the east one on an arm.
        _drawn_by(box("HoopWest", [x0 + 0.2, y + 3.0, -61.0], [x0 + 0.4, y + 4.2, -59.0], "white"), "hoop_wall"),
        _drawn_by(box("HoopEast", [x1 - 1.4, y + 3.0, -61.0], [x1 - 1.2, y + 4.2, -59.0], "white"), "hoop_arm", yaw=180),
        _drawn_by(box("Bench", [30.0, y, -78.8], [50.0, y + 0.45, -78.0], "wood"), "gym_bench", drop=0.225),
    ]
    out.append(group("Court", _court(y)))
    # The basketball cage: a wire box against the south wall; puzzles open it. Its
    # walls are solids only, drawn by the model ball_cage; ball_cage_front draws the front.
    cx, cz = 66.0, -77.0
    out.append(group("BallCage", [
        box("Back", [cx - 1.5, y, cz - 1.2], [cx + 1.5, y + 2.0, cz - 1.1], drawn=False),
        box("Left", [cx - 1.5, y, cz - 1.1], [cx - 1.4, y + 2.0, cz + 1.0], drawn=False),
        box("Right", [cx + 1.4, y, cz - 1.1], [cx + 1.5, y + 2.0, cz + 1.0], drawn=False),
        box("Top", [cx - 1.5, y + 2.0, cz - 1.2], [cx + 1.5, y + 2.1, cz + 1.0], drawn=False),
        obj("Model", [cx, y, cz], static=True, components=[
            {"type": "ModelRenderer", "model": "assets/models/furniture/ball_cage.gltf"}]),
        obj("Front", [cx, y + 1.0, cz + 1.0], components=[collider([3.0, 2.0, 0.1]), {
            "type": "ModelRenderer", "model": "assets/models/furniture/ball_cage_front.gltf"}]),
    ]))
    # Planks nailed across the double door to corridor 1 (they fall when freed).
    planks = []
    for i, dy in enumerate((0.8, 1.6, 2.4)):
        planks.append(obj(f"Plank{i}", [48.0, y + dy, C1_Z[0] - 0.2], rotation=[0, 0, 8 if i % 2 else -8],
                          components=[collider([3.0, 0.25, 0.06]), renderer([3.0, 0.25, 0.06], "wood")]))
    out.append(group("Planks", planks))
    # A small screwdriver lock box on the wall by the hoop.
    # Its model (lock_box) is barred in front: the screwdriver inside shows.
    out.append(pf.drawn_by(box("LockBox", [x0 + 0.4, y + 1.0, -52.0], [x0 + 0.8, y + 1.8, -51.0], "white"), "lock_box"))
    return out


COURT = (23.0, -73.0, 75.0, -47.0)   # x0, z0, x1, z1: the painted court on the gym floor
LINE = [0.92, 0.86, 0.62, 1]
COURT_PAINT = [0.55, 0.2, 0.14, 1]


def _court(y):
    """Court markings: drawn-only thin boxes (and flat cylinders for the
    centre circle) just above the gym floor."""
    x0, z0, x1, z1 = COURT
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    t, w = 0.006, 0.1
    y += 0.012  # over the drawn floor surface
    lines = [
        trim("LineNorth", [x0, y, z1 - w], [x1, y + t, z1], LINE),
        trim("LineSouth", [x0, y, z0], [x1, y + t, z0 + w], LINE),
        trim("LineWest", [x0, y, z0], [x0 + w, y + t, z1], LINE),
        trim("LineEast", [x1 - w, y, z0], [x1, y + t, z1], LINE),
        trim("LineCentre", [cx - w / 2, y, z0], [cx + w / 2, y + t, z1], LINE),
    ]
    # The keys under the hoops: painted boxes with a line at the free-throw end.
    for side, xa, xb, xl in (("West", x0 + w, x0 + 5.8, x0 + 5.8), ("East", x1 - 5.8, x1 - w, x1 - 5.8 - w)):
        lines.append(trim(f"Key{side}", [xa, y, cz - 2.4], [xb, y + t * 0.5, cz + 2.4], COURT_PAINT))
        lines.append(trim(f"FreeThrow{side}", [xl, y, cz - 2.4], [xl + w, y + t, cz + 2.4], LINE))
    for name, r, colour, dy in (("CircleLine", 3.6, LINE, t * 0.5), ("CircleFill", 3.5, COURT_PAINT, t)):
        lines.append(obj(name, [cx, y + dy, cz], static=True, components=[
            renderer(None, "", colour, shape="cylinder", radius=r, height=dy, shadows=False)]))
    return lines


def _books(name, x0, x1, y, face_z, towards):
    """The books on a bookcase's front at face_z (towards = +1 or -1 in Z): a
    thin panel drawn with shelves of spines (textures/books.png)."""
    z_in, z_out = sorted((face_z, face_z + towards * 0.02))
    return [trim(f"{name}Books", [x0 + 0.06, y + 0.05, z_in], [x1 - 0.06, y + 2.55, z_out], [1, 1, 1, 1],
                 "textures/books.png", texture_scale=4.0)]


def _drawn_by(o, model, yaw=0, drop=0.0):
    """o (a box) drawn by a model of assets/models/furniture/ instead: the box's
    renderer goes, a static child carries the model (turned by yaw, its origin
    `drop` below the box's middle); the collider stays."""
    o["components"] = [c for c in o["components"] if c["type"] != "MeshRenderer"]
    o.setdefault("children", []).append(obj("Model", [0, -drop, 0] if drop else None,
                                            rotation=[0, yaw, 0] if yaw else None, static=True, components=[
        {"type": "ModelRenderer", "model": f"assets/models/furniture/{model}.gltf"}]))
    return o


def _library(rect, y):
    x0, z0, x1, z1 = rect
    out = []
    for i in range(5):
        xa = x0 + 3.0 + i * 6.0
        out.append(_drawn_by(box(f"Bookcase{i}", [xa, y, -33.0], [xa + 4.0, y + 2.6, -32.2], "wood"), "bookcase"))
        out.append(_drawn_by(box(f"BookcaseNorth{i}", [xa, y, -21.4], [xa + 4.0, y + 2.6, -20.6], "wood"), "bookcase",
                             yaw=180))
        out.append(group(f"Books{i}", _books("South", xa, xa + 4.0, y, -32.2, 1) +
                         _books("North", xa, xa + 4.0, y, -21.4, -1)))
    out.append(_drawn_by(box("ReadingTable", [40.0, y, -28.5], [48.0, y + 0.8, -26.5], "wood"), "table_reading", drop=0.4))
    return out




def _safe(y):
    """Body 136.6..139.4 x 22.5..24.5 (south to north as -z), 1.4 high; walls
    0.1 thick; the door 1.2 x 1.8 on the west face, hinged at z -22.6."""
    x0, x1, za, zb = 136.6, 139.4, -24.5, -22.5
    t = 0.1
    # The walls are solids only: the model (assets/models/furniture/safe_body.gltf) draws them.
    return [
        box("Back", [x1 - t, y, za], [x1, y + 1.4, zb], drawn=False),
        box("Bottom", [x0, y, za], [x1, y + 0.12, zb], drawn=False),
        box("Top", [x0, y + 1.4 - t, za], [x1, y + 1.4, zb], drawn=False),
        box("South", [x0, y, za], [x1, y + 1.4, za + t], drawn=False),
        box("North", [x0, y, zb - t], [x1, y + 1.4, zb], drawn=False),
        box("Shelf", [x0 + t, y + 0.62, za + t], [x1 - t, y + 0.66, zb - t], drawn=False),
        obj("Body", [(x0 + x1) / 2, y, (za + zb) / 2], static=True, components=[
            {"type": "ModelRenderer", "model": "assets/models/furniture/safe_body.gltf"}]),
        # The door's dial and wheel are on its model, on the face away from the safe.
        obj("SafeDoor", [136.55, y + 0.7, -22.6], children=[
            obj("Leaf", [0, 0, -0.9], components=[
                collider([0.08, 1.2, 1.8]), {"type": "ModelRenderer", "model": "assets/models/furniture/safe_door.gltf"}]),
        ]),
    ]


def _principal(rect, y):
    x0, z0, x1, z1 = rect
    out = [
        _drawn_by(box("Desk", [124.0, y, -28.0], [128.0, y + 0.8, -26.0], "wood"), "principal_desk", drop=0.4),
        # The safe: a hollow steel box open to the west, its door hung on a
        # hinge at the north edge so an animator can swing it (Leaf).
        group("Safe", _safe(y)),
    ]
    # A rug under the desk, the principal's chair, a filing cabinet and a bookcase.
    out.append(trim("Rug", [121.0, y, -31.0], [131.0, y + 0.02, -23.5], [0.45, 0.12, 0.12, 1]))
    out.append(trim("RugBorder", [120.8, y, -31.2], [131.2, y + 0.015, -23.3], [0.7, 0.58, 0.3, 1]))
    out.append(_drawn_by(box("Chair", [125.6, y, -25.6], [126.4, y + 0.5, -24.8], "white"), "office_chair", drop=0.25))
    out.append(_drawn_by(box("Cabinet", [137.8, y, -34.0], [139.4, y + 1.4, -32.6], "white"), "filing_cabinet", drop=0.7))
    # The bookcase is two of the library's, back to back, open to the room (west) and to the wall.
    bookcase = box("Bookcase", [137.8, y, -31.0], [139.4, y + 2.6, -27.0], drawn=False)
    bookcase["children"] = [obj(f"Model{i}", [dx, 0, 0], rotation=[0, yaw, 0], static=True, components=[
        {"type": "ModelRenderer", "model": "assets/models/furniture/bookcase.gltf"}])
        for i, (dx, yaw) in enumerate(((-0.4, -90), (0.4, 90)))]
    out.append(bookcase)
    out.append(trim("BookcaseBooks", [137.78, y + 0.05, -30.94], [137.8, y + 2.55, -27.06], [1, 1, 1, 1],
                    "textures/books.png", texture_scale=4.0))
    # Pictures along the west and south walls.
    spots = [([x0 + 0.15, y, -30.0], 90), ([x0 + 0.15, y, -25.0], 90),
             ([120.0, y, z0 + 0.15], 0), ([130.0, y, z0 + 0.15], 0)]
    out.append(group("Pictures", [pf.place("picture", f"Picture{i}", p, yaw) for i, (p, yaw) in enumerate(spots)]))
    return out


def _inner_walls(floor):
    out = []
    y0, y1 = floor_y(floor), ceil_y(floor)
    for i, (f, axis, line, a0, a1) in enumerate(w for w in INNER_WALLS if w[0] == floor):
        out += wall(f"Wall{i}", axis, line, a0, a1, y0, y1, INT, _openings_on(floor, axis, line, a0, a1),
                    "white", WALL_PLASTER)
    return out


def _paint_of(name):
    if name in PAINT:
        return PAINT[name]
    if name.startswith("Classroom"):
        return _CLASS_PAINTS[sum(map(ord, name)) % len(_CLASS_PAINTS)]
    return UTILITY_PAINT


def _face_runs(floor, axis, c, a0, a1, inward):
    """Where a room's side at coordinate c (wall along axis) is walled, as
    (face, [(b0, b1), ...]): the face is the wall surface on the room's side.
    Outer walls have their inner face on the room's edge; inner walls their
    centre line."""
    outer = (Z1 - EXT, Z0 + EXT) if axis == "x" else (X0 + EXT, X1 - EXT)
    if any(abs(c - e) < 1e-6 for e in outer):
        return c, [(a0, a1)]
    runs = []
    for f, w_axis, line, w0, w1 in INNER_WALLS:
        if f == floor and w_axis == axis and abs(line - c) < 1e-6:
            b0, b1 = max(a0, w0), min(a1, w1)
            if b1 - b0 > 1e-6:
                runs.append((b0, b1))
    return c + inward * INT / 2, sorted(runs)


def _face_openings(floor, axis, c):
    """Doors, passages, the vent and (on outer walls) windows on a wall face."""
    ops = [Opening(at, pf.DOUBLE_WIDTH if prefab in ("door_double", "door_main") else pf.DOOR_WIDTH, 0,
                   pf.DOOR_HEIGHT + (0.05 if prefab == "door_main" else 0))
           for room, _, prefab, d_axis, d_line, at, _ in DOORS
           if ROOMS[room][0] == floor and d_axis == axis and abs(d_line - c) <= EXT]
    ops += [Opening(at, width, 0, pf.DOOR_HEIGHT) for f, p_axis, line, at, width in PASSAGES
            if f == floor and p_axis == axis and abs(line - c) <= INT]
    ops += [Opening(v["at"], v["width"], 0, v["height"]) for v in VENTS
            if floor == 1 and axis == v["axis"] and abs(v["line"] - c) <= INT]
    outer = {("x", Z1 - EXT): "north", ("x", Z0 + EXT): "south", ("z", X0 + EXT): "west", ("z", X1 - EXT): "east"}
    for (o_axis, edge), side in outer.items():
        if o_axis == axis and abs(edge - c) < 1e-6:
            ops += [Opening(at, 2.0, WINDOW_SILL, WINDOW_TOP) for at in WINDOWS[side][floor]]
    return ops


def _paint(name, floor, rect):
    """The room's paint: a thin drawn skin over each walled side, full height,
    with the side's doorways and windows left open. Rooms sharing a wall each
    paint their own side, so their colours differ."""
    x0, z0, x1, z1 = rect
    y0, y1 = floor_y(floor), ceil_y(floor)
    if name == "Ventilation":
        y1 = y0 + VENT["height"]
    tiled = name in TILED_WALLS
    colour = TILED_WALLS.get(name) or _paint_of(name)
    texture = "textures/wall_tiles.png" if tiled else "white"
    sides = [("N", "x", z1, x0, x1, -1), ("S", "x", z0, x0, x1, 1),
             ("W", "z", x0, z0, z1, 1), ("E", "z", x1, z0, z1, -1)]
    out = []
    for tag, axis, c, a0, a1, inward in sides:
        face, runs = _face_runs(floor, axis, c, a0, a1, inward)
        ops = _face_openings(floor, axis, c)
        for k, (b0, b1) in enumerate(runs):
            inside = [o for o in ops if b0 - 1e-6 <= o.at - o.width / 2 and o.at + o.width / 2 <= b1 + 1e-6]
            out += wall(f"Paint{tag}{k}", axis, face + inward * 0.011, b0, b1, y0, y1, 0.02, inside, texture, colour,
                        solid=False, shadows=False, texture_scale=1.2)
    return out


def _ceiling(name, floor, rect):
    x0, z0, x1, z1 = rect
    if name == "Ventilation":
        return []
    holes = SLAB_HOLES if floor == 1 else []
    utility = ROOMS[name][5] == "concrete"
    texture, colour = ("concrete", [0.8, 0.8, 0.78, 1]) if utility else ("white", [0.78, 0.78, 0.74, 1])
    return [ceiling_plane("Ceiling" if i == 0 else f"Ceiling_{i}", a, b, c, d, ceil_y(floor), texture, colour,
                          texture_scale=2.4)
            for i, (a, b, c, d) in enumerate(rect_minus((x0, z0, x1, z1), holes))]


def _doors(floor):
    """Door prefab instances, each inside its room's group: {room: [instances]}."""
    by_room = {}
    for room, name, prefab, axis, line, at, yaw in DOORS:
        if ROOMS[room][0] != floor:
            continue
        pos = [at, floor_y(floor), line] if axis == "x" else [line, floor_y(floor), at]
        by_room.setdefault(room, []).append(pf.place(prefab, name, pos, yaw))
    return by_room


def floor_group(floor):
    doors = _doors(floor)
    rooms = []
    for name, (f, x0, z0, x1, z1, texture) in ROOMS.items():
        if f != floor:
            continue
        rect = (x0, z0, x1, z1)
        kids = _room_contents(name, floor, rect, texture) + doors.get(name, [])
        kids.append(group("Paint", _paint(name, floor, rect) + _ceiling(name, floor, rect)))
        rooms.append(group(name, kids))
    rooms.append(group("Walls", _inner_walls(floor)))
    return group(f"Floor{floor}", rooms)


def stairs():
    """A straight flight from the ground floor (north end) up to the landing (south)."""
    xa, xb = STAIR["x"]
    n = STAIR["steps"]
    rise = (U - G) / n
    run = (STAIR["z_bottom"] - STAIR["z_top"]) / n
    steps, nosings = [], []
    for i in range(n):
        za = STAIR["z_bottom"] - (i + 1) * run
        zb = STAIR["z_bottom"] - i * run
        steps.append(box(f"Step{i:02d}", [xa, G, za], [xb, G + (i + 1) * rise, zb], "concrete", [0.55, 0.55, 0.53, 1],
                         texture_scale=1))
        # A dark nosing along each step's front edge, so the flight reads as steps in low light.
        top = G + (i + 1) * rise
        nosings.append(trim(f"Nosing{i:02d}", [xa, top - 0.04, zb - 0.05], [xb, top + 0.004, zb + 0.004],
                            [0.12, 0.12, 0.12, 1]))
    # A handrail up the flight on its open (east) side.
    handrail = obj("Handrail", [xb - 0.08, (G + U) / 2 + 1.0, (STAIR["z_bottom"] + STAIR["z_top"]) / 2],
                   rotation=[35.8, 0, 0], components=[
                       renderer([0.06, 0.06, 14.8], "wood", [0.5, 0.34, 0.2, 1], [1, 6], shadows=False)])
    rails = [
        # Upper floor: guard the hole on its open side and at its north end.
        box("RailEast", [xb, U, STAIR["z_top"]], [xb + 0.1, U + 1.0, STAIR["z_bottom"]], "white", [0.2, 0.2, 0.2, 1]),
        box("RailNorth", [xa, U, STAIR["z_bottom"]], [xb + 0.1, U + 1.0, STAIR["z_bottom"] + 0.1], "white",
            [0.2, 0.2, 0.2, 1]),
    ]
    # An unseen ramp over the nosings: what the player's controller and the
    # teacher's mesh walk (a capsule catches on a step's face, and the mesh's
    # voxels along a flight of thin steps came apart); the steps are what is seen.
    import math
    z0, z1 = STAIR["z_bottom"] + run, STAIR["z_bottom"] - (n - 1) * run   # ground level .. landing level
    length = math.hypot(z0 - z1, U - G)
    angle = math.degrees(math.atan2(U - G, z0 - z1))
    thick = 0.1
    a = math.radians(angle)
    ramp = obj("Ramp", [(xa + xb) / 2, (G + U) / 2 - thick / 2 * math.cos(a), (z0 + z1) / 2 - thick / 2 * math.sin(a)],
               rotation=[angle, 0, 0], static=True, components=[collider([xb - xa, thick, length])])
    return group("Stairs", steps + [ramp, group("Nosings", nosings), handrail, group("Rails", rails)])


def ladder_shaft():
    """The hatch through the slab from the store room up to the archive, and the ladder in it."""
    x0, z0, x1, z1 = HATCH
    dark = [0.2, 0.2, 0.2, 1]
    rails = [
        box("RailNorth", [x0, U, z1 - 0.1], [x1, U + 1.0, z1], "white", dark),
        box("RailSouth", [x0, U, z0], [x1, U + 1.0, z0 + 0.1], "white", dark),
        box("RailEast", [x1 - 0.1, U, z0 + 0.1], [x1, U + 1.0, z1 - 0.1], "white", dark),
    ]
    lx = x1 - 0.25
    ladder = [
        box("SideNorth", [lx - 0.05, G, -63.45], [lx + 0.05, U + 1.0, -63.35], "white", [0.5, 0.5, 0.5, 1]),
        box("SideSouth", [lx - 0.05, G, -64.65], [lx + 0.05, U + 1.0, -64.55], "white", [0.5, 0.5, 0.5, 1]),
    ]
    rung = 0
    y = G + 0.35
    while y < U + 0.8:
        ladder.append(box(f"Rung{rung:02d}", [lx - 0.03, y, -64.55], [lx + 0.03, y + 0.05, -63.45], "white",
                          [0.5, 0.5, 0.5, 1], solid=False))
        rung += 1
        y += 0.4
    return group("LadderShaft", [group("Rails", rails), group("Ladder", ladder)])


# Exit signs: (floor, centre, yaw); a sign faces +Z turned by yaw. Over the
# main door, at both ends of corridor 1 and at the stairs on both floors
# (signs.py draws them: the way-out pictogram of the door signs' sheet).
EXIT_SIGNS = [
    (1, [80.0, 3.55, Z1 - EXT - 0.06], 180),
    (1, [X0 + EXT + 0.06, 3.2, -38.5], 90),
    (1, [X1 - EXT - 0.06, 3.2, -38.5], 270),
    (1, [C2_X[1] - INT / 2 - 0.05, 3.3, -82.0], 270),
    (2, [X0 + EXT + 0.06, 3.0, -38.5], 90),
    (2, [C2_X[1] - INT / 2 - 0.05, 3.3, -110.0], 270),
]


def lights():
    # The moon: a dim, cold directional light from high in the north-east.
    # Where the preset has no shadows it reaches inside too, so it stays faint.
    moon = obj("Moon", [80, 120, 60], rotation=[40, 210, 0],
               components=[light("directional", [0.55, 0.65, 1.0, 1], 0.08, shadows=True)])
    lamps = []
    for floor, prefix in ((1, "F1"), (2, "F2")):
        y = ceil_y(floor)
        spots = [(x, -38.5) for x in (28, 44, 60, 80, 96, 120, 134)] + [(80, z) for z in (-55, -75, -95, -112)]
        for i, (x, z) in enumerate(spots):
            lamps.append(pf.place("lamp", f"{prefix}Lamp{i}", [x, y, z]))
    # The stairwell and the landing, so the flight reads from below and above.
    lamps.append(pf.place("lamp", "StairLamp", [89.5, G_CEIL, -80.0]))
    lamps.append(pf.place("lamp", "LandingLamp", [89.5, U_CEIL, -106.0]))
    # One over the main door outside, so the yard has a point to walk to.
    lamps.append(pf.place("lamp", "PorchLamp", [80, G + 3.6, -19.2]))
    # The hall's emergency light: a cold lit box on the west wall and the light it gives.
    emergency = group("Emergency", [
        obj("Box", [70.16, G + 3.6, -33.0], static=True, components=[
            renderer([0.12, 0.18, 0.6], "white", [0.9, 0.92, 1.0, 1], emission=[0.7, 0.8, 1.0, 1], shadows=False)]),
        obj("Light", [70.8, G + 3.4, -33.0], components=[light("point", [0.7, 0.8, 1.0, 1], 0.7, 11.0)]),
    ])
    signs = group("ExitSigns")  # filled by signs.py
    return group("Lights", [moon] + lamps + [emergency, signs])


def build(level):
    school = group("School", [shell(), floor_group(1), floor_group(2), stairs(), ladder_shaft()])
    level["objects"] += [yard(), house(), school, lights()]
    level["navigation"] = {
        "cellSize": 0.25, "cellHeight": 0.2, "agentRadius": 0.5, "agentHeight": 2.0,
        "agentMaxClimb": 0.4, "agentMaxSlope": 45.0,
    }
    # Dark by default, so that the camera's glow and the lamps carry the scene;
    # the fog is off (Hard mode switches on exp2 at 0.06 at run time).
    level["render"] = {"ambientLight": [0.012, 0.014, 0.024, 1], "cameraLight": True, "fog": False, "fogMode": 2,
                       "fogDensity": 0.06, "fogColor": [0.02, 0.022, 0.035, 1]}
