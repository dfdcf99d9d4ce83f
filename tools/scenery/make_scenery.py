#!/usr/bin/env python3
"""Writes content/scenery/<World>.json: the ground, the road and the props
around the play area of each world, from a few recipes and a fixed seed, so
the output is the same every time. Run it after changing a recipe:

    tools/scenery/make_scenery.py [content-folder]
"""
import json
import math
import os
import random
import sys

# The area the crew works in (truck, gate, structure) stays clear.
PLAY = (-4.6, 5.8, -4.5, 7.2)  # x min, x max, z min, z max
ROAD = (-4.5, -0.3, 1.5)
FOREGROUND = 1.0  # big, flat props (dunes, ice, snowbanks) stay behind this z: up close they are blobs  # x min, x max, z from where it runs away from the camera


def part(name, shape, size, color, position, rotation=(0, 0, 0), segments=None, children=None, scale=(1, 1, 1),
         sway=False):
    """One prop part; `sway` makes it lean in the breeze (tree crowns, fronds, pine tiers)."""
    mesh = {"shape": shape, "size": [round(v, 3) for v in size]}
    if segments:
        mesh["segments"] = segments
    p = {"name": name, "mesh": mesh, "color": color,
         "position": [round(v, 3) for v in position],
         "rotation": [round(v, 2) for v in rotation], "scale": [round(v, 3) for v in scale]}
    if sway:
        p["sway"] = True
    if children:
        p["children"] = children
    return p


def shade(hex_color, factor):
    r, g, b = (int(hex_color[i:i + 2], 16) for i in (1, 3, 5))
    clamp = lambda v: max(0, min(255, int(round(v * factor))))
    return "#%02X%02X%02X" % (clamp(r), clamp(g), clamp(b))


def pick(rng, choices):
    """One of a few fixed variants: props that share a mesh and a colour are
    drawn together in one instanced batch, so variety comes from scale."""
    return choices[int(rng.random() * len(choices))]


def spots(rng, count, min_gap=1.4, z_min=-1.0):
    """Places around the play area, dense at the sides, sparse far back."""
    out = []
    tries = 0
    while len(out) < count and tries < count * 200:
        tries += 1
        # Out to where the far camera (for big structures) still sees before the fog.
        # Nothing tall stands in front of the play area (z_min), where the
        # interface sits and a near prop would hide the crew.
        z = rng.uniform(z_min, 44)
        half = 3.2 + (z + 13) * 0.25  # the view widens with distance
        x = rng.uniform(1 - half - 2, 1 + half + 2)
        if PLAY[0] - 0.6 < x < PLAY[1] + 0.6 and PLAY[2] - 0.6 < z < PLAY[3] + 0.6:
            continue
        if ROAD[0] < x < ROAD[1] and z > ROAD[2]:  # the road and its fence stay clear
            continue
        if any((x - a) ** 2 + (z - b) ** 2 < min_gap ** 2 for a, b in out):
            continue
        out.append((x, z))
    return out


def patches(rng, color, count):
    """Faint discs of a lighter and a darker shade, so the ground is not one
    flat colour; they lie just above it and stay out of the play area."""
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    if min(r, g, b) > 225:
        # Snow has no darker shade that does not look dirty: a cool, blue-grey one instead.
        shades = ["#E3ECF5", "#EAF1F8"]
    else:
        shades = [shade(color, 0.94), shade(color, 1.05)]
    out = []
    for i, (x, z) in enumerate(spots(rng, count, 2.2, -7.0)):
        w = rng.uniform(1.6, 3.4)
        out.append(part("Patch%d" % i, "cylinder", (1, 0.01, 1), pick(rng, shades), (x, 0.005, z),
                        (0, rng.uniform(0, 360), 0), segments=10, scale=(w, 1, w * rng.uniform(0.6, 1.0))))
    return out


def ground(palette, road):
    # The ground and the road run on past the fog's end as the far camera
    # sees it (4.3 of its 27 m heights) on every side it looks, even from a
    # landscape window, so neither is ever seen to end: past the fog the sky
    # takes over.
    props = [part("Ground", "box", (270, 0.2, 270), palette["Ground"], (1, -0.1, 20))]
    # The road the truck came by, and a trodden path to the structure.
    props.append(part("Road", "box", (2.4, 0.02, 150), palette["Road"], (-2.3, 0.01, 77)))
    props.append(part("Path", "box", (4.2, 0.02, 1.1), road, (0.7, 0.012, 2.4)))
    return props


