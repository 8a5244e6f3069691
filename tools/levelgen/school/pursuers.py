"""The other creatures: the house's cat, and the two roaming pursuers.

  House/Cat        Cat: a black cat on an agent, at home by the house's door;
                   7 s after the player comes in it runs at the player and
                   rides along as scratches over the view (HUD/Scratches), which
                   slows the player; with its bowl filled (the fish in
                   ClassroomU4's bowl) it goes to the bowl instead
  Pursuers/CatWoman  CatWomanSystem: a tall figure with cat's ears and a tail,
                   roaming the upper floor
  Pursuers/Donara  DonaraSystem: a stout figure in a coat and a wide hat,
                   roaming the yard; the first time the player has been in the
                   house she fetches the shoes by its door (House/Shoes) and
                   wears them, slowing down if the boiler's foil is already on

Nothing in the game calls the two pursuers' sight reaction (the watchers
report to the teacher only), so they roam, pause and search but never chase:
they are presences, not hunters. Each has its growl, attack sounds and death
camera all the same, for a level that wires a watcher to them.
Figures are drawn from the renderer's primitives; controllers
assets/animations/cat.json and pursuer.json move their parts.
"""

from __future__ import annotations

from . import anchors
from . import geometry as geo
from .lib import group, must_find, obj, renderer

G, U = geo.G, geo.U


def _part(name, position, shape, colour, size=None, radius=None, height=None, scale=None, rotation=None,
          emission=None, children=None):
    return obj(name, position, scale=scale, rotation=rotation, children=children, components=[
        renderer(size, "", colour, shape=shape, radius=radius, height=height, emission=emission)])


def _cat_figure():
    fur, eye = [0.07, 0.07, 0.08, 1], [0.75, 0.9, 0.2, 1]
    head = _part("Head", [0, 0.12, 0.3], "sphere", fur, radius=0.5, scale=[0.24, 0.22, 0.22], children=[
        _part("EarL", [-0.07, 0.11, 0], "box", fur, size=[0.05, 0.09, 0.03], rotation=[0, 0, 20]),
        _part("EarR", [0.07, 0.11, 0], "box", fur, size=[0.05, 0.09, 0.03], rotation=[0, 0, -20]),
        _part("EyeL", [-0.045, 0.02, 0.1], "sphere", eye, radius=0.018, emission=[0.5, 0.7, 0.1]),
        _part("EyeR", [0.045, 0.02, 0.1], "sphere", eye, radius=0.018, emission=[0.5, 0.7, 0.1]),
    ])
    tail = _part("Tail", [0, 0.06, -0.26], "cylinder", fur, radius=0.022, height=0.42, rotation=[-30, 0, 0])
    legs = [_part(f"Leg{i}", [x, -0.14, z], "cylinder", fur, radius=0.03, height=0.2)
            for i, (x, z) in enumerate([(-0.08, 0.16), (0.08, 0.16), (-0.08, -0.16), (0.08, -0.16)])]
    # The torso's scale stays on the torso: the head, tail and legs hang from
    # the unscaled Body, which the controller bobs.
    return obj("Body", [0, 0.22, 0], children=[
        _part("Torso", [0, 0, 0], "sphere", fur, radius=0.5, scale=[0.26, 0.22, 0.55]), head, tail, *legs])


