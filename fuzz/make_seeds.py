#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs into OUT/<target>/: the real content
files cut down to a few parts each (the head of a sound) so a run stays
quick, and small hand-made cases (edge values, near misses). The committed
corpora in fuzz/corpus/ are these seeds plus what ten-minute runs found,
merged down to the inputs that reach new code:

    fuzz/make_seeds.py /tmp/seeds
    build/fuzz/fuzz/structure_source_fuzz -dict=fuzz/json.dict -max_total_time=600 /tmp/run /tmp/seeds/structure_source
    build/fuzz/fuzz/structure_source_fuzz -merge=1 -use_counters=0 fuzz/corpus/structure_source /tmp/run
"""
import base64
import json
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")


def load(*path):
    with open(os.path.join(CONTENT, *path), encoding="utf-8") as f:
        return json.load(f)


def compact(value):
    return json.dumps(value, separators=(",", ":"))


class Seeds:
    def __init__(self, out):
        self.out = out

    def add(self, target, name, data):
        folder = os.path.join(self.out, target)
        os.makedirs(folder, exist_ok=True)
        if isinstance(data, str):
            data = data.encode("utf-8")
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def structures(seeds):
    for stem in ("well", "bridge", "windmill"):
        source = load("structures", stem + ".json")
        pieces = [p for p in source["parts"] if p.get("tag") != "IgnorePiece"][:4]
        ignored = [p for p in source["parts"] if p.get("tag") == "IgnorePiece"][:1]
        source["parts"] = ignored + pieces
        seeds.add("structure_source", stem, compact(source))
        baked = load("structures", stem + ".baked.json")
        baked["pieces"] = baked["pieces"][:3]
        seeds.add("baked_structure", stem, compact(baked))
    part = {"name": "A", "mesh": {"shape": "capsule", "size": [0.5, 1, 0.5], "segments": 3}, "color": "#00ff7F",
            "position": [0, 1e-40, -0], "rotation": [720, -90, 1e3], "scale": [1, 1, 1]}
    nested = dict(part, name="B", children=[dict(part, name="C", children=[dict(part, name="D")])])
    seeds.add("structure_source", "nested", compact({
        "name": "Nest", "position": [0, 0, 0], "IsBig": True, "gate": [0, 0, 2],
        "line": {"points": [[0, 0, 0], [1, 0, 0]], "width": 0.05, "color": "#FFFFFF", "loop": False},
        "parts": [part, nested, dict(part, name="E", tag="IgnorePiece")]}))
    seeds.add("structure_source", "only_ignored", compact({
        "name": "X", "position": [0, 0, 0], "IsBig": False, "gate": [0, 0, 0],
        "parts": [dict(part, tag="IgnorePiece")]}))

    # The fuzz target's own source: parts 1 to 3 are pieces named A, B, C.
    def piece(part, name):
        return {"part": part, "name": name, "ScaleInHands": 0.5, "LocalPosition": [0, 1, 0],
                "TargetPosition": [0, 1, 2], "LocalRotation": [1, 0, 0, 0], "LocalScale": [1, 1, 1]}
    seeds.add("baked_structure", "matching", compact({
        "source": "fuzz.json", "sourceHash": "0123456789abcdef",
        "pieces": [piece(3, "C"), piece(2, "B"), piece(1, "A")]}))
    seeds.add("baked_structure", "listed_twice", compact({
        "source": "fuzz.json", "sourceHash": "0", "pieces": [piece(1, "A"), piece(1, "A"), piece(2, "B")]}))
    seeds.add("baked_structure", "ignored_part", compact({
        "source": "fuzz.json", "sourceHash": "0", "pieces": [piece(0, "Base"), piece(2, "B"), piece(3, "C")]}))


def catalogue(seeds):
    seeds.add("world_catalogue", "worlds", compact(load("worlds.json")))
    world = load("worlds.json")["Worlds"][0]
    seeds.add("world_catalogue", "repeated", compact({"Worlds": [world, world]}))
    seeds.add("world_catalogue", "bad_id", compact({"Worlds": [dict(world, Levels=["Well"], LevelsCount=100000)]}))
    seeds.add("upgrade_tables", "upgrades", compact(load("upgrades.json")))
    seeds.add("upgrade_tables", "edges", compact({"WorldUpgrades": [{
        "WorldName": "W", "SpeedLevels": [{"Price": 18446744073709551615, "Speed": 1.5}, {"Price": 0, "Speed": 1.5}],
        "WorkersLevels": [{"Price": -1}], "StrengthLevels": [{"Price": 12.0}]}]}))


def stage(seeds):
    layout = load("stage.json")
    for key in ("Truck", "Gate", "SpawnPoint"):
        if "model" in layout[key]:
            layout[key]["model"] = layout[key]["model"][:2]
    seeds.add("stage_layout", "stage", b"\x00" + compact(layout).encode())
    seeds.add("stage_layout", "stage_bare", b"\x00" + compact({
        "Truck": {"position": [0, 0, 0]}, "Gate": {"position": [0, 0, 0]}, "SpawnPoint": {"position": [0, 0, 0]},
        "Camera": {"position": [0, 1, 0], "rotation": [0, 0, 0], "fieldOfView": 0},
        "Sun": {"rotation": [0, 0, 0], "color": "#FFFFFF", "intensity": 1}}).encode())
    for world in ("Meadow", "Desert", "North"):
        props = load("scenery", world + ".json")
        props["props"] = props["props"][:4]
        seeds.add("stage_layout", "scenery_" + world, b"\x01" + compact(props).encode())
    seeds.add("stage_layout", "scenery_empty", b"\x01" + b'{"props":[]}')
    seeds.add("worker_catalogue", "workers", compact(load("workers.json")))


def preferences(seeds):
    seeds.add("preferences", "switches", json.dumps({"version": 1, "entries": {
        "MusicActive": {"type": "int", "value": 1}, "SoundsActive": {"type": "int", "value": 0},
        "VibratorActive": {"type": "int", "value": 1}, "01_appLaunch": {"type": "int", "value": 1}}}, indent=2))
    seeds.add("preferences", "floats", json.dumps({"version": 1, "entries": {
        "a": {"type": "float", "value": "NaN"}, "b": {"type": "float", "value": "-Infinity"},
        "c": {"type": "float", "value": -0.0}, "d": {"type": "float", "value": 3.4028234663852886e38},
        "e": {"type": "string", "value": "caf\u00e9 \u2603"}, "f": {"type": "int", "value": -2147483648}}}))
    seeds.add("preferences", "wrong_version", '{"version": 2, "entries": {}}')
    seeds.add("preferences", "wrong_type", '{"version": 1, "entries": {"x": {"type": "int", "value": 2147483648}}}')


def rich_text(seeds):
    cases = ["3.45k <sprite=0>", "<size=150%>Level</size> 5", "<color=#FF000080>red</color> and <COLOR=#00ff00>",
             "<size=24px>x</size></size></color>", "<sprite=9999><sprite=-1><sprite=>", "a<b<c<<size=1000.1>>",
             "<size=0.5%>" + "<" * 40 + ">", "caf\u00e9 \u2603"]
    for i, text in enumerate(cases):
        seeds.add("rich_text", "case%d" % i, bytes([23 + i]) + text.encode("utf-8"))
    seeds.add("rich_text", "broken_utf8", b"\x17ab\xe2\x28\xa1<size=2>\xc0\xaf</size>\xff")


def saves(seeds):
    data = os.path.join(ROOT, "tests", "game", "economy", "data")
    with open(os.path.join(data, "golden.gorvane"), "rb") as f:
        golden = f.read()
    seeds.add("save_file_codec", "golden", golden)
    seeds.add("save_file_codec", "golden_newline", golden.rstrip(b"\n") + b"\r\n")
    seeds.add("save_file_codec", "one_block", base64.b64encode(bytes(16)))
    seeds.add("save_file_codec", "bad_padding", golden.rstrip(b"=\n") + b"=")


def wav(channels, rate, bits, frames, fmt=1, extensible=False):
    """A small RIFF/WAVE file: `frames` sample frames of a ramp."""
    width = bits // 8
    data = bytearray()
    for f in range(frames):
        for c in range(channels):
            v = (f * 37 + c * 11) % 200 - 100
            if fmt == 3:
                data += struct.pack("<f", v / 100.0)
            elif bits == 8:
                data += bytes([v + 128])
            else:
                data += (v * (1 << (bits - 8))).to_bytes(width, "little", signed=True)
    if extensible:
        guid = struct.pack("<H", fmt) + bytes.fromhex("000000001000800000aa00389b71")
        fmt_chunk = struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * channels * width, channels * width, bits,
                                22, bits, 0) + guid
    else:
        fmt_chunk = struct.pack("<HHIIHH", fmt, channels, rate, rate * channels * width, channels * width, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_chunk)) + fmt_chunk
    body += b"LIST" + struct.pack("<I", 4) + b"INFO"  # a chunk to skip
    body += b"data" + struct.pack("<I", len(data)) + bytes(data) + (b"\0" if len(data) % 2 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def sounds(seeds):
    with open(os.path.join(CONTENT, "sounds", "click.wav"), "rb") as f:
        click = f.read()
    seeds.add("wav", "click_head", click[:44] + click[44:44 + 64])  # the real header, the data cut short
    seeds.add("wav", "mono8", wav(1, 8000, 8, 5))
    seeds.add("wav", "stereo16", wav(2, 44100, 16, 4))
    seeds.add("wav", "mono24", wav(1, 22050, 24, 3))
    seeds.add("wav", "stereo32", wav(2, 48000, 32, 2))
    seeds.add("wav", "float", wav(1, 44100, 32, 4, fmt=3))
    seeds.add("wav", "extensible", wav(2, 96000, 16, 3, extensible=True))
    seeds.add("wav", "odd_data", wav(1, 8000, 8, 3))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    seeds = Seeds(sys.argv[1])
    structures(seeds)
    catalogue(seeds)
    stage(seeds)
    preferences(seeds)
    rich_text(seeds)
    saves(seeds)
    sounds(seeds)


if __name__ == "__main__":
    main()
