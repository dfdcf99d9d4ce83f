#!/usr/bin/env python3
"""Long random-play run of the game with its resident memory sampled.

Runs `piecework --headless --monkey` for a wall-clock time on a fresh data
folder, samples the process's resident memory every few seconds into a CSV,
and prints the monkey's own summary with the memory curve: the first sample
after the warm-up, the last one, and the growth between them.

    tools/soak/soak.py build/release/app/piecework --minutes 60 --seed 23
    tools/soak/soak.py build/dev/app/piecework --minutes 60 --seed 23 --csv soak.csv
    tools/soak/soak.py /tmp/piecework --content content --minutes 10

Exits with the game's own exit code (1 on a breach of the game's rules or a
sanitizer report, see the log), or 2 on a bad argument.
"""

import argparse
import csv
import os
import subprocess
import sys
import tempfile
import time


def resident_kb(pid):
    """VmRSS of the process in kB, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError, ValueError):
        return None
    return None


def growth(samples, warmup_seconds):
    """(after warm-up, last, percent) from (seconds, kB) samples, or None."""
    settled = [s for s in samples if s[0] >= warmup_seconds]
    if len(settled) < 2:
        return None
    first, last = settled[0][1], settled[-1][1]
    return first, last, (last - first) * 100.0 / first


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the built piecework program")
    parser.add_argument("--minutes", type=float, default=60.0, help="wall-clock length (default 60)")
    parser.add_argument("--seed", type=int, default=23, help="the monkey's seed (default 23)")
    parser.add_argument("--every", type=float, default=10.0, help="seconds between samples (default 10)")
    parser.add_argument("--warmup", type=float, default=300.0,
                        help="seconds before the growth is measured from (default 300)")
    parser.add_argument("--csv", help="write the samples here (seconds, resident kB)")
    parser.add_argument("--content", help="the game's content folder, for a program copied out of its build")
    parser.add_argument("--log", help="write the game's output here (default: a file beside the data folder)")
    args = parser.parse_args()

    if not os.access(args.program, os.X_OK):
        parser.error(f"'{args.program}' is not a program; build it first (cmake --build --preset release)")
    if args.minutes <= 0 or args.every <= 0:
        parser.error("--minutes and --every must be above 0")

    work = tempfile.mkdtemp(prefix="piecework-soak-")
    data = os.path.join(work, "data")
    log_path = args.log or os.path.join(work, "game.log")
    wall = int(args.minutes * 60)
    command = [args.program, "--headless", "--monkey", "--seconds", "10000000",
               "--wall-seconds", str(wall), "--seed", str(args.seed), "--data-dir", data]
    if args.content:
        command += ["--content", args.content]
    print("running:", " ".join(command), flush=True)
    print("log:", log_path, flush=True)

    samples = []
    start = time.monotonic()
    with open(log_path, "w", encoding="utf-8") as log:
        game = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
        while game.poll() is None:
            kb = resident_kb(game.pid)
            if kb is not None:
                samples.append((round(time.monotonic() - start, 1), kb))
            try:
                game.wait(timeout=args.every)
            except subprocess.TimeoutExpired:
                pass
    elapsed = time.monotonic() - start

    if args.csv:
        with open(args.csv, "w", newline="", encoding="ascii") as out:
            writer = csv.writer(out)
            writer.writerow(["seconds", "resident_kb"])
            writer.writerows(samples)

    with open(log_path, encoding="utf-8", errors="replace") as log:
        tail = log.read().splitlines()[-12:]
    print("\n".join(tail))
    print(f"exit {game.returncode} after {elapsed / 60:.1f} min, {len(samples)} samples; "
          f"the game's data folder and log are kept in {work}")
    curve = growth(samples, args.warmup)
    if curve:
        first, last, percent = curve
        print(f"resident memory: {first / 1024:.2f} MiB at {args.warmup:.0f} s, "
              f"{last / 1024:.2f} MiB at the end ({percent:+.2f} %), "
              f"peak {max(kb for _, kb in samples) / 1024:.2f} MiB")
    else:
        print("resident memory: too few samples after the warm-up to measure growth")
    return game.returncode


if __name__ == "__main__":
    sys.exit(main())