def meadow(rng, palette):
    props = ground(palette, shade(palette["Road"], 1.04))
    crowns = [shade(palette["Foliage"], k) for k in (0.92, 1.02, 1.12)]
    bushes = [shade(palette["Foliage"], k) for k in (1.1, 1.25)]
    rocks = [shade(palette["Accent"], k) for k in (0.86, 1.0)]
    for i, (x, z) in enumerate(spots(rng, 80)):
        kind = rng.random()
        if kind < 0.55:
            h = rng.uniform(0.9, 1.6)
            crown = rng.uniform(1.0, 1.6)
            props.append(part("Tree%d" % i, "cylinder", (0.22, 1, 0.22), "#8A5A36", (x, h / 2, z), segments=7,
                              scale=(1, h, 1)))
            props.append(part("Crown%d" % i, "sphere", (1, 1, 1), pick(rng, crowns), (x, h + crown * 0.35, z),
                              (0, rng.uniform(0, 360), 0), segments=10, scale=(crown, crown * 0.92, crown), sway=True))
        elif kind < 0.8:
            s = rng.uniform(0.5, 0.9)
            props.append(part("Bush%d" % i, "sphere", (1, 1, 1), pick(rng, bushes), (x, s * 0.35, z),
                              (0, rng.uniform(0, 360), 0), segments=8, scale=(s, s * 0.8, s)))
        elif kind < 0.92:
            s = rng.uniform(0.3, 0.6)
            props.append(part("Rock%d" % i, "sphere", (1, 1, 1), pick(rng, rocks), (x, s * 0.2, z),
                              (0, rng.uniform(0, 360), 0), segments=6, scale=(s, s * 0.7, s * 0.85)))
        else:
            props.append(part("Flowers%d" % i, "cylinder", (0.35, 0.12, 0.35), "#F2D34B", (x, 0.06, z), segments=6))
    # A fence along the road.
    for k in range(24):
        z = 9 + k * 1.4
        props.append(part("Fence%d" % k, "box", (0.1, 0.6, 0.1), "#A47148", (-3.8, 0.3, z)))
        props.append(part("Rail%d" % k, "box", (0.06, 0.08, 1.4), "#B98555", (-3.8, 0.45, z + 0.7)))
    # Hay bales beside the road, the meadow's own props.
    for k, (x, z, turn) in enumerate(((-5.6, 9.5, 10), (-6.3, 10.6, 75), (-5.2, 11.8, 40))):
        props.append(part("Hay%d" % k, "cylinder", (0.9, 0.8, 0.9), "#E3C266", (x, 0.45, z), (0, turn, 90),
                          segments=12))
    return props


def palm(i, x, z, h, lean, turn, trunk, fronds, dates):
    """A leaning trunk with a crown of drooping fronds at its top."""
    a = math.radians(lean)
    top = (x - math.sin(a) * h, h * math.cos(a), z)
    leaves = []
    for k in range(6):
        turn = 60 * k + 15
        out = (math.cos(math.radians(turn)) * 0.45, -0.12, -math.sin(math.radians(turn)) * 0.45)
        leaves.append(part("CrownFrond%d" % k, "box", (1.0, 0.05, 0.28), fronds[k % 2], out, (0, turn, -26),
                           sway=True))
    for k in range(3):
        turn = 120 * k
        leaves.append(part("Date%d" % k, "sphere", (0.12, 0.12, 0.12), dates,
                           (math.cos(math.radians(turn)) * 0.1, -0.14, math.sin(math.radians(turn)) * 0.1), segments=6))
    return [part("Palm%d" % i, "cylinder", (0.22, 1, 0.22), trunk, (x - math.sin(a) * h / 2, h * math.cos(a) / 2, z),
                 (0, 0, lean), segments=7, scale=(1, h, 1)),
            part("Crown%d" % i, "sphere", (0.32, 0.32, 0.32), fronds[0], top, (0, turn, 0), segments=8,
                 children=leaves, sway=True)]


