"""The settings screen: one layout for the menu and the school.

The screen is a list of rows (ROWS), each a label on the left and a control on
the right, and a bar of buttons at the bottom (BUTTONS). The same lists make
both copies: levels/prefabs/settings_menu.json (placed in levels/menu.json as
MainMenuCanvas/Settings) and the school's in-level panel (the canvas
"Settings", written into levels/school.json by build()).

Adding a row (a captions toggle, say):
  1. append ("Captions", "toggle", {...}) to ROWS: kind "slider" (minValue,
     maxValue, wholeNumbers, calls: the component operations its moves call)
     or "toggle" (calls) or "choice" (the graphics buttons); give it
     "scenes": ("menu",) or ("level",) to keep it to one copy;
  2. give its label a line: either a key of assets/text/settings.json (all
     eight languages; SETTINGS_KEYS below), or a slot of a component that
     already owns the label (LanguageSelection in the menu, HintSystem in the
     school);
  3. the component that keeps its value reads and writes it in the store (the
     settings object, src/state/project_settings.*) and shows it when the
     screen opens (src/menus/settings_screen.* is the example: brightness,
     invert look, field of view);
  4. python3 tools/levelgen/build_school.py, and check in the outputs.
A bottom button ("Controls", say) is an entry of BUTTONS with its onClick.

Objects of the screen, from its root (the menu's MainMenuCanvas/Settings, the
school's Settings/Panel):
  Dark                    full-screen shade; takes every pointer while open
  Frame/Title             heading
  Frame/Rows/<Row>/Label  the row's label
  Frame/Rows/<Row>/Slider UiSlider (Fill, Handle) | Toggle UiToggle (Check)
  Frame/Rows/Graphics/Low|Medium|High  buttons with Label and Chek
  Frame/Bar/<Button>      the bottom bar's buttons, each with Label
"""

from __future__ import annotations

from .lib import obj

MENU, LEVEL = "menu", "level"

# Where the component operations live, per copy ({root} is the screen's root path).
OWNERS = {
    MENU: {"music": "@{root}#SettingMusic", "screen": "@{root}#SettingsScreen",
           "graphics": "@{root}#SettingGraphics", "captions": "@{root}#CaptionsToggle",
           "controls": "@MainMenuCanvas/Controls#ControlsPanel"},
    LEVEL: {"music": "@Settings#SettingMainMusic", "screen": "@{root}#SettingsScreen",
            "leave": "@Settings#DestroyLoadScene",
            "graphics": "@{root}#SettingGraphics", "captions": "@{root}#CaptionsToggle",
            "controls": "@Controls#ControlsPanel"},
}

# (name, kind, options). Calls are "owner.Operation" with owner a key of OWNERS.
ROWS = [
    ("Music", "slider", {"minValue": 0, "maxValue": 1, "calls": ["music.SliderMusic"]}),
    ("Sound", "slider", {"minValue": 0, "maxValue": 1, "calls": ["music.SliderSound"]}),
    # Stored as the slider's raw value; the look factor is 12 times it.
    ("Sensitivity", "slider", {"minValue": 0.05, "maxValue": 1, "calls": ["music.SliderSensitivity"],
                               "scenes": (LEVEL,)}),
    ("Brightness", "slider", {"minValue": 0.5, "maxValue": 1.5, "calls": ["screen.SliderBrightness"]}),
    ("FieldOfView", "slider", {"minValue": 50, "maxValue": 90, "wholeNumbers": True,
                               "calls": ["screen.SliderFieldOfView"]}),
    ("InvertLook", "toggle", {"calls": ["screen.ToggleInvertLook"]}),
    ("Graphics", "choice", {"choices": [("Low", "graphics.Low"), ("Medium", "graphics.Medium"),
                                        ("High", "graphics.High")]}),
    # Stored by the captions (src/text/captions.*); CaptionsToggle shows it.
    ("Captions", "toggle", {"calls": ["captions.Changed"]}),
]

# The bottom bar: (name, calls) per copy, left to right.
BUTTONS = {
    MENU: [("Controls", ["controls.Open"]), ("Back", ["screen.Close"])],
    # Main Menu closes the panel (the game goes on under the dark overlay)
    # and takes the way back to the first scene.
    LEVEL: [("MainMenu", ["screen.Close", "leave.NextScene"]), ("Controls", ["controls.Open"]),
            ("Play", ["screen.Close"])],
}

