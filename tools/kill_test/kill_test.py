#!/usr/bin/env python3
"""Kills the game at random moments and checks that no completed save is lost.

The game plays on its own (headless autoplay, which saves at every level won,
and within two seconds of every upgrade it buys) in one data folder, a fresh
one for a new player every --rounds-per-player rounds. Each round starts it, waits until it is running, kills it with SIGKILL at a chosen
moment, then reads the save back with the save tool and compares it with the
last save known to have completed. Many kills land on purpose inside a save:
the round watches the data folder for the save's temporary file (or the
backup's) and kills the moment it appears. Others land in the middle of play,
or are a stop signal (SIGTERM, SIGINT, SIGHUP) that the game must answer by
saving and exiting with 128 + the signal.

    tools/kill_test/kill_test.py --game build/release/app/piecework \\
        --save-tool build/release/tools/save_tool/save_tool [--kills 300]

A save is known complete once the game reports the level it was made for:
the game saves on a win before it reports it. An upgrade is known saved once
the game has reported one bought two seconds (of its own real-time clock,
which each purchase line carries) after it; after a stop signal, every
upgrade reported. So the check holds on a loaded machine as on an idle one.
Kills meant to land inside a write that come too late for it (a loaded
machine reacts slowly) are followed by more such kills, until --min-in-write
of them landed. The check after each kill:
  - the game started (its banner came) and did not stop on its own;
  - the save is readable (a damaged main save counts as a fault, even when
    the backup would cover it);
  - no world's level, no count of levels started, no count of open worlds
    and no upgrade is below what the last completed save held;
  - the first level a restarted game reports is the one the save says is
    next, so the game itself read the save back;
  - the game logged no error and moved no save aside.
Prints "lost: L of N" and exits 0 only when nothing was lost and nothing
went wrong.
"""
import argparse
import errno
import json
import os
import pty
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SAVE = "gorvane"
BACKUP = SAVE + ".bak"
BANNER = "Piecework autoplay:"
# "level  12  Meadow cottage      14 pieces ..."
REPORT = re.compile(r"^level\s+(\d+)\s+(\S+)\s")
# "  bought speed level 3 in Meadow at 61.250 s real time"
PURCHASE = re.compile(r"^\s+bought (\w+) level (\d+) in (\S+) at ([0-9.]+) s")
# A change reaches the disk within two seconds of the game's real time, plus a
# frame (the write waits for the first frame past the two seconds).
SAVE_SPACING = 2.0 + 2.0 / 60.0
STOP_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)

MOMENTS = ("write", "backup", "after_save", "random", "play", "stop")
# Most kills go into a save; the rest spread over ordinary play.
WEIGHTS = (35, 10, 10, 15, 20, 10)


class Fault(Exception):
    pass


class Progress:
    """What a save document holds that only ever grows while autoplay plays."""

    def __init__(self, levels=None, started=0, open_worlds=0, upgrades=None):
        self.levels = dict(levels or {})  # world -> levels won there (PrevCycle + CurrentLevelIndex)
        self.started = started
        self.open_worlds = open_worlds
        self.upgrades = dict(upgrades or {})  # (world, track) -> upgrade level (saved step + 1)

    @staticmethod
    def of_document(doc):
        worlds = doc.get("LevelsSystem", {}).get("WorldsState", []) or []
        levels = {w.get("WorldName", ""): w.get("PrevCycle", 0) + w.get("CurrentLevelIndex", 0) for w in worlds}
        upgrades = {}
        for w in doc.get("UpgradeSystem", {}).get("WorldUpgrades", []) or []:
            for track, key in (("speed", "Speed"), ("workers", "Workers"), ("strength", "Strength")):
                upgrades[(w.get("WorldName", ""), track)] = w.get(key, 0) + 1
        return Progress(levels, doc.get("LevelsSystem", {}).get("TotalLevelsPassed", 0),
                        doc.get("WorldsController", {}).get("OpenWorldsCount", 0), upgrades)

    def merged(self, other):
        levels = dict(self.levels)
        for world, won in other.levels.items():
            levels[world] = max(levels.get(world, 0), won)
        upgrades = dict(self.upgrades)
        for key, level in other.upgrades.items():
            upgrades[key] = max(upgrades.get(key, 0), level)
        return Progress(levels, max(self.started, other.started), max(self.open_worlds, other.open_worlds),
                        upgrades)

    def shortfall(self, read_back):
        """How read_back falls short of this progress, or an empty list."""
        short = []
        for world, won in sorted(self.levels.items()):
            got = read_back.levels.get(world, 0)
            if got < won:
                short.append("%s: %d levels won, the save holds %d" % (world, won, got))
        if read_back.started < self.started:
            short.append("levels started: %d, the save holds %d" % (self.started, read_back.started))
        if read_back.open_worlds < self.open_worlds:
            short.append("open worlds: %d, the save holds %d" % (self.open_worlds, read_back.open_worlds))
        for (world, track), level in sorted(self.upgrades.items()):
            got = read_back.upgrades.get((world, track), 1)
            if got < level:
                short.append("%s %s: level %d bought, the save holds %d" % (world, track, level, got))
        return short

    def __str__(self):
        worlds = ", ".join("%s %d" % item for item in sorted(self.levels.items())) or "no levels"
        bought = ", ".join("%s %s %d" % (w, t, l) for (w, t), l in sorted(self.upgrades.items()) if l > 1)
        return "%s won; %d started; world index %d open; upgrades: %s" % (
            worlds, self.started, self.open_worlds, bought or "none")


