#!/usr/bin/python3
"""The balance lab: plays the real game's autoplay over many seeds, every
purchase policy, bonuses never and always, in each world, one process a run
on every core, and writes a self-contained HTML report with plots, the
pacing goals and whether they hold, and the raw data as CSV.

    tools/balance_lab/balance_lab.py --game build/release/app/piecework
    tools/balance_lab/balance_lab.py --game ... --quick          # one seed, one world
    tools/balance_lab/balance_lab.py --game ... --content A --against B

It runs with Debian's python3, where python3-matplotlib is installed.
"""
import argparse
import base64
import concurrent.futures
import csv
import html
import io
import json
import os
import statistics
import subprocess
import sys
import time

POLICIES = ("cheapest", "speed", "workers", "strength")
BONUSES = ("never", "always")
TRACKS = ("speed", "workers", "strength")

# The pacing the content is tuned to (see the README's "Balance" section).
FIRST_LEVEL = (60.0, 120.0)
LATER_LEVEL = (90.0, 300.0)
PURCHASE_GAP_P90 = 60.0
BONUS_SPEEDUP = (1.5, 2.5)
PILE_UP = 5.0
WORLD_RATIO = (0.8, 1.5)


class Content:
    """What the lab needs to know of a content folder: the worlds and their
    upgrade tables."""

    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        with open(os.path.join(self.folder, "worlds.json")) as f:
            self.worlds = json.load(f)["Worlds"]
        with open(os.path.join(self.folder, "upgrades.json")) as f:
            tables = {w["WorldName"]: w for w in json.load(f)["WorldUpgrades"]}
        self.tables = []
        for world in self.worlds:
            if world["Name"] not in tables:
                raise SystemExit(f"balance_lab: {folder}/upgrades.json has no table for world {world['Name']}")
            self.tables.append(tables[world["Name"]])

    def name(self, world):
        return self.worlds[world]["Name"]

    def levels(self, world):
        return int(self.worlds[world]["LevelsCount"])

    def steps(self, world, track):
        return len(self.tables[world][track.capitalize() + "Levels"])

    def prices(self, world, track):
        return [int(step["Price"]) for step in self.tables[world][track.capitalize() + "Levels"][:-1]]


def run_one(game, content, world, levels, policy, bonuses, seed, timeout):
    command = [game, "--autoplay", "--json", "--content", content, "--world", str(world), "--levels", str(levels),
               "--policy", policy, "--bonuses", bonuses, "--seed", str(seed)]
    started = time.monotonic()
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return {"error": f"timed out after {timeout} s: {' '.join(command)}"}
    result = {"wall": time.monotonic() - started, "levels": [], "summary": None}
    if done.returncode != 0:
        result["error"] = f"exit {done.returncode}: {done.stderr.strip()[:400]}"
        return result
    for line in done.stdout.splitlines():
        record = json.loads(line)
        if record.get("summary"):
            result["summary"] = record
        else:
            result["levels"].append(record)
    return result


def run_matrix(game, content, worlds, seeds, jobs, timeout):
    """Every run of the matrix, as a list of dicts keyed by its settings."""
    runs = []
    for world in worlds:
        for policy in POLICIES:
            for bonuses in BONUSES:
                for seed in seeds:
                    runs.append({"world": world, "policy": policy, "bonuses": bonuses, "seed": seed})
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(run_one, game, content.folder, r["world"], content.levels(r["world"]), r["policy"],
                               r["bonuses"], r["seed"], timeout) for r in runs]
        for run, future in zip(runs, futures):
            run.update(future.result())
    return runs


def percentile(values, q):
    if not values:
        return float("nan")
    ordered = sorted(values)
    k = (len(ordered) - 1) * q
    lo, hi = int(k), min(int(k) + 1, len(ordered) - 1)
    return ordered[lo] + (ordered[hi] - ordered[lo]) * (k - lo)


def select(runs, **settings):
    return [r for r in runs if all(r[k] == v for k, v in settings.items()) and not r.get("error")]


def world_seconds(run):
    return sum(level["seconds"] for level in run["levels"])


def purchase_gaps(run):
    """Seconds from the world's start to the first purchase and from each
    purchase to the next, over the whole run."""
    times = [run["levels"][0]["started_at"]] if run["levels"] else []
    for level in run["levels"]:
        times += [p["t"] for p in level["purchase_log"]]
    return [b - a for a, b in zip(times, times[1:])]


