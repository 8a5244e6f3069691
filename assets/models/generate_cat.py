#!/usr/bin/env python3
"""Builds the house's cat: assets/models/cat.gltf.

    python3 assets/models/generate_cat.py

A lean black cat, about 0.45 high at the ears and 0.6 long without its tail:
a deep chest and a narrow waist, a round head with pointed ears (pink
inside), glowing yellow-green eyes with slit pupils, a pink nose, white
whiskers, four legs with paws and a long tail.

Rig (16 joints, resting unrotated; facing +Z, its left is -X): Pelvis /
Spine / Chest / Neck / Head; Pelvis / Tail1 / Tail2 / Tail3; Chest /
FrontUpperL / FrontLowerL (and R); Pelvis / HindUpperL / HindLowerL (and
R). Node paths start at the root node "Cat".

Clips, the cat animator's states: idle 2.0 (standing, tail swaying, head
turning), run 0.4 (a bounding gallop, tail up), eat 1.0 (head down at the
bowl, lapping); all loop. Deterministic: the same script writes the same
bytes.
"""

from __future__ import annotations

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gltf_writer as g  # noqa: E402
import humanoid as h  # noqa: E402

JOINTS = ["Pelvis", "Spine", "Chest", "Neck", "Head", "Tail1", "Tail2", "Tail3",
          "FrontUpperL", "FrontLowerL", "FrontUpperR", "FrontLowerR",
          "HindUpperL", "HindLowerL", "HindUpperR", "HindLowerR"]
PARENT = {"Pelvis": None, "Spine": "Pelvis", "Chest": "Spine", "Neck": "Chest", "Head": "Neck",
          "Tail1": "Pelvis", "Tail2": "Tail1", "Tail3": "Tail2",
          "FrontUpperL": "Chest", "FrontLowerL": "FrontUpperL", "FrontUpperR": "Chest", "FrontLowerR": "FrontUpperR",
          "HindUpperL": "Pelvis", "HindLowerL": "HindUpperL", "HindUpperR": "Pelvis", "HindLowerR": "HindUpperR"}

POS = {"Pelvis": (0, 0.25, -0.17), "Spine": (0, 0.26, -0.02), "Chest": (0, 0.27, 0.12), "Neck": (0, 0.31, 0.19),
       "Head": (0, 0.36, 0.24), "Tail1": (0, 0.27, -0.26), "Tail2": (0, 0.3, -0.42), "Tail3": (0, 0.36, -0.56)}
for _s in "LR":
    _x = h.side_x(_s)
    POS["FrontUpper" + _s] = (_x * 0.06, 0.22, 0.15)
    POS["FrontLower" + _s] = (_x * 0.06, 0.12, 0.16)
    POS["HindUpper" + _s] = (_x * 0.065, 0.23, -0.18)
    POS["HindLower" + _s] = (_x * 0.065, 0.11, -0.22)

HEAD_C = (0, 0.37, 0.28)


