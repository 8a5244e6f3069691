"""A standing figure's rig and clips, shared by the pursuers' generator.

The rig is the teacher's joint layout (Hips / Spine / Chest / Neck / Head /
Jaw, arms from the chest, legs from the hips; "L" is the figure's left, the
game's -X, as it faces +Z), scaled to a height `k` times the teacher's and
widened by `w`. Joints rest unrotated, so a generator builds the mesh in the
rest pose with the positions of `rig()`.

The clips are those of the roaming pursuers' animator states, in animator
seconds (the pursuers' animator plays at 3.2x): idle 3.2, walk 3.2, chase 1.6,
search 3.2 (loops) and attack 1.6 (once).
"""

from __future__ import annotations

import gltf_writer as g

JOINTS = ["Hips", "Spine", "Chest", "Neck", "Head", "Jaw",
          "UpperArmL", "ForearmL", "HandL", "UpperArmR", "ForearmR", "HandR",
          "ThighL", "ShinL", "FootL", "ThighR", "ShinR", "FootR"]
PARENT = {"Hips": None, "Spine": "Hips", "Chest": "Spine", "Neck": "Chest", "Head": "Neck", "Jaw": "Head",
          "UpperArmL": "Chest", "ForearmL": "UpperArmL", "HandL": "ForearmL",
          "UpperArmR": "Chest", "ForearmR": "UpperArmR", "HandR": "ForearmR",
          "ThighL": "Hips", "ShinL": "ThighL", "FootL": "ShinL",
          "ThighR": "Hips", "ShinR": "ThighR", "FootR": "ShinR"}


def side_x(side):
    return -1.0 if side == "L" else 1.0


