"""Cages: the side puzzles opened by items, and the card lock.

Two chains and two single cages, each a trigger volume ("Zone") before the
thing it opens, with the cage component on the zone:

  Workshop/KeyCage     SixKey    the master key (the archive's floor) opens a
                                 wire cage; the six key lies inside
  StaffRoom/ChainCage  BigKey    the six key takes off a chain and opens the
                                 cage; the big key lies inside
  House/WallSafe       Seif      the big key opens a small safe; the aluminium
                                 can lies inside
  BoilerRoom/FoilSpot  Aluminum  the can, brought to the boiler, is fixed on it
                                 as a shining sheet (the second pursuer's)
  Yard/Pond            Fishing   the rod (the store room) catches the fish
  ClassroomU4/CatBowl  CatBowl   the fish put in the bowl on the cabinet
  ClassroomA/CardChest SafeLocks four padlocks, one per key card (1, 4, 5, 9;
                                 the fake card opens none); CardLockReader
                                 presses it

Cage walls and doors are on the door layer (8) so the item ray cannot take
what lies inside through the bars, and untagged so the door handler leaves
them alone; each door's animator is authored disabled and opens it when the
cage enables it. Every zone shows HUD/UseButton; each has its own hint line
under HUD/CageHints.
"""

from __future__ import annotations

from . import anchors, hud
from . import geometry as geo
from .items import DOOR_LAYER, _item
from .lib import collider, must_find, obj, renderer, trim

G, U = geo.G, geo.U
DOOR_CONTROLLER = "assets/animations/door_open_on_enable.json"

# Each cage's hint line: English, Chinese, Hindi, Spanish, French,
# Portuguese, Russian, German (the record's order); CageHintText writes the
# chosen one when the level starts.
LANGUAGES = ["English", "Chinese", "Hindi", "Spanish", "French", "Portuguese", "Russian", "German"]
HINTS = {
    "KeyCage": ["Locked. A master key would open it", "鎖住了。萬能鑰匙可以打開它", "बंद है। मास्टर चाबी से खुलेगा",
                "Cerrado. Una llave maestra lo abriría", "Fermé. Un passe-partout l'ouvrirait",
                "Trancado. Uma chave mestra o abriria", "Заперто. Его откроет универсальный ключ",
                "Verschlossen. Ein Generalschlüssel würde es öffnen"],
    "ChainCage": ["A chain with a lock on it. It needs another key", "上面有一條帶鎖的鏈子。需要另一把鑰匙",
                  "इस पर ताले वाली ज़ंजीर है। इसके लिए दूसरी चाबी चाहिए",
                  "Tiene una cadena con candado. Hace falta otra llave",
                  "Une chaîne avec un cadenas. Il faut une autre clé", "Uma corrente com cadeado. Precisa de outra chave",
                  "На нём цепь с замком. Нужен другой ключ",
                  "Eine Kette mit Schloss. Dafür braucht man einen anderen Schlüssel"],
    "WallSafe": ["The safe needs a big key", "這個保險箱需要一把大鑰匙", "इस तिजोरी के लिए बड़ी चाबी चाहिए",
                 "La caja fuerte necesita una llave grande", "Le coffre a besoin d'une grande clé",
                 "O cofre precisa de uma chave grande", "Для сейфа нужен большой ключ",
                 "Der Tresor braucht einen großen Schlüssel"],
    "FoilSpot": ["Something shiny would fit here", "這裡可以放一些閃亮的東西", "यहाँ कोई चमकदार चीज़ लग सकती है",
                 "Aquí encajaría algo brillante", "Quelque chose de brillant irait bien ici", "Algo brilhante caberia aqui",
                 "Сюда подошло бы что-нибудь блестящее", "Hier würde etwas Glänzendes passen"],
    "Pond": ["Fish live here. If only you had a fishing rod", "這裡有魚。要是有根釣竿就好了",
             "यहाँ मछलियाँ हैं। काश तुम्हारे पास मछली पकड़ने की छड़ी होती",
             "Aquí viven peces. Si tuvieras una caña de pescar...",
             "Des poissons vivent ici. Si seulement tu avais une canne à pêche",
             "Aqui vivem peixes. Se ao menos você tivesse uma vara de pescar", "Здесь водится рыба. Вот бы удочку",
             "Hier leben Fische. Hättest du nur eine Angel"],
    "CatBowl": ["The cat's bowl is empty. Bring it a fish", "貓的碗是空的。給它帶條魚來",
                "बिल्ली का कटोरा खाली है। उसके लिए मछली लाओ", "El plato del gato está vacío. Tráele un pez",
                "La gamelle du chat est vide. Apporte-lui un poisson",
                "A tigela do gato está vazia. Traga um peixe para ele", "Миска кота пуста. Принеси ему рыбу",
                "Der Napf der Katze ist leer. Bring ihr einen Fisch"],
    "CardChest": ["Four locks: each needs its own key card", "四把鎖：每把都需要自己的鑰匙卡",
                  "चार ताले: हर एक को अपना की कार्ड चाहिए",
                  "Cuatro candados: cada uno necesita su propia tarjeta llave",
                  "Quatre cadenas : chacun a besoin de sa propre carte-clé",
                  "Quatro cadeados: cada um precisa do seu próprio cartão-chave",
                  "Четыре замка: для каждого нужна своя ключ-карта",
                  "Vier Schlösser: jedes braucht seine eigene Schlüsselkarte"],
}

