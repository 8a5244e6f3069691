"""Doors: the door handler, the locked doors' navigation obstacles, the rug and the grates.

On "player":
  OpenDoorSystem        every plain door (layer 8), the interaction button
                        HUD/InteractButton (hidden until a door is in sight),
                        the three door sounds under player/DoorSounds
On "Yard/Rug" (tag "Kovrik", layer 9 which only its ray sees):
  Kovrik                the rug before the main door, its use request
                        HUD/UsePrompts/Rug; the rug's Animator
                        (assets/animations/rug.json) folds it back

The door kinds are prefab kinds (prefabs.KINDS; geometry.DOORS says which door
is which): "door" (tag "Door"), "door_metal" ("DoorMetal": works once),
"door_wood" ("DoorWood"). Every leaf swings by the Animator on its hinge.

Locked doors block the teacher's way with the navigation obstacle on their
hinges (enabled by the door_locked kind, or here), until their puzzle frees
it: the key-card door's swings open with its leaf, the library's is switched
off, the gym's belongs to the hammer. The main door's obstacle sits on its
lock (MainDoor/Lock), which the main door's puzzle deactivates. A plain
door's obstacle carves only while it stands open (LeafObstacle), so the mesh
goes round the open leaf; shut, it carves nothing: the teacher opens those as
she meets them. The yard's mesh ends at
the fence (geometry.yard), and the gate is locked.

The grates (in the ventilation duct behind the boiler room's cover):
  School/Floor1/Ventilation/GrateTrap   GridTrapSystem: a volume just inside the
                                        duct; the grate drops behind the player
                                        (OpenGrate hidden, ClosedGrate shown, a
                                        solid across the way back), the HUD hides
                                        for 1 s
  School/Floor1/Ventilation/GrateExit   Grid: the volume before the duct's far
                                        end, the open button HUD/GrateButton, the
                                        grate's Animator (Grate/Hinge, disabled;
                                        grate_open_on_enable.json) into the workshop
"""

from __future__ import annotations

from . import geometry as geo
from . import hud as hud_mod
from .lib import collider, group, must_find, obj, renderer

PLAYER = "player"
DOOR_LAYER = 8
LOOK_TARGET_LAYER = 9  # look-at targets whose ray must see nothing else (the rug, the mailbox, the cover)
OPEN_ON_ENABLE = "assets/animations/hinge_left_open_on_enable.json"
GRATE_COLOUR = [0.32, 0.33, 0.35, 1]


def _sound(name, clip):
    return obj(name, components=[{"type": "AudioSource", "clip": clip, "playOnAwake": False, "volume": 0.9}])


def _hud(level, *children):
    must_find(level, "HUD")["children"].extend(children)


def _door_handler(level):
    interact = must_find(level, "HUD/InteractButton")
    interact["active"] = False  # shown while a door is looked at
    player = must_find(level, PLAYER)
    player.setdefault("children", []).append(group("DoorSounds", [
        _sound("Plain", "sounds/door_open.wav"),
        _sound("Metal", "sounds/door_metal_open.wav"),
        _sound("Wood", "sounds/door_wood_open.wav"),
    ]))
    player["components"].append({
        "type": "OpenDoorSystem",
        "_monsterSystem": "@Teacher#MonsterSystem",
        "_clip": f"@{PLAYER}/DoorSounds/Plain#AudioSource",
        "_clipMetal": f"@{PLAYER}/DoorSounds/Metal#AudioSource",
        "_clipWood": f"@{PLAYER}/DoorSounds/Wood#AudioSource",
        "_buttonEnter": "@HUD/InteractButton",
        "pickableLayerMask": 1 << DOOR_LAYER,
        "PlayerCamera": f"@{PLAYER}/Camera",
        "MaxDistance": 5,
    })


def _door_instance(level, path):
    return must_find(level, path)


def _locked_doors(level):
    """The obstacles and animators of the doors that puzzles free."""
    def override(path, values):
        _door_instance(level, path).setdefault("overrides", {}).update(values)

    # Opens as its animator is enabled; then a door like any other.
    override("School/Floor2/Library/LibraryDoor", {"Hinge#Animator.enabled": False,
                                                   "Hinge#Animator.controllerFile": OPEN_ON_ENABLE})
    # Enabled and told "Opened" by its lock; its obstacle swings open with the leaf.
    override("School/Floor1/Gym/KeyCardDoor", {"Hinge#Animator.enabled": False})
    # Nailed shut until the hammer frees both leaves.
    override("School/Floor1/Gym/GymDoor", {"HingeLeft#NavMeshObstacle.enabled": True,
                                          "HingeRight#NavMeshObstacle.enabled": True})
    # The gap before it is what blocks the way there (its board frees it), so
    # the door itself carves nothing.
    override("School/Floor2/UpperCorridor1/GapDoor", {"Hinge#NavMeshObstacle.enabled": False})

    # The main door's lock: a chain and padlock across both leaves on the
    # yard side, and the obstacle that keeps the teacher in until it opens.
    main = _door_instance(level, "School/Floor1/Hall/MainDoor")
    steel = [0.55, 0.56, 0.58, 1]
    main.setdefault("children", []).append(obj("Lock", [0, 0, 0], components=[
        {"type": "NavMeshObstacle", "shape": 1, "center": [0, 1.5, 0], "size": [geo.pf.DOUBLE_WIDTH, 3.0, 1.0]},
    ], children=[
        obj("Chain", [0, 1.1, 0.1], components=[renderer([1.1, 0.05, 0.05], "white", steel, specular=0.8,
                                                          shininess=80, shadows=False)]),
        obj("Padlock", [0, 1.0, 0.13], components=[renderer([0.14, 0.18, 0.06], "white", [0.7, 0.6, 0.25, 1],
                                                            specular=0.8, shininess=90, shadows=False)]),
    ]))


