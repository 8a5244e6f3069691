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
Each is drawn by a model (assets/models/cat.gltf, catwoman.gltf, donara.gltf,
made by the generators beside them) whose clips its controller plays
(assets/animations/cat.json, catwoman.json, donara.json). Donara's worn shoes
follow the model's feet (ModelSocket).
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


def _model(name):
    return {"type": "ModelRenderer", "model": f"assets/models/{name}.gltf"}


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


def _pursuer(name, position, model, kind, speed, extra_fields=None, extra_children=()):
    path = f"Pursuers/{name}"
    fields = _pursuer_fields(path, kind)
    fields.update(extra_fields or {})
    return obj(name, position, components=[
        {"type": "NavMeshAgent", "speed": speed, "acceleration": 12, "angularSpeed": 240, "stoppingDistance": 1.0},
        fields,
    ], children=[
        obj("Model", components=[{"type": "Animator", "controllerFile": f"assets/animations/{model}.json"},
                                 _model(model)],
            children=[_death_cam(), _head(model), *extra_children]),
        _pursuer_sounds(),
        obj("Home", [0, 0, 0]),
    ])


def _cat(level):
    cat = must_find(level, "House/Cat")
    x, _, z = cat["position"]
    cat.setdefault("components", []).extend([
        _model("cat"),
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
    cat.setdefault("children", []).append(_head("cat"))
    must_find(level, "House")["children"].append(obj("CatHome", [x, G, z]))
    must_find(level, "HUD")["children"].append(obj("Scratches", active=False, components=[
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UiImage", "sprite": "scratches", "color": [1, 1, 1, 0.85], "raycastTarget": False},
    ]))


HEADS = {"catwoman": "CatWoman/Hips/Spine/Chest/Neck/Head", "donara": "Donara/Hips/Spine/Chest/Neck/Head",
         "cat": "Cat/Pelvis/Spine/Chest/Neck/Head"}


def _head(model):
    # Follows the model's head: where a look (or a screenshot) aims.
    return obj("Head", components=[{"type": "ModelSocket", "node": HEADS[model]}])


def _worn_shoe(name, side):
    # On the foot: the socket carries it with the walk.
    return obj(name, components=[
        {"type": "ModelSocket", "node": f"Donara/Hips/Thigh{side}/Shin{side}/Foot{side}",
         "offset": [0, -0.035, 0.05]},
    ], children=[_part("Shoe", [0, 0, 0], "box", [0.55, 0.1, 0.1, 1], size=[0.1, 0.11, 0.26])])


def build(level):
    _cat(level)
    worn = group("WornShoes", [_worn_shoe("ShoeL", "L"), _worn_shoe("ShoeR", "R")], active=False)
    house = must_find(level, "House")
    hx, hz = 128.0, 15.0
    house["children"].append(group("Shoes", [
        _part("ShoeL", [hx - 0.12, G + 0.05, hz], "box", [0.55, 0.1, 0.1, 1], size=[0.12, 0.1, 0.3]),
        _part("ShoeR", [hx + 0.12, G + 0.05, hz + 0.05], "box", [0.55, 0.1, 0.1, 1], size=[0.12, 0.1, 0.3]),
    ]))
    level["objects"].append(group("Pursuers", [
        _pursuer("CatWoman", [80.0, U, -60.0], "catwoman", "CatWomanSystem", 4),
        _pursuer("Donara", [110.0, G, 22.0], "donara", "DonaraSystem", 6, {
            "checkingHouse": "@House/Inside#CheckingHouse",
            "_aluminum": "@School/Floor1/BoilerRoom/FoilSpot/Zone#Aluminum",
            "ShoesDonara": "@Pursuers/Donara/Model/WornShoes",
            "shoes": "@House/Shoes",
        }, [worn]),
    ]))
    anchors.add_place(level, "HouseInside", [134.0, G, 8.0])
