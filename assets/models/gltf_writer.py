"""A small glTF 2.0 writer for the model generators (standard library only).

Everything is authored in the game's own frame (Y up, left-handed, +Z
forward, +X right; Euler angles in degrees applied Z, then X, then Y) and
converted here to glTF's right-handed frame by mirroring X, which the game's
loader undoes. Triangles are given with cross(b - a, c - a) pointing out of
the front face, as the game's meshes are; the mirror needs two corners
swapped so that glTF viewers see the same front faces.

Output is a .gltf file (the JSON, with sorted keys and fixed float
precision) and a .bin of the same name beside it holding every buffer view,
the PNG images included: no base64 anywhere, so the game reads the binary
straight into its buffer. A regeneration with the same inputs gives the same
bytes in both files.
"""

from __future__ import annotations

import json
import math
import os
import struct
import zlib

# --- small maths, game frame ---------------------------------------------------


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def angle_axis(deg, axis):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def euler(x=0.0, y=0.0, z=0.0):
    """The game's Quat::euler: Z first, then X, then Y."""
    return quat_mul(quat_mul(angle_axis(y, (0, 1, 0)), angle_axis(x, (1, 0, 0))), angle_axis(z, (0, 0, 1)))


def to_gltf_vec(v):
    return (-v[0], v[1], v[2])


def to_gltf_quat(q):
    return (q[0], -q[1], -q[2], q[3])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


# --- PNG ---------------------------------------------------------------------------


