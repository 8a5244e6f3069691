#!/usr/bin/env python3
"""Builds the teacher: assets/models/teacher.gltf (mesh, face texture, rig, clips).

    python3 assets/models/generate_teacher.py

A tall, thin woman in a long dark dress with a white collar, grey hair in a
tight bun, long pale hands with long fingers. The face is what the player
sees close up: a long grey-white face, deep dark sockets with small glowing
eyes, heavy brows slanting down to a scowl, hollow cheeks, a hooked nose and a
wide grin of pointed teeth; the jaw opens (Jaw's Y scale) into a dark maw.

Rig (18 joints, resting unrotated; "L" is her left, the game's -X, as she
faces +Z): Hips / Spine / Chest / Neck / Head / Jaw; Chest / UpperArmL /
ForearmL / HandL (and R); Hips / ThighL / ShinL / FootL (and R). Node paths
start at the root node "Teacher": "Teacher/Hips/Spine/Chest/Neck/Head".

Clips, in animator seconds (the teacher's animator plays at 3.2x): idle 6.4,
walk 3.2, run 2.4, runPlayer 2.0, search 6.4 (loops); attack 1.6 and stunned
3.2 (once). The attack lunges her face up to the death camera, which the
level keeps 2.6 units in front of her at 2.19 up, 0.25 to the side.

Deterministic: the same script writes the same bytes.
"""

from __future__ import annotations

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gltf_writer as g  # noqa: E402
from humanoid import JOINTS, PARENT, blend, side_x, smooth, write_clip  # noqa: E402

# --- proportions (game frame, metres, feet at the origin) ---------------------------

HIPS = (0.0, 0.95, 0.0)
SPINE = (0.0, 1.12, 0.0)
CHEST = (0.0, 1.30, 0.0)
NECK = (0.0, 1.50, 0.0)
HEAD = (0.0, 1.60, 0.01)
HEAD_C = (0.0, 1.745, 0.01)    # centre of the skull
HEAD_R = (0.112, 0.158, 0.125)
JAW = (0.0, 1.688, 0.09)       # the upper lip: the maw opens downwards from here
SHOULDER = 0.205
ELBOW_Y, WRIST_Y = 1.16, 0.90
HIP_X = 0.095

POS = {"Hips": HIPS, "Spine": SPINE, "Chest": CHEST, "Neck": NECK, "Head": HEAD, "Jaw": JAW}
for s in "LR":
    sx = side_x(s)
    POS["UpperArm" + s] = (sx * SHOULDER, 1.45, 0.0)
    POS["Forearm" + s] = (sx * 0.222, ELBOW_Y, -0.005)
    POS["Hand" + s] = (sx * 0.232, WRIST_Y, 0.0)
    POS["Thigh" + s] = (sx * HIP_X, 0.93, 0.0)
    POS["Shin" + s] = (sx * 0.1, 0.50, 0.0)
    POS["Foot" + s] = (sx * 0.1, 0.085, 0.0)

# --- colours (linear) ----------------------------------------------------------------

DRESS = (0.045, 0.032, 0.055, 1)
COLLAR = (0.62, 0.6, 0.56, 1)
SKIN = (0.52, 0.52, 0.48, 1)       # the hands; the face has its own texture
HAIR = (0.3, 0.3, 0.31, 1)
STOCKING = (0.03, 0.03, 0.035, 1)
SHOE = (0.012, 0.01, 0.01, 1)
TEETH = (0.62, 0.56, 0.4, 1)
MAW = (0.035, 0.0, 0.0, 1)
EYE = (1.0, 0.85, 0.55, 1)
EYE_GLOW = (1.6, 0.55, 0.12)
PUPIL = (0.0, 0.0, 0.0, 1)
NAILS = (0.09, 0.07, 0.06, 1)


# --- the face texture ------------------------------------------------------------------

TEX = 256


def face_uv(p):
    """Cylindrical around the skull's vertical axis: u = 0.5 straight ahead."""
    d = g.sub(p, HEAD_C)
    u = 0.5 + math.atan2(d[0], d[2]) / (2 * math.pi)
    v = (d[1] + HEAD_R[1]) / (2 * HEAD_R[1])
    return (u, min(max(v, 0.0), 1.0))