def build(doc):
    mats = {
        "fur": doc.material("Fur", (0.02, 0.02, 0.025, 1), roughness=0.85),
        "ear_in": doc.material("EarInside", (0.35, 0.15, 0.17, 1), roughness=0.8),
        "eye": doc.material("Eyes", (0.7, 0.95, 0.15, 1), roughness=0.1, emissive=(0.55, 0.8, 0.08)),
        "pupil": doc.material("Pupil", (0.0, 0.0, 0.0, 1), roughness=0.2),
        "nose": doc.material("Nose", (0.45, 0.22, 0.24, 1), roughness=0.5),
        "whisker": doc.material("Whiskers", (0.85, 0.85, 0.85, 1), roughness=0.4),
    }
    parts = {n: g.Part(m) for n, m in mats.items()}
    fur = parts["fur"]

    # Body: lofted from the rump to the chest along Z.
    body_pts = [(0, 0.25, -0.28), (0, 0.255, -0.2), (0, 0.255, -0.08), (0, 0.26, 0.04), (0, 0.265, 0.14),
                (0, 0.28, 0.2), (0, 0.3, 0.23)]
    body_r = [0.035, 0.085, 0.08, 0.075, 0.09, 0.075, 0.04]

    def body_w(p, t):
        z = p[2]
        if z < -0.06:
            return h.blend("Pelvis", "Spine", h.smooth(-0.14, -0.06, z))
        return h.blend("Spine", "Chest", h.smooth(0.02, 0.1, z))

    g.pipe(fur, body_pts, body_r, body_w, segments=14)
    # Neck to the head.
    g.pipe(fur, [(0, 0.28, 0.17), (0, 0.33, 0.22), (0, 0.36, 0.26)], [0.055, 0.05, 0.045],
           lambda p, t: h.blend("Neck", "Head", h.smooth(0.3, 1.0, t)), segments=10)
    hw = lambda p, t=None: {"Head": 1.0}  # noqa: E731
    # Head: round, a little wider than tall, with a short muzzle.
    g.ellipsoid(fur, HEAD_C, (0.066, 0.057, 0.06), hw, segments=16, rings=10)
    g.ellipsoid(fur, g.add(HEAD_C, (0, -0.018, 0.045)), (0.032, 0.024, 0.026), hw, segments=10, rings=6)
    g.ellipsoid(parts["nose"], g.add(HEAD_C, (0, -0.006, 0.07)), (0.008, 0.006, 0.005), hw, segments=6, rings=4)
    for sx in (-1, 1):
        e = g.add(HEAD_C, (sx * 0.026, 0.013, 0.05))
        g.ellipsoid(parts["eye"], e, (0.013, 0.011, 0.008), hw, segments=10, rings=6)
        g.ellipsoid(parts["pupil"], g.add(e, (0, 0, 0.0068)), (0.0022, 0.009, 0.0016), hw, segments=6, rings=4)
        base = g.add(HEAD_C, (sx * 0.033, 0.035, -0.005))
        tip = g.add(base, (sx * 0.012, 0.05, -0.004))
        g.pipe(fur, [base, tip], [0.022, 0.0], hw, segments=6)
        g.pipe(parts["ear_in"], [g.add(base, (0, 0.004, 0.012)), g.add(tip, (0, -0.012, 0.006))], [0.014, 0.0], hw,
               segments=5)
        for wi in range(3):
            w0 = g.add(HEAD_C, (sx * 0.02, -0.014 - wi * 0.005, 0.062))
            w1 = g.add(w0, (sx * 0.075, 0.012 - wi * 0.012, -0.02))
            g.pipe(parts["whisker"], [w0, w1], [0.0012, 0.0005], hw, segments=4, caps=False)

    # Legs: upper and lower, with a paw.
    for s in "LR":
        for front in (True, False):
            up, lo = ("FrontUpper" if front else "HindUpper") + s, ("FrontLower" if front else "HindLower") + s
            a, b = POS[up], POS[lo]
            paw = (b[0], 0.015, b[2] + (0.01 if front else 0.03))
            top = g.add(a, (0, 0.04, 0))
            r = (0.026, 0.018, 0.014) if front else (0.036, 0.02, 0.013)
            mid = b if front else g.add(b, (0, 0.0, -0.01))
            g.pipe(fur, [top, mid, paw], list(r),
                   lambda p, t, up=up, lo=lo, jy=b[1]: h.blend(up, lo, h.smooth(0.0, 1.0, (jy + 0.02 - p[1]) / 0.04)),
                   segments=8)
            g.ellipsoid(fur, g.add(paw, (0, 0.0, 0.012)), (0.017, 0.012, 0.026), lambda p, lo=lo: {lo: 1.0},
                        segments=8, rings=5)

    # The tail, long and thin, rising at the end.
    tpts = [(0, 0.26, -0.25), POS["Tail1"], (0, 0.28, -0.34), POS["Tail2"], (0, 0.33, -0.5), POS["Tail3"],
            (0, 0.39, -0.62)]
    tr = [0.026, 0.024, 0.021, 0.019, 0.017, 0.015, 0.008]

    def tail_w(p, t):
        d = -p[2]
        if d < 0.45:
            return h.blend("Tail1", "Tail2", h.smooth(0.38, 0.45, d))
        return h.blend("Tail2", "Tail3", h.smooth(0.52, 0.58, d))

    g.pipe(fur, tpts, tr, tail_w, segments=8)
    return [parts[n] for n in ("fur", "ear_in", "eye", "pupil", "nose", "whisker")]


