#!/usr/bin/python3
"""Tests of the Windows benchmark's figures: the witness's lines, one measurement's periods and holds,
and Mivora's ratios to the raw loop. No timing, no wine: made-up events."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figures  # noqa: E402
from witness_log import Event  # noqa: E402

MS = 1_000_000


def events(periods_ms, holds_ms, start=10 * MS):
    """The witness's events of presses `periods_ms` apart, each held as long as `holds_ms` says."""
    out, t = [], start
    for i, hold in enumerate(holds_ms):
        out += [Event(int(t), "kp", "space"), Event(int(t + hold * MS), "kr", "space")]
        if i < len(periods_ms):
            t += periods_ms[i] * MS
    return out


def run(late_ms, hold_late_ms, count=20):
    """One 10 ms measurement whose presses come late by the repeating offsets `late_ms` and whose
    holds are `hold_late_ms` longer than set; the last hold is cut short, as when a run is stopped."""
    lateness = [late_ms[i % len(late_ms)] for i in range(count + 1)]
    periods = [10 + b - a for a, b in zip(lateness, lateness[1:])]
    holds = [5 + hold_late_ms] * count + [0.2]
    return figures.measurement(events(periods, holds), count, 0.005, 0.005)


class WitnessLineTest(unittest.TestCase):
    def test_lines(self):
        cases = [
            ("# ready 123", "ready"),
            ("1500 kp space\n", Event(1500, "kp", "space")),
            ("1600 br 1", Event(1600, "br", "1")),
            ("0024:err:winediag:nodrv_CreateWindow no driver", None),  # wine's own noise on the same pipe
            ("12x kp space", None),
            ("1700 mv -", None),
            ("", None),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(figures.parse_line(line), expected)


class MeasurementTest(unittest.TestCase):
    def test_the_cut_last_hold_and_the_press_after_the_count_are_left_out(self):
        got = run([0.0, 0.3], 0.1, count=6)
        self.assertEqual(len(got["errors"]), 6)
        self.assertEqual(len(got["hold_errors"]), 6)
        # Every hold counted is 0.1 ms long; the last one (cut to 0.2 ms of 5) is not among them.
        for error in got["hold_errors"]:
            self.assertAlmostEqual(error, 0.1)
        self.assertEqual(sorted(set(round(e, 6) for e in got["errors"])), [0.3])

    def test_signed_errors_carry_the_drift(self):
        # Every press 0.01 ms later than the one before: periods 10.01 ms, a drift of +0.1 %.
        got = figures.measurement(events([10.01] * 30, [5] * 31), 30, 0.005, 0.005)
        self.assertAlmostEqual(got["drift_pct"], 0.1, places=6)
        self.assertAlmostEqual(sum(got["signed"]) / len(got["signed"]), 0.01, places=6)

    def test_too_few_presses_give_no_figures(self):
        self.assertIsNone(figures.measurement(events([10], [5, 5]), 5, 0.005, 0.005))


class RatioTest(unittest.TestCase):
    @staticmethod
    def blocks(mine, raw, config="10 ms"):
        return {config: {figures.MIVORA: mine, figures.RAW: raw}}

    def test_ratios_are_mivora_over_the_raw_loop(self):
        # Mivora's periods and holds err twice as much as the raw loop's in every block.
        mine = [run([0.0, 0.4, 0.1, 0.6], 0.4) for _ in range(3)]
        raw = [run([0.0, 0.2, 0.05, 0.3], 0.2) for _ in range(3)]
        rows = dict(figures.ratios(self.blocks(mine, raw))["10 ms"])
        for name in ("p50 \\|period error\\|", "p99 \\|period error\\|", "p50 \\|hold error\\|",
                     "p99 \\|hold error\\|"):
            with self.subTest(figure=name):
                estimate, low, high = rows[name]
                self.assertAlmostEqual(estimate, 2.0)
                self.assertLessEqual(low, estimate)
                self.assertGreaterEqual(high, estimate)

    def test_a_block_where_one_tool_failed_is_left_out_for_both(self):
        # Block 1 lost Mivora's measurement; the raw loop's figures of that block, ten times worse,
        # must not count against Mivora.
        mine = [run([0.0, 0.2], 0.2), None, run([0.0, 0.2], 0.2)]
        raw = [run([0.0, 0.2], 0.2), run([0.0, 2.0], 2.0), run([0.0, 0.2], 0.2)]
        rows = dict(figures.ratios(self.blocks(mine, raw))["10 ms"])
        self.assertAlmostEqual(rows["p50 \\|period error\\|"][0], 1.0)
        self.assertAlmostEqual(rows["p99 \\|hold error\\|"][0], 1.0)

    def test_an_unmeasured_period_is_reported_missing(self):
        mine = [run([0.0, 0.2], 0.2)]
        missing = figures.missing(self.blocks(mine, [run([0.0, 0.1], 0.1)]))
        self.assertEqual({name for config, name in missing if config == "0.2 s"}, {f[0] for f in figures.FIGURES})

    def test_only_a_deciding_run_says_ahead_or_behind(self):
        both = {config: {figures.MIVORA: [run([0.0, 0.1], 0.1)] * 2, figures.RAW: [run([0.0, 1.0], 1.0)] * 2}
                for config in figures.CONFIGS}
        self.assertIn("ahead", figures.markdown(both, deciding=True))
        quick = figures.markdown(both, deciding=False)
        for word in ("ahead", "behind", "undecided"):
            self.assertNotIn(word, quick)
        self.assertIn("decide nothing", quick)


if __name__ == "__main__":
    unittest.main()
