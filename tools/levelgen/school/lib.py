"""Building blocks shared by the school's modules.

Everything here works on plain dicts in the level-file form (docs/level-format.md).
Coordinates are world units: Y up, +Z forward (north on the map), +X right
(east). Rotations are Euler degrees; the geometry only ever turns about Y.

The component mapping (which engine component types and field names stand for
"solid box", "trigger box", "drawn box", "light") lives in the four functions
below and nowhere else, so a rename in the engine is a one-line change here.
"""

from __future__ import annotations

# --- the component mapping ---------------------------------------------------


def collider(size, center=None, trigger=False, walkable=True):
    """A box collider; size is the full edge lengths in local units. A solid
    that is not walkable (a roof) blocks the teacher but carries no
    navigation polygon on top."""
    c = {"type": "BoxCollider", "size": vec(size)}
    if center is not None and any(abs(v) > 1e-9 for v in center):
        c["center"] = vec(center)
    if trigger:
        c["isTrigger"] = True
    if not walkable:
        c["walkable"] = False
    return c


def renderer(size, texture="", color=None, tiling=None, shape="box", emission=None, radius=None, height=None,
             specular=None, shininess=None, shadows=None):
    """A drawn primitive. size: box edges, or plane x by z; radius and height
    (full, along Y) for cylinders and spheres. specular [0, 1] and shininess
    [1, 256] make metal and glass; shadows=False keeps thin trim out of the
    moon's shadow map."""
    r = {"type": "MeshRenderer", "shape": shape}
    if shape in ("box", "plane", "quad"):
        r["size"] = vec(size)
    if radius is not None:
        r["radius"] = r4(radius)
    if height is not None:
        r["height"] = r4(height)
    if texture:
        r["texture"] = texture
    if color is not None:
        r["color"] = vec(color)
    if tiling is not None:
        r["tiling"] = vec(tiling)
    if emission is not None:
        r["emission"] = True
        r["emissionColor"] = vec(emission)
    if specular is not None:
        r["specular"] = r4(specular)
    if shininess is not None:
        r["shininess"] = r4(shininess)
    if shadows is not None:
        r["castShadows"] = shadows
    return r


# The Light component's kind field is called "type", which a level file
# cannot write (a component's "type" key is its type name). Until the field has
# a name of its own, the kind is left out: point lights are the default, and
# the moon is written with LIGHT_KIND_FIELD once that name exists.
LIGHT_KIND_FIELD = "lightType"
LIGHT_KINDS = {"point": 0, "directional": 1}


def light(kind, color, intensity, light_range=None, shadows=None):
    """kind: "point" or "directional"; range in units (point only)."""
    c = {"type": "Light", "color": vec(color), "intensity": r4(intensity)}
    if LIGHT_KIND_FIELD and kind != "point":
        c[LIGHT_KIND_FIELD] = LIGHT_KINDS[kind]
    if light_range is not None:
        c["range"] = r4(light_range)
    if shadows is not None:
        c["shadows"] = shadows
    return c


# --- numbers -----------------------------------------------------------------


def r4(v):
    """Rounds to 4 decimals so that the output is stable and diffs stay small."""
    v = round(float(v), 4)
    if v == 0:
        return 0
    if v == int(v):
        return int(v)
    return v


def vec(v):
    return [r4(x) for x in v]


# --- objects -----------------------------------------------------------------


def obj(name, position=None, children=None, components=None, **extra):
    o = {"name": name}
    if position is not None:
        o["position"] = vec(position)
    for k, v in extra.items():
        if v is not None:
            o[k] = vec(v) if k in ("rotation", "scale") else v
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def group(name, children=None, **extra):
    return obj(name, children=children if children is not None else [], **extra)


def tiling_for(size, texture_scale):
    """Texture repeats (u, v) so that one repeat covers about texture_scale units.

    A box's faces all share one tiling, so it follows the face that shows
    most: for a wall (thin in X or Z) u runs along its length and v up it;
    for a slab (thin in Y) u runs along X and v along Z, as on a plane.
    A 2-element size is a plane's x by z.
    """
    if len(size) == 2:
        u, v = size
    else:
        sx, sy, sz = (abs(d) for d in size)
        if sy <= min(sx, sz):
            u, v = sx, sz
        elif sx <= sz:
            u, v = sz, sy
        else:
            u, v = sx, sy
    return [max(1, round(abs(u) / texture_scale)), max(1, round(abs(v) / texture_scale))]


def box(name, lo, hi, texture="", color=None, solid=True, texture_scale=2.0, static=True, drawn=True,
        specular=None, shininess=None, emission=None, shadows=None, walkable=True, **extra):
    """An axis-aligned box from its world corners lo..hi (drawn unless told,
    and solid unless told)."""
    size = [hi[i] - lo[i] for i in range(3)]
    assert all(s > 0 for s in size), (name, lo, hi)
    centre = [(hi[i] + lo[i]) / 2 for i in range(3)]
    comps = []
    if solid:
        comps.append(collider(size, walkable=walkable))
    if drawn:
        comps.append(renderer(size, texture, color, tiling_for(size, texture_scale) if texture else None,
                              emission=emission, specular=specular, shininess=shininess, shadows=shadows))
    return obj(name, centre, components=comps, static=static if static else None, **extra)


def trim(name, lo, hi, color, texture="white", **kw):
    """A drawn-only box (lines, books, frames): no collider, casts no shadow."""
    return box(name, lo, hi, texture, color, solid=False, shadows=False, **kw)


