"""A top-down map of the generated level (PNG), for authors.

Walks the level dict with its prefabs expanded, composes the transforms
(pose, yaw and scale; pitch and roll are only allowed on things too small to
matter on a map, whose footprint is then left out), and draws every box
collider and box/plane renderer that lies on a floor's storey. Needs PIL; the
level itself never does.
"""

from __future__ import annotations

import math
import sys

STOREYS = {  # name -> (walking surface, ceiling): what counts as "on" this floor
    "Ground floor and yard": (29.85, 34.8),
    "Upper floor": (38.5, 42.9),
}
# world rect shown per storey (x0, z0, x1, z1)
VIEWS = {
    "Ground floor and yard": (-2.0, -137.0, 167.0, 42.0),
    "Upper floor": (16.0, -124.0, 144.0, -16.0),
}
SCALE = 6  # pixels per unit

TEXTURE_FILL = {
    "wood": (150, 118, 84), "tiles": (170, 172, 176), "concrete": (128, 128, 126), "grass": (52, 88, 52),
    "brick": (130, 62, 48), "white": (200, 200, 196), "blackboard": (30, 60, 40), "": (120, 150, 170),
}
MARKS = {  # object path -> (label, colour)
    "player": ("player start", (60, 140, 255)),
    "SpawnPoint": ("spawn", (60, 220, 120)),
    "Teacher": ("teacher", (230, 50, 50)),
    "Ladder/Top": ("ladder top", (250, 200, 40)),
    "Ladder/Bottom": ("ladder bottom", (250, 200, 40)),
}
PLACES = ["Yard/Gate", "Yard/Mailbox/Box", "Yard/Rug", "Yard/Bicycle/Frame", "School/Floor1/Hall/MainDoor",
          "School/Floor1/Gym/BallCage/Front", "School/Floor1/StoreRoom/Workbench", "School/Floor1/BoilerRoom/VentCover",
          "School/Floor1/Gym/GymDoor", "School/Floor1/Gym/KeyCardDoor", "School/Floor2/Library/LibraryDoor",
          "School/Floor2/PrincipalOffice/Safe/Body", "School/Floor2/UpperCorridor1/GapDoor", "House/HouseDoor"]


def _import_pil():
    try:
        from PIL import Image, ImageDraw, ImageFont  # noqa: F401
    except ImportError:
        # A Python other than the system one may not see Debian's python3-pil.
        sys.path.append("/usr/lib/python3/dist-packages")
        from PIL import Image, ImageDraw, ImageFont  # noqa: F401
    return Image, ImageDraw, ImageFont


class _Pose:
    def __init__(self, pos=(0, 0, 0), yaw=0.0, scale=(1, 1, 1), flat=True):
        self.pos, self.yaw, self.scale, self.flat = list(pos), yaw, list(scale), flat

    def apply(self, p):
        # Left-handed, Y up: a yaw of +90 turns +Z towards +X.
        x, y, z = (p[i] * self.scale[i] for i in range(3))
        c, s = math.cos(math.radians(self.yaw)), math.sin(math.radians(self.yaw))
        return [self.pos[0] + x * c + z * s, self.pos[1] + y, self.pos[2] - x * s + z * c]

    def child(self, o):
        rot = o.get("rotation", [0, 0, 0])
        sc = o.get("scale", [1, 1, 1])
        flat = self.flat and abs(rot[0]) < 1e-6 and abs(rot[2]) < 1e-6
        return _Pose(self.apply(o.get("position", [0, 0, 0])), self.yaw + rot[1],
                     [self.scale[i] * sc[i] for i in range(3)], flat)