MASTER_KEY = [91.0, U + 0.03, -47.0]   # on the archive's floor, past its door

# name, tag, QuestItem setter, kind, size, colour, position
ITEMS = [
    ("MasterKey", "MasterKey", "MasterKeys", "PickalbeObject", [0.32, 0.05, 0.12], [0.75, 0.7, 0.3],
     MASTER_KEY),
    ("SixKey", "SixKey", "SixKeys", "PickalbeObject", [0.3, 0.05, 0.12], [0.85, 0.45, 0.2], None),
    ("BigKey", "BigKey", "BigKeys", "PickalbeObject", [0.45, 0.06, 0.16], [0.5, 0.5, 0.55], None),
    ("Can", "Aluminum", "UseAluminumItem", "PickalbeObject", [0.1, 0.16, 0.1], [0.8, 0.82, 0.86], None),
    ("FishingRod", "FishingRod", "FishingRods", "PickableItem", [0.05, 0.05, 1.6], [0.45, 0.3, 0.15],
     [100.0, G + 0.03, -45.0]),
    ("Fish", "Fish", "UseFishsItem", "PickalbeObject", [0.12, 0.08, 0.36], [0.65, 0.7, 0.75],
     [40.0, G - 0.35, 25.0]),
    ("Card1", "Card1", None, "PickalbeObject", [0.25, 0.02, 0.16], [0.85, 0.25, 0.25], [130.0, G + 0.02, 12.0]),
    ("Card4", "Card4", None, "PickalbeObject", [0.25, 0.02, 0.16], [0.25, 0.7, 0.3], [60.0, G + 0.02, -25.0]),
    ("Card5", "Card5", None, "PickalbeObject", [0.25, 0.02, 0.16], [0.85, 0.7, 0.2], [70.0, G + 0.02, -50.0]),
    ("Card9", "Card9", None, "PickalbeObject", [0.25, 0.02, 0.16], [0.6, 0.3, 0.8], [95.0, G + 0.02, -60.0]),
    ("CardFake", "CardFake", None, "PickalbeObject", [0.25, 0.02, 0.16], [0.9, 0.9, 0.85],
     [100.0, G + 0.02, -30.0]),
]


def _zone(name, centre, size):
    return obj(name, centre, components=[collider(size, trigger=True)])


def _cage_fields(level, kind, path, item):
    name = path.rsplit('/', 1)[-1]
    return {
        "type": kind,
        "_player": "@player#Player",
        "_questItem": f"@Items/{item}#QuestItem",
        "_buttonStatus": "@HUD#ButtonStatus",
        "_buttonEnter": hud.use_prompt(level, name),
        "_textHint": f"@HUD/CageHints/{name}",
        "_questBox": f"@{path}/Zone#BoxCollider",
    }


