#!/usr/bin/python3
"""Tests of the benchmark's statistics: intervals, ratios to a floor in the same blocks, verdicts.
No timing: fixed samples and fixed seeds."""

import os
import random
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import decide  # noqa: E402


class VerdictTest(unittest.TestCase):
    def test_verdict_follows_the_whole_interval(self):
        cases = [
            # low, high, limit, higher is better, verdict
            (0.1, 0.4, 0.5, False, decide.MET),
            (0.1, 0.5, 0.5, False, decide.MET),  # the limit itself meets a "≤" goal
            (0.4, 0.6, 0.5, False, decide.UNDECIDED),
            (0.6, 0.9, 0.5, False, decide.MISSED),
            (0.96, 1.1, 0.95, True, decide.MET),
            (0.90, 1.0, 0.95, True, decide.UNDECIDED),
            (0.70, 0.80, 0.95, True, decide.MISSED),
            (None, 0.4, 0.5, False, decide.UNDECIDED),
        ]
        for low, high, limit, higher, expected in cases:
            with self.subTest(low=low, high=high, limit=limit, higher=higher):
                self.assertEqual(decide.verdict(low, high, limit, higher), expected)

    def test_comparison_says_ahead_only_when_the_interval_is_below_one(self):
        for low, high, expected in [(0.5, 0.9, decide.AHEAD), (0.8, 1.2, decide.UNDECIDED),
                                    (1.1, 1.4, decide.BEHIND), (None, None, decide.UNDECIDED)]:
            with self.subTest(low=low, high=high):
                self.assertEqual(decide.comparison(low, high), expected)


class IntervalTest(unittest.TestCase):
    def test_a_tail_set_by_one_stall_is_not_decided(self):
        # Sixty trials near 0.5 ms and one stall of 6 ms: the p99 of a short series is the stall's
        # neighbourhood, and its interval must reach both sides of a 2 ms goal.
        values = [0.4 + 0.005 * i for i in range(59)] + [6.0]
        estimate, low, high = decide.interval(values, "p99")
        self.assertLess(low, 2.0)
        self.assertGreater(high, 2.0)
        self.assertEqual(decide.verdict(low, high, 2.0), decide.UNDECIDED)

    def test_many_trials_decide_the_same_tail(self):
        # Two thousand trials with the same one-in-sixty stall rate: the p99 is the stall, clearly.
        values = ([0.4 + 0.005 * (i % 59) for i in range(59)] + [6.0]) * 34
        estimate, low, high = decide.interval(values, "p99")
        self.assertEqual(decide.verdict(low, high, 2.0), decide.MISSED)
        # And p50 is decided on the other side.
        estimate, low, high = decide.interval(values, "p50")
        self.assertEqual(decide.verdict(low, high, 2.0), decide.MET)

    def test_interval_holds_the_estimate_and_is_repeatable(self):
        rng = random.Random(4)
        blocks = [[rng.expovariate(2.0) for _ in range(40)] for _ in range(12)]
        for name in ("p50", "p95", "p99", "median", "mean"):
            with self.subTest(statistic=name):
                first = decide.interval(blocks, name)
                self.assertEqual(first, decide.interval(blocks, name))
                estimate, low, high = first
                self.assertLessEqual(low, estimate)
                self.assertLessEqual(estimate, high)
                self.assertLess(low, high)

    def test_no_values_no_interval(self):
        self.assertIsNone(decide.interval([], "p99"))
        self.assertIsNone(decide.interval([[], []], "p99"))
        self.assertEqual(decide.figures([]), {})


class RatioTest(unittest.TestCase):
    def test_a_stall_shared_by_a_block_cancels_in_the_ratio(self):
        # Twelve blocks; in one of them the machine stalled and both tools were ten times slower.
        # Mivora is 1.1 times its floor in every sample: drawn by whole blocks, every resample says 1.1,
        # where drawing each tool's values on their own would let the stall fall on one side only.
        floor = [[1.0 + 0.01 * i for i in range(50)] for _ in range(12)]
        floor[5] = [10 * v for v in floor[5]]
        mine = [[1.1 * v for v in b] for b in floor]
        for name in ("p50", "p99"):
            with self.subTest(statistic=name):
                estimate, low, high = decide.ratio_interval(mine, floor, name)
                self.assertAlmostEqual(estimate, 1.1)
                self.assertAlmostEqual(low, 1.1)
                self.assertAlmostEqual(high, 1.1)

    def test_few_blocks_still_give_an_interval(self):
        # The short run has one block: values are drawn within it, and the interval is not a point.
        mine = [[0.5 + 0.01 * i for i in range(40)]]
        floor = [[0.4 + 0.012 * ((i * 7) % 40) for i in range(40)]]
        estimate, low, high = decide.ratio_interval(mine, floor, "p50")
        self.assertLess(low, estimate)
        self.assertLess(estimate, high)

    def test_ratios_need_the_same_blocks(self):
        cases = [
            ("blocks differ", [[1.0], [2.0]], [[1.0]], ValueError),
            ("nothing measured", [[]], [[1.0]], None),
            ("a floor of zero", [[1.0, 2.0]], [[0.0, 0.0]], None),
        ]
        for name, mine, floor, expected in cases:
            with self.subTest(name):
                if expected is ValueError:
                    with self.assertRaises(ValueError):
                        decide.ratio_interval(mine, floor, "p50")
                else:
                    self.assertIsNone(decide.ratio_interval(mine, floor, "p50"))

    def test_a_block_with_one_side_missing_is_left_out_for_both(self):
        # Block 1 lost the floor's figure: Mivora's figure of that block must not count either.
        mine = [[1.0], [100.0], [1.0]]
        floor = [[1.0], [], [1.0]]
        self.assertEqual(decide.ratio_interval(mine, floor, "median")[0], 1.0)


if __name__ == "__main__":
    unittest.main()