def _figure(dress, skin, tall, extras):
    """A standing figure of primitives, `tall` high (proportions of a 2.0 one),
    facing +Z; extras go on the head. Pale face, glowing eyes and a dark mouth
    on the +Z side, so she reads as someone coming at you, not a mannequin."""
    k = tall / 2.0
    eye = [1.0, 0.85, 0.4, 1]
    head = _part("Head", [0, 0.2 * k, 0], "sphere", skin, radius=0.5, scale=[0.24 * k, 0.3 * k, 0.26 * k],
                 children=[])
    face = obj("Face", [0, 0.2 * k, 0], children=[
        _part("EyeL", [-0.055 * k, 0.03 * k, 0.11 * k], "sphere", eye, radius=0.024 * k, emission=[0.9, 0.6, 0.2]),
        _part("EyeR", [0.055 * k, 0.03 * k, 0.11 * k], "sphere", eye, radius=0.024 * k, emission=[0.9, 0.6, 0.2]),
        _part("Brows", [0, 0.075 * k, 0.115 * k], "box", [0.1, 0.08, 0.08, 1], size=[0.16 * k, 0.018 * k, 0.02 * k],
              rotation=[0, 0, 0]),
        _part("Mouth", [0, -0.08 * k, 0.112 * k], "box", [0.12, 0.01, 0.02, 1], size=[0.1 * k, 0.035 * k, 0.02 * k]),
        *extras,
    ])
    return obj("Body", [0, 0, 0], children=[
        _part("Skirt", [0, 0.55 * k, 0], "cylinder", dress, radius=0.3 * k, height=1.1 * k),
        _part("Chest", [0, 1.35 * k, 0], "box", dress, size=[0.46 * k, 0.5 * k, 0.28 * k]),
        _part("ArmL", [-0.29 * k, 1.2 * k, 0.02 * k], "cylinder", dress, radius=0.05 * k, height=0.7 * k,
              rotation=[-8, 0, 4]),
        _part("ArmR", [0.29 * k, 1.2 * k, 0.02 * k], "cylinder", dress, radius=0.05 * k, height=0.7 * k,
              rotation=[-8, 0, -4]),
        _part("HandL", [-0.3 * k, 0.83 * k, 0.07 * k], "sphere", skin, radius=0.055 * k),
        _part("HandR", [0.3 * k, 0.83 * k, 0.07 * k], "sphere", skin, radius=0.055 * k),
        _part("NeckPart", [0, 1.64 * k, 0], "cylinder", skin, radius=0.06 * k, height=0.1 * k),
        obj("Neck", [0, 1.65 * k, 0], children=[head, face]),
    ])


def _pursuer_sounds():
    def src(name, clip, loop=False, volume=0.9, pitch=None):
        s = {"type": "AudioSource", "clip": clip, "loop": loop, "playOnAwake": False, "volume": volume,
             "spatialBlend": 1, "minDistance": 3, "maxDistance": 50}
        if pitch:
            s["pitch"] = pitch
        return obj(name, components=[s])
    return obj("Sounds", children=[
        src("Growl", "sounds/growl.wav", loop=True, volume=0.7, pitch=1.15),
        src("Kill", "sounds/attack_scream.wav", pitch=1.2),
        src("Attack", "sounds/laugh_2.wav"),
    ])


def _death_cam():
    return obj("DeathCam", [0.253, 2.187, 2.636], rotation=[0, 180, 0], active=False, components=[
        {"type": "Camera", "fieldOfView": 70, "nearClipPlane": 0.05, "farClipPlane": 300}])


def _pursuer_fields(path, kind):
    snd = f"{path}/Sounds"
    return {
        "type": kind,
        "playerObjl": "@player",
        "characterDeathSystem": "@PlayerController#CharacterDeathSystem",
        "player": "@player",
        "growl": f"@{snd}/Growl#AudioSource",
        "kill": f"@{snd}/Kill#AudioSource",
        "atackAudio": f"@{snd}/Attack#AudioSource",
        "deathCam": f"@{path}/Model/DeathCam",
        "camPos": f"@{path}/Model/DeathCam",
        "nav": f"@{path}#NavMeshAgent",
        "sound": f"@{snd}/Growl#AudioSource",
        "anim": f"@{path}/Model#Animator",
        "_bloodUi": "@TeacherScreens/Blood#UiImage",
        "pictureTrnsform": f"@{path}/Home",
    }


def _pursuer(name, position, figure, kind, speed, extra_fields=None, extra_children=()):
    path = f"Pursuers/{name}"
    fields = _pursuer_fields(path, kind)
    fields.update(extra_fields or {})
    return obj(name, position, components=[
        {"type": "NavMeshAgent", "speed": speed, "acceleration": 12, "angularSpeed": 240, "stoppingDistance": 1.0},
        fields,
    ], children=[
        obj("Model", components=[{"type": "Animator", "controllerFile": "assets/animations/pursuer.json"}],
            children=[figure, _death_cam(), *extra_children]),
        _pursuer_sounds(),
        obj("Home", [0, 0, 0]),
    ])


