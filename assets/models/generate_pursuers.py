#!/usr/bin/env python3
"""Builds the two roaming pursuers: assets/models/catwoman.gltf and donara.gltf.

    python3 assets/models/generate_pursuers.py

CatWoman (2.1 tall): slim, in a dark violet catsuit with black boots, a
pale lilac-grey face with large glowing green slit-pupilled eyes, a small
dark nose, whiskers and a dark-lipped mouth with fangs; pointed cat's ears
on a mane of black hair down her back, clawed hands, and a long tail
(joints Tail1..Tail3 under Hips) that sways while she walks and rises when
she runs.

Donara (1.85 tall, broad): a heavy brown coat to below the knees with a row
of buttons and a red scarf, thick legs in grey stockings, black boots, gloved
hands; a ruddy round face with small dark eyes under heavy grey brows, a big
nose and a down-turned mouth, grey curls under a wide-brimmed hat.

Both use the rig and clips of humanoid.py (idle, walk, chase, search,
attack). Node paths start at the root node ("CatWoman/Hips/...",
"Donara/Hips/ThighL/ShinL/FootL"). Deterministic: the same script writes the
same bytes.
"""

from __future__ import annotations

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gltf_writer as g  # noqa: E402
import humanoid as h  # noqa: E402


def rigid(joint):
    return lambda p, t=None: {joint: 1.0}


def head_shape(part, centre, radii, joint_w, segments=22, rings=14, chin=0.3):
    """A head: an ellipsoid a little narrower at the chin."""
    def deform(p, unit):
        d = g.sub(p, centre)
        if d[1] < 0:
            k = 1.0 - chin * (-d[1] / radii[1]) ** 1.5
            return (centre[0] + d[0] * k, p[1], centre[2] + d[2] * (1.0 - 0.1 * (-d[1] / radii[1])))
        return p
    g.ellipsoid(part, centre, radii, joint_w, segments=segments, rings=rings, deform=deform)