def collect(level, prefabs):
    """(boxes, points): boxes are (x0, z0, x1, z1, y0, y1, fill, path, kind); points path -> world pos."""
    boxes, points = [], {}

    def walk(o, pose, path):
        if "prefab" in o:
            name = o["prefab"].split("/")[-1].removesuffix(".json")
            base = dict(prefabs[name]["object"])
            for k in ("name", "position", "rotation", "scale"):
                if k in o:
                    base[k] = o[k]
            o = base
        here = pose.child(o)
        p = f"{path}/{o['name']}" if path else o["name"]
        points[p] = here.pos
        for c in o.get("components", []):
            shape = c.get("shape", "box") if c["type"] == "MeshRenderer" else "box"
            if c["type"] not in ("BoxCollider", "MeshRenderer") or shape not in ("box", "plane") or not here.flat:
                continue
            size = c.get("size", [1, 1, 1])
            ctr = c.get("center", [0, 0, 0])
            corners = [here.apply([ctr[0] + sx * size[0] / 2, ctr[1] + sy * size[1] / 2, ctr[2] + sz * size[2] / 2])
                       for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
            xs, ys, zs = zip(*corners)
            if shape == "plane":
                ys = (here.pos[1], here.pos[1])
            if c["type"] == "BoxCollider":
                kind = "trigger" if c.get("isTrigger") else "solid"
                fill = None
            else:
                kind = "plane" if shape == "plane" else "drawn"
                fill = tuple(int(v * 255) for v in c.get("color", [1, 1, 1])[:3])
                tex = TEXTURE_FILL.get(c.get("texture", ""), (160, 160, 160))
                fill = tuple((fill[i] * tex[i]) // 255 for i in range(3))
            boxes.append((min(xs), min(zs), max(xs), max(zs), min(ys), max(ys), fill, p, kind))
        for ch in o.get("children", []):
            walk(ch, here, p)

    for o in level["objects"]:
        walk(o, _Pose(), "")
    return boxes, points


def render(level, prefabs, out_path):
    Image, ImageDraw, ImageFont = _import_pil()
    boxes, points = collect(level, prefabs)
    try:
        font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13)
        big = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 18)
    except OSError:
        font = big = ImageFont.load_default()
    panels = []
    for title, (floor, ceiling) in STOREYS.items():
        vx0, vz0, vx1, vz1 = VIEWS[title]
        w, h = int((vx1 - vx0) * SCALE), int((vz1 - vz0) * SCALE)
        img = Image.new("RGB", (w, h + 34), (18, 20, 28))
        d = ImageDraw.Draw(img)

        def px(x, z):
            return ((x - vx0) * SCALE, (vz1 - z) * SCALE + 34)

        def on_storey(b):
            if b[8] == "plane":
                return abs(b[4] - floor) < 0.2
            return b[4] < ceiling and b[5] > floor + 0.05

        def rect(b, **kw):
            (ax, ay), (bx, by) = px(b[0], b[3]), px(b[2], b[1])
            d.rectangle([ax, ay, max(ax + 2, bx), max(ay + 2, by)], **kw)

        for b in boxes:  # floor surfaces first
            if b[8] == "plane" and on_storey(b):
                rect(b, fill=b[6])
        for b in boxes:  # then what stands on them; tall solids darker
            if b[8] == "drawn" and on_storey(b):
                tall = b[5] - max(b[4], floor) > 2.5
                fill = tuple(max(0, v - 70) for v in b[6]) if tall else b[6]
                rect(b, fill=fill, outline=(20, 20, 20))
        for b in boxes:
            if b[8] == "trigger" and b[4] < ceiling and b[5] > floor:
                colour = (255, 150, 40) if b[7] == "AmbientZone" else (255, 220, 90)
                rect(b, outline=colour, width=3 if b[7] == "AmbientZone" else 2)
                if b[7] == "AmbientZone":
                    x, y = px(b[0], b[3])
                    d.text((x + 6, y + 4), "ambient zone", fill=colour, font=font)
        # Room labels: the room group's first floor surface.
        labelled = set()
        for b in boxes:
            parts = b[7].split("/")
            if b[8] != "plane" or not on_storey(b) or len(parts) < 3 or parts[0] not in ("School", "House"):
                continue
            room = parts[2] if parts[0] == "School" else "House"
            if parts[0] == "School" and not parts[1].startswith("Floor"):
                continue
            if room in labelled:
                continue
            labelled.add(room)
            cx, cy = px((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)
            tw = d.textlength(room, font=font)
            d.rectangle([cx - tw / 2 - 3, cy - 9, cx + tw / 2 + 3, cy + 8], fill=(0, 0, 0))
            d.text((cx - tw / 2, cy - 8), room, fill=(255, 255, 255), font=font)
        for path, (label, colour) in MARKS.items():
            p = points.get(path)
            if p is None or not (floor - 0.5 <= p[1] <= ceiling):
                continue
            x, y = px(p[0], p[2])
            d.ellipse([x - 6, y - 6, x + 6, y + 6], fill=colour, outline=(0, 0, 0))
            d.text((x + 8, y - 7), label, fill=colour, font=font)
        for path in PLACES:
            p = points.get(path)
            if p is None or not (floor - 0.5 <= p[1] <= ceiling):
                continue
            x, y = px(p[0], p[2])
            name = path.split("/")[-1] if path.split("/")[-1] not in ("Box", "Frame", "Front", "Body") else path.split("/")[-2]
            d.line([x - 4, y - 4, x + 4, y + 4], fill=(255, 255, 255), width=2)
            d.line([x - 4, y + 4, x + 4, y - 4], fill=(255, 255, 255), width=2)
            d.text((x + 6, y + 2), name, fill=(255, 240, 200), font=font)
        for path, p in points.items():
            if path.startswith("Items/") and floor - 0.5 <= p[1] <= ceiling:
                x, y = px(p[0], p[2])
                d.rectangle([x - 3, y - 3, x + 3, y + 3], fill=(200, 90, 255))
        d.text((8, 6), f"{title}  (y {floor}; north = +Z up; grid 10 units)", fill=(230, 230, 230), font=big)
        for gx in range(int(math.ceil(vx0 / 10)) * 10, int(vx1) + 1, 10):
            x, _ = px(gx, 0)
            d.text((x + 1, h + 20), str(gx), fill=(120, 120, 140), font=font) if gx % 20 == 0 else None
            d.line([x, 34, x, 40], fill=(120, 120, 140))
        for gz in range(int(math.ceil(vz0 / 10)) * 10, int(vz1) + 1, 10):
            _, y = px(0, gz)
            d.line([0, y, 6, y], fill=(120, 120, 140))
            if gz % 20 == 0:
                d.text((8, y - 7), str(gz), fill=(120, 120, 140), font=font)
        panels.append(img)
    legend = ["items spots: violet squares", "triggers: yellow outline", "dark: walls and tall solids"]
    W = sum(p.width for p in panels) + 10 * (len(panels) - 1)
    H = max(p.height for p in panels) + 24
    sheet = Image.new("RGB", (W, H), (8, 8, 12))
    x = 0
    for p in panels:
        sheet.paste(p, (x, 0))
        x += p.width + 10
    ImageDraw.Draw(sheet).text((8, H - 20), "   ".join(legend), fill=(200, 200, 200), font=font)
    sheet.save(out_path)
