#!/usr/bin/python3
"""Checks the balance lab: its goal arithmetic on small made-up runs, and its
quick mode end to end on the real game.

    tools/balance_lab/balance_lab_test.py GAME
"""
import csv
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import balance_lab  # noqa: E402

GAME = None
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def level(seconds, started, purchases=(), balance=0, cheapest=10):
    return {"seconds": seconds, "started_at": started, "won_at": started + seconds, "balance": balance,
            "cheapest_price": cheapest, "bonus_log": [], "balance_log": [[started, balance]],
            "purchase_log": [{"t": t, "track": track, "level": lvl, "price": 1, "balance": 0}
                             for t, track, lvl in purchases]}


class Arithmetic(unittest.TestCase):
    def setUp(self):
        self.content = balance_lab.Content(CONTENT)

    def test_purchase_gaps_count_from_the_worlds_start_across_levels(self):
        run = {"levels": [level(50, 10, [(20, "speed", 2), (35, "workers", 2)]), level(50, 70, [(100, "speed", 3)])]}
        self.assertEqual(balance_lab.purchase_gaps(run), [10, 15, 65])

    def test_a_track_at_its_top_is_reported_with_the_level_it_reached_it(self):
        top = self.content.steps(0, "strength")
        run = {"world": 0, "levels": [level(10, 0, [(1, "strength", 2)]),
                                      level(10, 20, [(25, "strength", top), (26, "speed", 2)])]}
        self.assertEqual(balance_lab.top_reached_at(run, self.content), {"strength": 2})

    def test_goals_name_the_misses(self):
        top = self.content.steps(0, "speed")
        count = self.content.levels(0)
        quick = [level(90, 0, [(5, "speed", 2), (6, "workers", 2), (7, "strength", 2)])]
        quick += [level(100, 100 * i, [(100 * i + 1, t, i + 2) for t in balance_lab.TRACKS])
                  for i in range(1, count)]
        early = [dict(level_, purchase_log=list(level_["purchase_log"])) for level_ in quick]
        early[1]["purchase_log"].append({"t": 150, "track": "speed", "level": top, "price": 1, "balance": 0})
        early[2]["seconds"] = 400
        runs = [{"world": 0, "policy": "cheapest", "bonuses": "never", "seed": 1, "levels": quick},
                {"world": 0, "policy": "cheapest", "bonuses": "never", "seed": 2, "levels": early}]
        goals = {g.name: g for g in balance_lab.goals(runs, self.content, [0])}
        self.assertTrue(goals["first level of Meadow won in 60–120 s"].holds)
        later = goals["every later level won in 90–300 s"]
        self.assertFalse(later.holds)
        self.assertIn("Meadow 3", later.detail)
        tops = goals["no track at its top before the world's last level"]
        self.assertFalse(tops.holds)
        self.assertIn("speed at level 2 (seed 2)", tops.detail)
        self.assertTrue(goals["every track bought in each of a world's first three levels"].holds)

    def test_percentile_interpolates(self):
        self.assertEqual(balance_lab.percentile([1, 2, 3, 4, 5], 0.9), 4.6)
        self.assertEqual(balance_lab.percentile([7], 0.9), 7)


class QuickLook(unittest.TestCase):
    def test_the_quick_look_writes_the_report_and_the_raw_data(self):
        with tempfile.TemporaryDirectory() as out:
            status = balance_lab.main(["--game", GAME, "--quick", "--out", out, "--jobs", "8"])
            self.assertEqual(status, 0)
            with open(os.path.join(out, "report.html")) as f:
                page = f.read()
            self.assertEqual(page.count("<img src='data:image/png;base64,"), 5)
            self.assertIn("first level of Meadow won in 60–120 s", page)
            with open(os.path.join(out, "levels.csv")) as f:
                rows = list(csv.DictReader(f))
            # One seed of the first world, four policies, bonuses never and always.
            self.assertEqual(len(rows), 8 * self.content_levels())
            self.assertTrue(all(float(r["seconds"]) > 0 for r in rows))
            with open(os.path.join(out, "purchases.csv")) as f:
                self.assertGreater(len(list(csv.DictReader(f))), 8)

    def content_levels(self):
        return balance_lab.Content(CONTENT).levels(0)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: balance_lab_test.py GAME")
    GAME = sys.argv.pop(1)
    unittest.main()