def top_reached_at(run, content):
    """For each track, the level number (1-based within the world) in which
    it reached its top, or None."""
    reached = {}
    for index, level in enumerate(run["levels"], start=1):
        for p in level["purchase_log"]:
            if p["level"] >= content.steps(run["world"], p["track"]) and p["track"] not in reached:
                reached[p["track"]] = index
    return reached


class Goal:
    def __init__(self, name, figure, holds, detail=""):
        self.name, self.figure, self.holds, self.detail = name, figure, holds, detail


def goals(runs, content, worlds):
    """The pacing goals for the default player (cheapest step as soon as
    affordable, no bonus), figures over every seed."""
    out = []
    base = {w: select(runs, world=w, policy="cheapest", bonuses="never") for w in worlds}
    boosted = {w: select(runs, world=w, policy="cheapest", bonuses="always") for w in worlds}
    broken = [r for r in runs if r.get("error")]
    out.append(Goal("every run finished", f"{len(runs) - len(broken)} of {len(runs)}", not broken,
                    "; ".join(r["error"] for r in broken[:3])))

    if 0 in worlds and base[0]:
        firsts = [r["levels"][0]["seconds"] for r in base[0] if r["levels"]]
        lo, hi = FIRST_LEVEL
        out.append(Goal(f"first level of {content.name(0)} won in {lo:.0f}–{hi:.0f} s",
                        f"median {statistics.median(firsts):.0f} s, {min(firsts):.0f}–{max(firsts):.0f} s",
                        all(lo <= s <= hi for s in firsts)))

    later = []
    for w in worlds:
        for r in base[w]:
            for i, level in enumerate(r["levels"], start=1):
                if w != 0 or i > 1:
                    later.append((level["seconds"], content.name(w), i))
    if later:
        lo, hi = LATER_LEVEL
        outside = sorted({f"{name} {i}" for s, name, i in later if not lo <= s <= hi})
        out.append(Goal(f"every later level won in {lo:.0f}–{hi:.0f} s",
                        f"{min(s for s, _, _ in later):.0f}–{max(s for s, _, _ in later):.0f} s",
                        not outside, ("outside: " + ", ".join(outside[:12])) if outside else ""))

    if 0 in worlds and base[0]:
        gaps = [g for r in base[0] for g in purchase_gaps(r)]
        p90 = percentile(gaps, 0.9)
        out.append(Goal(f"purchase to purchase at most {PURCHASE_GAP_P90:.0f} s (90th percentile, {content.name(0)})",
                        f"{p90:.0f} s (median {percentile(gaps, 0.5):.0f} s, longest {max(gaps):.0f} s)",
                        p90 <= PURCHASE_GAP_P90))

    early, unbought = [], []
    for w in worlds:
        for r in base[w]:
            last = content.levels(w)
            for track, at in top_reached_at(r, content).items():
                if at < last:
                    early.append(f"{content.name(w)} {track} at level {at} (seed {r['seed']})")
            for i, level in enumerate(r["levels"][:3], start=1):
                bought = {p["track"] for p in level["purchase_log"]}
                for track in TRACKS:
                    if track not in bought:
                        unbought.append(f"{content.name(w)} level {i} {track} (seed {r['seed']})")
    out.append(Goal("no track at its top before the world's last level", f"{len(early)} early tops", not early,
                    "; ".join(early[:6])))
    out.append(Goal("every track bought in each of a world's first three levels",
                    f"{len(unbought)} misses", not unbought, "; ".join(unbought[:6])))

    for w in worlds:
        if not base[w] or not boosted[w]:
            continue
        ratio = statistics.median(map(world_seconds, base[w])) / statistics.median(map(world_seconds, boosted[w]))
        lo, hi = BONUS_SPEEDUP
        out.append(Goal(f"{content.name(w)}: every bonus taken wins it {lo}–{hi}x faster", f"{ratio:.2f}x",
                        lo <= ratio <= hi))
        piles = []
        for r in boosted[w]:
            for i, level in enumerate(r["levels"], start=1):
                cheapest = level["cheapest_price"]
                if cheapest is None:
                    if i < content.levels(w):
                        piles.append(f"level {i}: nothing left to buy (seed {r['seed']})")
                elif level["balance"] >= PILE_UP * cheapest:
                    piles.append(f"level {i}: {level['balance']} against {cheapest} (seed {r['seed']})")
        out.append(Goal(f"{content.name(w)}: balance at each win under {PILE_UP:.0f}x the cheapest step (bonuses)",
                        f"{len(piles)} wins over", not piles, "; ".join(piles[:4])))

    if 0 in worlds and base[0]:
        first = statistics.median(map(world_seconds, base[0]))
        for w in worlds:
            if w == 0 or not base[w]:
                continue
            ratio = statistics.median(map(world_seconds, base[w])) / first
            lo, hi = WORLD_RATIO
            out.append(Goal(f"{content.name(w)} takes {lo}–{hi}x the first world's time", f"{ratio:.2f}x",
                            lo <= ratio <= hi))
    cheaper = []
    for w in range(1, len(content.worlds)):
        for track in TRACKS:
            for i, (a, b) in enumerate(zip(content.prices(w - 1, track), content.prices(w, track))):
                if b <= a:
                    cheaper.append(f"{content.name(w)} {track} step {i + 1}: {b} after {a}")
    out.append(Goal("prices dearer world by world", f"{len(cheaper)} steps not dearer", not cheaper,
                    "; ".join(cheaper[:4])))
    return out