class Game:
    """One run of the game with its output on a terminal, so each line comes as it is printed."""

    def __init__(self, command, stderr_path):
        self.stderr_path = stderr_path
        master, slave = pty.openpty()
        self.master = master
        self.buffer = b""
        self.lines = []
        with open(stderr_path, "wb") as err:
            self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=slave, stderr=err,
                                            close_fds=True)
        os.close(slave)
        self.closed = False

    def pump(self, timeout=0.0):
        """Reads what has been printed; returns the new whole lines."""
        if self.closed:
            return []
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return []
        try:
            chunk = os.read(self.master, 65536)
        except OSError as error:
            if error.errno != errno.EIO:  # EIO: the game is gone and its terminal closed
                raise
            chunk = b""
        if not chunk:
            self.closed = True
            return []
        self.buffer += chunk
        *whole, self.buffer = self.buffer.split(b"\n")
        new = [line.decode("utf-8", "replace").rstrip("\r") for line in whole]
        self.lines.extend(new)
        return new

    def alive(self):
        return self.process.poll() is None

    def kill(self):
        if self.alive():
            self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        # Whatever it printed before it died is still in the terminal.
        while not self.closed:
            self.pump(0.2)
        os.close(self.master)
        if self.buffer:
            self.lines.append(self.buffer.decode("utf-8", "replace").rstrip("\r"))
            self.buffer = b""

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as err:
            return err.read()


def read_save(save_tool, path):
    """The save's JSON document, or None when the file is not there; Fault when it is damaged."""
    if not os.path.exists(path):
        return None
    result = subprocess.run([save_tool, "decode", path], capture_output=True, text=True)
    if result.returncode != 0:
        raise Fault("%s cannot be read: %s" % (os.path.basename(path), (result.stderr or result.stdout).strip()))
    return json.loads(result.stdout)


def wait_for(game, condition, timeout, what):
    """Pumps the game's output until condition() holds; Fault if the game stops or time runs out."""
    deadline = time.monotonic() + timeout
    while not condition():
        if not game.alive():
            game.pump(0.1)
            if condition():
                return
            raise Fault("the game stopped by itself (exit code %s) while waiting for %s"
                        % (game.process.returncode, what))
        if time.monotonic() > deadline:
            raise Fault("no %s within %.0f s" % (what, timeout))
        game.pump(0.0)


def signature(path):
    """Which file stands at path (None: none): a new write shows as a new signature."""
    try:
        info = os.stat(path)
    except FileNotFoundError:
        return None
    return (info.st_ino, info.st_mtime_ns, info.st_size)


def temporaries(data, name):
    """The temporary files of writes to name, by their signatures: each write
    makes name.tmp-XXXXXXXX with letters picked anew, so a new one has a new name."""
    prefix = name + ".tmp-"
    found = {}
    for entry in os.listdir(data):
        if entry.startswith(prefix):
            found[entry] = signature(os.path.join(data, entry))
    return found


def new_temporary(before, now):
    return any(entry not in before or before[entry] != sig for entry, sig in now.items() if sig is not None)


def watch_write(game, data, name, before, timeout, what):
    """Spins until a save starts a new temporary file for name; the fastest reaction there is."""
    deadline = time.monotonic() + timeout
    spins = 0
    while not new_temporary(before, temporaries(data, name)):
        spins += 1
        if spins % 256 == 0:
            game.pump(0.0)  # keep its terminal from filling up
            if not game.alive():
                raise Fault("the game stopped by itself (exit code %s) while waiting for %s"
                            % (game.process.returncode, what))
            if time.monotonic() > deadline:
                raise Fault("no %s within %.0f s" % (what, timeout))