def clips():
    c = {}
    # Idle: standing, the tail swaying in a slow S, the head turning to listen.
    ts = [0, 0.5, 1.0, 1.5, 2.0]
    sway = [-1, 0, 1, 0, -1]
    c["idle"] = (2.0, {
        "Tail1": {"rotation": [(t, (35, 14 * s, 0)) for t, s in zip(ts, sway)]},
        "Tail2": {"rotation": [(t, (20, -18 * s, 0)) for t, s in zip(ts, sway)]},
        "Tail3": {"rotation": [(t, (10, 24 * s, 0)) for t, s in zip(ts, sway)]},
        "Head": {"rotation": [(0, (0, -10, 0)), (1.2, (-6, 14, 6)), (2.0, (0, -10, 0))]},
        "Chest": {"rotation": [(0, (0, 0, 0)), (1.0, (-2, 0, 0)), (2.0, (0, 0, 0))]},
    })
    # Run: a bounding gallop; front legs together, hind legs together, the
    # back flexing, the tail up behind.
    ts = [0, 0.1, 0.2, 0.3, 0.4]
    c["run"] = (0.4, {
        "Pelvis": {"translation": [(t, g.add(POS["Pelvis"], (0, dy, 0))) for t, dy in zip(ts, (0, 0.03, 0.0, -0.02, 0))]},
        "Spine": {"rotation": [(t, (a, 0, 0)) for t, a in zip(ts, (-8, 0, 8, 0, -8))]},
        "Chest": {"rotation": [(t, (a, 0, 0)) for t, a in zip(ts, (6, 0, -6, 0, 6))]},
        "Head": {"rotation": [(t, (a, 0, 0)) for t, a in zip(ts, (-6, 0, 6, 0, -6))]},
        "Tail1": {"rotation": [(t, (a, 0, 0)) for t, a in zip(ts, (50, 45, 40, 45, 50))]},
        "Tail2": {"rotation": [(0, (-20, 0, 0))]},
        "Tail3": {"rotation": [(t, (a, 0, 0)) for t, a in zip(ts, (-10, -20, -10, 0, -10))]},
        **{f"FrontUpper{s}": {"rotation": [(t, (a + o, 0, 0)) for t, a in zip(ts, (-50, -10, 40, 5, -50))]}
           for s, o in (("L", 0), ("R", 8))},
        **{f"FrontLower{s}": {"rotation": [(t, (a, 0, 0)) for t, a in zip(ts, (-10, -40, 0, -20, -10))]} for s in "LR"},
        **{f"HindUpper{s}": {"rotation": [(t, (a + o, 0, 0)) for t, a in zip(ts, (45, 5, -45, -10, 45))]}
           for s, o in (("L", 0), ("R", -8))},
        **{f"HindLower{s}": {"rotation": [(t, (a, 0, 0)) for t, a in zip(ts, (10, 40, 20, 30, 10))]} for s in "LR"},
    })
    # Eat: crouched at the bowl, head down, lapping.
    c["eat"] = (1.0, {
        "Pelvis": {"translation": [(0, g.add(POS["Pelvis"], (0, -0.03, 0)))]},
        "Chest": {"rotation": [(0, (18, 0, 0))]},
        "Neck": {"rotation": [(0, (30, 0, 0)), (0.5, (36, 0, 0)), (1.0, (30, 0, 0))]},
        "Head": {"rotation": [(0, (20, 0, 0)), (0.25, (26, 0, 0)), (0.5, (20, 0, 0)), (0.75, (26, 0, 0)),
                              (1.0, (20, 0, 0))]},
        **{f"FrontUpper{s}": {"rotation": [(0, (-12, 0, -8 * h.side_x(s)))]} for s in "LR"},
        **{f"FrontLower{s}": {"rotation": [(0, (-14, 0, 0))]} for s in "LR"},
        **{f"HindUpper{s}": {"rotation": [(0, (-30, 0, 0))]} for s in "LR"},
        **{f"HindLower{s}": {"rotation": [(0, (55, 0, 0))]} for s in "LR"},
        "Tail1": {"rotation": [(0, (5, 20, 0)), (0.5, (5, 28, 0)), (1.0, (5, 20, 0))]},
        "Tail2": {"rotation": [(0, (-5, 25, 0))]},
    })
    return c


def main(out_path):
    doc = g.Gltf("afterhours assets/models/generate_cat.py")
    parts = build(doc)
    g.DETAIL = 0.4
    lod = build(doc)
    g.DETAIL = 1.0
    h.write_rigged(doc, "Cat", JOINTS, PARENT, POS, parts, clips(), "CatBody", lod_parts=lod)
    doc.write(out_path)


if __name__ == "__main__":
    main(os.path.join(HERE, "cat.gltf"))