# Labels written from assets/text/settings.json by the screen's LevelTexts:
# path under the panel -> key, per copy. The others have an owner of their own.
SETTINGS_KEYS = {
    MENU: {"Frame/Rows/Brightness/Label": "brightness", "Frame/Rows/FieldOfView/Label": "fieldOfView",
           "Frame/Rows/InvertLook/Label": "invertLook", "Frame/Rows/Captions/Label": "captions",
           "Frame/Bar/Controls/Label": "controls"},
    LEVEL: {"Frame/Rows/Brightness/Label": "brightness", "Frame/Rows/FieldOfView/Label": "fieldOfView",
            "Frame/Rows/InvertLook/Label": "invertLook", "Frame/Rows/Graphics/Label": "graphics",
            "Frame/Rows/Graphics/Low/Label": "low", "Frame/Rows/Graphics/Medium/Label": "medium",
            "Frame/Rows/Graphics/High/Label": "high", "Frame/Rows/Captions/Label": "captions",
            "Frame/Bar/Controls/Label": "controls"},
}

# English as authored (the owners write the chosen language).
ENGLISH = {"Title": {MENU: "SETTINGS", LEVEL: "OPTIONS"}, "Music": "Music", "Sound": "Sounds",
           "Sensitivity": "Sensitivity", "Brightness": "Brightness", "FieldOfView": "Field of view",
           "InvertLook": "Invert look", "Graphics": "Graphics settings", "Low": "Low", "Medium": "Medium",
           "High": "High", "Back": "Main menu", "MainMenu": "Main Menu", "Play": "Play", "Captions": "Captions",
           "Controls": "Controls"}

# Layout, reference units (1920 x 1080).
FRAME_SIZE = [1240, 1010]
ROW_TOP, ROW_STEP, ROW_HEIGHT = 345, 90, 80
LABEL_X, LABEL_W = -330, 480
CONTROL_X, CONTROL_W = 250, 560
BAR_Y = -437
PANEL = [0.07, 0.07, 0.09, 0.96]
BUTTON = [0.18, 0.18, 0.22, 1]
ACCENT = [0.62, 0.08, 0.08, 1]
INK = [0.93, 0.93, 0.95, 1]


