#!/usr/bin/python3
"""The teacher's voice: growl, three laughs and the attack scream.

Source-filter synthesis, the way a throat makes them: a glottal pulse train
whose pitch wanders and stumbles (jitter), whose pulses differ in strength
(shimmer) and sometimes alternate (the rough, doubled period of a growl or a
cracked scream), plus breath noise gated by the pulses, shaped by vowel
formants that move from syllable to syllable. Room and level are added by
generate.sh with sox.

    /usr/bin/python3 voice.py OUT_DIR      (Debian: python3-numpy python3-scipy)

Writes growl.wav, laugh1.wav, laugh2.wav, laugh3.wav and scream.wav as 16-bit
mono at 22050 Hz. Every random draw comes from fixed seeds, so reruns give the
same files.
"""

import sys
import wave
from pathlib import Path

import numpy as np
from scipy.signal import lfilter

SR = 22050

# Formant frequencies (Hz) of an adult voice, F1..F4.
VOWELS = {
    "a": (730, 1090, 2440, 3400),
    "o": (570, 840, 2410, 3300),
    "u": (320, 870, 2240, 3200),
    "e": (530, 1840, 2480, 3500),
    "i": (300, 2200, 2950, 3700),
    "ae": (660, 1720, 2410, 3400),
    "schwa": (500, 1500, 2500, 3400),
}
BANDWIDTHS = (90, 110, 170, 250)


def smooth_noise(rng, n, rate):
    """A random curve in about [-1, 1] that changes `rate` times a second."""
    k = max(2, int(n * rate / SR) + 2)
    pts = rng.uniform(-1, 1, k)
    curve = np.interp(np.linspace(0, k - 1, n), np.arange(k), pts)
    # One-pole smoothing takes the corners off the linear segments.
    a = np.exp(-2 * np.pi * rate / SR)
    return lfilter([1 - a], [1, -a], curve)


def glottal(rng, f0, jitter=0.01, shimmer=0.05, alternate=0.0, open_q=0.6, skew=0.75):
    """Radiated glottal flow for a per-sample pitch track; also the flow itself
    (to gate breath noise). `alternate` weakens every other pulse: the doubled
    period that makes a voice rough."""
    n = len(f0)
    f = f0 * (1 + jitter * smooth_noise(rng, n, 70) + 0.5 * jitter * rng.standard_normal(n) * 0.1)
    phase = np.cumsum(f / SR)
    cycle = np.floor(phase).astype(np.int64)
    p = phase - cycle
    tp, tn = open_q * skew, open_q * (1 - skew)
    flow = np.where(p < tp, 0.5 * (1 - np.cos(np.pi * p / tp)),
                    np.where(p < tp + tn, np.cos(0.5 * np.pi * (p - tp) / tn), 0.0))
    count = int(cycle.max()) + 1
    amp = np.clip(1 + shimmer * rng.standard_normal(count), 0.2, 2.0)
    amp[1::2] *= 1 - alternate
    flow = flow * amp[cycle]
    return np.diff(flow, prepend=0.0) * (SR / 2000.0), flow


def resonate(x, freq, bw):
    """A cascade resonator whose frequency and bandwidth follow per-sample
    tracks, run in short blocks with the filter state carried across."""
    y = np.empty_like(x)
    zi = np.zeros(2)
    block = 64
    for s in range(0, len(x), block):
        e = min(s + block, len(x))
        f, b = float(np.mean(freq[s:e])), float(np.mean(bw[s:e]))
        f = min(f, SR * 0.45)
        c = -np.exp(-2 * np.pi * b / SR)
        bb = 2 * np.exp(-np.pi * b / SR) * np.cos(2 * np.pi * f / SR)
        a = 1 - bb - c
        y[s:e], zi = lfilter([a], [1, -bb, -c], x[s:e], zi=zi)
    return y


def vocal_tract(x, formants, scale=1.0, widen=1.0):
    """Shapes a source with four formant tracks (each an array per sample)."""
    out = x
    for k in range(4):
        out = resonate(out, formants[k] * scale, np.full(len(x), BANDWIDTHS[k] * widen))
    return out


def vowel_tracks(segments, n):
    """Formant tracks from (start s, vowel) keyframes, glided 40 ms."""
    tracks = np.zeros((4, n))
    times = np.arange(n) / SR
    keys = sorted(segments)
    for k in range(4):
        kt = [t for t, _ in keys]
        kv = [VOWELS[v][k] for _, v in keys]
        tracks[k] = np.interp(times, kt, kv)
    glide = int(0.04 * SR)
    kernel = np.ones(glide) / glide
    for k in range(4):
        tracks[k] = np.convolve(np.pad(tracks[k], (glide, glide), mode="edge"), kernel, "same")[glide:-glide]
    return tracks