def legs_and_arms(parts, pos, k, leg_r, sleeve_r, leg_mat, sleeve_mat, hand_mat, claw_mat=None, boot_mat=None,
                  boot_h=0.0):
    for s in "LR":
        sx = h.side_x(s)
        up, fore, hand = pos["UpperArm" + s], pos["Forearm" + s], pos["Hand" + s]
        ring = [(g.add(up, (0, 0.03 * k, 0)), sleeve_r[0]), (g.scale(g.add(up, fore), 0.5), sleeve_r[1]),
                (fore, sleeve_r[2]), (g.scale(g.add(fore, hand), 0.5), sleeve_r[3]), (g.add(hand, (0, 0.01, 0)), sleeve_r[4])]
        g.tube(parts[sleeve_mat], [(c, r, r) for c, r in ring],
               h.limb_weights("UpperArm" + s, "Forearm" + s, fore[1], 0.09 * k), segments=10)
        # A rounded shoulder over the sleeve's top.
        g.ellipsoid(parts[sleeve_mat], g.add(up, (0, 0.005 * k, 0)), (sleeve_r[0] * 1.1, sleeve_r[0] * 1.0, sleeve_r[0] * 1.05),
                    lambda p, up_j="UpperArm" + s: {up_j: 0.7, "Chest": 0.3}, segments=10, rings=6)
        hw = {"Hand" + s: 1.0}
        g.box(parts[hand_mat], g.add(hand, (sx * 0.004, -0.045 * k, 0)), (0.028 * k, 0.08 * k, 0.07 * k),
              lambda p, hw=hw: hw)
        for f in range(4):
            z = (-0.025 + f * 0.017) * k
            base = g.add(hand, (sx * 0.006, -0.085 * k, z))
            length = (0.085 - abs(f - 1.5) * 0.01) * k
            tip = g.add(base, (0, -length, 0.012 * k))
            g.pipe(parts[hand_mat], [base, g.add(base, (0, -length * 0.55, 0.004)), tip],
                   [0.0075 * k, 0.0065 * k, 0.005 * k], lambda p, t, hw=hw: hw, segments=6)
            if claw_mat:
                g.pipe(parts[claw_mat], [tip, g.add(tip, (0, -0.025 * k, 0.01 * k))], [0.005 * k, 0.0],
                       lambda p, t, hw=hw: hw, segments=5)
        thumb0 = g.add(hand, (0, -0.03 * k, 0.035 * k))
        g.pipe(parts[hand_mat], [thumb0, g.add(thumb0, (-sx * 0.005, -0.04 * k, 0.02 * k))], [0.009 * k, 0.006 * k],
               lambda p, t, hw=hw: hw, segments=6)

        th, sh, ft = pos["Thigh" + s], pos["Shin" + s], pos["Foot" + s]
        leg = [(g.add(th, (0, 0.02, 0)), leg_r[0]), (g.scale(g.add(th, sh), 0.5), leg_r[1]), (sh, leg_r[2]),
               (g.add(sh, (0, -0.2 * k, -0.01 * k)), leg_r[3]), (g.add(ft, (0, 0.03 * k, 0)), leg_r[4])]
        g.tube(parts[leg_mat], [(c, r, r) for c, r in leg], h.limb_weights("Thigh" + s, "Shin" + s, sh[1], 0.09 * k),
               segments=10)
        fw = {"Foot" + s: 1.0}
        bm = boot_mat or leg_mat
        g.box(parts[bm], g.add(ft, (0, -0.035 * k, 0.05 * k)), (0.08 * k, 0.1 * k, 0.22 * k), lambda p, fw=fw: fw)
        if boot_h > 0:
            g.tube(parts[bm], [(g.add(ft, (0, 0.0, 0)), leg_r[4] * 1.25, leg_r[4] * 1.25),
                               (g.add(ft, (0, boot_h, 0)), leg_r[3] * 1.2, leg_r[3] * 1.2)],
                   h.limb_weights("Shin" + s, "Foot" + s, ft[1] + 0.02, 0.06), segments=10)


def torso_weights(pos, k):
    def w(p, t):
        y = p[1]
        if y < pos["Spine"][1] + 0.06 * k:
            out = h.blend("Hips", "Spine", h.smooth(pos["Hips"][1] + 0.07 * k, pos["Spine"][1] + 0.06 * k, y))
        else:
            out = h.blend("Spine", "Chest", h.smooth(pos["Spine"][1] + 0.08 * k, pos["Chest"][1] + 0.04 * k, y))
        ax = abs(p[0])
        sh = pos["UpperArmR"][0]
        if y > pos["Chest"][1] + 0.06 * k and ax > sh * 0.6:
            arm = "UpperArmL" if p[0] < 0 else "UpperArmR"
            m = 0.45 * h.smooth(sh * 0.6, sh * 0.85, ax) * h.smooth(pos["Chest"][1] + 0.06 * k, pos["Chest"][1] + 0.14 * k, y)
            out = {j: v * (1 - m) for j, v in out.items()}
            out[arm] = out.get(arm, 0) + m
        return out
    return w


# --- CatWoman --------------------------------------------------------------------------

CW_K, CW_W = 2.1 / 1.93, 0.9
TAIL = ["Tail1", "Tail2", "Tail3"]


def catwoman_rig():
    pos = h.rig(CW_K, CW_W)
    k = CW_K
    pos["Tail1"] = (0, 0.93 * k, -0.1 * k)
    pos["Tail2"] = (0, 0.86 * k, -0.4 * k)
    pos["Tail3"] = (0, 0.84 * k, -0.72 * k)
    joints = h.JOINTS + TAIL
    parent = dict(h.PARENT, Tail1="Hips", Tail2="Tail1", Tail3="Tail2")
    return pos, joints, parent