def floor_plane(name, x0, z0, x1, z1, y, texture, color=None, texture_scale=2.0):
    """A drawn floor surface just above the walking surface (the solid is the slab)."""
    size = [x1 - x0, 0, z1 - z0]
    return obj(name, [(x0 + x1) / 2, y + 0.01, (z0 + z1) / 2], static=True,
               components=[renderer([size[0], 1, size[2]], texture, color,
                                    tiling_for([size[0], size[2]], texture_scale), shape="plane")])


def ceiling_plane(name, x0, z0, x1, z1, y, texture, color=None, texture_scale=2.0):
    """A drawn ceiling just under y, facing down (a plane turned over)."""
    size = [x1 - x0, 1, z1 - z0]
    return obj(name, [(x0 + x1) / 2, y - 0.01, (z0 + z1) / 2], rotation=[180, 0, 0], static=True,
               components=[renderer(size, texture, color, tiling_for([size[0], size[2]], texture_scale),
                                    shape="plane", shadows=False)])


# --- rectangles ----------------------------------------------------------------


def rect_minus(rect, holes):
    """Splits rect (x0, z0, x1, z1) minus the hole rects into disjoint rects.

    Cuts along every hole edge, drops the cells inside a hole, then merges
    cells along X in each row and equal rows along Z, so a slab with a few
    holes stays a handful of boxes.
    """
    x0, z0, x1, z1 = rect
    xs = sorted({x0, x1, *[min(max(h[i], x0), x1) for h in holes for i in (0, 2)]})
    zs = sorted({z0, z1, *[min(max(h[i], z0), z1) for h in holes for i in (1, 3)]})

    def inside_hole(cx, cz):
        return any(h[0] <= cx <= h[2] and h[1] <= cz <= h[3] for h in holes)

    rows = []
    for j in range(len(zs) - 1):
        runs = []
        for i in range(len(xs) - 1):
            cx, cz = (xs[i] + xs[i + 1]) / 2, (zs[j] + zs[j + 1]) / 2
            if inside_hole(cx, cz):
                continue
            if runs and abs(runs[-1][1] - xs[i]) < 1e-9:
                runs[-1][1] = xs[i + 1]
            else:
                runs.append([xs[i], xs[i + 1]])
        rows.append((zs[j], zs[j + 1], [tuple(r) for r in runs]))
    out = []
    open_runs = {}  # run -> z start, while consecutive rows share it
    prev = set()
    for za, zb, runs in rows:
        cur = set(runs)
        for run in prev - cur:
            out.append((run[0], open_runs.pop(run), run[1], za))
        for run in cur - prev:
            open_runs[run] = za
        prev = cur
        last_z = zb
    for run in sorted(prev):
        out.append((run[0], open_runs.pop(run), run[1], last_z))
    return sorted(out, key=lambda r: (r[1], r[0]))


# --- walls -----------------------------------------------------------------------


class Opening:
    """A hole in a wall: centre along the wall, width, and bottom/top above the wall's base."""

    def __init__(self, at, width, bottom=0.0, top=3.0, name=""):
        self.at, self.width, self.bottom, self.top, self.name = at, width, bottom, top, name


def wall(name, axis, line, a0, a1, y0, y1, thickness, openings=(), texture="white", color=None, **box_args):
    """Wall pieces along X (axis="x", at z=line) or along Z (axis="z", at x=line)
    from a0 to a1, between heights y0 and y1, with rectangular openings.

    Returns the list of box objects: full-height piers between openings, and
    the part below (sill) and above (lintel) each opening. box_args go to
    every box() (a paint skin is drawn=True, solid=False).
    """
    pieces = []
    ops = sorted(openings, key=lambda o: o.at)
    half = thickness / 2

    def piece(suffix, b0, b1, h0, h1):
        if b1 - b0 < 1e-6 or h1 - h0 < 1e-6:
            return
        if axis == "x":
            lo, hi = [b0, h0, line - half], [b1, h1, line + half]
        else:
            lo, hi = [line - half, h0, b0], [line + half, h1, b1]
        pieces.append(box(f"{name}{suffix}", lo, hi, texture, color, **box_args))

    cursor = a0
    for i, o in enumerate(ops):
        s, e = o.at - o.width / 2, o.at + o.width / 2
        assert a0 <= s and e <= a1 and s >= cursor - 1e-9, (name, o.at)
        piece(f"_{i}", cursor, s, y0, y1)
        piece(f"_{i}Sill", s, e, y0, y0 + o.bottom)
        piece(f"_{i}Lintel", s, e, y0 + o.top, y1)
        cursor = e
    piece(f"_{len(ops)}" if ops else "", cursor, a1, y0, y1)
    return pieces


# --- lookups for the other modules -------------------------------------------------


def find(level, path):
    """The object dict at "A/B/C" (root to leaf), or None."""
    parts = path.split("/")
    items = level["objects"]
    found = None
    for p in parts:
        found = next((o for o in items if o.get("name") == p), None)
        if found is None:
            return None
        items = found.setdefault("children", [])
    return found


def must_find(level, path):
    o = find(level, path)
    if o is None:
        raise KeyError(f"no object {path!r} in the level")
    return o


def add_components(level, path, *components):
    """Appends components to the object at path (the usual way to wire gameplay in)."""
    o = must_find(level, path)
    o.setdefault("components", []).extend(components)
    return o