def png_bytes(width, height, rgba_rows):
    """rgba_rows: height rows (top first) of width (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)
        for px in row:
            raw.extend(bytes(max(0, min(255, int(round(c)))) for c in px))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --- mesh building -------------------------------------------------------------------

# Scales the segments and rings of every round shape: a generator sets it
# below 1 to build a model's coarse level of detail ("<mesh node>_LOD1").
DETAIL = 1.0


def detail(n, least=3):
    return n if DETAIL >= 1 else max(least, int(round(n * DETAIL)))



class Part:
    """Triangles of one material, with per-vertex joint weights (game frame)."""

    def __init__(self, material):
        self.material = material
        self.positions = []
        self.normals = []
        self.uvs = []
        self.weights = []  # dict joint -> weight per vertex
        self.indices = []

    def vertex(self, p, weights, uv=(0.0, 0.0), normal=None):
        self.positions.append(tuple(p))
        self.normals.append(normal)
        self.uvs.append(tuple(uv))
        self.weights.append(dict(weights))
        return len(self.positions) - 1

    def tri(self, a, b, c):
        self.indices.extend((a, b, c))

    def smooth_normals(self):
        acc = [(0.0, 0.0, 0.0)] * len(self.positions)
        for i in range(0, len(self.indices), 3):
            a, b, c = self.indices[i:i + 3]
            n = cross(sub(self.positions[b], self.positions[a]), sub(self.positions[c], self.positions[a]))
            for v in (a, b, c):
                acc[v] = add(acc[v], n)
        self.normals = [norm(n) if given is None else given for n, given in zip(acc, self.normals)]


def grid_surface(part, rows, cols, point, weights, uv=None, closed_u=True):
    """A surface from point(i, j) for i in 0..rows, j in 0..cols (j wraps when
    closed_u); the caller turns the triangles outwards (sub_part_fix)."""
    idx = {}
    for i in range(rows + 1):
        for j in range(cols + 1):
            if closed_u and j == cols:
                continue
            p = point(i, j)
            idx[(i, j)] = part.vertex(p, weights(p, i, j), uv(i, j) if uv else (j / cols, i / rows))
    for i in range(rows):
        for j in range(cols):
            j1 = (j + 1) % cols if closed_u else j + 1
            a, b, c, d = idx[(i, j)], idx[(i, j1)], idx[(i + 1, j1)], idx[(i + 1, j)]
            part.tri(a, b, c)
            part.tri(a, c, d)


def ellipsoid(part, centre, radii, weights, segments=16, rings=10, uv=None, deform=None):
    """A closed ellipsoid; deform(p, unit) may move each point (unit: the point
    on the unit sphere, for shaping)."""
    segments, rings = detail(segments, 4), detail(rings, 3)

    def point(i, j):
        th = math.pi * i / rings - math.pi / 2  # -90 (bottom) .. 90
        ph = 2 * math.pi * j / segments
        unit = (math.cos(th) * math.sin(ph), math.sin(th), math.cos(th) * math.cos(ph))
        p = add(centre, (unit[0] * radii[0], unit[1] * radii[1], unit[2] * radii[2]))
        return deform(p, unit) if deform else p

    start = len(part.indices)
    grid_surface(part, rings, segments, point, lambda p, i, j: weights(p), uv=uv)
    sub_part_fix(part, start, lambda m: centre)


def sub_part_fix(part, start, centre_of):
    """Turns each triangle added since `start` to face away from centre_of(its centroid)."""
    for i in range(start, len(part.indices), 3):
        a, b, c = part.indices[i:i + 3]
        pa, pb, pc = part.positions[a], part.positions[b], part.positions[c]
        n = cross(sub(pb, pa), sub(pc, pa))
        mid = scale(add(add(pa, pb), pc), 1 / 3)
        out = sub(mid, centre_of(mid))
        if n[0] * out[0] + n[1] * out[1] + n[2] * out[2] < 0:
            part.indices[i + 1], part.indices[i + 2] = c, b


def tube(part, rings, weights, segments=12, caps=True):
    """A lofted tube through rings [(centre, rx, rz)], bottom first; closed
    with flat caps. weights(p, t) with t the 0..1 position along the tube."""
    segments = detail(segments, 4)
    n = len(rings) - 1
    start = len(part.indices)

    def point(i, j):
        c, rx, rz = rings[i]
        ph = 2 * math.pi * j / segments
        return (c[0] + rx * math.sin(ph), c[1], c[2] + rz * math.cos(ph))

    grid_surface(part, n, segments, point, lambda p, i, j: weights(p, i / n))
    axis_points = [r[0] for r in rings]

    def centre_of(m):
        best = min(axis_points, key=lambda a: abs(a[1] - m[1]))
        return (best[0], m[1], best[2])

    sub_part_fix(part, start, centre_of)
    if caps:
        for i, below in ((0, True), (n, False)):
            c, rx, rz = rings[i]
            cstart = len(part.indices)
            centre = part.vertex(c, weights(c, i / n))
            ring = [part.vertex(point(i, j), weights(point(i, j), i / n)) for j in range(segments)]
            for j in range(segments):
                part.tri(centre, ring[j], ring[(j + 1) % segments])
            off = (0, 1, 0) if below else (0, -1, 0)
            sub_part_fix(part, cstart, lambda m, c=c, off=off: add(c, off))


def pipe(part, points, radii, weights, segments=10, caps=True):
    """A tube along a path of points (any direction), radius radii[i] at
    points[i] (a radius may be 0: a cone's tip); weights(p, t) with t the
    0..1 position along the path."""
    segments = detail(segments, 3)
    n = len(points) - 1
    start = len(part.indices)
    frames = []
    ref = (0.0, 1.0, 0.0)
    for i, c in enumerate(points):
        a, b = points[max(i - 1, 0)], points[min(i + 1, n)]
        d = norm(sub(b, a))
        if abs(d[0] * ref[0] + d[1] * ref[1] + d[2] * ref[2]) > 0.9:
            ref = (1.0, 0.0, 0.0) if abs(d[0]) < 0.9 else (0.0, 0.0, 1.0)
        u = norm(cross(d, ref))
        v = norm(cross(u, d))
        ref = v  # keeps the rings from twisting along a bending path
        frames.append((u, v))

    def point(i, j):
        c, (u, v), r = points[i], frames[i], radii[i]
        ph = 2 * math.pi * j / segments
        return add(c, add(scale(u, r * math.cos(ph)), scale(v, r * math.sin(ph))))

    grid_surface(part, n, segments, point, lambda p, i, j: weights(p, i / n))

    def centre_of(m):
        best, bd = points[0], None
        for a, b in zip(points, points[1:]):
            ab = sub(b, a)
            L = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2]
            t = 0.0 if L < 1e-12 else max(0.0, min(1.0, sum(x * y for x, y in zip(sub(m, a), ab)) / L))
            q = add(a, scale(ab, t))
            dd = sum(x * x for x in sub(m, q))
            if bd is None or dd < bd:
                best, bd = q, dd
        return best

    sub_part_fix(part, start, centre_of)
    if caps:
        for i, inner in ((0, 1), (n, n - 1)):
            if radii[i] <= 1e-9:
                continue
            c = points[i]
            cstart = len(part.indices)
            centre = part.vertex(c, weights(c, i / n))
            ring = [part.vertex(point(i, j), weights(point(i, j), i / n)) for j in range(segments)]
            for j in range(segments):
                part.tri(centre, ring[j], ring[(j + 1) % segments])
            out = sub(c, points[inner])
            sub_part_fix(part, cstart, lambda m, c=c, out=out: sub(c, out))


def box(part, centre, size, weights, rotation=None):
    """An axis-aligned box (optionally turned by a quaternion) with flat faces."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    faces = [((1, 0, 0), (0, 1, 0)), ((-1, 0, 0), (0, 1, 0)), ((0, 1, 0), (0, 0, 1)),
             ((0, -1, 0), (0, 0, 1)), ((0, 0, 1), (0, 1, 0)), ((0, 0, -1), (0, 1, 0))]

    def rot(v):
        if not rotation:
            return v
        q = rotation
        qv = (v[0], v[1], v[2], 0.0)
        qc = (-q[0], -q[1], -q[2], q[3])
        r = quat_mul(quat_mul(q, qv), qc)
        return (r[0], r[1], r[2])

    for n, up in faces:
        right = cross(up, scale(n, -1))
        corners = []
        for cu, cv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            # Corner in the box: along the normal to the face, then across it.
            p = [0.0, 0.0, 0.0]
            for k, h in enumerate((hx, hy, hz)):
                p[k] = (n[k] + right[k] * cu + up[k] * cv) * h
            corners.append(add(centre, rot(tuple(p))))
        nn = rot(n)
        ids = [part.vertex(c, weights(c), (u, v), nn) for c, (u, v) in zip(corners, ((0, 0), (1, 0), (1, 1), (0, 1)))]
        start = len(part.indices)
        part.tri(ids[0], ids[3], ids[2])
        part.tri(ids[0], ids[2], ids[1])
        sub_part_fix(part, start, lambda m, c=centre: c)