def noise(x, y, seed=0):
    n = (x * 374761393 + y * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, cell, seed):
    gx, gy = x / cell, y / cell
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = noise(x0, y0, seed), noise(x0 + 1, y0, seed)
    c, d = noise(x0, y0 + 1, seed), noise(x0 + 1, y0 + 1, seed)
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def face_texture():
    """256 x 256, sRGB, top row first; the face spans u 0.3..0.7 around 0.5."""
    # Face coordinates: fx in "degrees around the head" from the front,
    # fy in metres from the skull's centre (up positive).
    rows = []
    for py in range(TEX):
        v = 1.0 - (py + 0.5) / TEX
        fy = v * 2 * HEAD_R[1] - HEAD_R[1]
        row = []
        for px in range(TEX):
            u = (px + 0.5) / TEX
            fx = (u - 0.5) * 360.0
            ax = abs(fx)
            mottle = value_noise(px, py, 9, 1) * 0.6 + value_noise(px, py, 3, 2) * 0.4
            # Grey-white, a little green, blotched and darker towards the edges of the face.
            base = [190 - 30 * mottle, 188 - 28 * mottle, 172 - 34 * mottle]
            dark = 0.0
            red = 0.0
            # Eye sockets: deep, wide, bruise-coloured hollows.
            for ex in (-21.0, 21.0):
                dx, dy = (fx - ex) / 17.0, (fy - 0.02) / 0.032
                r2 = dx * dx + dy * dy
                dark = max(dark, 0.97 * min(1.0, 1.5 * math.exp(-r2 * 1.1)))
                # Bags under the eyes.
                dy2 = (fy + 0.012) / 0.012
                dark = max(dark, 0.45 * math.exp(-(dx * dx * 1.2 + dy2 * dy2)))
            # Brows: thick, slanting down to the middle in a scowl.
            for sgn in (-1.0, 1.0):
                t = (fx * sgn - 6.0) / 26.0
                if 0.0 <= t <= 1.0:
                    centre = 0.044 + 0.022 * t
                    width = 0.009 * (1.2 - 0.5 * t)
                    d = abs(fy - centre) / width
                    if d < 1.0:
                        dark = max(dark, 0.95 * (1 - d * d))
            # The frown between the brows: two vertical furrows.
            for sgn in (-1.0, 1.0):
                d = abs(fx - sgn * 3.0) / 1.1
                if d < 1 and 0.035 < fy < 0.07:
                    dark = max(dark, 0.55 * (1 - d))
            # Forehead lines.
            for k, fh in enumerate((0.085, 0.1, 0.114)):
                wob = 0.003 * math.sin(fx * 0.2 + k)
                d = abs(fy - fh - wob) / 0.0022
                if d < 1 and ax < 30 - 4 * k:
                    dark = max(dark, 0.4 * (1 - d))
            # Hollow cheeks under the cheekbones.
            for ex in (-30.0, 30.0):
                dx, dy = (fx - ex) / 12.0, (fy + 0.045) / 0.035
                dark = max(dark, 0.5 * math.exp(-(dx * dx + dy * dy)))
            # Folds from the nose to the corners of the grin.
            for sgn in (-1.0, 1.0):
                t = (0.0 - fy) / 0.07  # 0 at the nose wing, 1 at the mouth corner
                if 0.0 <= t <= 1.0:
                    cx = sgn * (10.0 + 16.0 * t)
                    d = abs(fx - cx) / 1.6
                    if d < 1:
                        dark = max(dark, 0.6 * (1 - d))
            # The grin: wide, corners pulled up, lips thin and dark red.
            if ax < 34:
                t = ax / 34.0
                mouth_y = -0.058 + 0.03 * t ** 2.2
                half = 0.0065 * (1 - t * t) + 0.0015
                d = (fy - mouth_y) / half
                if abs(d) < 1.0:
                    # Teeth inside the lips: pointed, with dark gaps.
                    tooth = (fx / 4.2) % 1.0
                    point = abs(tooth - 0.5) * 2  # 0 at a tooth's middle
                    depth = abs(d)
                    if t < 0.85 and depth < 0.85 - 0.7 * point:
                        c = 205 - 70 * point - 40 * t
                        base = [c, c * 0.93, c * 0.7]
                        dark = 0.0
                        red = 0.0
                    else:
                        dark = max(dark, 0.97)
                        red = 0.25
                elif abs(d) < 2.2:
                    red = max(red, 0.55 * (1 - (abs(d) - 1) / 1.2))
                    dark = max(dark, 0.35)
            # The back of the head, under the hair.
            if ax > 150:
                dark = max(dark, 0.4)
            r = base[0] * (1 - dark) + 60 * red * (1 - dark * 0.5)
            gg = base[1] * (1 - dark) * (1 - 0.6 * red)
            b = base[2] * (1 - dark) * (1 - 0.5 * red)
            row.append((r, gg, b, 255))
        rows.append(row)
    return g.png_bytes(TEX, TEX, rows)