def catwoman_parts(doc):
    pos, joints, parent = catwoman_rig()
    k = CW_K
    mats = {
        "suit": doc.material("Catsuit", (0.06, 0.025, 0.08, 1), roughness=0.35),
        "skin": doc.material("Skin", (0.5, 0.47, 0.55, 1), roughness=0.5),
        "hair": doc.material("Hair", (0.012, 0.01, 0.015, 1), roughness=0.6),
        "ear_in": doc.material("EarInside", (0.45, 0.2, 0.25, 1), roughness=0.7),
        "eye": doc.material("Eyes", (0.55, 1.0, 0.2, 1), roughness=0.1, emissive=(0.5, 1.1, 0.12)),
        "pupil": doc.material("Pupil", (0.0, 0.0, 0.0, 1), roughness=0.2),
        "dark": doc.material("Dark", (0.03, 0.0, 0.02, 1), roughness=0.5),
        "whisker": doc.material("Whiskers", (0.8, 0.8, 0.85, 1), roughness=0.4),
        "claw": doc.material("Claws", (0.85, 0.82, 0.7, 1), roughness=0.3),
        "boot": doc.material("Boots", (0.01, 0.01, 0.01, 1), roughness=0.25),
    }
    parts = {name: g.Part(m) for name, m in mats.items()}
    # Torso, narrow waist, in the catsuit.
    rings = [(0.9, 0.14, 0.1), (1.0, 0.13, 0.095), (1.1, 0.105, 0.08), (1.2, 0.12, 0.085), (1.32, 0.15, 0.1),
             (1.42, 0.165, 0.095), (1.48, 0.12, 0.075), (1.52, 0.05, 0.045)]
    g.tube(parts["suit"], [((0, y * k, 0), rx * k * CW_W, rz * k) for y, rx, rz in rings], torso_weights(pos, k),
           segments=16)
    # Neck.
    g.tube(parts["skin"], [((0, 1.49 * k, 0), 0.036 * k, 0.034 * k), ((0, 1.64 * k, 0.012 * k), 0.034 * k, 0.034 * k)],
           lambda p, t: h.blend("Neck", "Head", h.smooth(0.4, 1.0, t)), segments=10)
    # The catsuit's high collar.
    g.tube(parts["suit"], [((0, 1.47 * k, 0), 0.07 * k, 0.06 * k), ((0, 1.52 * k, 0.004 * k), 0.05 * k, 0.047 * k),
                           ((0, 1.575 * k, 0.008 * k), 0.044 * k, 0.042 * k)],
           lambda p, t: h.blend("Chest", "Neck", h.smooth(0.2, 1.0, t)), segments=12)
    legs_and_arms(parts, pos, k, [0.07 * k, 0.055 * k, 0.042 * k, 0.04 * k, 0.028 * k],
                  [0.045 * k, 0.04 * k, 0.036 * k, 0.032 * k, 0.03 * k], "suit", "suit", "skin", claw_mat="claw",
                  boot_mat="boot", boot_h=0.38 * k)
    # Head: a narrow chin, high cheekbones.
    hc = (0, 1.745 * k, 0.01 * k)
    hr = (0.1 * k, 0.14 * k, 0.115 * k)
    head_shape(parts["skin"], hc, hr, rigid("Head"), chin=0.42)
    hw = rigid("Head")
    # Eyes: large almonds slanting up at the outer corners, slit pupils.
    for sx in (-1, 1):
        e = (hc[0] + sx * 0.04 * k, hc[1] + 0.018 * k, hc[2] + 0.095 * k)
        g.ellipsoid(parts["eye"], e, (0.026 * k, 0.013 * k, 0.012 * k), hw, segments=12, rings=6,
                    deform=lambda p, u, e=e, sx=sx: (p[0], p[1] + sx * (p[0] - e[0]) * 0.35, p[2]))
        g.ellipsoid(parts["pupil"], g.add(e, (0, 0, 0.0105 * k)), (0.0035 * k, 0.012 * k, 0.002 * k), hw,
                    segments=8, rings=4)
        # A dark lid line over each eye.
        g.pipe(parts["dark"], [g.add(e, (-sx * 0.03 * k, 0.004 * k, -0.004 * k)), g.add(e, (0, 0.015 * k, 0.006 * k)),
                               g.add(e, (sx * 0.034 * k, 0.02 * k, -0.008 * k))],
               [0.003 * k, 0.004 * k, 0.002 * k], lambda p, t: {"Head": 1.0}, segments=5)
    # Nose: a small dark triangle; mouth: dark lips with two fangs.
    nose = (0, hc[1] - 0.028 * k, hc[2] + 0.113 * k)
    g.ellipsoid(parts["dark"], nose, (0.012 * k, 0.008 * k, 0.008 * k), hw, segments=8, rings=4)
    mouth = (0, hc[1] - 0.062 * k, hc[2] + 0.098 * k)
    g.pipe(parts["dark"], [g.add(mouth, (-0.028 * k, 0.006 * k, -0.012 * k)), mouth,
                           g.add(mouth, (0.028 * k, 0.006 * k, -0.012 * k))],
           [0.003 * k, 0.005 * k, 0.003 * k], lambda p, t: {"Jaw": 1.0}, segments=6)
    for sx in (-1, 1):
        f0 = g.add(mouth, (sx * 0.011 * k, 0.002 * k, 0.002 * k))
        g.pipe(parts["claw"], [f0, g.add(f0, (0, -0.017 * k, 0.001))], [0.0035 * k, 0.0], hw, segments=5)
        # Whiskers: three fine strands each side of the nose.
        for wi in range(3):
            w0 = g.add(nose, (sx * 0.02 * k, -0.008 * k - wi * 0.006 * k, -0.006 * k))
            w1 = g.add(w0, (sx * 0.11 * k, 0.018 * k - wi * 0.018 * k, -0.03 * k))
            g.pipe(parts["whisker"], [w0, w1], [0.0012 * k, 0.0006 * k], lambda p, t: {"Head": 1.0}, segments=4,
                   caps=False)
    # Ears: tall pointed cones on the top of the head, pink inside.
    for sx in (-1, 1):
        base = (hc[0] + sx * 0.065 * k, hc[1] + 0.1 * k, hc[2] - 0.005 * k)
        tip = g.add(base, (sx * 0.04 * k, 0.13 * k, -0.01 * k))
        g.pipe(parts["hair"], [base, g.scale(g.add(base, tip), 0.5), tip], [0.045 * k, 0.026 * k, 0.0], hw,
               segments=8)
        g.pipe(parts["ear_in"], [g.add(base, (0, 0.01 * k, 0.02 * k)), g.add(tip, (0, -0.02 * k, 0.012 * k))],
               [0.03 * k, 0.0], hw, segments=6)
    # Black hair: a cap over the skull and a mane down the back to the shoulder blades.
    def cap(p, unit):
        if unit[2] > 0.3 and unit[1] < 0.55:
            return g.add(hc, g.scale(g.sub(p, hc), 0.85))
        if unit[1] < -0.3 and unit[2] > -0.3:
            return g.add(hc, g.scale(g.sub(p, hc), 0.85))
        return p
    g.ellipsoid(parts["hair"], g.add(hc, (0, 0.012 * k, -0.006 * k)), (hr[0] * 1.1, hr[1] * 1.04, hr[2] * 1.08), hw,
                segments=20, rings=12, deform=cap)
    g.tube(parts["hair"], [((0, 1.36 * k, -0.1 * k), 0.1 * k, 0.035 * k), ((0, 1.55 * k, -0.1 * k), 0.12 * k, 0.05 * k),
                           ((0, 1.72 * k, -0.09 * k), 0.1 * k, 0.07 * k)],
           lambda p, t: h.blend("Chest", "Head", h.smooth(0.3, 0.9, t)), segments=12)
    # The tail, from the small of the back, thinning to a tip.
    tpts = [pos["Tail1"], g.add(pos["Tail1"], (0, -0.05 * k, -0.15 * k)), pos["Tail2"],
            g.add(pos["Tail2"], (0, -0.02 * k, -0.16 * k)), pos["Tail3"], g.add(pos["Tail3"], (0, 0.03 * k, -0.2 * k))]
    radii = [0.04 * k, 0.036 * k, 0.032 * k, 0.028 * k, 0.024 * k, 0.008 * k]

    def tail_w(p, t):
        d = -p[2]
        if d < -pos["Tail2"][2] - 0.05 * k:
            return h.blend("Tail1", "Tail2", h.smooth(-pos["Tail2"][2] - 0.1 * k, -pos["Tail2"][2] - 0.05 * k, d))
        return h.blend("Tail2", "Tail3", h.smooth(-pos["Tail3"][2] - 0.06 * k, -pos["Tail3"][2], d))

    g.pipe(parts["suit"], tpts, radii, tail_w, segments=8)

    def tail_tracks(name, tracks):
        sway = {"idle": (3.2, 10, 12), "walk": (1.6, 16, 8), "chase": (0.8, 8, 30), "search": (3.2, 20, 16),
                "attack": (1.6, 4, 40)}[name]
        period, side, lift = sway
        length = {"idle": 3.2, "walk": 3.2, "chase": 1.6, "search": 3.2, "attack": 1.6}[name]
        n = int(round(length / period))
        ts = [i * period / 4 for i in range(4 * n + 1)]
        for j, (joint, gain) in enumerate(zip(TAIL, (0.6, 1.0, 1.4))):
            keys = []
            for i, t in enumerate(ts):
                phase = math.sin(2 * math.pi * (t / period) - j * 0.9)
                keys.append((t, (lift * gain * 0.5 - 8 + (6 if name == "chase" else 0), side * gain * phase, 0)))
            tracks[joint] = {"rotation": keys}

    clip_set = h.clips(pos, tail_tracks)
    order = ["skin", "eye", "pupil", "dark", "whisker", "ear_in", "hair", "suit", "claw", "boot"]
    return pos, joints, parent, [parts[n] for n in order], clip_set