def smooth(a, b, x):
    t = min(max((x - a) / (b - a), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def blend(j0, j1, t):
    if t <= 0:
        return {j0: 1.0}
    if t >= 1:
        return {j1: 1.0}
    return {j0: 1 - t, j1: t}


def rig(k=1.0, w=1.0):
    """Joint rest positions (model space, feet at the origin) for a figure k
    times the teacher's 1.93 and w times her width."""
    pos = {"Hips": (0, 0.95 * k, 0), "Spine": (0, 1.12 * k, 0), "Chest": (0, 1.30 * k, 0),
           "Neck": (0, 1.50 * k, 0), "Head": (0, 1.60 * k, 0.01 * k), "Jaw": (0, 1.688 * k, 0.09 * k)}
    for s in "LR":
        sx = side_x(s)
        pos["UpperArm" + s] = (sx * 0.205 * k * w, 1.45 * k, 0.0)
        pos["Forearm" + s] = (sx * 0.222 * k * w, 1.16 * k, -0.005 * k)
        pos["Hand" + s] = (sx * 0.232 * k * w, 0.90 * k, 0.0)
        pos["Thigh" + s] = (sx * 0.095 * k * w, 0.93 * k, 0.0)
        pos["Shin" + s] = (sx * 0.1 * k * w, 0.50 * k, 0.0)
        pos["Foot" + s] = (sx * 0.1 * k * w, 0.085 * k, 0.0)
    return pos


def limb_weights(upper, lower, joint_y, band):
    """Blends a limb tube from `upper` to `lower` across `band` around joint_y."""
    def weights(p, t):
        return blend(upper, lower, smooth(0.0, 1.0, (joint_y + band / 2 - p[1]) / band))
    return weights


def clips(pos, extra=None):
    """{name: (length, tracks)}; tracks {joint: {"rotation": [(t, euler)],
    "translation": [(t, model-space position)], "scale": [(t, s)]}}.
    extra(name, tracks) may add tracks of joints of its own (a tail)."""
    hips = pos["Hips"]
    c = {}

    def hips_at(dy=0.0, dz=0.0):
        return (hips[0], hips[1] + dy, hips[2] + dz)

    def jaw(s):
        return (1.0, s, 1.0)

    def legs(period, swing, knee, lift):
        q = period / 4
        ts = [0, q, 2 * q, 3 * q, period]
        left = [(-swing, knee * 0.15), (0, knee * 0.3), (swing, knee * 0.35), (0, knee), (-swing, knee * 0.15)]
        right = left[2:4] + left[0:3]
        out = {}
        for side, seq in (("L", left), ("R", right)):
            out["Thigh" + side] = {"rotation": [(t, (th, 0, 0)) for t, (th, _) in zip(ts, seq)]}
            out["Shin" + side] = {"rotation": [(t, (kn, 0, 0)) for t, (_, kn) in zip(ts, seq)]}
            out["Foot" + side] = {"rotation": [(t, (-th * 0.3 - kn * 0.3, 0, 0)) for t, (th, kn) in zip(ts, seq)]}
        out["Hips"] = {"translation": [(t, hips_at(dy)) for t, dy in zip(ts, (-lift, 0.0, -lift, 0.0, -lift))],
                       "rotation": [(t, (0, yaw, 0)) for t, yaw in zip(ts, (5, 0, -5, 0, 5))]}
        return out, ts

    def arms(ts, swing, elbow):
        out = {}
        for side, sign in (("L", 1), ("R", -1)):
            vals = [sign * swing, 0, -sign * swing, 0, sign * swing]
            out["UpperArm" + side] = {"rotation": [(t, (v, 0, -side_x(side) * 5)) for t, v in zip(ts, vals)]}
            out["Forearm" + side] = {"rotation": [(0, (-elbow, 0, 0))]}
        return out

    c["idle"] = (3.2, {
        "Chest": {"rotation": [(0, (0, 0, 0)), (1.6, (2.5, 0, 0)), (3.2, (0, 0, 0))]},
        "Head": {"rotation": [(0, (4, -6, 0)), (1.6, (6, 6, 5)), (3.2, (4, -6, 0))]},
        "Jaw": {"scale": [(0, jaw(1.0)), (1.6, jaw(1.3)), (3.2, jaw(1.0))]},
        "UpperArmL": {"rotation": [(0, (-4, 0, -4)), (1.6, (-4, 0, -7)), (3.2, (-4, 0, -4))]},
        "UpperArmR": {"rotation": [(0, (-4, 0, 4)), (1.6, (-4, 0, 7)), (3.2, (-4, 0, 4))]},
        "ForearmL": {"rotation": [(0, (-14, 0, 0))]},
        "ForearmR": {"rotation": [(0, (-14, 0, 0))]},
    })

    walk, ts = legs(3.2, 24, 50, 0.02)
    walk.update(arms(ts, 18, 20))
    walk["Spine"] = {"rotation": [(0, (5, 0, 0))]}
    walk["Chest"] = {"rotation": [(t, (0, y, 0)) for t, y in zip(ts, (-6, 0, 6, 0, -6))]}
    walk["Head"] = {"rotation": [(0, (-3, 0, 0)), (1.6, (-3, 0, 3)), (3.2, (-3, 0, 0))]}
    c["walk"] = (3.2, walk)

    chase, ts = legs(1.6, 42, 95, 0.05)
    chase.update(arms(ts, 40, 80))
    chase["Spine"] = {"rotation": [(0, (16, 0, 0))]}
    chase["Chest"] = {"rotation": [(t, (4, y, 0)) for t, y in zip(ts, (-9, 0, 9, 0, -9))]}
    chase["Head"] = {"rotation": [(0, (-14, 0, 0))]}
    chase["Jaw"] = {"scale": [(0, jaw(1.8)), (0.8, jaw(2.2)), (1.6, jaw(1.8))]}
    c["chase"] = (1.6, chase)

    c["search"] = (3.2, {
        "Head": {"rotation": [(0, (10, -50, 0)), (1.6, (12, 50, 4)), (3.2, (10, -50, 0))]},
        "Chest": {"rotation": [(0, (5, -14, 0)), (1.6, (5, 14, 0)), (3.2, (5, -14, 0))]},
        "Spine": {"rotation": [(0, (6, 0, 0))]},
        "UpperArmL": {"rotation": [(0, (-20, 0, -6))]},
        "UpperArmR": {"rotation": [(0, (-20, 0, 6))]},
        "ForearmL": {"rotation": [(0, (-50, 0, 0))]},
        "ForearmR": {"rotation": [(0, (-50, 0, 0))]},
    })

    # A strike: a step in, both hands raised, then brought down at the face.
    c["attack"] = (1.6, {
        "Hips": {"translation": [(0, hips), (0.5, hips_at(0.02, 0.15)), (0.8, hips_at(-0.06, 0.55)),
                                 (1.6, hips_at(-0.04, 0.5))]},
        "Spine": {"rotation": [(0, (0, 0, 0)), (0.5, (-10, 0, 0)), (0.8, (30, 0, 0)), (1.6, (20, 0, 0))]},
        "Head": {"rotation": [(0, (0, 0, 0)), (0.5, (-14, 0, 0)), (1.6, (-20, 0, 6))]},
        "Jaw": {"scale": [(0, jaw(1.0)), (0.6, jaw(2.6)), (1.6, jaw(2.2))]},
        "UpperArmL": {"rotation": [(0, (0, 0, 0)), (0.5, (-165, 0, -20)), (0.8, (-80, 0, -15)), (1.6, (-70, 0, -12))]},
        "UpperArmR": {"rotation": [(0, (0, 0, 0)), (0.5, (-165, 0, 20)), (0.8, (-80, 0, 15)), (1.6, (-70, 0, 12))]},
        "ForearmL": {"rotation": [(0, (0, 0, 0)), (0.5, (-30, 0, 0)), (0.8, (-10, 0, 0))]},
        "ForearmR": {"rotation": [(0, (0, 0, 0)), (0.5, (-30, 0, 0)), (0.8, (-10, 0, 0))]},
        "ThighL": {"rotation": [(0, (0, 0, 0)), (0.8, (-30, 0, 0))]},
        "ShinL": {"rotation": [(0, (0, 0, 0)), (0.8, (35, 0, 0))]},
        "ThighR": {"rotation": [(0, (0, 0, 0)), (0.8, (12, 0, 0))]},
    })
    if extra:
        for name, (_length, tracks) in c.items():
            extra(name, tracks)
    return c


def write_clip(doc, name, length, tracks, nodes, joints, parent, pos):
    """One clip: the joints' tracks as channels (rotations as Euler degrees,
    translations in the rest frame made local to the parent)."""
    channels = []
    for joint in joints:
        spec = tracks.get(joint)
        if not spec:
            continue
        if "rotation" in spec:
            channels.append((nodes[joint], "rotation", [(t, g.euler(*e)) for t, e in spec["rotation"]]))
        if "translation" in spec:
            base = pos[parent[joint]] if parent[joint] else (0, 0, 0)
            channels.append((nodes[joint], "translation", [(t, g.sub(p, base)) for t, p in spec["translation"]]))
        if "scale" in spec:
            channels.append((nodes[joint], "scale", spec["scale"]))
    # Every clip lasts its full length, even when its last key is earlier.
    ch0 = channels[0]
    if ch0[2][-1][0] < length:
        ch0[2].append((length, ch0[2][-1][1]))
    doc.animation(name, channels)


def write_rigged(doc, root_name, joints, parent, pos, parts, clip_set, mesh_name, lod_parts=None):
    """Nodes, the skinned mesh (and its coarse level of detail, the node
    "Body_LOD1" on the same skin) and the clips of a rigged model; returns
    the node index of each joint."""
    root = doc.node(root_name)
    nodes = {}
    for j in joints:
        p = parent[j]
        local = pos[j] if p is None else g.sub(pos[j], pos[p])
        nodes[j] = doc.node(j, parent=nodes[p] if p else root, translation=local)
    mesh = doc.mesh(mesh_name, parts, joint_index={j: i for i, j in enumerate(joints)})
    body = doc.node("Body", parent=root)
    doc.doc["nodes"][body]["mesh"] = mesh
    skin = doc.skin(root_name + "Rig", [nodes[j] for j in joints], [pos[j] for j in joints])
    doc.doc["nodes"][body]["skin"] = skin
    if lod_parts:
        coarse = doc.node("Body_LOD1", parent=root)
        doc.doc["nodes"][coarse]["mesh"] = doc.mesh(mesh_name + "LOD1", lod_parts,
                                                    joint_index={j: i for i, j in enumerate(joints)})
        doc.doc["nodes"][coarse]["skin"] = skin
    for name, (length, tracks) in clip_set.items():
        write_clip(doc, name, length, tracks, nodes, joints, parent, pos)
    return nodes