# --- geometry ------------------------------------------------------------------------


def build_parts(materials):
    parts = {name: g.Part(idx) for name, idx in materials.items()}

    # Torso: hips to shoulders, under the dress.
    torso_rings = [(0.9, 0.15, 0.11), (1.0, 0.135, 0.1), (1.1, 0.125, 0.092), (1.2, 0.14, 0.098),
                   (1.32, 0.158, 0.108), (1.42, 0.172, 0.1), (1.48, 0.13, 0.08), (1.515, 0.055, 0.05)]

    def torso_w(p, t):
        y = p[1]
        if y < 1.2:
            w = blend("Hips", "Spine", smooth(1.02, 1.18, y))
        else:
            w = blend("Spine", "Chest", smooth(1.2, 1.34, y))
        ax = abs(p[0])
        if y > 1.36 and ax > 0.12:
            arm = "UpperArmL" if p[0] < 0 else "UpperArmR"
            k = 0.45 * smooth(0.12, 0.17, ax) * smooth(1.36, 1.44, y)
            w = {j: v * (1 - k) for j, v in w.items()}
            w[arm] = w.get(arm, 0) + k
        return w

    g.tube(parts["dress"], [((0, y, 0), rx, rz) for y, rx, rz in torso_rings], torso_w, segments=16)

    # Long skirt, flaring a little; its hem follows each thigh halfway.
    skirt = []
    for i in range(8):
        t = i / 7
        y = 1.0 - 0.56 * t
        skirt.append(((0, y, -0.01 * t), 0.14 + 0.12 * t ** 1.2, 0.105 + 0.11 * t ** 1.2))

    def skirt_w(p, t):
        k = 0.55 * smooth(0.0, 1.0, t) * smooth(0.0, 0.08, abs(p[0]))
        if k <= 0:
            return {"Hips": 1.0}
        return {"Hips": 1 - k, "ThighL" if p[0] < 0 else "ThighR": k}

    g.tube(parts["dress"], skirt, skirt_w, segments=20, caps=False)
    # Inside of the hem, so the skirt is not hollow from below.
    g.tube(parts["dress_inner"], [((c[0], c[1], c[2]), rx * 0.97, rz * 0.97) for c, rx, rz in skirt[-3:]],
           skirt_w, segments=20, caps=False)

    # White collar.
    g.tube(parts["collar"], [((0, 1.485, 0.005), 0.085, 0.075), ((0, 1.515, 0.01), 0.07, 0.065),
                             ((0, 1.53, 0.012), 0.055, 0.052)], lambda p, t: {"Chest": 0.6, "Neck": 0.4},
           segments=16)

    # Neck.
    g.tube(parts["neck"], [((0, 1.49, 0.0), 0.056, 0.05), ((0, 1.56, 0.005), 0.048, 0.046),
                           ((0, 1.64, 0.012), 0.05, 0.05)],
           lambda p, t: blend("Neck", "Head", smooth(0.4, 1.0, t)), segments=12)

    # Skull: long, narrow at the chin, hollow at the temples.
    def skull(p, unit):
        x, y, z = p
        d = g.sub(p, HEAD_C)
        # Narrow chin and jaw.
        if d[1] < 0:
            k = 1.0 - 0.35 * (-d[1] / HEAD_R[1]) ** 1.5
            x = HEAD_C[0] + d[0] * k
            z = HEAD_C[2] + d[2] * (1.0 - 0.12 * (-d[1] / HEAD_R[1]))
        # A flatter face, a rounder back.
        if d[2] > 0:
            z = HEAD_C[2] + (z - HEAD_C[2]) * 0.95
        # Sunken temples and cheeks.
        lat = abs(unit[0])
        if 0.5 < lat < 0.95 and -0.45 < unit[1] < 0.3 and unit[2] > -0.2:
            k = 1 - 0.06 * math.sin((lat - 0.5) / 0.45 * math.pi)
            x = HEAD_C[0] + (x - HEAD_C[0]) * k
        return (x, y, z)

    def skull_w(p):
        # The chin hangs from the jaw, so an open maw drops it.
        d = g.sub(p, HEAD_C)
        k = smooth(-0.062, -0.085, d[1]) * smooth(-0.02, 0.06, d[2])
        return blend("Head", "Jaw", k)

    g.ellipsoid(parts["face"], HEAD_C, HEAD_R, skull_w, segments=28, rings=20, uv=None, deform=skull)
    # The face texture is mapped around the skull after the shape is made.
    face = parts["face"]
    face.uvs = [face_uv(p) for p in face.positions]

    # Brow ridge: a heavy shelf over the sockets.
    for sx in (-1, 1):
        g.ellipsoid(parts["face_plain"], (sx * 0.042, HEAD_C[1] + 0.042, HEAD_C[2] + 0.098), (0.04, 0.013, 0.03),
                    lambda p: {"Head": 1.0}, segments=10, rings=6)
    # Hooked nose.
    nose = [((0, HEAD_C[1] + 0.035, HEAD_C[2] + 0.112), 0.011, 0.012),
            ((0, HEAD_C[1] + 0.0, HEAD_C[2] + 0.128), 0.013, 0.02),
            ((0, HEAD_C[1] - 0.022, HEAD_C[2] + 0.135), 0.016, 0.022),
            ((0, HEAD_C[1] - 0.032, HEAD_C[2] + 0.128), 0.01, 0.012)]
    g.tube(parts["face_plain"], nose, lambda p, t: {"Head": 1.0}, segments=8)

    # Eyes: small, glowing, deep in the sockets, with pinprick pupils.
    for sx in (-1, 1):
        ang = math.radians(21)
        ex = HEAD_C[0] + sx * HEAD_R[0] * math.sin(ang) * 0.98
        ez = HEAD_C[2] + HEAD_R[2] * math.cos(ang) * 0.9
        ey = HEAD_C[1] + 0.022
        g.ellipsoid(parts["eyes"], (ex, ey, ez), (0.016, 0.011, 0.012), lambda p: {"Head": 1.0}, segments=10,
                    rings=6)
        g.ellipsoid(parts["pupil"], (ex + sx * -0.002, ey, ez + 0.0105), (0.0035, 0.0045, 0.002),
                    lambda p: {"Head": 1.0}, segments=8, rings=4)

    # The maw: a dark slit along the grin that the jaw stretches open.
    g.ellipsoid(parts["maw"], (0.0, JAW[1] - 0.01, HEAD_C[2] + 0.105), (0.042, 0.01, 0.022),
                lambda p: {"Jaw": 1.0}, segments=16, rings=8)
    # Pointed teeth: upper row (Head) points down, lower row (Jaw) points up.
    for k in range(-5, 6):
        x = k * 0.0068
        z = HEAD_C[2] + 0.124 - 0.0009 * k * k
        for upper in (True, False):
            y0 = JAW[1] - 0.001 if upper else JAW[1] - 0.021
            tip = y0 - 0.011 if upper else y0 + 0.011
            joint = "Head" if upper else "Jaw"
            w = {joint: 1.0}
            part = parts["teeth"]
            a = part.vertex((x - 0.003, y0, z), w)
            b = part.vertex((x + 0.003, y0, z), w)
            c = part.vertex((x, tip, z + 0.002), w)
            d = part.vertex((x, y0, z - 0.004), w)
            start = len(part.indices)
            for tri in ((a, b, c), (b, d, c), (d, a, c), (a, d, b)):
                part.tri(*tri)
            g.sub_part_fix(part, start, lambda m, x=x, y0=y0, tip=tip, z=z: (x, (y0 + tip) / 2, z - 0.001))

    # Hair: a grey cap down the back of the head and a tight bun.
    def hair(p, unit):
        front = unit[2] > 0.15 and unit[1] < 0.62
        low = unit[1] < -0.25 and unit[2] > -0.5
        if front or low:
            return g.add(HEAD_C, g.scale(g.sub(p, HEAD_C), 0.85))
        return p

    g.ellipsoid(parts["hair"], (HEAD_C[0], HEAD_C[1] + 0.012, HEAD_C[2] - 0.008),
                (HEAD_R[0] * 1.08, HEAD_R[1] * 1.03, HEAD_R[2] * 1.06), lambda p: {"Head": 1.0},
                segments=24, rings=16, deform=hair)
    g.ellipsoid(parts["hair"], (0.0, HEAD_C[1] + 0.075, HEAD_C[2] - 0.125), (0.058, 0.05, 0.05),
                lambda p: {"Head": 1.0}, segments=12, rings=8)

    # Arms: long sleeves to the wrist, long pale hands.
    for s in "LR":
        sx = side_x(s)
        up, fore, hand = "UpperArm" + s, "Forearm" + s, "Hand" + s
        sleeve = [((sx * 0.205, 1.47, 0.0), 0.052, 0.052), ((sx * 0.213, 1.33, 0.0), 0.047, 0.047),
                  ((sx * 0.222, 1.17, -0.005), 0.042, 0.042), ((sx * 0.228, 1.03, 0.0), 0.037, 0.037),
                  ((sx * 0.232, 0.915, 0.0), 0.036, 0.036)]

        def arm_w(p, t, up=up, fore=fore):
            return blend(up, fore, smooth(0.0, 1.0, (1.21 - p[1]) / 0.09))

        g.tube(parts["dress"], sleeve, arm_w, segments=12)
        # Palm.
        g.box(parts["skin"], (sx * 0.236, 0.862, 0.0), (0.026, 0.085, 0.07), lambda p, hand=hand: {hand: 1.0})
        # Four long fingers, a little curled, and a thumb.
        for k in range(4):
            z = -0.026 + k * 0.0175
            length = 0.115 - abs(k - 1.5) * 0.012
            base = (sx * 0.238, 0.82, z)
            mid = (sx * 0.243, 0.82 - length * 0.55, z + 0.004)
            tip = (sx * 0.236, 0.82 - length, z + 0.014)
            g.tube(parts["skin"], [(base, 0.0075, 0.0075), (mid, 0.0065, 0.0065), (tip, 0.0045, 0.0045)],
                   lambda p, t, hand=hand: {hand: 1.0}, segments=6)
            g.ellipsoid(parts["nails"], g.add(tip, (0, -0.004, 0.003)), (0.005, 0.009, 0.004),
                        lambda p, hand=hand: {hand: 1.0}, segments=6, rings=4)
        g.tube(parts["skin"], [((sx * 0.232, 0.875, 0.035), 0.009, 0.009), ((sx * 0.226, 0.83, 0.055), 0.0075, 0.0075),
                               ((sx * 0.22, 0.8, 0.062), 0.0055, 0.0055)], lambda p, t, hand=hand: {hand: 1.0},
               segments=6)

    # Legs in dark stockings, black shoes.
    for s in "LR":
        sx = side_x(s)
        thigh, shin, foot = "Thigh" + s, "Shin" + s, "Foot" + s
        leg = [((sx * 0.095, 0.93, 0.0), 0.07, 0.07), ((sx * 0.098, 0.72, 0.0), 0.058, 0.058),
               ((sx * 0.1, 0.5, 0.0), 0.045, 0.045), ((sx * 0.1, 0.3, -0.01), 0.043, 0.045),
               ((sx * 0.1, 0.12, 0.0), 0.03, 0.03)]

        def leg_w(p, t, thigh=thigh, shin=shin):
            return blend(thigh, shin, smooth(0.0, 1.0, (0.55 - p[1]) / 0.09))

        g.tube(parts["stocking"], leg, leg_w, segments=10)
        g.box(parts["shoe"], (sx * 0.1, 0.05, 0.045), (0.075, 0.09, 0.21), lambda p, foot=foot: {foot: 1.0})
        g.box(parts["shoe"], (sx * 0.1, 0.035, -0.045), (0.03, 0.07, 0.03), lambda p, foot=foot: {foot: 1.0})
    return parts