def bandnoise(rng, n, lo, hi):
    """Noise between lo and hi Hz with soft (raised-cosine) band edges."""
    spec = np.fft.rfft(rng.standard_normal(n))
    freqs = np.fft.rfftfreq(n, 1 / SR)
    edge = 0.25
    rise = np.clip((freqs - lo * (1 - edge)) / (lo * 2 * edge + 1e-9), 0, 1)
    fall = np.clip((hi * (1 + edge) - freqs) / (hi * 2 * edge), 0, 1)
    spec *= (0.5 - 0.5 * np.cos(np.pi * rise)) * (0.5 - 0.5 * np.cos(np.pi * fall))
    return np.fft.irfft(spec, n) / np.sqrt(max(1e-9, (hi - lo) / (SR / 2)))


def envelope(n, points):
    """Piecewise-linear envelope from (time s, level) points."""
    t = np.arange(n) / SR
    return np.interp(t, [p[0] for p in points], [p[1] for p in points])


def normalise(x, peak=0.9):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def write(path, x):
    data = (np.clip(normalise(x), -1, 1) * 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())


def growl(rng, seconds=4.0, overlap=0.5):
    """A low, wet, rattling growl that loops: two long exhaled phrases with a
    short rough inhale between them."""
    n = int((seconds + overlap) * SR)
    t = np.arange(n) / SR
    f0 = 58 + 7 * smooth_noise(rng, n, 0.8) + 3 * np.sin(2 * np.pi * 0.35 * t)
    src, flow = glottal(rng, f0, jitter=0.06, shimmer=0.35, alternate=0.45, open_q=0.75, skew=0.8)
    # Throat rasp: turbulence that bursts with each pulse.
    rasp = bandnoise(rng, n, 250, 3000) * (flow ** 2) * 0.35
    voice = src + rasp
    tracks = vowel_tracks([(0, "o"), (1.2, "u"), (2.1, "a"), (3.0, "o"), (4.5, "u")], n)
    shaped = vocal_tract(voice, tracks, scale=0.78, widen=1.6)
    # Phrases: swell, hold, tail off; the inhale at about 1.9 s is breath only.
    phrase = envelope(n, [(0, 0.75), (0.5, 1.0), (1.6, 0.9), (1.85, 0.15), (2.25, 0.2), (2.6, 1.0),
                          (3.7, 0.95), (4.5, 0.75)])
    tremble = 1 + 0.25 * smooth_noise(rng, n, 9)
    shaped = shaped * phrase * tremble
    inhale = bandnoise(rng, n, 500, 3500) * envelope(n, [(0, 0), (1.8, 0), (1.97, 0.012), (2.2, 0.02), (2.4, 0), (9, 0)])
    chest = lfilter([0.02], [1, -0.98], rng.standard_normal(n)) * phrase * 0.6
    x = np.tanh(3.0 * normalise(shaped + chest) + inhale)
    # Loop: cross-fade the tail into the head.
    m = int(seconds * SR)
    o = n - m
    fade = np.linspace(0, 1, o)
    head = x[:m].copy()
    head[:o] = head[:o] * fade + x[m:] * (1 - fade)
    return head