# --- the document ------------------------------------------------------------------


class Gltf:
    def __init__(self, generator):
        self.doc = {"asset": {"version": "2.0", "generator": generator}, "scene": 0, "scenes": [{"nodes": []}],
                    "nodes": [], "meshes": [], "materials": [], "accessors": [], "bufferViews": [], "buffers": []}
        self.blob = bytearray()

    # buffers
    def _view(self, data, target=None):
        while len(self.blob) % 4:
            self.blob.append(0)
        view = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.blob.extend(data)
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def _accessor(self, values, kind, comp=5126, target=None, minmax=False, normalized=False):
        per = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        fmt = {5126: "f", 5123: "H", 5125: "I", 5121: "B"}[comp]
        flat = [x for v in values for x in (v if per > 1 else (v,))]
        if comp == 5126:
            flat = [round(float(x), 6) for x in flat]
        data = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        acc = {"bufferView": self._view(data, target), "componentType": comp, "count": len(values), "type": kind}
        if normalized:
            acc["normalized"] = True
        if minmax:
            cols = [[flat[i + k] for i in range(0, len(flat), per)] for k in range(per)]
            acc["min"] = [min(c) for c in cols]
            acc["max"] = [max(c) for c in cols]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    # scene
    def node(self, name, parent=None, translation=(0, 0, 0), rotation=None, root=False):
        n = {"name": name}
        if any(abs(c) > 1e-9 for c in translation):
            n["translation"] = [round(c, 6) for c in to_gltf_vec(translation)]
        if rotation:
            n["rotation"] = [round(c, 6) for c in to_gltf_quat(rotation)]
        self.doc["nodes"].append(n)
        i = len(self.doc["nodes"]) - 1
        if parent is None:
            self.doc["scenes"][0]["nodes"].append(i)
        else:
            self.doc["nodes"][parent].setdefault("children", []).append(i)
        return i

    def image(self, png):
        return self._texture({"bufferView": self._view(png), "mimeType": "image/png"})

    def image_file(self, uri):
        """A texture whose PNG is a file beside the model (uri relative to the
        .gltf), shared by every model that names it; the loader leaves its
        pixels to the renderer, which reads the file once."""
        return self._texture({"uri": uri})

    def _texture(self, image):
        self.doc.setdefault("images", []).append(image)
        self.doc.setdefault("samplers", [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}])
        self.doc.setdefault("textures", []).append({"sampler": 0, "source": len(self.doc["images"]) - 1})
        return len(self.doc["textures"]) - 1

    def material(self, name, color, roughness=0.8, emissive=None, texture=None, double_sided=False):
        pbr = {"baseColorFactor": [round(c, 4) for c in color], "metallicFactor": 0.0, "roughnessFactor": roughness}
        if texture is not None:
            pbr["baseColorTexture"] = {"index": texture}
        m = {"name": name, "pbrMetallicRoughness": pbr}
        if emissive:
            m["emissiveFactor"] = [round(c, 4) for c in emissive]
        if double_sided:
            m["doubleSided"] = True
        self.doc["materials"].append(m)
        return len(self.doc["materials"]) - 1

    def mesh(self, name, parts, joint_index=None):
        """parts: Part list; joint_index maps a joint name to its skin slot
        (None: a rigid mesh, weights ignored)."""
        prims = []
        for part in parts:
            if not part.indices:
                continue
            part.smooth_normals()
            attrs = {
                "POSITION": self._accessor([to_gltf_vec(p) for p in part.positions], "VEC3", target=34962,
                                           minmax=True),
                "NORMAL": self._accessor([to_gltf_vec(n) for n in part.normals], "VEC3", target=34962),
                "TEXCOORD_0": self._accessor([(u, 1 - v) for u, v in part.uvs], "VEC2", target=34962),
            }
            if joint_index is not None:
                joints, weights = [], []
                for w in part.weights:
                    items = sorted(w.items(), key=lambda kv: (-kv[1], kv[0]))[:4]
                    total = sum(v for _, v in items) or 1.0
                    items += [(items[0][0], 0.0)] * (4 - len(items))
                    joints.append(tuple(joint_index[k] for k, _ in items))
                    weights.append(tuple(v / total for _, v in items))
                attrs["JOINTS_0"] = self._accessor(joints, "VEC4", comp=5123, target=34962)
                attrs["WEIGHTS_0"] = self._accessor(weights, "VEC4", target=34962)
            # The mirror turns triangles inside out: swap two corners back.
            idx = []
            for i in range(0, len(part.indices), 3):
                a, b, c = part.indices[i:i + 3]
                idx.append(a)
                idx.append(c)
                idx.append(b)
            prims.append({"attributes": attrs, "indices": self._accessor(idx, "SCALAR", comp=5125, target=34963),
                          "material": part.material})
        self.doc["meshes"].append({"name": name, "primitives": prims})
        return len(self.doc["meshes"]) - 1

    def skin(self, name, joints, world_positions):
        """joints: node indices; world_positions: each joint's rest position
        (game frame, model space). Joints rest unrotated, so the inverse
        bind matrix is a translation."""
        ibms = []
        for p in world_positions:
            g = to_gltf_vec(p)
            ibms.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -g[0], -g[1], -g[2], 1))
        self.doc.setdefault("skins", []).append(
            {"name": name, "joints": joints, "inverseBindMatrices": self._accessor(ibms, "MAT4")})
        return len(self.doc["skins"]) - 1

    def animation(self, name, channels):
        """channels: (node, "rotation" | "translation" | "scale", [(time, value)])
        with rotations as game-frame quaternions, translations as game-frame
        vectors."""
        anim = {"name": name, "channels": [], "samplers": []}
        for node, path, keys in channels:
            times = [k[0] for k in keys]
            if path == "rotation":
                vals = [to_gltf_quat(k[1]) for k in keys]
                kind = "VEC4"
            elif path == "translation":
                vals = [to_gltf_vec(k[1]) for k in keys]
                kind = "VEC3"
            else:
                vals = [tuple(k[1]) for k in keys]
                kind = "VEC3"
            anim["samplers"].append({"input": self._accessor(times, "SCALAR", minmax=True),
                                     "output": self._accessor(vals, kind), "interpolation": "LINEAR"})
            anim["channels"].append({"sampler": len(anim["samplers"]) - 1, "target": {"node": node, "path": path}})
        self.doc.setdefault("animations", []).append(anim)

    def write(self, path):
        """Writes path (.gltf) and its buffer beside it (the same name, .bin)."""
        if not path.endswith(".gltf"):
            raise ValueError(path + ": a model is written as .gltf with its .bin beside it")
        bin_path = path[:-len(".gltf")] + ".bin"
        self.doc["buffers"] = [{"byteLength": len(self.blob), "uri": os.path.basename(bin_path)}]
        with open(bin_path, "wb") as f:
            f.write(bytes(self.blob))
        for key in ("meshes", "materials", "accessors", "bufferViews"):
            if not self.doc[key]:
                del self.doc[key]
        with open(path, "w", encoding="utf-8") as f:
            json.dump(self.doc, f, sort_keys=True, separators=(",", ":"))
            f.write("\n")