def _model(name):
    """The ModelRenderer of assets/models/furniture/<name>.gltf (made by
    assets/models/generate_props.py)."""
    return {"type": "ModelRenderer", "model": f"{geo.pf.FURNITURE}/{name}.gltf"}


def _wire_cage(name, position, yaw, width=1.2, height=1.2, depth=0.9, extra=()):
    """A barred cage on the floor, its door (the whole front) hinged at the left.
    The walls are solids only: the models bar_cage (on Model) and bar_cage_door
    (on the door's panel, which swings with it) draw them."""
    w2, d2 = width / 2, depth / 2
    side = lambda n, x: obj(n, [x, 0, 0], layer=DOOR_LAYER, components=[  # noqa: E731
        collider([0.04, height, depth], center=[0, height / 2, 0])])
    back = obj("Back", [0, 0, -d2], layer=DOOR_LAYER, components=[
        collider([width, height, 0.04], center=[0, height / 2, 0])])
    top = obj("Top", [0, height, 0], layer=DOOR_LAYER, components=[collider([width, 0.04, depth])])
    panel = obj("Panel", [w2, 0, 0], layer=DOOR_LAYER, components=[
        collider([width, height, 0.04], center=[0, height / 2, 0]), _model("bar_cage_door")])
    door = obj("Door", [-w2, 0, d2], components=[
        {"type": "Animator", "enabled": False, "controllerFile": DOOR_CONTROLLER}],
        children=[obj("Leaf", children=[panel])])
    body = obj("Model", static=True, components=[_model("bar_cage")])
    return obj(name, position, rotation=[0, yaw, 0], children=[
        side("Left", -w2), side("Right", w2), back, top, body, door, *extra])


def _sound(clip):
    return obj("Sound", components=[{"type": "AudioSource", "clip": clip, "playOnAwake": False,
                                     "spatialBlend": 1, "minDistance": 2, "maxDistance": 30}])


def _hint_texts():
    # The writers sit on the group, which stays active: the lines are in the
    # chosen language before a hint first shows.
    writers = [dict({"type": "CageHintText", "_saveManager": "@SaveManager",
                     "_text": f"@HUD/CageHints/{name}#UiText"}, **dict(zip(LANGUAGES, lines)))
               for name, lines in HINTS.items()]
    return obj("CageHints", components=writers, children=[obj(name, active=False, components=[
        {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, -230],
         "sizeDelta": [1300, 110]},
        {"type": "UiText", "text": lines[0], "fontSize": 52, "color": [1, 0.95, 0.8, 1], "bestFit": True,
         "minSize": 24},
    ]) for name, lines in HINTS.items()])