def _rug(level):
    rug = must_find(level, "Yard/Rug")
    # On a layer of its own, which only its own ray sees: the rug's ray clears
    # the shared interaction press when it hits anything else, and it updates
    # before the door handler (the yard comes first in scene order), so a ray
    # that could reach a door or a wall would take every door's press.
    rug["layer"] = LOOK_TARGET_LAYER
    rug.setdefault("components", []).extend([
        {"type": "Animator", "controllerFile": "assets/animations/rug.json"},
        {
            "type": "Kovrik",
            "_keyColl": "@Items/YellowKey#BoxCollider",
            "_questColl": "@Yard/Rug#BoxCollider",
            "_buttonEnter": hud_mod.use_prompt(level, "Rug"),
            "key": "@Items/YellowKey",
            "_buttonStatus": "@HUD#ButtonStatus",
            "pickableLayerMask": 1 << LOOK_TARGET_LAYER,
            "PlayerCamera": f"@{PLAYER}/Camera",
            "MaxDistance": 5,
        },
    ])


def _grate_panel(name, position, size, solid, **extra):
    comps = [renderer(size, "white", GRATE_COLOUR, specular=0.6, shininess=50)]
    if solid:
        comps.insert(0, collider(size))
    return obj(name, position, components=comps, **extra)


def _grates(level):
    duct = must_find(level, "School/Floor1/Ventilation")
    y = geo.G
    vent, exit_ = geo.VENT, geo.VENT_EXIT
    h, w = vent["height"], vent["width"]
    # The trap just inside the cover's opening (the duct lies south of its wall).
    entry_z = vent["line"] - geo.INT / 2
    trap = obj("GrateTrap", [vent["at"], y + h / 2, entry_z - 1.2],
               components=[collider([w, h, 0.8], trigger=True)])
    trap["components"].append({
        "type": "GridTrapSystem", "_box": "@School/Floor1/Ventilation/GrateTrap#BoxCollider", "_mainUi": "@HUD",
        "_grid": "@School/Floor1/Ventilation/OpenGrate", "_newGrid": "@School/Floor1/Ventilation/ClosedGrate",
        "clip": "@School/Floor1/Ventilation/GrateTrap#AudioSource"})
    trap["components"].insert(1, {"type": "AudioSource", "clip": "sounds/trap_clank.wav", "playOnAwake": False,
                                  "spatialBlend": 1})
    # Open: the grate hangs up against the duct's ceiling beside the opening;
    # closed: it stands across the way back.
    open_grate = _grate_panel("OpenGrate", [vent["at"], y + h - 0.05, entry_z - 0.8], [w, 0.06, h * 0.6], False)
    closed = _grate_panel("ClosedGrate", [vent["at"], y + h / 2, entry_z - 0.05], [w + 0.1, h, 0.06], True,
                          active=False)
    # The far end: a grate in the workshop wall, hinged at its top, opening
    # from a button shown inside the duct near it.
    ex = exit_["line"]
    grate = obj("Grate", [ex, y + h, exit_["at"]], rotation=[0, 90, 0], children=[
        obj("Hinge", [0, 0, 0], components=[{"type": "Animator", "enabled": False,
                                              "controllerFile": "assets/animations/grate_open_on_enable.json"}],
            children=[_grate_panel("Panel", [0, -h / 2, 0], [w, h, 0.06], True)]),
    ])
    volume = obj("GrateExit", [ex - 1.0, y + h / 2, exit_["at"]], components=[
        collider([1.6, h, 2.0], trigger=True),
        {"type": "Grid", "_button": "@HUD/GrateButton", "_anim": "@School/Floor1/Ventilation/Grate/Hinge#Animator"},
    ])
    duct.setdefault("children", []).extend([trap, open_grate, closed, grate, volume])
    button = hud_mod.button("GrateButton", "OnButtonQuestClick", [-420, 680], "Open", active=False)
    button["components"][-1]["onClick"] = ["@School/Floor1/Ventilation/GrateExit#Grid.OpenGrid"]
    _hud(level, button)
    for c in must_find(level, "HUD")["components"]:
        if c["type"] == "ActionKeys":
            c["grate"] = "@HUD/GrateButton#UiButton"


def build(level):
    _door_handler(level)
    _locked_doors(level)
    _rug(level)
    _grates(level)
