#!/usr/bin/env python3
"""Writes the game's sounds into content/sounds/ as 16-bit mono WAV files.

Every sound is built by additive synthesis: sine partials with their own
envelopes, plus a little shaped noise where a sound needs a strike. Nothing
is sampled, so the files are the same on every run and any of them can be
retuned here. The short sounds are at 44.1 kHz; the music, a minute and a
half long and soft, at 22.05 kHz, which keeps its file near 4 MB.

  tools/sound_gen/make_sounds.py           # rewrites content/sounds/*.wav
  tools/sound_gen/make_sounds.py --check   # fails if the files differ from what this makes
"""

import argparse
import math
import os
import struct
import sys

RATE = 44100        # the short sounds
MUSIC_RATE = 22050  # the music: a soft bed needs no more, and its file stays small
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "content", "sounds"))


class Noise:
    """A small linear congruential generator: the same noise on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


class Buffer(list):
    """Samples that know their rate."""

    def __init__(self, count, rate):
        super().__init__([0.0] * count)
        self.rate = rate


def silence(seconds, rate=RATE):
    return Buffer(int(round(seconds * rate)), rate)


def add_partial(buf, start, freq, amp, attack, decay, length=None, wrap=False, freq_end=None):
    """Adds a sine that rises over `attack` s and then dies away exponentially
    with time constant `decay` s. A falling pitch glides towards `freq_end`.
    With `wrap` the tail runs on from the start of the buffer (loops)."""
    rate = buf.rate
    n = len(buf)
    if length is None:
        length = attack + decay * 7.0  # 60 dB down
    count = int(length * rate)
    first = int(round(start * rate))
    two_pi = 2.0 * math.pi
    if freq_end is None:
        # A steady pitch: the sine turns by a fixed step and the tail falls by
        # a fixed factor each sample, which is cheap enough for long pieces.
        rise = int(attack * rate) if attack > 0 else 0
        turn = complex(math.cos(two_pi * freq / rate), math.sin(two_pi * freq / rate))
        fall = math.exp(-1.0 / (decay * rate))
        z = turn
        env = math.exp(-(rise / rate - attack) / decay) if rise else 1.0
        for i in range(count):
            j = first + i
            if j >= n:
                if not wrap:
                    break
                j %= n
            if i < rise:
                buf[j] += amp * (i / rate / attack) * z.imag
            else:
                buf[j] += amp * env * z.imag
                env *= fall
            z *= turn
        return
    phase = 0.0
    for i in range(count):
        t = i / rate
        env = t / attack if (attack > 0 and t < attack) else math.exp(-(t - attack) / decay)
        f = freq_end + (freq - freq_end) * math.exp(-t / (decay * 0.6))
        phase += two_pi * f / rate
        j = first + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += amp * env * math.sin(phase)


def add_noise(buf, start, amp, decay, seed, smooth):
    """A burst of noise through a one-pole low-pass (`smooth` 0..1, higher is darker)."""
    rate = buf.rate
    noise = Noise(seed)
    first = int(round(start * rate))
    y = 0.0
    for i in range(int(decay * 7.0 * rate)):
        j = first + i
        if j >= len(buf):
            break
        y = smooth * y + (1.0 - smooth) * noise.next()
        buf[j] += amp * math.exp(-(i / rate) / decay) * y


def add_pad(buf, start, duration, freq, amp, fade):
    """A soft held tone: fades in and out over `fade` s, wrapping round the loop."""
    rate = buf.rate
    n = len(buf)
    count = int((duration + fade) * rate)
    first = int(round(start * rate))
    two_pi = 2.0 * math.pi
    one = complex(math.cos(two_pi * freq / rate), math.sin(two_pi * freq / rate))
    two = one * one
    z1 = complex(1.0, 0.0)
    z2 = complex(math.cos(0.7), math.sin(0.7))
    for i in range(count):
        t = i / rate
        if t < fade:
            env = 0.5 - 0.5 * math.cos(math.pi * t / fade)
        elif t < duration:
            env = 1.0
        else:
            env = 0.5 + 0.5 * math.cos(math.pi * (t - duration) / fade)
        # A slow shimmer keeps the held chord alive.
        shimmer = 1.0 + 0.08 * math.sin(two_pi * 0.23 * t)
        buf[(first + i) % n] += amp * env * shimmer * (z1.imag + 0.18 * z2.imag)
        z1 *= one
        z2 *= two


def normalise(buf, peak):
    top = max(abs(s) for s in buf) or 1.0
    out = Buffer(0, buf.rate)
    out.extend(s * peak / top for s in buf)
    return out


def fade_edges(buf, seconds):
    """Ends a one-shot at exact silence, without a click."""
    k = int(seconds * buf.rate)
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


def celebrate():
    # The structure is done: a soft pop, a quick rising sweep and a shower of
    # little bell sparks in C major, so the win arpeggio a second later
    # follows in the same key.
    buf = silence(1.25)
    add_noise(buf, 0.0, 0.55, 0.018, seed=23, smooth=0.8)
    add_partial(buf, 0.0, 190.0, 0.5, 0.002, 0.06, freq_end=120.0)
    for k, name in enumerate(("G5", "C6", "E6", "G6")):
        add_partial(buf, 0.03 + 0.035 * k, note(name), 0.28, 0.003, 0.09)
    sparks = [note(n) for n in ("C7", "D7", "E7", "G7", "A7", "C8", "E7", "G7")]
    pick = Noise(41)
    for k in range(16):
        at = 0.16 + 0.8 * (k / 16.0) + 0.03 * pick.next()
        freq = sparks[int((pick.next() + 1.0) * 0.5 * len(sparks)) % len(sparks)]
        amp = 0.22 * (1.0 - 0.7 * k / 16.0)
        add_partial(buf, at, freq, amp, 0.0015, 0.05)
        add_partial(buf, at, freq * 2.76, amp * 0.25, 0.0015, 0.02)
    return fade_edges(normalise(buf, 0.8), 0.08)


# The music's chords, two bars each, 36 bars at 96 beats a minute: 90 s, so
# a player hears the loop come round only every minute and a half. The last
# chord (G) leads back into the first (C), so the seam is a cadence.
MUSIC_CHORDS = (
    "C", "Am", "F", "G",
    "F", "G", "Em", "Am",
    "C", "Am", "F", "G",
    "Dm", "Em", "Am", "Em",
    "F", "G",
)
CHORD_NOTES = {
    "C": (("C4", "E4", "G4"), "C3"),
    "Am": (("A3", "C4", "E4"), "A2"),
    "F": (("F3", "A3", "C4"), "F2"),
    "G": (("G3", "B3", "D4"), "G2"),
    "Em": (("E3", "G3", "B3"), "E2"),
    "Dm": (("D3", "F3", "A3"), "D2"),
}
# A soft bell tune over some of the phrases: (beat in the phrase, note, beats).
MELODIES = {
    1: ((0, "A5", 2), (2, "C6", 1), (3, "A5", 1), (4, "G5", 2), (6, "F5", 2),
        (8, "G5", 2), (10, "B5", 1), (11, "D6", 1), (12, "B5", 4),
        (16, "E5", 2), (18, "G5", 1), (19, "B5", 1), (20, "G5", 2), (22, "E5", 2),
        (24, "A5", 3), (27, "G5", 1), (28, "E5", 4)),
    2: ((0, "E5", 2), (2, "G5", 2), (4, "C6", 3), (7, "B5", 1),
        (8, "A5", 2), (10, "E5", 2), (12, "C5", 4),
        (16, "F5", 2), (18, "A5", 2), (20, "C6", 2), (22, "A5", 2),
        (24, "G5", 4), (28, "D5", 4)),
    4: ((0, "A5", 4), (4, "C6", 4), (8, "B5", 4), (12, "D6", 2), (14, "B5", 2)),
}
# Which eighths of a bar the plucked arpeggio plays, phrase by phrase: it
# comes in thin, fills out, and steps back under the bridge.
ARPEGGIO = {0: (0, 2, 4, 6), 1: tuple(range(8)), 2: tuple(range(8)), 3: (0, 3, 4, 6), 4: (0, 2, 4, 5, 6)}


def music():
    beat = 60.0 / 96.0
    buf = silence(len(MUSIC_CHORDS) * 8 * beat, MUSIC_RATE)
    pattern = (0, 1, 2, 3, 2, 1, 2, 1)
    for c, name in enumerate(MUSIC_CHORDS):
        chord, root = CHORD_NOTES[name]
        start = c * 8 * beat
        phrase = c // 4
        for n in chord:
            add_pad(buf, start, 8 * beat, note(n), 0.10, fade=1.2)
        for b in (0, 2, 4, 6):
            add_partial(buf, start + b * beat, note(root), 0.22, 0.01, 0.45, length=2.6, wrap=True)
            add_partial(buf, start + b * beat, note(root) * 2.0, 0.05, 0.01, 0.25, length=1.2, wrap=True)
        up = [note(n) * 2.0 for n in chord] + [note(chord[0]) * 4.0]
        for e in range(16):
            if e % 8 not in ARPEGGIO[phrase]:
                continue
            freq = up[pattern[e % 8]]
            amp = 0.085 if e % 2 == 0 else 0.06
            add_partial(buf, start + e * beat / 2.0, freq, amp, 0.003, 0.32, length=1.6, wrap=True)
            add_partial(buf, start + e * beat / 2.0, freq * 2.0, amp * 0.2, 0.003, 0.12, length=0.6, wrap=True)
    for phrase, tune in MELODIES.items():
        origin = phrase * 32 * beat
        for at, name, beats in tune:
            held = beats * beat
            ring = min(0.35 + 0.4 * held, 1.6)
            add_partial(buf, origin + at * beat, note(name), 0.075, 0.03, ring, length=held + 5 * ring, wrap=True)
            add_partial(buf, origin + at * beat, note(name) * 2.0, 0.018, 0.02, ring * 0.4, length=held + ring, wrap=True)
    return normalise(buf, 0.7)


SOUNDS = {
    "click": click,
    "coin": coin,
    "win": win,
    "lose": lose,
    "celebrate": celebrate,
    "music": music,
}


def wav_bytes(samples):
    rate = samples.rate
    data = bytearray()
    for s in samples:
        v = int(round(max(-1.0, min(1.0, s)) * 32767.0))
        data += struct.pack("<h", v)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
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
        samples = SOUNDS[name]()
        data = wav_bytes(samples)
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
        print("%s: %.2f s" % (path, len(samples) / samples.rate))
    if stale:
        print("out of date (run tools/sound_gen/make_sounds.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