# --- Donara ----------------------------------------------------------------------------

DN_K, DN_W = 1.85 / 1.93, 1.45


def donara_parts(doc):
    pos = h.rig(DN_K, DN_W)
    k, wd = DN_K, DN_W
    mats = {
        "coat": doc.material("Coat", (0.14, 0.075, 0.035, 1), roughness=0.95),
        "coat_in": doc.material("CoatInside", (0.08, 0.04, 0.02, 1), roughness=1.0, double_sided=True),
        "button": doc.material("Buttons", (0.35, 0.28, 0.12, 1), roughness=0.3),
        "scarf": doc.material("Scarf", (0.42, 0.05, 0.04, 1), roughness=0.9),
        "skin": doc.material("Skin", (0.62, 0.4, 0.33, 1), roughness=0.55),
        "cheek": doc.material("Cheeks", (0.66, 0.25, 0.2, 1), roughness=0.6),
        "glove": doc.material("Gloves", (0.05, 0.04, 0.035, 1), roughness=0.6),
        "stocking": doc.material("Stockings", (0.22, 0.21, 0.2, 1), roughness=0.8),
        "boot": doc.material("Boots", (0.02, 0.015, 0.012, 1), roughness=0.3),
        "hair": doc.material("Hair", (0.42, 0.41, 0.4, 1), roughness=0.8),
        "hat": doc.material("Hat", (0.06, 0.05, 0.045, 1), roughness=0.85),
        "band": doc.material("HatBand", (0.25, 0.03, 0.03, 1), roughness=0.6),
        "eye": doc.material("Eyes", (0.85, 0.75, 0.55, 1), roughness=0.1, emissive=(0.7, 0.35, 0.08)),
        "dark": doc.material("Dark", (0.04, 0.01, 0.01, 1), roughness=0.5),
    }
    parts = {name: g.Part(m) for name, m in mats.items()}
    # A barrel of a torso in the coat, and the coat's skirt flaring to below the knees.
    rings = [(0.9, 0.2, 0.16), (1.0, 0.21, 0.17), (1.1, 0.21, 0.17), (1.2, 0.2, 0.16), (1.32, 0.19, 0.15),
             (1.42, 0.18, 0.13), (1.48, 0.13, 0.1), (1.52, 0.06, 0.055)]
    g.tube(parts["coat"], [((0, y * k, 0.01), rx * k * wd / 1.3, rz * k) for y, rx, rz in rings], torso_weights(pos, k),
           segments=16)
    skirt = []
    for i in range(7):
        t = i / 6
        skirt.append(((0, (0.95 - 0.55 * t) * k, 0.01), (0.2 + 0.07 * t) * k * wd / 1.3, (0.17 + 0.06 * t) * k))

    def skirt_w(p, t):
        m = 0.5 * h.smooth(0.0, 1.0, t) * h.smooth(0.0, 0.08, abs(p[0]))
        if m <= 0:
            return {"Hips": 1.0}
        return {"Hips": 1 - m, "ThighL" if p[0] < 0 else "ThighR": m}

    g.tube(parts["coat"], skirt, skirt_w, segments=20, caps=False)
    g.tube(parts["coat_in"], [(c, rx * 0.92, rz * 0.92) for c, rx, rz in skirt[-2:]], skirt_w, segments=20, caps=False)
    # Buttons down the front, a belt of scarf at the neck.
    for i in range(5):
        y = (1.42 - i * 0.14) * k
        front = 0.01 + (0.15 if y > 0.95 * k else 0.17 + 0.06 * (0.95 * k - y) / (0.55 * k)) * k
        g.ellipsoid(parts["button"], (0, y, front + 0.005), (0.018, 0.018, 0.01),
                    lambda p: {"Chest": 1.0} if p[1] > 1.2 * k else {"Hips": 1.0} if p[1] < 1.05 * k else {"Spine": 1.0},
                    segments=8, rings=4)
    g.tube(parts["scarf"], [((0, 1.46 * k, 0.0), 0.11 * k, 0.1 * k), ((0, 1.53 * k, 0.01), 0.085 * k, 0.08 * k),
                            ((0, 1.58 * k, 0.015), 0.07 * k, 0.066 * k)], lambda p, t: {"Chest": 0.5, "Neck": 0.5},
           segments=14)
    g.pipe(parts["scarf"], [(0.05, 1.5 * k, 0.1 * k), (0.07, 1.35 * k, 0.14 * k), (0.08, 1.2 * k, 0.15 * k)],
           [0.03, 0.028, 0.026], lambda p, t: {"Chest": 1.0}, segments=6)
    legs_and_arms(parts, pos, k, [0.09 * k, 0.075 * k, 0.06 * k, 0.058 * k, 0.04 * k],
                  [0.07 * k, 0.065 * k, 0.058 * k, 0.052 * k, 0.05 * k], "stocking", "coat", "glove",
                  boot_mat="boot", boot_h=0.22 * k)
    # Head: round and heavy-jowled.
    hc = (0, 1.74 * k, 0.015 * k)
    hr = (0.125 * k, 0.14 * k, 0.13 * k)
    head_shape(parts["skin"], hc, hr, rigid("Head"), chin=0.12)
    hw = rigid("Head")
    for sx in (-1, 1):
        g.ellipsoid(parts["cheek"], (sx * 0.06 * k, hc[1] - 0.03 * k, hc[2] + 0.1 * k), (0.035 * k, 0.03 * k, 0.02 * k),
                    hw, segments=8, rings=5)
        e = (sx * 0.045 * k, hc[1] + 0.02 * k, hc[2] + 0.115 * k)
        g.ellipsoid(parts["eye"], e, (0.012 * k, 0.008 * k, 0.006 * k), hw, segments=8, rings=4)
        g.ellipsoid(parts["dark"], g.add(e, (0, 0, 0.005 * k)), (0.004 * k, 0.005 * k, 0.002 * k), hw, segments=6,
                    rings=4)
        # Heavy brows slanting down to the nose: a scowl.
        g.pipe(parts["hair"], [g.add(e, (-sx * 0.022 * k, 0.018 * k, 0.004 * k)), g.add(e, (sx * 0.024 * k, 0.03 * k, -0.004 * k))],
               [0.008 * k, 0.006 * k], lambda p, t: {"Head": 1.0}, segments=6)
    # A big nose and a down-turned mouth.
    g.pipe(parts["skin"], [(0, hc[1] + 0.02 * k, hc[2] + 0.12 * k), (0, hc[1] - 0.015 * k, hc[2] + 0.15 * k),
                           (0, hc[1] - 0.03 * k, hc[2] + 0.14 * k)], [0.014 * k, 0.024 * k, 0.015 * k], hw, segments=8)
    mouth = (0, hc[1] - 0.07 * k, hc[2] + 0.118 * k)
    g.pipe(parts["dark"], [g.add(mouth, (-0.035 * k, -0.012 * k, -0.012 * k)), g.add(mouth, (0, 0.002, 0.002)),
                           g.add(mouth, (0.035 * k, -0.012 * k, -0.012 * k))], [0.004 * k, 0.006 * k, 0.004 * k],
           lambda p, t: {"Jaw": 1.0}, segments=6)
    # Grey curls round the back of the head, under the hat.
    for i in range(9):
        a = math.radians(-120 + i * 30)
        c = (hc[0] + math.sin(a) * hr[0] * 0.95, hc[1] - 0.01 * k, hc[2] - math.cos(a) * hr[2] * 0.8)
        g.ellipsoid(parts["hair"], c, (0.045 * k, 0.05 * k, 0.045 * k), hw, segments=8, rings=5)
    # The wide-brimmed hat with a red band.
    top = hc[1] + hr[1] * 0.62
    g.tube(parts["hat"], [((0, top, hc[2]), 0.34 * k, 0.34 * k), ((0, top + 0.025 * k, hc[2]), 0.33 * k, 0.33 * k)], hw,
           segments=20)
    g.tube(parts["band"], [((0, top + 0.02 * k, hc[2]), 0.145 * k, 0.145 * k),
                           ((0, top + 0.06 * k, hc[2]), 0.142 * k, 0.142 * k)], hw, segments=16)
    g.tube(parts["hat"], [((0, top + 0.02 * k, hc[2]), 0.14 * k, 0.14 * k), ((0, top + 0.16 * k, hc[2]), 0.13 * k, 0.125 * k),
                          ((0, top + 0.2 * k, hc[2]), 0.1 * k, 0.095 * k)], hw, segments=16)
    clip_set = h.clips(pos)
    order = ["skin", "cheek", "eye", "dark", "hair", "hat", "band", "scarf", "button", "coat", "coat_in", "glove",
             "stocking", "boot"]
    return pos, list(h.JOINTS), dict(h.PARENT), [parts[n] for n in order], clip_set


def write(name, build, path):
    doc = g.Gltf(f"afterhours assets/models/generate_pursuers.py ({name})")
    pos, joints, parent, parts, clip_set = build(doc)
    # The coarse level of detail: the same shapes with fewer segments.
    g.DETAIL = 0.4
    lod = build(doc)[3]
    g.DETAIL = 1.0
    h.write_rigged(doc, name, joints, parent, pos, parts, clip_set, name + "Body", lod_parts=lod)
    doc.write(path)


def main():
    write("CatWoman", catwoman_parts, os.path.join(HERE, "catwoman.gltf"))
    write("Donara", donara_parts, os.path.join(HERE, "donara.gltf"))


if __name__ == "__main__":
    main()