def _cat(level):
    cat = must_find(level, "House/Cat")
    x, _, z = cat["position"]
    cat.setdefault("children", []).append(_cat_figure())
    cat.setdefault("components", []).extend([
        {"type": "NavMeshAgent", "speed": 9, "acceleration": 30, "angularSpeed": 540, "stoppingDistance": 0.3},
        {"type": "Animator", "controllerFile": "assets/animations/cat.json"},
        {
            "type": "Cat",
            "_firstPersonController": "@player#Movement",
            "nav": "@House/Cat#NavMeshAgent",
            "_checkingHouse": "@House/Inside#CheckingHouse",
            "_catBowl": "@School/Floor2/ClassroomU4/CatBowl/Zone#CatBowl",
            "_carapini": "@HUD/Scratches",
            "_playerTransform": "@player",
            "_bowl": "@School/Floor2/ClassroomU4/CatBowl",
            "_initialPoint": "@House/CatHome",
            "anim": "@House/Cat#Animator",
        },
    ])
    must_find(level, "House")["children"].append(obj("CatHome", [x, G, z]))
    must_find(level, "HUD")["children"].append(obj("Scratches", active=False, components=[
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UiImage", "sprite": "scratches", "color": [1, 1, 1, 0.85], "raycastTarget": False},
    ]))


def build(level):
    _cat(level)
    ears = [_part("EarL", [-0.09, 0.15, 0], "box", [0.15, 0.1, 0.18, 1], size=[0.07, 0.13, 0.03],
                  rotation=[0, 0, 18]),
            _part("EarR", [0.09, 0.15, 0], "box", [0.15, 0.1, 0.18, 1], size=[0.07, 0.13, 0.03],
                  rotation=[0, 0, -18])]
    cat_woman = _figure([0.13, 0.07, 0.16, 1], [0.62, 0.64, 0.6, 1], 2.1, ears)
    cat_woman["children"].append(_part("Tail", [0, 0.75, -0.45], "cylinder", [0.13, 0.07, 0.16, 1], radius=0.035,
                                       height=0.9, rotation=[-55, 0, 0]))
    hat = [_part("Brim", [0, 0.17, 0], "cylinder", [0.12, 0.1, 0.08, 1], radius=0.3, height=0.03),
           _part("Crown", [0, 0.28, 0], "cylinder", [0.12, 0.1, 0.08, 1], radius=0.15, height=0.2)]
    donara = _figure([0.2, 0.13, 0.09, 1], [0.7, 0.6, 0.54, 1], 1.85, hat)
    donara["children"][0]["components"][0]["radius"] = 0.38   # a heavy coat
    worn = group("WornShoes", [
        _part("ShoeL", [-0.12, 0.05, 0.05], "box", [0.55, 0.1, 0.1, 1], size=[0.12, 0.1, 0.3]),
        _part("ShoeR", [0.12, 0.05, 0.05], "box", [0.55, 0.1, 0.1, 1], size=[0.12, 0.1, 0.3]),
    ], active=False)
    house = must_find(level, "House")
    hx, hz = 128.0, 15.0
    house["children"].append(group("Shoes", [
        _part("ShoeL", [hx - 0.12, G + 0.05, hz], "box", [0.55, 0.1, 0.1, 1], size=[0.12, 0.1, 0.3]),
        _part("ShoeR", [hx + 0.12, G + 0.05, hz + 0.05], "box", [0.55, 0.1, 0.1, 1], size=[0.12, 0.1, 0.3]),
    ]))
    level["objects"].append(group("Pursuers", [
        _pursuer("CatWoman", [80.0, U, -60.0], cat_woman, "CatWomanSystem", 4),
        _pursuer("Donara", [110.0, G, 22.0], donara, "DonaraSystem", 6, {
            "checkingHouse": "@House/Inside#CheckingHouse",
            "_aluminum": "@School/Floor1/BoilerRoom/FoilSpot/Zone#Aluminum",
            "ShoesDonara": "@Pursuers/Donara/Model/WornShoes",
            "shoes": "@House/Shoes",
        }, [worn]),
    ]))
    anchors.add_place(level, "HouseInside", [134.0, G, 8.0])