def desert(rng, palette):
    props = ground(palette, shade(palette["Road"], 1.05))
    greens = [shade(palette["Foliage"], k) for k in (0.92, 1.06)]
    rocks = [shade(palette["Trim"], k) for k in (0.9, 1.05)]
    dunes = [shade(palette["Ground"], k) for k in (0.95, 1.02)]
    fronds = [shade(palette["Foliage"], k) for k in (0.85, 1.0)]
    trunk = shade(palette["Trim"], 0.8)
    for i, (x, z) in enumerate(spots(rng, 64, 1.8)):
        kind = rng.random()
        if kind < 0.34:
            h = pick(rng, (1.0, 1.4, 1.8))
            green = pick(rng, greens)
            arms = [part("Arm", "capsule", (0.2, 0.6, 0.2), green, (0.28, h * 0.15, 0), (0, 0, -35), segments=8)]
            props.append(part("Cactus%d" % i, "capsule", (0.34, h, 0.34), green, (x, h / 2, z),
                              (0, rng.uniform(0, 360), 0), segments=8, children=arms))
        elif kind < 0.6:
            s = rng.uniform(0.4, 1.1)
            props.append(part("Rock%d" % i, "sphere", (1, 1, 1), pick(rng, rocks), (x, s * 0.22, z),
                              (0, rng.uniform(0, 360), 0), segments=6, scale=(s, s * 0.75, s * 0.9)))
        elif kind < 0.78:
            # Palms stand in little groves of one or two, out of the foreground.
            if z < FOREGROUND:
                continue
            h = pick(rng, (2.2, 2.8, 3.4))
            props += palm(i, x, z, h, rng.uniform(-9, 9), rng.uniform(0, 360), trunk, fronds, shade(palette["Trim"], 0.7))
        elif z > FOREGROUND:
            w = rng.uniform(2.0, 4.0)
            props.append(part("Dune%d" % i, "sphere", (1, 1, 1), pick(rng, dunes), (x, -w * 0.3, z), segments=12,
                              scale=(w, w * 0.8, w)))
    return props


def north(rng, palette):
    props = ground(palette, shade(palette["Road"], 1.02))
    pines = [shade(palette["Foliage"], k) for k in (0.92, 1.06)]
    ices = [shade(palette["Accent"], k) for k in (0.92, 1.08)]
    for i, (x, z) in enumerate(spots(rng, 84)):
        kind = rng.random()
        if kind < 0.58:
            h = pick(rng, (1.5, 1.9, 2.3))
            pine = pick(rng, pines)
            tiers = [part("Tier%d" % t, "cone", (1.3 - t * 0.3, h * 0.5, 1.3 - t * 0.3), pine,
                          (0, 0.2 + t * h * 0.22, 0), segments=8, sway=True) for t in range(3)]
            tiers.append(part("Snow", "cone", (0.45, h * 0.22, 0.45), "#FFFFFF", (0, 0.2 + 2 * h * 0.22 + h * 0.16, 0), segments=8))
            props.append(part("Pine%d" % i, "cylinder", (0.18, 0.5, 0.18), "#6B4A32", (x, 0.25, z),
                              (0, rng.uniform(0, 360), 0), segments=6, children=tiers))
        elif kind < 0.74:
            # Ice rocks: faceted chunks with a shard leaning on them and snow on top.
            s = rng.uniform(0.45, 1.0)
            ice = pick(rng, ices)
            shard = [part("Shard", "box", (0.35, 0.7, 0.3), shade(palette["Accent"], 1.14), (0.3, 0.1, 0.05),
                          (0, 20, -18)),
                     part("Cap", "sphere", (0.62, 0.62, 0.62), "#FFFFFF", (0, 0.22, 0), segments=6)]
            props.append(part("IceRock%d" % i, "sphere", (1, 1, 1), ice, (x, s * 0.28, z),
                              (0, rng.uniform(0, 360), 0), segments=5, children=shard, scale=(s, s * 0.8, s)))
        elif kind < 0.88 and z > FOREGROUND:
            s = rng.uniform(0.7, 1.5)
            props.append(part("Snowbank%d" % i, "sphere", (1, 1, 1), "#FFFFFF", (x, -s * 0.2, z), segments=10,
                              scale=(s, s * 0.8, s)))
        elif z > FOREGROUND:
            w = rng.uniform(1.2, 2.4)
            props.append(part("Ice%d" % i, "cylinder", (1, 0.03, 1), palette["Accent"], (x, 0.015, z), segments=12,
                              scale=(w, 1, w)))
    return props


RECIPES = {"Meadow": meadow, "Desert": desert, "North": north}


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    with open(os.path.join(content, "worlds.json")) as f:
        worlds = json.load(f)["Worlds"]
    os.makedirs(os.path.join(content, "scenery"), exist_ok=True)
    for index, world in enumerate(worlds):
        recipe = RECIPES.get(world["Name"])
        if recipe is None:
            sys.exit("no scenery recipe for world '%s'" % world["Name"])
        rng = random.Random(1000 + index)
        props = recipe(rng, world["Palette"]) + patches(random.Random(2000 + index), world["Palette"]["Ground"], 40)
        path = os.path.join(content, "scenery", world["Name"] + ".json")
        with open(path, "w") as f:
            json.dump({"props": props}, f, indent=1)
            f.write("\n")
        print("%s: %d props" % (path, len(props)))


if __name__ == "__main__":
    main()