# --- clips ---------------------------------------------------------------------------


def cycle(times, values):
    return list(zip(times, values))


def clips():
    """Each clip: {joint: {"rotation": [(t, euler)], "translation": [(t, pos)], "scale": [(t, s)]}}."""
    c = {}
    L, R = "L", "R"

    def hips_at(dy=0.0, dz=0.0, dx=0.0):
        return (HIPS[0] + dx, HIPS[1] + dy, HIPS[2] + dz)

    def jaw(s):
        return (1.0, s, 1.0)

    # Idle: she breathes slowly, her head tilts as if listening, the jaw works.
    c["idle"] = (6.4, True, {
        "Chest": {"rotation": [(0, (0, 0, 0)), (3.2, (2.5, 0, 0)), (6.4, (0, 0, 0))]},
        "Head": {"rotation": [(0, (6, 0, 0)), (2.4, (8, 0, 9)), (4.0, (8, 0, 10)), (6.4, (6, 0, 0))]},
        "Jaw": {"scale": [(0, jaw(1.0)), (3.2, jaw(1.6)), (6.4, jaw(1.0))]},
        "UpperArm" + L: {"rotation": [(0, (-3, 0, -3)), (3.2, (-3, 0, -6)), (6.4, (-3, 0, -3))]},
        "UpperArm" + R: {"rotation": [(0, (-3, 0, 3)), (3.2, (-3, 0, 6)), (6.4, (-3, 0, 3))]},
        "Forearm" + L: {"rotation": [(0, (-12, 0, 0))]},
        "Forearm" + R: {"rotation": [(0, (-12, 0, 0))]},
    })

    def legs(period, swing, knee, lift):
        q = period / 4
        ts = [0, q, 2 * q, 3 * q, period]
        # Left leg forward at 0, passing at q, back at 2q, swinging through at 3q.
        left = [(-swing, knee * 0.15), (0, knee * 0.3), (swing, knee * 0.35), (0, knee), (-swing, knee * 0.15)]
        right = left[2:4] + left[0:3]
        out = {}
        for side, seq in ((L, left), (R, right)):
            out["Thigh" + side] = {"rotation": [(t, (th, 0, 0)) for t, (th, _) in zip(ts, seq)]}
            out["Shin" + side] = {"rotation": [(t, (kn, 0, 0)) for t, (_, kn) in zip(ts, seq)]}
            out["Foot" + side] = {"rotation": [(t, (-th * 0.3 - kn * 0.3, 0, 0)) for t, (th, kn) in zip(ts, seq)]}
        out["Hips"] = {"translation": [(t, hips_at(dy)) for t, dy in zip(ts, (-lift, 0.0, -lift, 0.0, -lift))],
                       "rotation": [(t, (0, yaw, 0)) for t, yaw in zip(ts, (6, 0, -6, 0, 6))]}
        return out, ts

    def arms(ts, swing, elbow, reach=0.0):
        out = {}
        for side, sign in ((L, 1), (R, -1)):
            vals = [sign * swing, 0, -sign * swing, 0, sign * swing]
            out["UpperArm" + side] = {"rotation": [(t, (v - reach, 0, -side_x(side) * 4)) for t, v in zip(ts, vals)]}
            out["Forearm" + side] = {"rotation": [(0, (-elbow, 0, 0))]}
        return out

    walk, ts = legs(3.2, 26, 55, 0.025)
    walk.update(arms(ts, 16, 18))
    walk["Spine"] = {"rotation": [(0, (7, 0, 0))]}
    walk["Chest"] = {"rotation": [(t, (0, y, 0)) for t, y in zip(ts, (-7, 0, 7, 0, -7))]}
    walk["Head"] = {"rotation": [(0, (-4, 0, 0)), (1.6, (-4, 0, 3)), (3.2, (-4, 0, 0))]}
    walk["Jaw"] = {"scale": [(0, jaw(1.2))]}
    c["walk"] = (3.2, True, walk)

    run, ts = legs(2.4, 44, 95, 0.05)
    run.update(arms(ts, 38, 75))
    run["Spine"] = {"rotation": [(0, (17, 0, 0))]}
    run["Chest"] = {"rotation": [(t, (4, y, 0)) for t, y in zip(ts, (-10, 0, 10, 0, -10))]}
    run["Head"] = {"rotation": [(0, (-16, 0, 0))]}
    run["Jaw"] = {"scale": [(0, jaw(1.8)), (1.2, jaw(2.3)), (2.4, jaw(1.8))]}
    c["run"] = (2.4, True, run)

    # Running at the player: both arms reach out, fingers first, mouth open.
    chase, ts = legs(2.0, 46, 100, 0.05)
    chase["Spine"] = {"rotation": [(0, (22, 0, 0))]}
    chase["Chest"] = {"rotation": [(t, (4, y, 0)) for t, y in zip(ts, (-8, 0, 8, 0, -8))]}
    chase["Head"] = {"rotation": [(0, (-26, 0, 0)), (1.0, (-24, 0, 4)), (2.0, (-26, 0, 0))]}
    chase["Jaw"] = {"scale": [(0, jaw(2.6)), (1.0, jaw(3.1)), (2.0, jaw(2.6))]}
    for side, phase in ((L, 0), (R, 1)):
        a, b = (-78, -96) if phase == 0 else (-96, -78)
        chase["UpperArm" + side] = {"rotation": [(0, (a, 0, -side_x(side) * 10)), (1.0, (b, 0, -side_x(side) * 6)),
                                                 (2.0, (a, 0, -side_x(side) * 10))]}
        chase["Forearm" + side] = {"rotation": [(0, (-8, 0, 0))]}
        chase["Hand" + side] = {"rotation": [(0, (-25, 0, 0))]}
    c["runPlayer"] = (2.0, True, chase)

    # Searching: the head sweeps side to side, peering down, hands half raised.
    c["search"] = (6.4, True, {
        "Head": {"rotation": [(0, (10, 0, 0)), (1.6, (12, -62, 0)), (3.2, (14, 0, 6)), (4.8, (12, 62, 0)),
                              (6.4, (10, 0, 0))]},
        "Chest": {"rotation": [(0, (6, 0, 0)), (1.6, (6, -16, 0)), (4.8, (6, 16, 0)), (6.4, (6, 0, 0))]},
        "Spine": {"rotation": [(0, (6, 0, 0))]},
        "Jaw": {"scale": [(0, jaw(1.3)), (3.2, jaw(1.9)), (6.4, jaw(1.3))]},
        "UpperArm" + L: {"rotation": [(0, (-22, 0, -6))]},
        "UpperArm" + R: {"rotation": [(0, (-22, 0, 6))]},
        "Forearm" + L: {"rotation": [(0, (-45, 0, 0))]},
        "Forearm" + R: {"rotation": [(0, (-45, 0, 0))]},
        "Hand" + L: {"rotation": [(0, (-20, 0, 0))]},
        "Hand" + R: {"rotation": [(0, (-20, 0, 0))]},
    })

    # Attack: she lunges up into the death camera with her maw wide open and
    # her hands coming round either side of the view.
    cam = (0.253, 2.187, 2.636)
    face_off = (HEAD_C[0] - HIPS[0], HEAD_C[1] - HIPS[1], HEAD_C[2] - HIPS[2])
    lunge = (cam[0] - face_off[0], cam[1] - face_off[1] - 0.03, cam[2] - 0.42 - face_off[2])
    c["attack"] = (1.6, False, {
        "Hips": {"translation": [(0, HIPS), (0.35, hips_at(0.05, 0.3)), (0.9, lunge), (1.6, g.add(lunge, (0, 0.01, 0.04)))],
                 "rotation": [(0, (0, 0, 0)), (0.9, (-8, 0, 0))]},
        "Spine": {"rotation": [(0, (0, 0, 0)), (0.35, (14, 0, 0)), (0.9, (6, 0, 0))]},
        "Head": {"rotation": [(0, (0, 0, 0)), (0.6, (-6, 0, 6)), (1.0, (-4, 0, 10)), (1.6, (-2, 0, 12))]},
        "Jaw": {"scale": [(0, jaw(1.2)), (0.5, jaw(2.5)), (0.9, jaw(4.2)), (1.6, jaw(4.6))]},
        "UpperArm" + L: {"rotation": [(0, (0, 0, 0)), (0.6, (-100, 0, -25)), (1.0, (-135, 0, -30)), (1.6, (-140, 0, -28))]},
        "UpperArm" + R: {"rotation": [(0, (0, 0, 0)), (0.6, (-100, 0, 25)), (1.0, (-135, 0, 30)), (1.6, (-140, 0, 28))]},
        "Forearm" + L: {"rotation": [(0, (0, 0, 0)), (1.0, (-40, 0, 0))]},
        "Forearm" + R: {"rotation": [(0, (0, 0, 0)), (1.0, (-40, 0, 0))]},
        "Hand" + L: {"rotation": [(0, (0, 0, 0)), (1.0, (-30, 0, 0))]},
        "Hand" + R: {"rotation": [(0, (0, 0, 0)), (1.0, (-30, 0, 0))]},
        "Thigh" + L: {"rotation": [(0, (0, 0, 0)), (0.9, (-30, 0, 0))]},
        "Thigh" + R: {"rotation": [(0, (0, 0, 0)), (0.9, (10, 0, 0))]},
        "Shin" + L: {"rotation": [(0, (0, 0, 0)), (0.9, (60, 0, 0))]},
        "Shin" + R: {"rotation": [(0, (0, 0, 0)), (0.9, (40, 0, 0))]},
    })

    # Stunned: she doubles over, knees buckling, head hanging, hands to her face.
    c["stunned"] = (3.2, False, {
        "Hips": {"translation": [(0, HIPS), (1.6, hips_at(-0.16, -0.05)), (3.2, hips_at(-0.18, -0.06))]},
        "Spine": {"rotation": [(0, (0, 0, 0)), (1.6, (32, 0, 0)), (3.2, (36, 0, 4))]},
        "Chest": {"rotation": [(0, (0, 0, 0)), (1.6, (16, 0, 0))]},
        "Head": {"rotation": [(0, (0, 0, 0)), (1.6, (30, 0, 12)), (3.2, (34, 8, 14))]},
        "Jaw": {"scale": [(0, jaw(1.0)), (0.8, jaw(3.0)), (3.2, jaw(2.4))]},
        "UpperArm" + L: {"rotation": [(0, (0, 0, 0)), (1.6, (-70, 0, 18))]},
        "UpperArm" + R: {"rotation": [(0, (0, 0, 0)), (1.6, (-70, 0, -18))]},
        "Forearm" + L: {"rotation": [(0, (0, 0, 0)), (1.6, (-95, -20, 0))]},
        "Forearm" + R: {"rotation": [(0, (0, 0, 0)), (1.6, (-95, 20, 0))]},
        "Thigh" + L: {"rotation": [(0, (0, 0, 0)), (1.6, (-32, 0, 0))]},
        "Thigh" + R: {"rotation": [(0, (0, 0, 0)), (1.6, (-26, 0, 0))]},
        "Shin" + L: {"rotation": [(0, (0, 0, 0)), (1.6, (48, 0, 0))]},
        "Shin" + R: {"rotation": [(0, (0, 0, 0)), (1.6, (40, 0, 0))]},
        "Foot" + L: {"rotation": [(0, (0, 0, 0)), (1.6, (-14, 0, 0))]},
        "Foot" + R: {"rotation": [(0, (0, 0, 0)), (1.6, (-12, 0, 0))]},
    })
    return c


