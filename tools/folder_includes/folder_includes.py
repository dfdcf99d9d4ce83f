#!/usr/bin/env python3
"""Which game/ folders include which.

Counts the `#include "game/<folder>/..."` lines of every file under game/,
folder by folder, and holds them against the table of allowed includes in
docs/ARCHITECTURE.md (the block after "Which game folder may include
which"). Prints the pairs of folders that include each other and every
include the table does not allow; exits 1 when there is one.

  folder_includes.py [--root CHECKOUT] [--edges]
"""
import argparse
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"game/([^/"]+)/')
TABLE_HEADING = "Which game folder may include which"


def edges(root):
    """(from, to) -> the files and lines, for includes across game/ folders."""
    found = collections.defaultdict(list)
    game = os.path.join(root, "game")
    for folder, _, files in os.walk(game):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".in")):
                continue
            path = os.path.join(folder, name)
            source = os.path.relpath(path, game).split(os.sep)[0]
            if source == name:  # a file right in game/
                continue
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if match and match.group(1) != source:
                        found[(source, match.group(1))].append("%s:%d" % (os.path.relpath(path, root), number))
    return found


def allowed(root):
    """folder -> the folders it may include, from docs/ARCHITECTURE.md."""
    path = os.path.join(root, "docs", "ARCHITECTURE.md")
    with open(path, encoding="utf-8") as text:
        lines = text.read().split("\n")
    try:
        start = next(i for i, line in enumerate(lines) if TABLE_HEADING in line)
    except StopIteration:
        sys.exit("%s: no section \"%s\"" % (path, TABLE_HEADING))
    table = {}
    fence = [i for i in range(start, len(lines)) if lines[i].startswith("```")][:2]
    if len(fence) < 2:
        sys.exit("%s: the section \"%s\" has no ``` block" % (path, TABLE_HEADING))
    for line in lines[fence[0] + 1:fence[1]]:
        if not line.strip():
            continue
        folder, _, rest = line.partition(":")
        names = [n.strip() for n in rest.split("#")[0].split(",") if n.strip() and n.strip() != "-"]
        table[folder.strip()] = set(names)
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("--edges", action="store_true", help="also list every include across folders")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    found = edges(root)
    pairs = sorted({tuple(sorted(e)) for e in found if (e[1], e[0]) in found})
    print("%d pair(s) of game/ folders include each other" % len(pairs))
    for a, b in pairs:
        print("  %s <-> %s  (%d and %d lines)" % (a, b, len(found[(a, b)]), len(found[(b, a)])))
    if args.edges:
        for (a, b), where in sorted(found.items()):
            print("%s -> %s: %s" % (a, b, ", ".join(where)))

    table = allowed(root)
    folders = {e[0] for e in found} | {e[1] for e in found}
    problems = []
    for folder in sorted(folders - set(table)):
        problems.append("game/%s is not in the table of docs/ARCHITECTURE.md" % folder)
    for (a, b), where in sorted(found.items()):
        if a in table and b not in table[a]:
            problems.append("game/%s may not include game/%s: %s" % (a, b, ", ".join(where)))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
