#!/usr/bin/env python3
"""Writes the game's sounds into content/sounds/ as 16-bit mono WAV files.

Every sound is built by additive synthesis: sine partials with their own
envelopes, plus a little shaped noise where a sound needs a strike. Nothing
is sampled, so the files are the same on every run and any of them can be
retuned here.

  tools/sound_gen/make_sounds.py           # rewrites content/sounds/*.wav
  tools/sound_gen/make_sounds.py --check   # fails if the files differ from what this makes
"""

import argparse
import math
import os
import struct
import sys

RATE = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "content", "sounds"))


class Noise:
    """A small linear congruential generator: the same noise on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add_partial(buf, start, freq, amp, attack, decay, length=None, wrap=False, freq_end=None):
    """Adds a sine that rises over `attack` s and then dies away exponentially
    with time constant `decay` s. A falling pitch glides towards `freq_end`.
    With `wrap` the tail runs on from the start of the buffer (loops)."""
    n = len(buf)
    if length is None:
        length = attack + decay * 7.0  # 60 dB down
    count = int(length * RATE)
    first = int(round(start * RATE))
    phase = 0.0
    two_pi = 2.0 * math.pi
    for i in range(count):
        t = i / RATE
        env = t / attack if (attack > 0 and t < attack) else math.exp(-(t - attack) / decay)
        f = freq if freq_end is None else freq_end + (freq - freq_end) * math.exp(-t / (decay * 0.6))
        phase += two_pi * f / RATE
        j = first + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += amp * env * math.sin(phase)


def add_noise(buf, start, amp, decay, seed, smooth):
    """A burst of noise through a one-pole low-pass (`smooth` 0..1, higher is darker)."""
    noise = Noise(seed)
    first = int(round(start * RATE))
    y = 0.0
    for i in range(int(decay * 7.0 * RATE)):
        j = first + i
        if j >= len(buf):
            break
        y = smooth * y + (1.0 - smooth) * noise.next()
        buf[j] += amp * math.exp(-(i / RATE) / decay) * y


def add_pad(buf, start, duration, freq, amp, fade):
    """A soft held tone: fades in and out over `fade` s, wrapping round the loop."""
    n = len(buf)
    count = int((duration + fade) * RATE)
    first = int(round(start * RATE))
    two_pi = 2.0 * math.pi
    for i in range(count):
        t = i / RATE
        if t < fade:
            env = 0.5 - 0.5 * math.cos(math.pi * t / fade)
        elif t < duration:
            env = 1.0
        else:
            env = 0.5 + 0.5 * math.cos(math.pi * (t - duration) / fade)
        # A slow shimmer keeps the held chord alive.
        shimmer = 1.0 + 0.08 * math.sin(two_pi * 0.23 * t)
        s = math.sin(two_pi * freq * t) + 0.18 * math.sin(two_pi * 2.0 * freq * t + 0.7)
        buf[(first + i) % n] += amp * env * shimmer * s


def normalise(buf, peak):
    top = max(abs(s) for s in buf) or 1.0
    return [s * peak / top for s in buf]


def fade_edges(buf, seconds):
    """Ends a one-shot at exact silence, without a click."""
    k = int(seconds * RATE)
    for i in range(min(k, len(buf))):
        buf[len(buf) - 1 - i] *= i / k
    return buf


def note(name):
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semitone = names[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2.0 ** ((semitone + 12 * (octave + 1) - 69) / 12.0)


def click():
    # A wooden click: a dry knock, a few hard-wood modes that die within
    # milliseconds, and a short dark strike.
    buf = silence(0.09)
    for freq, amp, decay in ((620.0, 0.55, 0.012), (1740.0, 0.9, 0.007), (2930.0, 0.45, 0.005), (4410.0, 0.25, 0.0035)):
        add_partial(buf, 0.0, freq, amp, 0.0006, decay)
    add_noise(buf, 0.0, 0.35, 0.004, seed=7, smooth=0.55)
    return fade_edges(normalise(buf, 0.85), 0.01)


def coin():
    # A bright ding: two quick bell notes, each with a bell's stretched overtones.
    buf = silence(0.75)
    for start, freq, amp in ((0.0, note("E6"), 0.6), (0.075, note("B6"), 1.0)):
        for ratio, part, decay in ((1.0, 1.0, 0.22), (2.76, 0.35, 0.08), (5.4, 0.12, 0.04)):
            add_partial(buf, start, freq * ratio, amp * part, 0.002, decay)
    return fade_edges(normalise(buf, 0.8), 0.05)


def win():
    # A rising arpeggio that settles on the full chord.
    buf = silence(1.6)
    notes = ("C5", "E5", "G5", "C6", "E6")
    for k, name in enumerate(notes):
        start = 0.11 * k
        ring = 0.55 if k < len(notes) - 1 else 0.75
        for ratio, part in ((1.0, 1.0), (2.0, 0.32), (3.0, 0.12), (4.0, 0.05)):
            add_partial(buf, start, note(name) * ratio, 0.6 * part, 0.004, ring / ratio ** 0.5)
    return fade_edges(normalise(buf, 0.85), 0.12)


def lose():
    # A low thud: a falling body tone and a soft, dark knock on top.
    buf = silence(0.55)
    add_partial(buf, 0.0, 118.0, 1.0, 0.003, 0.11, freq_end=62.0)
    add_partial(buf, 0.0, 236.0, 0.25, 0.002, 0.05, freq_end=124.0)
    add_noise(buf, 0.0, 0.3, 0.02, seed=11, smooth=0.93)
    return fade_edges(normalise(buf, 0.85), 0.05)


def music():
    # A calm bed: 8 bars at 96 beats a minute (exactly 20 s), C - Am - F - G,
    # held pads, a soft bass on the strong beats and a gentle plucked
    # arpeggio. Every tail wraps round to the start, so the loop has no seam.
    beat = 60.0 / 96.0
    bars = 8
    buf = silence(bars * 4 * beat)
    chords = (("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4"))
    roots = ("C3", "A2", "F2", "G2")
    for c, chord in enumerate(chords):
        start = c * 8 * beat
        for name in chord:
            add_pad(buf, start, 8 * beat, note(name), 0.10, fade=1.2)
        for b in (0, 2, 4, 6):
            add_partial(buf, start + b * beat, note(roots[c]), 0.22, 0.01, 0.45, wrap=True)
            add_partial(buf, start + b * beat, note(roots[c]) * 2.0, 0.05, 0.01, 0.25, wrap=True)
        up = [note(n) * 2.0 for n in chord] + [note(chord[0]) * 4.0]
        pattern = (0, 1, 2, 3, 2, 1, 2, 1)
        for e in range(16):
            freq = up[pattern[e % 8]]
            amp = 0.085 if e % 2 == 0 else 0.06
            add_partial(buf, start + e * beat / 2.0, freq, amp, 0.003, 0.32, wrap=True)
            add_partial(buf, start + e * beat / 2.0, freq * 2.0, amp * 0.2, 0.003, 0.12, wrap=True)
    return normalise(buf, 0.7)


SOUNDS = {
    "click": click,
    "coin": coin,
    "win": win,
    "lose": lose,
    "music": music,
}


def wav_bytes(samples):
    data = bytearray()
    for s in samples:
        v = int(round(max(-1.0, min(1.0, s)) * 32767.0))
        data += struct.pack("<h", v)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    return header + bytes(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder for the WAV files (default: content/sounds)")
    parser.add_argument("--check", action="store_true", help="compare with the files instead of writing them")
    parser.add_argument("names", nargs="*", help="only these sounds (default: all)")
    args = parser.parse_args()

    names = args.names or list(SOUNDS)
    unknown = [n for n in names if n not in SOUNDS]
    if unknown:
        parser.error("unknown sound(s): " + ", ".join(unknown) + " (known: " + ", ".join(SOUNDS) + ")")

    stale = []
    for name in names:
        data = wav_bytes(SOUNDS[name]())
        path = os.path.join(args.out, name + ".wav")
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        os.makedirs(args.out, exist_ok=True)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
        print("%s: %.2f s" % (path, (len(data) - 44) / 2.0 / RATE))
    if stale:
        print("out of date (run tools/sound_gen/make_sounds.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
