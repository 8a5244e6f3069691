#!/usr/bin/python3
"""The school at night, as a bed under the footsteps: a quiet room tone, the
mains hum of old fittings, wind working at the windows in gusts, and now and
then something far off in the building (a board that settles, a knock, a
pipe ticking as it cools). Long enough (30 s) that the loop is not heard
coming round; its few events are spread so that no two land together.

    /usr/bin/python3 ambience.py OUT_DIR      (Debian: python3-numpy python3-scipy)

Writes inside.wav (30 s loop, 16-bit mono 22050 Hz); generate.sh adds the
room and the level. Fixed seeds: reruns give the same file.
"""

import sys
from pathlib import Path

import numpy as np
from scipy.signal import lfilter

from voice import SR, bandnoise, envelope, resonate, smooth_noise, write


def creak(rng, seconds, rate_from, rate_to, pitch):
    """A settling board: a slowing train of stick-slip clicks through a wood
    resonance."""
    n = int(seconds * SR)
    rate = np.linspace(rate_from, rate_to, n) * (1 + 0.15 * smooth_noise(rng, n, 20))
    phase = np.cumsum(rate / SR)
    clicks = np.diff(np.floor(phase), prepend=0.0) * (0.6 + 0.4 * rng.random(n))
    body = resonate(clicks, np.full(n, pitch), np.full(n, 60.0))
    body += 0.5 * resonate(clicks, np.full(n, pitch * 2.7), np.full(n, 140.0))
    return body * envelope(n, [(0, 0), (0.08, 1), (seconds * 0.7, 0.8), (seconds, 0)])


def knock(rng, pitch):
    """A dull far knock: a low thump with a short wooden ring."""
    n = int(0.5 * SR)
    t = np.arange(n) / SR
    thump = np.sin(2 * np.pi * pitch * t) * np.exp(-t / 0.05)
    ring = resonate(rng.standard_normal(n) * np.exp(-t / 0.004), np.full(n, pitch * 4.3), np.full(n, 90.0))
    return thump + 0.3 * ring


def ticks(rng, seconds, count):
    """A cooling pipe: a few irregular metallic ticks."""
    n = int(seconds * SR)
    out = np.zeros(n)
    for k in range(count):
        at = int((k + 0.3 * rng.random()) * n / count)
        m = int(0.06 * SR)
        tt = np.arange(m) / SR
        tick = resonate(np.exp(-tt / 0.0008) * rng.standard_normal(m), np.full(m, 2600 + 500 * rng.random()),
                        np.full(m, 120.0))
        e = min(n, at + m)
        out[at:e] += tick[: e - at] * (0.5 + 0.5 * rng.random())
    return out


def place(bed, sound, at, level):
    s = int(at * SR)
    e = min(len(bed), s + len(sound))
    bed[s:e] += sound[: e - s] * level / (np.max(np.abs(sound)) + 1e-9)


def inside(rng, seconds=30.0, overlap=2.0):
    n = int((seconds + overlap) * SR)
    t = np.arange(n) / SR
    tone = lfilter([1.0], [1, -0.995], rng.standard_normal(n)) * 0.004
    tone = lfilter([0.15], [1, -0.85], tone)
    hum = (np.sin(2 * np.pi * 50 * t) + 0.35 * np.sin(2 * np.pi * 100 * t + 0.4)
           + 0.12 * np.sin(2 * np.pi * 150 * t)) * (0.04 + 0.01 * smooth_noise(rng, n, 0.2))
    gusts = np.clip(smooth_noise(rng, n, 0.15) * 1.4 + 0.2, 0, None) ** 2
    wind = bandnoise(rng, n, 140, 900) * (0.02 + 0.12 * gusts)
    whistle = resonate(bandnoise(rng, n, 500, 1400), 900 + 120 * smooth_noise(rng, n, 0.3), np.full(n, 25.0))
    wind += whistle * 0.02 * np.clip(gusts - 0.3, 0, None)
    bed = tone + hum + wind
    place(bed, creak(rng, 1.3, 45, 14, 520), 4.2, 0.32)
    place(bed, knock(rng, 85), 11.7, 0.22)
    place(bed, knock(rng, 95), 12.05, 0.16)
    place(bed, ticks(rng, 2.5, 5), 17.5, 0.12)
    place(bed, creak(rng, 0.9, 60, 25, 760), 23.4, 0.22)
    # Loop: the last `overlap` seconds fade into the first.
    m = int(seconds * SR)
    o = n - m
    fade = np.linspace(0, 1, o)
    head = bed[:m].copy()
    head[:o] = head[:o] * fade + bed[m:] * (1 - fade)
    return head


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    write(out / "inside.wav", inside(np.random.default_rng(7)))


if __name__ == "__main__":
    main()