def _key_cages(level):
    # The master key's cage in the workshop, facing the door.
    ws = "School/Floor1/Workshop"
    path = f"{ws}/KeyCage"
    cage = _wire_cage("KeyCage", [107.5, G, -117.8], 0, extra=[
        _zone("Zone", [0, 1.2, 1.6], [3.0, 2.4, 2.6]), _sound("sounds/door_metal_open.wav")])
    f = _cage_fields(level, "SixKey", path, "MasterKey")
    f.update({"_audioSource": f"@{path}/Sound#AudioSource", "_masterKey": "@Items/MasterKey",
              "_door": f"@{path}/Door#Animator"})
    cage["children"][-2]["components"].append(f)
    must_find(level, ws)["children"].append(cage)
    anchors.add_place(level, "KeyCage", [107.5, G, -115.6])

    # The chained cage in the staff room's south-east corner.
    sr = "School/Floor2/StaffRoom"
    path = f"{sr}/ChainCage"
    # The chain across the door and its padlock: one model, switched off with the chain.
    chain = obj("Chain", components=[_model("cage_chain")])
    cage = _wire_cage("ChainCage", [111.5, U, -117.8], 0, extra=[
        chain, _zone("Zone", [0, 1.2, 1.6], [3.0, 2.4, 2.6]), _sound("sounds/door_metal_open.wav")])
    f = _cage_fields(level, "BigKey", path, "SixKey")
    f.update({"_audioSource": f"@{path}/Sound#AudioSource", "_masterKey": "@Items/SixKey",
              "_cep": f"@{path}/Chain", "_door": f"@{path}/Door#Animator"})
    cage["children"][-2]["components"].append(f)
    must_find(level, sr)["children"].append(cage)
    anchors.add_place(level, "ChainCage", [111.5, U, -115.6])

    # The wall safe in the house, by the east wall, facing west.
    path = "House/WallSafe"
    body = obj("Body", [0, 0.45, -0.25], layer=DOOR_LAYER, components=[
        collider([0.8, 0.9, 0.04]), renderer([0.8, 0.9, 0.04], "white", [0.22, 0.24, 0.25, 1], specular=0.5)])
    sides = [obj(n, [x, 0.45, 0], layer=DOOR_LAYER, components=[
        collider([0.04, 0.9, 0.5]), renderer([0.04, 0.9, 0.5], "white", [0.22, 0.24, 0.25, 1], specular=0.5)])
        for n, x in (("SideLeft", -0.4), ("SideRight", 0.4))]
    caps = [obj(n, [0, y, 0], layer=DOOR_LAYER, components=[
        collider([0.8, 0.04, 0.5]), renderer([0.8, 0.04, 0.5], "white", [0.22, 0.24, 0.25, 1], specular=0.5)])
        for n, y in (("Bottom", 0.02), ("Lid", 0.88))]
    panel = obj("Panel", [0.4, 0.45, 0], layer=DOOR_LAYER, components=[
        collider([0.8, 0.9, 0.05]), renderer([0.8, 0.9, 0.05], "white", [0.3, 0.32, 0.34, 1], specular=0.6,
                                             shininess=60)],
        children=[trim("Dial", [0.1, 0.05, 0.025], [0.26, 0.21, 0.06], [0.75, 0.65, 0.3, 1], specular=0.8)])
    door = obj("Door", [-0.4, 0, 0.25], components=[
        {"type": "Animator", "enabled": False, "controllerFile": DOOR_CONTROLLER}],
        children=[obj("Leaf", children=[panel])])
    safe = obj("WallSafe", [137.2, G, 7.0], rotation=[0, 270, 0], children=[
        body, *sides, *caps, door, _zone("Zone", [0, 1.2, 1.4], [2.6, 2.4, 2.4]),
        _sound("sounds/door_metal_open.wav")])
    f = _cage_fields(level, "Seif", path, "BigKey")
    f.update({"_audioSource": f"@{path}/Sound#AudioSource", "_masterKey": "@Items/BigKey",
              "_door": f"@{path}/Door#Animator"})
    safe["children"][-2]["components"].append(f)
    must_find(level, "House")["children"].append(safe)
    anchors.add_place(level, "WallSafe", [135.6, G, 7.0])
    return {"SixKey": [107.5, G + 0.09, -117.8], "BigKey": [111.5, U + 0.1, -117.8], "Can": [137.2, G + 0.12, 7.0]}


def _pond(level):
    path = "Yard/Pond"
    pond = obj("Pond", [40.0, G, 25.0], children=[
        # The water is solid on the door layer: it carries the player and
        # keeps the item ray off the fish below it.
        obj("Water", [0, -0.05, 0], layer=DOOR_LAYER, static=True, components=[
            collider([5.0, 0.1, 4.0]),
            renderer([5.0, 0.02, 4.0], "white", [0.05, 0.12, 0.2, 1], specular=0.9, shininess=120)]),
        trim("Bank", [-2.7, -0.04, -2.2], [2.7, 0.02, 2.2], [0.28, 0.22, 0.15, 1]),
        _zone("Zone", [0, 1.2, 0], [7.0, 2.4, 6.0]),
    ])
    f = _cage_fields(level, "Fishing", path, "FishingRod")
    f.update({"fishingRod": "@Items/FishingRod", "_boxFish": "@Items/Fish#BoxCollider"})
    pond["children"][-1]["components"].append(f)
    must_find(level, "Yard")["children"].append(pond)
    anchors.add_place(level, "Pond", [40.0, G, 28.2])