def run(args):
    rng = random.Random(args.seed)
    logs = tempfile.mkdtemp(prefix="piecework-kill-logs-")
    kept = []  # data folders of earlier players that saw a fault

    known = Progress()  # the last completed save, as far as anyone can tell
    counts = {moment: 0 for moment in MOMENTS}
    in_write = in_backup = 0
    completed = 0
    purchases_due = 0
    lost = 0
    faults = []
    started = time.monotonic()
    expected_next = None  # (world, level number) the next run should play first
    extra = 0

    def schedule():
        nonlocal extra
        for _ in range(args.kills):
            yield rng.choices(MOMENTS, WEIGHTS)[0]
        # A loaded machine reacts late and lands fewer kills inside a write:
        # more tries, not a failure, until enough of them did.
        while in_write < args.min_in_write and extra < args.most_extra:
            extra += 1
            yield "write"

    rounds = 0
    data = None
    for round_number, moment in enumerate(schedule(), 1):
        rounds = round_number
        if (round_number - 1) % args.rounds_per_player == 0:
            # A new player now and then: autoplay soon buys every upgrade
            # there is, and kills in play are there to catch purchases lost.
            if data is not None:
                if args.keep or faults:
                    kept.append(data)
                else:
                    shutil.rmtree(data, ignore_errors=True)
            data = tempfile.mkdtemp(prefix="piecework-kill-")
            command = [args.game, "--headless", "--autoplay", "--levels", "1000000", "--data-dir", data]
            if args.content:
                command += ["--content", args.content]
            known = Progress()
            expected_next = None
        counts[moment] += 1
        stopped_by = None  # the stop signal the game answered by saving and exiting
        left = {name: temporaries(data, name) for name in (SAVE, BACKUP)}
        game = Game(command + ["--seed", str(rng.randrange(1 << 30))],
                    os.path.join(logs, "round-%d.stderr" % round_number))
        try:
            wait_for(game, lambda: any(line.startswith(BANNER) for line in game.lines), args.timeout,
                     "start banner")
            if moment == "write":
                watch_write(game, data, SAVE, left[SAVE], args.timeout, "save")
                # Somewhere in the write: the data, the flush, the rename, the folder flush.
                end = time.perf_counter() + rng.uniform(0, 0.004)
                while time.perf_counter() < end:
                    pass
            elif moment == "backup":
                watch_write(game, data, BACKUP, left[BACKUP], args.timeout, "backup copy")
            elif moment == "after_save":
                seen = len(game.lines)
                wait_for(game, lambda: any(REPORT.match(l) for l in game.lines[seen:]), args.timeout,
                         "level won")
            elif moment in ("play", "stop"):
                # Somewhere in a level, upgrades being bought (or, once all
                # are bought, levels being won).
                wait_for(game, lambda: any(PURCHASE.match(l) or REPORT.match(l) for l in game.lines),
                         args.timeout, "purchase or level won")
                end = time.monotonic() + rng.uniform(0, args.play_span)
                while time.monotonic() < end and game.alive():
                    game.pump(min(0.05, max(0.0, end - time.monotonic())))
                if moment == "stop" and game.alive():
                    stop = rng.choice(STOP_SIGNALS)
                    game.process.send_signal(stop)
                    deadline = time.monotonic() + args.timeout
                    while game.alive() and time.monotonic() < deadline:
                        game.pump(0.05)
                    if game.alive():
                        raise Fault("still running %.0f s after %s" % (args.timeout, stop.name))
                    if game.process.returncode != 128 + stop:
                        raise Fault("exit code %s after %s, not %d"
                                    % (game.process.returncode, stop.name, 128 + stop))
                    stopped_by = stop
            else:
                end = time.monotonic() + rng.uniform(0, args.random_span)
                while time.monotonic() < end and game.alive():
                    game.pump(min(0.05, max(0.0, end - time.monotonic())))
            if stopped_by is None and not game.alive():
                raise Fault("the game stopped by itself (exit code %s)" % game.process.returncode)
        except Fault as fault:
            faults.append("round %d (%s): %s" % (round_number, moment, fault))
        finally:
            game.kill()

        # A temporary file that is new since the start: the kill came mid-write.
        now = {name: temporaries(data, name) for name in (SAVE, BACKUP)}
        in_write += new_temporary(left[SAVE], now[SAVE])
        in_backup += new_temporary(left[BACKUP], now[BACKUP])

        # Every level the game reported had its save completed before the report.
        reports = [(m.group(2), int(m.group(1))) for m in map(REPORT.match, game.lines) if m]
        completed += len(reports)
        if reports and expected_next and reports[0][0] == expected_next[0] and reports[0][1] != expected_next[1]:
            faults.append("round %d: the game played %s level %d first, the save said level %d"
                          % (round_number, reports[0][0], reports[0][1], expected_next[1]))
        for world, number in reports:
            known = known.merged(Progress({world: number}))
        # Every upgrade bought two seconds of the game's clock before the last
        # one it reported is on disk; after a stop signal, every one.
        bought = [(float(m.group(4)), m.group(3), m.group(1), int(m.group(2)))
                  for m in map(PURCHASE.match, game.lines) if m]
        latest = max((at for at, _, _, _ in bought), default=0.0)
        due = {}
        for at, world, track, level in bought:
            if stopped_by is not None or at <= latest - SAVE_SPACING:
                due[(world, track)] = max(due.get((world, track), 0), level)
        purchases_due += len(due)
        known = known.merged(Progress(upgrades=due))

        errors = [line for line in game.stderr().splitlines()
                  if line.startswith("[error]") or "cannot be read" in line or "unreadable save" in line]
        if errors:
            faults.append("round %d: the game said: %s" % (round_number, " | ".join(errors[:3])))
        aside = [name for name in os.listdir(data) if ".corrupt" in name]
        if aside:
            faults.append("round %d: files moved aside: %s" % (round_number, ", ".join(sorted(aside))))
            for name in aside:
                os.remove(os.path.join(data, name))

        try:
            doc = read_save(args.save_tool, os.path.join(data, SAVE))
        except Fault as fault:
            faults.append("round %d: %s" % (round_number, fault))
            doc = None
        if doc is None:
            try:  # what the game would fall back on
                doc = read_save(args.save_tool, os.path.join(data, SAVE + ".bak"))
            except Fault as fault:
                faults.append("round %d: %s" % (round_number, fault))
        read_back = Progress.of_document(doc) if doc else Progress()
        short = known.shortfall(read_back)
        if short:
            lost += 1
            faults.append("round %d (%s): progress lost: %s" % (round_number, moment, "; ".join(short)))
        known = known.merged(read_back)
        expected_next = None
        if doc:
            worlds = doc.get("LevelsSystem", {}).get("WorldsState", []) or []
            if len(worlds) == 1:  # autoplay stays in its world; the next level is the save's
                w = worlds[0]
                expected_next = (w.get("WorldName", ""), w.get("PrevCycle", 0) + w.get("CurrentLevelIndex", 0) + 1)

        if args.verbose:
            print("round %3d %-10s reports %2d  saved: %s" % (round_number, moment, len(reports), read_back),
                  flush=True)

    seconds = time.monotonic() - started
    print("kills: %d in %.0f s (%s)%s" % (rounds, seconds,
                                            ", ".join("%d %s" % (counts[m], m.replace("_", " ")) for m in MOMENTS),
                                            "; %d more to land enough inside a write" % extra if extra else ""))
    print("killed inside a save write: %d, inside the backup copy: %d; saves reported complete: %d; "
          "upgrade tracks due on disk: %d" % (in_write, in_backup, completed, purchases_due))
    print("final save: %s" % known)
    for fault in faults:
        print("FAULT: " + fault)
    print("lost: %d of %d" % (lost, rounds))
    if args.keep or faults:
        print("data folder kept: %s; logs: %s" % (", ".join(kept + [data]), logs))
    else:
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(logs, ignore_errors=True)
    if args.min_in_write and in_write < args.min_in_write:
        print("FAULT: only %d kills landed inside a save write (wanted %d)" % (in_write, args.min_in_write))
        return 1
    return 0 if not faults and lost == 0 else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", required=True, help="the piecework program")
    parser.add_argument("--save-tool", required=True, help="the save_tool program")
    parser.add_argument("--content", help="the content folder, if the game does not find its own")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=None, help="for the moments chosen (default: random)")
    parser.add_argument("--random-span", type=float, default=2.0,
                        help="a random kill comes up to this many seconds after the start")
    parser.add_argument("--play-span", type=float, default=4.0,
                        help="a kill or stop in play comes up to this many seconds after the first purchase")
    parser.add_argument("--timeout", type=float, default=120.0, help="seconds to wait for any one moment")
    parser.add_argument("--min-in-write", type=int, default=0,
                        help="fail unless at least this many kills landed inside a save write, after up to "
                             "--most-extra more kills aimed at one")
    parser.add_argument("--most-extra", type=int, default=200,
                        help="kills aimed at a write added when too few of the planned ones landed inside one")
    parser.add_argument("--rounds-per-player", type=int, default=12,
                        help="rounds on one data folder before a new player starts on a fresh one")
    parser.add_argument("--keep", action="store_true", help="keep the data folder and the logs")
    parser.add_argument("--verbose", action="store_true", help="one line a round")
    args = parser.parse_args()
    if args.seed is None:
        args.seed = random.randrange(1 << 30)
    print("kill test: seed %d, %d kills" % (args.seed, args.kills), flush=True)
    sys.exit(run(args))


if __name__ == "__main__":
    main()