# --- the file ------------------------------------------------------------------------


def main(out_path):
    doc = g.Gltf("afterhours assets/models/generate_teacher.py")
    face_tex = doc.image(face_texture())
    materials = {
        "dress": doc.material("Dress", DRESS, roughness=0.9),
        "dress_inner": doc.material("DressInner", DRESS, roughness=1.0, double_sided=True),
        "collar": doc.material("Collar", COLLAR, roughness=0.8),
        "skin": doc.material("Skin", SKIN, roughness=0.55),
        "neck": doc.material("Neck", (0.36, 0.35, 0.31, 1), roughness=0.6),
        "face": doc.material("Face", (1, 1, 1, 1), roughness=0.5, texture=face_tex),
        "face_plain": doc.material("FacePlain", (0.4, 0.39, 0.33, 1), roughness=0.5),
        "hair": doc.material("Hair", HAIR, roughness=0.7),
        "stocking": doc.material("Stocking", STOCKING, roughness=0.6),
        "shoe": doc.material("Shoe", SHOE, roughness=0.3),
        "teeth": doc.material("Teeth", TEETH, roughness=0.35),
        "maw": doc.material("Maw", MAW, roughness=1.0),
        "eyes": doc.material("Eyes", EYE, roughness=0.1, emissive=EYE_GLOW),
        "pupil": doc.material("Pupil", PUPIL, roughness=0.2),
        "nails": doc.material("Nails", NAILS, roughness=0.3),
    }
    root = doc.node("Teacher")
    nodes = {}
    for j in JOINTS:
        parent = PARENT[j]
        local = POS[j] if parent is None else g.sub(POS[j], POS[parent])
        nodes[j] = doc.node(j, parent=nodes[parent] if parent else root, translation=local)
    parts = build_parts(materials)
    order = ["face", "face_plain", "neck", "eyes", "pupil", "teeth", "maw", "hair", "collar", "dress", "dress_inner",
             "skin", "nails", "stocking", "shoe"]
    mesh = doc.mesh("TeacherBody", [parts[k] for k in order], joint_index={j: i for i, j in enumerate(JOINTS)})
    body = doc.node("Body", parent=root)
    doc.doc["nodes"][body]["mesh"] = mesh
    skin = doc.skin("TeacherRig", [nodes[j] for j in JOINTS], [POS[j] for j in JOINTS])
    doc.doc["nodes"][body]["skin"] = skin
    # The coarse level of detail (drawn from afar): the same shapes with fewer segments.
    g.DETAIL = 0.4
    coarse_parts = build_parts(materials)
    g.DETAIL = 1.0
    coarse = doc.node("Body_LOD1", parent=root)
    doc.doc["nodes"][coarse]["mesh"] = doc.mesh("TeacherBodyLOD1", [coarse_parts[k] for k in order],
                                                joint_index={j: i for i, j in enumerate(JOINTS)})
    doc.doc["nodes"][coarse]["skin"] = skin
    for name, (length, _loop, tracks) in clips().items():
        write_clip(doc, name, length, tracks, nodes, JOINTS, PARENT, POS)
    doc.write(out_path)


if __name__ == "__main__":
    main(os.path.join(HERE, "teacher.gltf"))