def rect(anchor_min, anchor_max, position, size, pivot=None):
    r = {"type": "UiRect", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
         "anchoredPosition": list(position), "sizeDelta": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def centre(position, size):
    return rect([0.5, 0.5], [0.5, 0.5], position, size)


def text(content, size, alignment=4, min_size=18, color=INK):
    return {"type": "UiText", "text": content, "fontSize": size, "alignment": alignment, "color": list(color),
            "bestFit": True, "minSize": min_size, "wrap": False}


def english(name, scene):
    e = ENGLISH[name]
    return e[scene] if isinstance(e, dict) else e


def rows_of(scene):
    return [r for r in ROWS if scene in r[2].get("scenes", (MENU, LEVEL))]


def calls(scene, root, names):
    out = []
    for c in names:
        owner, op = c.split(".")
        out.append(OWNERS[scene][owner].format(root=root) + "." + op)
    return out


def _slider(scene, root, path, opts):
    s = {"type": "UiSlider", "minValue": opts["minValue"], "maxValue": opts["maxValue"],
         "value": opts["minValue"], "fillRect": f"@{path}/Slider/Fill#UiRect",
         "handleRect": f"@{path}/Slider/Handle#UiRect", "onValueChanged": calls(scene, root, opts["calls"])}
    if opts.get("wholeNumbers"):
        s["wholeNumbers"] = True
    return obj("Slider", components=[
        centre([CONTROL_X, 0], [CONTROL_W, 40]),
        {"type": "UiImage", "shape": 1, "cornerRadius": 20, "color": [0.25, 0.25, 0.3, 1]},
        s,
    ], children=[
        obj("Fill", components=[rect([0, 0], [0, 1], [0, 0], [0, 0]),
                                {"type": "UiImage", "shape": 1, "cornerRadius": 20, "color": ACCENT,
                                 "raycastTarget": False}]),
        obj("Handle", components=[rect([0, 0.5], [0, 0.5], [0, 0], [56, 56]),
                                  {"type": "UiImage", "shape": 2, "color": INK, "raycastTarget": False}]),
    ])


def _toggle(scene, root, path, opts):
    return obj("Toggle", components=[
        centre([CONTROL_X - CONTROL_W / 2 + 40, 0], [72, 72]),
        {"type": "UiImage", "shape": 1, "cornerRadius": 12, "color": [0.25, 0.25, 0.3, 1]},
        {"type": "UiToggle", "graphic": f"@{path}/Toggle/Check", "onValueChanged": calls(scene, root, opts["calls"])},
    ], children=[
        obj("Check", active=False, components=[rect([0, 0], [1, 1], [0, 0], [-22, -22]),
                                               {"type": "UiImage", "shape": 1, "cornerRadius": 8, "color": ACCENT,
                                                "raycastTarget": False}]),
    ])


def _choices(scene, root, path, opts):
    out = []
    n = len(opts["choices"])
    width = (CONTROL_W - (n - 1) * 16) / n
    for i, (name, call) in enumerate(opts["choices"]):
        x = CONTROL_X - CONTROL_W / 2 + width / 2 + i * (width + 16)
        out.append(obj(name, components=[
            centre([x, 0], [width, ROW_HEIGHT - 8]),
            {"type": "UiImage", "shape": 1, "cornerRadius": 14, "color": BUTTON},
            {"type": "UiButton", "onClick": calls(scene, root, [call])},
        ], children=[
            obj("Label", components=[rect([0, 0], [1, 1], [0, 0], [-20, -10]), text(english(name, scene), 34)]),
            # The check mark: a bar under the label of the chosen level.
            obj("Chek", active=False, components=[rect([0, 0], [1, 0], [0, 6], [-40, 8]),
                                                  {"type": "UiImage", "color": ACCENT, "raycastTarget": False}]),
        ]))
    return out


def _row(scene, root, i, name, kind, opts):
    path = f"{root}/Panel/Frame/Rows/{name}"
    children = [obj("Label", components=[centre([LABEL_X, 0], [LABEL_W, ROW_HEIGHT]),
                                         text(english(name, scene), 40, alignment=3)])]
    if kind == "slider":
        children.append(_slider(scene, root, path, opts))
    elif kind == "toggle":
        children.append(_toggle(scene, root, path, opts))
    elif kind == "choice":
        children.extend(_choices(scene, root, path, opts))
    else:
        raise ValueError(f"settings row {name}: unknown kind {kind}")
    return obj(name, components=[centre([0, ROW_TOP - i * ROW_STEP], [FRAME_SIZE[0] - 80, ROW_HEIGHT])],
               children=children)


def _bar(scene, root):
    buttons = BUTTONS[scene]
    width = 360
    gap = 40
    total = len(buttons) * width + (len(buttons) - 1) * gap
    out = []
    for i, (name, names) in enumerate(buttons):
        x = -total / 2 + width / 2 + i * (width + gap)
        out.append(obj(name, components=[
            centre([x, 0], [width, 100]),
            {"type": "UiImage", "shape": 1, "cornerRadius": 18, "color": ACCENT if name in ("Back", "Play") else BUTTON},
            {"type": "UiButton", "onClick": calls(scene, root, names)},
        ], children=[obj("Label", components=[rect([0, 0], [1, 1], [0, 0], [-24, -12]),
                                              text(english(name, scene), 42)])]))
    return obj("Bar", components=[centre([0, BAR_Y], [FRAME_SIZE[0] - 80, 100])], children=out)


def screen_components(scene, root):
    """SettingsScreen, SettingGraphics and the labels' LevelTexts of the copy at root."""
    g = f"{root}/Panel/Frame/Rows/Graphics"
    keys = SETTINGS_KEYS[scene]
    rows = {r[0] for r in rows_of(scene)}
    screen = {"type": "SettingsScreen", "panel": f"@{root}/Panel",
              "sliderBrightness": f"@{slider_path(root, 'Brightness')}#UiSlider",
              "sliderFieldOfView": f"@{slider_path(root, 'FieldOfView')}#UiSlider",
              "toggleInvertLook": f"@{root}/Panel/Frame/Rows/InvertLook/Toggle#UiToggle"}
    assert {"Brightness", "FieldOfView", "InvertLook"} <= rows
    graphics = {"type": "SettingGraphics"}
    for name in ("Low", "Medium", "High"):
        graphics[f"_button{name}"] = f"@{g}/{name}"
        graphics[f"_chek{name}"] = f"@{g}/{name}/Chek"
    texts = {"type": "LevelTexts", "_saveManager": "@SaveManager", "table": "assets/text/settings.json",
             "texts": [f"@{root}/Panel/{p}#UiText" for p in keys], "keys": list(keys.values())}
    captions = {"type": "CaptionsToggle", "toggle": f"@{root}/Panel/Frame/Rows/Captions/Toggle#UiToggle"}
    return [screen, graphics, texts, captions]


def panel(scene, root):
    """The screen's panel (inactive: it opens on request), the child "Panel"
    of the object at root that carries screen_components()."""
    rows = rows_of(scene)
    # While open it frees a locked cursor, and its rows and buttons answer the
    # keys and a pad; Backspace or the pad's B is the bar's last button.
    last = BUTTONS[scene][-1][0]
    pointer = {"type": "UiPointerScreen", "first": [f"@{slider_path(root, rows[0][0])}"],
               "cancel": [f"@{root}/Panel/Frame/Bar/{last}#UiButton"]}
    assert rows[0][1] == "slider"
    return obj("Panel", active=False, components=[rect([0, 0], [1, 1], [0, 0], [0, 0]), pointer], children=[
                   obj("Dark", components=[rect([0, 0], [1, 1], [0, 0], [0, 0]),
                                           {"type": "UiImage", "color": [0, 0, 0, 0.82], "raycastTarget": True}]),
                   obj("Frame", components=[centre([0, 0], FRAME_SIZE),
                                            {"type": "UiImage", "shape": 1, "cornerRadius": 28, "color": PANEL}],
                       children=[
                           obj("Title", components=[centre([0, FRAME_SIZE[1] / 2 - 62], [900, 100]),
                                                    text(english("Title", scene), 64)]),
                           obj("Rows", components=[centre([0, 0], [FRAME_SIZE[0], FRAME_SIZE[1]])],
                               children=[_row(scene, root, i, *r) for i, r in enumerate(rows)]),
                           _bar(scene, root),
                       ]),
    ])


def slider_path(root, name):
    return f"{root}/Panel/Frame/Rows/{name}/Slider"


def label_path(root, name):
    """The label of row or bar button `name`."""
    if any(name == b[0] for bs in BUTTONS.values() for b in bs):
        return f"{root}/Panel/Frame/Bar/{name}/Label"
    if name == "Title":
        return f"{root}/Panel/Frame/Title"
    for r in ROWS:
        if r[0] == name:
            return f"{root}/Panel/Frame/Rows/{name}/Label"
        for c, _ in r[2].get("choices", []):
            if c == name:
                return f"{root}/Panel/Frame/Rows/{r[0]}/{c}/Label"
    raise KeyError(name)


# --- the menu's copy (a prefab: the menu is written by hand) -----------------

MENU_ROOT = "MainMenuCanvas/Settings"


def menu_prefab():
    # Inside a prefab, references are relative to its root ("@./...").
    music = {"type": "SettingMusic", "scenManagers": "@Menu#ScenManagers",
             "sliderVolumeMusic": f"@{slider_path('__ROOT__', 'Music')}#UiSlider",
             "sliderVolumeSound": f"@{slider_path('__ROOT__', 'Sound')}#UiSlider",
             "audioMusic": "@MenuMusic#AudioSource", "audioSound": "@MenuSounds#AudioSource", "video": "@Backdrop/CameraRig#Animator"}
    root = obj("Settings", components=[rect([0, 0], [1, 1], [0, 0], [0, 0]), music]
               + screen_components(MENU, "__ROOT__"),
               children=[panel(MENU, "__ROOT__")])
    return _relative(root, "__ROOT__")


def _relative(doc, root):
    if isinstance(doc, dict):
        return {k: _relative(v, root) for k, v in doc.items()}
    if isinstance(doc, list):
        return [_relative(x, root) for x in doc]
    if isinstance(doc, str) and doc.startswith("@" + root):
        rest = doc[len(root) + 1:]
        return "@." + rest if rest.startswith("#") else "@./" + rest.lstrip("/") if rest else "@."
    return doc


# --- the school's copy ------------------------------------------------------

LEVEL_ROOT = "Settings"

# The start screen (SettingMainMusic): a dark backdrop, the picture with the
# lines of the record's language (LevelTexts, assets/text/school.json) and the
# skip button, all faded in when the level starts.
START_LINES = [("Title", "start.title", "THE SCHOOL AT NIGHT", 70, [0, 190], [1100, 110]),
               ("Story", "start.story",
                "Your friend's diary is locked in the school safe.\nGet in, find it and bring it to the bicycle "
                "in the yard.\nThe teacher is still inside. Don't let her catch you!", 42, [0, -50], [1100, 300])]


def _start_screen():
    lines = [obj(name, components=[centre(pos, size),
                                   {**text(content, size_, min_size=20), "wrap": True, "color": [0.95, 0.92, 0.86, 0],
                                    "lineSpacing": 1.15}])
             for name, _, content, size_, pos, size in START_LINES]
    # A locked cursor is freed while it is up. The game runs on under it, so its keys stay the
    # game's (Enter closes a bubble, Space climbs): Start is the pointer's, and the pad's A.
    return obj("Start", active=False, components=[rect([0, 0], [1, 1], [0, 0], [0, 0]),
                                                  {"type": "UiPointerScreen", "navigation": False,
                                                   "padNavigation": True}],
               children=[
        # Pointers pass through the shade and the picture: only the button takes them.
        obj("Dark", components=[rect([0, 0], [1, 1], [0, 0], [0, 0]),
                                {"type": "UiImage", "color": [0, 0, 0, 0], "raycastTarget": False}]),
        obj("Picture", components=[centre([0, 60], [1240, 500]),
                                   {"type": "UiImage", "shape": 1, "cornerRadius": 30,
                                    "color": [0.1, 0.08, 0.09, 0], "raycastTarget": False}],
            children=lines),
        obj("Skip", components=[centre([0, -300], [420, 120]),
                                {"type": "UiImage", "shape": 1, "cornerRadius": 22, "color": [0.62, 0.08, 0.08, 0]},
                                {"type": "UiButton", "onClick": [f"@{LEVEL_ROOT}#SettingMainMusic.SkipStartText",
                                                                 # play begins: the one-time tips' schedule too
                                                                 "@Hints#OneTimeTips.StartTips"]}],
            children=[obj("Label", components=[rect([0, 0], [1, 1], [0, 0], [-24, -12]), text("Start", 46)])]),
    ])


def start_text_paths():
    """Path -> school.json key of the start screen's lines."""
    return {f"{LEVEL_ROOT}/Start/Picture/{name}": key for name, key, *_ in START_LINES}


def _main_music():
    r = LEVEL_ROOT
    return {"type": "SettingMainMusic", "_saveManager": "@SaveManager", "_newHintSysteam": "@Hints#NewHintSysteam",
            # One picture for every language: its lines carry the language.
            "_sprites": [""] * 8, "MovementSetting": "@player#Movement",
            "startText": f"@{r}/Start", "startTextUi": f"@{r}/Start/Picture#UiImage",
            "dark": f"@{r}/Start/Dark#UiImage", "button": f"@{r}/Start/Skip#UiImage",
            "startLines": [f"@{p}#UiText" for p in start_text_paths()],
            "sliderVolumeMusic": f"@{slider_path(r, 'Music')}#UiSlider",
            "sliderVolumeSound": f"@{slider_path(r, 'Sound')}#UiSlider",
            "sliderSensitivity": f"@{slider_path(r, 'Sensitivity')}#UiSlider",
            # The school has no music; all its sounds follow the sound setting.
            "audioMusic": [], "audioSound": [], "soundIsMaster": True}


def build(level):
    """The school's in-level settings (its own canvas above the HUD, the hints
    and the death screens; the window's pause screen opens it) and the start
    screen."""
    comps = screen_components(LEVEL, LEVEL_ROOT)
    comps[0].update({"look": ["@player#Movement"], "cameras": ["@player/Camera#Camera"]})
    level["objects"].append(obj(LEVEL_ROOT, components=[
        {"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": 1, "matchWidthOrHeight": 0.5,
         "sortOrder": 40},
        _main_music(),
        # Nothing to remove on the way out: the dark covers the level until it goes.
        {"type": "DestroyLoadScene", "dark": f"@{LEVEL_ROOT}/Leaving", "destroy": []},
    ] + comps, children=[_start_screen(), panel(LEVEL, LEVEL_ROOT),
                         obj("Leaving", active=False, components=[
                             rect([0, 0], [1, 1], [0, 0], [0, 0]),
                             {"type": "UiImage", "color": [0, 0, 0, 1], "raycastTarget": True}])]))