def syllables(rng, plan, total, vowel_default, scale, jitter, shimmer, breath, fry_tail=0.0):
    """A laugh: each (start s, length s, f0 Hz start, f0 end, level, vowel)
    is an aspirated 'h' then a voiced vowel. Returns the mixed signal."""
    n = int(total * SR)
    out = np.zeros(n)
    for start, length, fa, fb, level, vowel in plan:
        h = 0.045
        ring = int(0.08 * SR)  # room for the formants to ring out after the voice stops
        m = int((length + h) * SR) + ring
        f0 = np.linspace(fa, fb, m) * (1 + 0.02 * smooth_noise(rng, m, 5))
        src, flow = glottal(rng, f0, jitter=jitter, shimmer=shimmer, open_q=0.62)
        asp = bandnoise(rng, m, 300, 6000)
        tt = np.arange(m) / SR
        voiced = np.clip((tt - h * 0.6) / 0.02, 0, 1) * np.clip((length + h - tt) / 0.06, 0, 1) ** 1.5
        aspiration = np.exp(-((tt - h * 0.5) / (h * 0.6)) ** 2) * 0.9 + voiced * breath * (0.4 + flow)
        sig = src * voiced + asp * aspiration * 0.5
        tracks = vowel_tracks([(0, vowel or vowel_default), (length, vowel or vowel_default)], m)
        sig = vocal_tract(sig, tracks, scale=scale) * level
        sig[-ring // 2:] *= np.linspace(1, 0, ring // 2)
        s = int(start * SR)
        e = min(n, s + m)
        out[s:e] += sig[: e - s]
    return out


def laugh_deep(rng):
    """Slow, deep, creepy: a few heavy 'ha's that sink, then a long breathy
    'haaa' that breaks into creak."""
    plan = []
    t, f = 0.05, 132
    for i, gap in enumerate((0.34, 0.30, 0.29, 0.31, 0.36)):
        plan.append((t, 0.17 + 0.02 * rng.random(), f, f * 0.9, 1.0 - 0.06 * i, "a"))
        t += gap
        f *= 0.95
    plan.append((t + 0.05, 0.95, f * 1.05, 62, 0.95, "o"))
    x = syllables(rng, plan, t + 1.3, "a", 0.86, jitter=0.03, shimmer=0.12, breath=0.35)
    return np.tanh(1.6 * normalise(x))


def laugh_cackle(rng):
    """High and thin, a cackle that races and then drags out."""
    plan = []
    t, f = 0.03, 430
    for i in range(10):
        d = 0.075 + 0.01 * rng.random()
        plan.append((t, d, f * (1.04 if i % 2 else 1.0), f * 0.93, 0.9 + 0.1 * rng.random(), "e" if i % 3 else "i"))
        t += 0.125 + 0.01 * rng.random()
        f *= 0.985
    plan.append((t + 0.02, 0.42, f * 1.1, f * 0.7, 1.0, "ae"))
    x = syllables(rng, plan, t + 0.7, "e", 1.22, jitter=0.025, shimmer=0.15, breath=0.25)
    return np.tanh(1.3 * normalise(x))


def laugh_giggle(rng):
    """A quick muttered giggle under the breath."""
    plan = []
    t, f = 0.04, 235
    for i in range(8):
        plan.append((t, 0.06 + 0.015 * rng.random(), f, f * 0.96, 0.7 + 0.3 * rng.random(), "i" if i % 2 else "schwa"))
        t += 0.105 + 0.03 * rng.random()
        f *= 1.0 + 0.03 * rng.standard_normal()
    x = syllables(rng, plan, t + 0.4, "i", 1.05, jitter=0.02, shimmer=0.1, breath=0.7)
    return normalise(x)


def scream(rng):
    """The attack: a shriek that rises, cracks, holds and dies away, with a
    ragged breath at the end, so it ends instead of stopping."""
    total = 2.7
    n = int(total * SR)
    t = np.arange(n) / SR
    contour = np.interp(t, [0, 0.25, 0.6, 1.5, 1.9, 2.2, total], [380, 860, 900, 940, 720, 520, 480])
    vibrato = 1 + 0.035 * np.sin(2 * np.pi * 6.2 * t) + 0.02 * smooth_noise(rng, n, 12)
    f0 = contour * vibrato
    # The voice cracks into a rough doubled period in the middle.
    src, flow = glottal(rng, f0, jitter=0.035, shimmer=0.3, alternate=0.0, open_q=0.5, skew=0.7)
    src2, _ = glottal(rng, f0 * 0.5, jitter=0.05, shimmer=0.4, alternate=0.5, open_q=0.5)
    crack = envelope(n, [(0, 0), (0.55, 0), (0.75, 0.7), (1.3, 0.5), (1.5, 0), (total, 0)])
    voice = src * (1 - 0.5 * crack) + src2 * crack + bandnoise(rng, n, 1200, 7000) * (0.25 + flow * 0.6)
    tracks = vowel_tracks([(0, "ae"), (0.4, "a"), (1.4, "ae"), (2.0, "e"), (total, "e")], n)
    tracks[0] *= 1.35  # a scream opens the jaw: F1 high
    shaped = vocal_tract(voice, tracks, scale=1.12, widen=1.3)
    level = envelope(n, [(0, 0), (0.06, 0.8), (0.3, 1.0), (1.6, 0.95), (2.05, 0.45), (2.35, 0.08), (total, 0)])
    gasp = bandnoise(rng, n, 500, 5000) * envelope(n, [(0, 0), (2.25, 0), (2.4, 0.035), (2.6, 0.01), (total, 0)])
    x = np.tanh(2.5 * normalise(shaped * level)) * level ** 0.3 + gasp
    return x


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    makers = {"growl": growl, "laugh1": laugh_deep, "laugh2": laugh_cackle, "laugh3": laugh_giggle, "scream": scream}
    for seed, (name, make) in enumerate(makers.items(), start=11):
        write(out / f"{name}.wav", make(np.random.default_rng(seed)))


if __name__ == "__main__":
    main()
