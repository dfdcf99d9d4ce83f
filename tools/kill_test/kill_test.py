#!/usr/bin/env python3
"""Kills the game at random moments and checks that no completed save is lost.

The game plays on its own (headless autoplay, which saves at every level won)
in one data folder. Each round starts it, waits until it is running, kills it
with SIGKILL at a chosen moment, then reads the save back with the save tool
and compares it with the last save known to have completed. Many kills land
on purpose inside a save: the round watches the data folder for the save's
temporary file (or the backup's) and kills the moment it appears.

    tools/kill_test/kill_test.py --game build/release/app/piecework \\
        --save-tool build/release/tools/save_tool/save_tool [--kills 200]

A save is known complete once the game reports the level it was made for:
the game saves on a win before it reports it. The check after each kill:
  - the game started (its banner came) and did not stop on its own;
  - the save is readable (a damaged main save counts as a fault, even when
    the backup would cover it);
  - no world's level, no count of levels started and no count of open worlds
    is below what the last completed save held;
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

MOMENTS = ("write", "backup", "after_save", "random")
# Most kills go into a save; the rest spread over ordinary play.
WEIGHTS = (45, 15, 15, 25)


class Fault(Exception):
    pass


class Progress:
    """What a save document holds that only ever grows while autoplay plays."""

    def __init__(self, levels=None, started=0, open_worlds=0):
        self.levels = dict(levels or {})  # world -> levels won there (PrevCycle + CurrentLevelIndex)
        self.started = started
        self.open_worlds = open_worlds

    @staticmethod
    def of_document(doc):
        worlds = doc.get("LevelsSystem", {}).get("WorldsState", []) or []
        levels = {w.get("WorldName", ""): w.get("PrevCycle", 0) + w.get("CurrentLevelIndex", 0) for w in worlds}
        return Progress(levels, doc.get("LevelsSystem", {}).get("TotalLevelsPassed", 0),
                        doc.get("WorldsController", {}).get("OpenWorldsCount", 0))

    def merged(self, other):
        levels = dict(self.levels)
        for world, won in other.levels.items():
            levels[world] = max(levels.get(world, 0), won)
        return Progress(levels, max(self.started, other.started), max(self.open_worlds, other.open_worlds))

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
        return short

    def __str__(self):
        worlds = ", ".join("%s %d" % item for item in sorted(self.levels.items())) or "no levels"
        return "%s won; %d started; world index %d open" % (worlds, self.started, self.open_worlds)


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
    data = tempfile.mkdtemp(prefix="piecework-kill-")
    logs = tempfile.mkdtemp(prefix="piecework-kill-logs-")
    command = [args.game, "--headless", "--autoplay", "--levels", "1000000", "--data-dir", data]
    if args.content:
        command += ["--content", args.content]

    known = Progress()  # the last completed save, as far as anyone can tell
    counts = {moment: 0 for moment in MOMENTS}
    in_write = in_backup = 0
    completed = 0
    lost = 0
    faults = []
    started = time.monotonic()
    expected_next = None  # (world, level number) the next run should play first

    for round_number in range(1, args.kills + 1):
        moment = rng.choices(MOMENTS, WEIGHTS)[0]
        counts[moment] += 1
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
            else:
                end = time.monotonic() + rng.uniform(0, args.random_span)
                while time.monotonic() < end and game.alive():
                    game.pump(min(0.05, max(0.0, end - time.monotonic())))
            if not game.alive():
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
    print("kills: %d in %.0f s (%s)" % (args.kills, seconds,
                                          ", ".join("%d %s" % (counts[m], m.replace("_", " ")) for m in MOMENTS)))
    print("killed inside a save write: %d, inside the backup copy: %d; saves reported complete: %d"
          % (in_write, in_backup, completed))
    print("final save: %s" % known)
    for fault in faults:
        print("FAULT: " + fault)
    print("lost: %d of %d" % (lost, args.kills))
    if args.keep or faults:
        print("data folder kept: %s; logs: %s" % (data, logs))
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
    parser.add_argument("--timeout", type=float, default=120.0, help="seconds to wait for any one moment")
    parser.add_argument("--min-in-write", type=int, default=0,
                        help="fail unless at least this many kills landed inside a save write")
    parser.add_argument("--keep", action="store_true", help="keep the data folder and the logs")
    parser.add_argument("--verbose", action="store_true", help="one line a round")
    args = parser.parse_args()
    if args.seed is None:
        args.seed = random.randrange(1 << 30)
    print("kill test: seed %d, %d kills" % (args.seed, args.kills), flush=True)
    sys.exit(run(args))


if __name__ == "__main__":
    main()