def write_csv(folder, label, runs):
    """Raw data: one row per level, per purchase, per bonus, per balance sample."""
    os.makedirs(folder, exist_ok=True)
    names = {}
    with open(os.path.join(folder, f"levels{label}.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["world", "policy", "bonuses", "seed", "level", "structure", "pieces", "seconds", "started_at",
                    "won_at", "earned", "spent", "purchases", "bonuses_taken", "balance", "speed", "workers",
                    "strength", "cheapest_price", "error"])
        for r in runs:
            if r.get("error"):
                w.writerow([r["world"], r["policy"], r["bonuses"], r["seed"]] + [""] * 15 + [r["error"]])
            for level in r.get("levels", []):
                w.writerow([r["world"], r["policy"], r["bonuses"], r["seed"], level["level"], level["structure"],
                            level["pieces"], level["seconds"], level["started_at"], level["won_at"], level["earned"],
                            level["spent"], level["purchases"], level["bonuses"], level["balance"], level["speed"],
                            level["workers"], level["strength"], level["cheapest_price"], ""])
    with open(os.path.join(folder, f"purchases{label}.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["world", "policy", "bonuses", "seed", "level", "t", "track", "track_level", "price", "balance"])
        for r in runs:
            for level in r.get("levels", []):
                for p in level["purchase_log"]:
                    w.writerow([r["world"], r["policy"], r["bonuses"], r["seed"], level["level"], p["t"], p["track"],
                                p["level"], p["price"], p["balance"]])
    with open(os.path.join(folder, f"bonuses{label}.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["world", "policy", "bonuses", "seed", "level", "t", "kind"])
        for r in runs:
            for level in r.get("levels", []):
                for b in level["bonus_log"]:
                    w.writerow([r["world"], r["policy"], r["bonuses"], r["seed"], level["level"], b["t"], b["kind"]])
    with open(os.path.join(folder, f"balance{label}.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["world", "policy", "bonuses", "seed", "level", "t", "balance"])
        for r in runs:
            for level in r.get("levels", []):
                for t, coins in level["balance_log"]:
                    w.writerow([r["world"], r["policy"], r["bonuses"], r["seed"], level["level"], t, coins])
    return names


def figure_png(fig):
    buffer = io.BytesIO()
    fig.savefig(buffer, format="png", dpi=90, bbox_inches="tight")
    import matplotlib.pyplot as plt
    plt.close(fig)
    return base64.b64encode(buffer.getvalue()).decode("ascii")


def plots(sets, worlds):
    """The report's pictures, as base64 PNGs. `sets` is a list of
    (label, content, runs); a second set is drawn dashed beside the first."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    styles = ["-", "--"]
    colours = {"cheapest": "#1f77b4", "speed": "#d62728", "workers": "#2ca02c", "strength": "#9467bd"}
    pictures = []
    n = len(worlds)

    def start_of_world(run):
        return run["levels"][0]["started_at"] if run["levels"] else 0.0

    fig, axes = plt.subplots(1, n, figsize=(5 * n, 3.6), squeeze=False)
    for ax, w in zip(axes[0], worlds):
        for style, (label, content, runs) in zip(styles, sets):
            for policy in POLICIES:
                chosen = select(runs, world=w, policy=policy, bonuses="never")
                if not chosen:
                    continue
                count = content.levels(w)
                xs = list(range(1, count + 1))
                per = [[r["levels"][i - 1]["seconds"] for r in chosen if len(r["levels"]) >= i] for i in xs]
                med = [statistics.median(v) if v else float("nan") for v in per]
                ax.plot(xs, med, style, color=colours[policy], label=f"{policy}{label}")
                ax.fill_between(xs, [percentile(v, 0.1) for v in per], [percentile(v, 0.9) for v in per],
                                color=colours[policy], alpha=0.12)
        ax.axhspan(*LATER_LEVEL, color="#888", alpha=0.08)
        if w == 0:
            ax.axhspan(*FIRST_LEVEL, xmin=0, xmax=0.08, color="#f80", alpha=0.25)
        ax.set_title(f"{sets[0][1].name(w)}: time to win each level (no bonus)")
        ax.set_xlabel("level of the world")
        ax.set_ylabel("seconds (median, 10–90% band)")
        # A policy that saves up for one track can take ten times as long.
        ax.set_yscale("log")
        ax.legend(fontsize=7)
    pictures.append(("Time to win each level", figure_png(fig)))

    fig, axes = plt.subplots(1, n, figsize=(5 * n, 3.6), squeeze=False)
    for ax, w in zip(axes[0], worlds):
        for style, (label, content, runs) in zip(styles, sets):
            for bonuses, colour in (("never", "#1f77b4"), ("always", "#ff7f0e")):
                for k, r in enumerate(select(runs, world=w, policy="cheapest", bonuses=bonuses)):
                    t0 = start_of_world(r)
                    xs = [t - t0 for level in r["levels"] for t, _ in level["balance_log"]]
                    ys = [c for level in r["levels"] for _, c in level["balance_log"]]
                    ax.plot(xs, ys, style, color=colour, alpha=0.35, linewidth=0.8,
                            label=f"bonuses {bonuses}{label}" if k == 0 else None)
        ax.set_title(f"{sets[0][1].name(w)}: coins over the world's time")
        ax.set_xlabel("game seconds since the world's first level")
        ax.set_ylabel("balance")
        ax.set_yscale("symlog", linthresh=100)
        ax.legend(fontsize=7)
    pictures.append(("The balance over time (cheapest policy)", figure_png(fig)))

    fig, axes = plt.subplots(1, n, figsize=(5 * n, 3.4), squeeze=False)
    for ax, w in zip(axes[0], worlds):
        for style, (label, content, runs) in zip(styles, sets):
            gaps = sorted(g for r in select(runs, world=w, policy="cheapest", bonuses="never")
                          for g in purchase_gaps(r))
            if gaps:
                ax.plot(gaps, [i / len(gaps) for i in range(1, len(gaps) + 1)], style, color="#1f77b4",
                        label=f"no bonus{label}")
        ax.axvline(PURCHASE_GAP_P90, color="#d62728", linewidth=0.8)
        ax.axhline(0.9, color="#d62728", linewidth=0.8)
        ax.set_title(f"{sets[0][1].name(w)}: purchase to purchase")
        ax.set_xlabel("seconds between one purchase and the next")
        ax.set_ylabel("share of gaps at most this long")
        ax.legend(fontsize=7)
    pictures.append(("Time between purchases (cheapest policy)", figure_png(fig)))

    fig, axes = plt.subplots(1, n, figsize=(5 * n, 3.4), squeeze=False)
    for ax, w in zip(axes[0], worlds):
        for style, (label, content, runs) in zip(styles, sets):
            chosen = select(runs, world=w, policy="cheapest", bonuses="never")
            if not chosen:
                continue
            r = chosen[0]
            t0 = start_of_world(r)
            for track, colour in zip(TRACKS, ("#d62728", "#2ca02c", "#9467bd")):
                xs, ys = [0.0], [1]
                for level in r["levels"]:
                    for p in level["purchase_log"]:
                        if p["track"] == track:
                            xs.append(p["t"] - t0)
                            ys.append(p["level"] / content.steps(w, track) * 100)
                xs.append(world_seconds(r) + (r["levels"][-1]["won_at"] - t0 - world_seconds(r)))
                ys.append(ys[-1])
                ax.step(xs, ys, style, where="post", color=colour, label=f"{track}{label}")
            for level in r["levels"]:
                ax.axvline(level["won_at"] - t0, color="#aaa", linewidth=0.5)
        ax.set_title(f"{sets[0][1].name(w)}: each track's level (seed {chosen[0]['seed'] if chosen else '-'})")
        ax.set_xlabel("game seconds (grey: a level won)")
        ax.set_ylabel("% of the track's top")
        ax.legend(fontsize=7)
    pictures.append(("Each track's level over time (cheapest policy, no bonus)", figure_png(fig)))

    fig, ax = plt.subplots(figsize=(6, 3.4))
    width = 0.8 / len(sets)
    for k, (label, content, runs) in enumerate(sets):
        ratios = []
        for w in worlds:
            a = select(runs, world=w, policy="cheapest", bonuses="never")
            b = select(runs, world=w, policy="cheapest", bonuses="always")
            ratios.append(statistics.median(map(world_seconds, a)) / statistics.median(map(world_seconds, b))
                          if a and b else 0)
        ax.bar([i + k * width for i in range(len(worlds))], ratios, width, label=f"content{label}")
    ax.axhspan(*BONUS_SPEEDUP, color="#2ca02c", alpha=0.12)
    ax.set_xticks([i + width * (len(sets) - 1) / 2 for i in range(len(worlds))],
                  [sets[0][1].name(w) for w in worlds])
    ax.set_ylabel("world time without / with every bonus")
    ax.set_title("The speed-up that bonuses give (green: the goal)")
    ax.legend(fontsize=7)
    pictures.append(("Bonus speed-up", figure_png(fig)))
    return pictures


def table_rows(sets, worlds):
    """Median world times and level-1 times, per set and policy, for the report."""
    rows = []
    for label, content, runs in sets:
        for w in worlds:
            for bonuses in BONUSES:
                for policy in POLICIES:
                    chosen = select(runs, world=w, policy=policy, bonuses=bonuses)
                    if not chosen:
                        continue
                    rows.append([label.strip(" ()") or "content", content.name(w), policy, bonuses,
                                 f"{statistics.median(r['levels'][0]['seconds'] for r in chosen):.0f}",
                                 f"{statistics.median(map(world_seconds, chosen)):.0f}",
                                 f"{statistics.median(r['levels'][-1]['balance'] for r in chosen):.0f}"])
    return rows


def write_report(path, sets, worlds, goal_sets, pictures, settings):
    parts = ["<!doctype html><html><head><meta charset='utf-8'><title>Balance lab</title><style>",
             "body{font-family:sans-serif;margin:24px;max-width:1500px}td,th{padding:3px 8px;border-bottom:1px solid #ddd;"
             "text-align:left;font-size:13px}.ok{color:#1a7f37;font-weight:bold}.no{color:#cf222e;font-weight:bold}"
             "img{max-width:100%}small{color:#666}</style></head><body>",
             "<h1>Balance lab</h1>", f"<p><small>{html.escape(settings)}</small></p>", "<h2>Pacing goals</h2>"]
    header = "".join(f"<th>{html.escape(label.strip(' ()') or 'content')}: figure</th><th>holds</th>"
                     for label, _, _ in sets)
    parts.append(f"<table><tr><th>goal</th>{header}<th>details</th></tr>")
    for i, goal in enumerate(goal_sets[0]):
        cells, details = "", []
        for goals_of_set in goal_sets:
            match = next((g for g in goals_of_set if g.name == goal.name), None)
            if match is None:
                cells += "<td>–</td><td>–</td>"
                continue
            cells += (f"<td>{html.escape(match.figure)}</td>"
                      f"<td class='{'ok' if match.holds else 'no'}'>{'yes' if match.holds else 'no'}</td>")
            if match.detail:
                details.append(match.detail)
        parts.append(f"<tr><td>{html.escape(goal.name)}</td>{cells}"
                     f"<td><small>{html.escape(' | '.join(details))}</small></td></tr>")
    parts.append("</table>")
    for title, png in pictures:
        parts.append(f"<h2>{html.escape(title)}</h2><img src='data:image/png;base64,{png}'>")
    parts.append("<h2>Medians</h2><table><tr><th>content</th><th>world</th><th>policy</th><th>bonuses</th>"
                 "<th>first level (s)</th><th>world (s)</th><th>balance at the end</th></tr>")
    for row in table_rows(sets, worlds):
        parts.append("<tr>" + "".join(f"<td>{html.escape(str(c))}</td>" for c in row) + "</tr>")
    parts.append("</table><p><small>Raw data: the CSV files beside this page (levels, purchases, bonuses, "
                 "balance).</small></p></body></html>")
    with open(path, "w") as f:
        f.write("\n".join(parts))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the built game (build/release/app/piecework)")
    parser.add_argument("--content", default=None, help="the content folder to measure (default: the game's own)")
    parser.add_argument("--against", default=None, help="a second content folder, drawn beside the first")
    parser.add_argument("--seeds", type=int, default=20, help="seeds per setting (default 20)")
    parser.add_argument("--worlds", default=None, help="worlds to play, e.g. 0,2 (default: all)")
    parser.add_argument("--quick", action="store_true", help="a quick look: one seed, the first world")
    parser.add_argument("--out", default="build/balance", help="folder for report.html and the CSV files")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="runs at once (default: every core)")
    parser.add_argument("--timeout", type=float, default=300, help="seconds one run may take")
    args = parser.parse_args(argv)

    if not os.access(args.game, os.X_OK):
        parser.error(f"--game {args.game}: not an executable; build it with cmake --build --preset release")
    here = os.path.dirname(os.path.abspath(__file__))
    default_content = os.path.join(here, "..", "..", "content")
    contents = [Content(args.content or default_content)]
    if args.against:
        contents.append(Content(args.against))
    if args.seeds < 1:
        parser.error("--seeds must be at least 1")
    seeds = [1] if args.quick else list(range(1, args.seeds + 1))
    if args.quick:
        worlds = [0]
    elif args.worlds:
        try:
            worlds = sorted({int(w) for w in args.worlds.split(",")})
        except ValueError:
            parser.error(f"--worlds {args.worlds}: give world numbers separated by commas, e.g. 0,2")
        if any(w < 0 or w >= len(contents[0].worlds) for w in worlds):
            parser.error(f"--worlds {args.worlds}: this content has worlds 0 to {len(contents[0].worlds) - 1}")
    else:
        worlds = list(range(len(contents[0].worlds)))

    started = time.monotonic()
    sets, goal_sets = [], []
    for k, content in enumerate(contents):
        label = "" if len(contents) == 1 else (" (A)" if k == 0 else " (B)")
        runs = run_matrix(args.game, content, worlds, seeds, args.jobs, args.timeout)
        write_csv(args.out, "" if k == 0 else "_against", runs)
        sets.append((label, content, runs))
        goal_sets.append(goals(runs, content, worlds))
    pictures = plots(sets, worlds)
    settings = (f"{len(seeds)} seed(s), worlds {','.join(map(str, worlds))}, policies {', '.join(POLICIES)}, "
                f"bonuses never and always; content {contents[0].folder}"
                + (f" (A) against {contents[1].folder} (B)" if len(contents) > 1 else "")
                + f"; {sum(len(s[2]) for s in sets)} runs in {time.monotonic() - started:.0f} s on {args.jobs} cores")
    report = os.path.join(args.out, "report.html")
    write_report(report, sets, worlds, goal_sets, pictures, settings)

    width = max(len(g.name) for g in goal_sets[0])
    for goal in goal_sets[0]:
        others = "".join(f"   | {m.figure}: {'holds' if m.holds else 'MISSED'}" for gs in goal_sets[1:]
                         for m in gs if m.name == goal.name)
        print(f"{goal.name:<{width}}  {goal.figure}: {'holds' if goal.holds else 'MISSED'}{others}")
    print(f"balance_lab: {settings}\nbalance_lab: report in {report}")
    broken = [r for _, _, runs in sets for r in runs if r.get("error")]
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