def _cat_bowl(level):
    room = "School/Floor2/ClassroomU4"
    path = f"{room}/CatBowl"
    bowl = obj("CatBowl", [75.749, U + 0.5, -60.975], children=[
        obj("Bowl", [0, 0.03, 0], components=[renderer(None, "white", [0.7, 0.2, 0.2, 1], shape="cylinder",
                                                         radius=0.2, height=0.06)]),
        _zone("Zone", [-0.6, 0.7, 0], [3.0, 2.4, 3.0]),
    ])
    f = _cage_fields(level, "CatBowl", path, "Fish")
    f["_fish"] = "@Items/Fish"
    bowl["children"][-1]["components"].append(f)
    must_find(level, room)["children"].append(bowl)
    anchors.add_place(level, "CatBowl", [74.0, U, -61.0])


def _foil(level):
    room = "School/Floor1/BoilerRoom"
    path = f"{room}/FoilSpot"
    spot = obj("FoilSpot", [99.9, G, -81.0], children=[
        obj("Foil", [-0.02, 1.4, 0], active=False, components=[
            renderer([0.02, 0.9, 1.3], "white", [0.85, 0.87, 0.9, 1], specular=1.0, shininess=200)]),
        _zone("Zone", [-1.2, 1.2, 0], [2.4, 2.4, 3.0]),
    ])
    f = _cage_fields(level, "Aluminum", path, "Can")
    f.update({"fishingRod": "@Items/Can", "aluminium": f"@{path}/Foil"})
    spot["children"][-1]["components"].append(f)
    must_find(level, room)["children"].append(spot)
    anchors.add_place(level, "FoilSpot", [98.5, G, -81.0])


def _card_chest(level):
    room = "School/Floor1/ClassroomA"
    path = f"{room}/CardChest"
    locks = []
    for k, n in enumerate((1, 4, 5, 9)):
        x = -0.45 + 0.3 * k
        # Each lock a model (body, shackle, card slot), switched off as its card goes in.
        locks.append(obj(f"Lock{n}", [x, 0.45, 0.38], components=[_model("card_lock")]))
    chest = obj("CardChest", [25.0, G, -22.2], rotation=[0, 180, 0], children=[
        obj("Box", [0, 0.35, 0], static=True, components=[
            collider([1.3, 0.7, 0.7]), _model("card_chest")]),
        *locks,
        _zone("Zone", [0, 1.2, 1.4], [3.0, 2.4, 2.4]),
    ])
    zone = chest["children"][-1]
    zone["components"] += [
        {"type": "SafeLocks", "_player": "@player#Player", "_buttonStatus": "@HUD#ButtonStatus",
         "_buttonEnter": hud.use_prompt(level, "CardChest"), "_textHint": "@HUD/CageHints/CardChest",
         "_card1": "@Items/Card1", "_card4": "@Items/Card4", "_card5": "@Items/Card5", "_card9": "@Items/Card9",
         **{f"_lock{n}": f"@{path}/Lock{n}" for n in (1, 4, 5, 9)}},
        {"type": "CardLockReader", "_safeLocks": f"@{path}/Zone#SafeLocks", "_buttonStatus": "@HUD#ButtonStatus"},
    ]
    must_find(level, room)["children"].append(chest)
    anchors.add_place(level, "CardChest", [25.0, G, -24.0])


def build(level):
    inside = _key_cages(level)
    items = must_find(level, "Items")
    for name, tag, setter, kind, size, colour, position in ITEMS:
        item = _item(name, tag, setter or "UseKeyCardItem", kind, size, colour, position or inside[name])
        if setter is None:  # the cards set no flag
            next(c for c in item["components"] if c["type"] == "QuestItem").pop("OnUse")
        items["children"].append(item)
    must_find(level, "Items/MasterKey")["components"].append({"type": "MasterKey"})
    anchors.add_place(level, "MasterKey", [MASTER_KEY[0] - 1.5, U, MASTER_KEY[2] + 2.0])
    _pond(level)
    _cat_bowl(level)
    _foil(level)
    _card_chest(level)
    must_find(level, "HUD")["children"].append(_hint_texts())
