"""Figures that decide: percentiles with bootstrap intervals, ratios to a floor measured in the same
blocks, and the verdict a goal gets from its interval.

Samples come in blocks: in each block every tool ran once, in turn, minutes or seconds apart, so a
stall of the machine lands in one block and hits every tool measured in it. A resample keeps that
structure. With enough blocks whole blocks are drawn with replacement (a stalled block weighs on
the tool and on its floor together, as it did); with few blocks, values are drawn within each block
instead, so each resample still holds every block's share of each tool.

Standard library only, and deterministic: every interval is computed with a fixed seed.
"""

import random

from stats import percentile

RESAMPLES = 2000
LEVEL = 0.95
SEED = 20261217
MIN_BLOCKS_TO_RESAMPLE = 10

MET, MISSED, UNDECIDED = "met", "missed", "undecided"
AHEAD, BEHIND = "ahead", "behind"


def stat_of(name):
    """The statistic a figure is: "p50", "p95", "p99" (percentiles), "median", "mean"."""
    if name == "mean":
        return lambda v: sum(v) / len(v)
    if name == "median":
        return lambda v: percentile(v, 50)
    if name.startswith("p"):
        p = float(name[1:])
        return lambda v: percentile(v, p)
    raise ValueError(f"no such statistic: {name}")


def _flat(blocks):
    return [v for b in blocks for v in b]


def _resample(blocks_list, rng):
    """One resample of several tools' blocks, aligned by block (see the module's note)."""
    n = len(blocks_list[0])
    if n >= MIN_BLOCKS_TO_RESAMPLE:
        picks = [rng.randrange(n) for _ in range(n)]
        return [[v for i in picks for v in blocks[i]] for blocks in blocks_list]
    return [[v for b in blocks for v in rng.choices(b, k=len(b))] for blocks in blocks_list]


def _interval(estimates, level):
    estimates = sorted(e for e in estimates if e is not None)
    if not estimates:
        return None, None
    tail = (1.0 - level) / 2.0 * 100.0
    return percentile(estimates, tail), percentile(estimates, 100.0 - tail)


def interval(blocks, statistic, resamples=RESAMPLES, level=LEVEL, seed=SEED):
    """The statistic of all the blocks' values, with its bootstrap interval: (estimate, low, high).
    `blocks`: a list of lists of values (a flat list is one block). None if there is no value."""
    blocks = _blocks(blocks)
    if not _flat(blocks):
        return None
    f = stat_of(statistic) if isinstance(statistic, str) else statistic
    rng = random.Random(seed)
    estimates = [f(s[0]) for s in (_resample([blocks], rng) for _ in range(resamples)) if s[0]]
    low, high = _interval(estimates, level)
    return f(_flat(blocks)), low, high


def ratio_interval(mine, floor, statistic, resamples=RESAMPLES, level=LEVEL, seed=SEED):
    """statistic(mine) / statistic(floor), both measured in the same blocks, with its bootstrap
    interval: (estimate, low, high). None if a side has no value or the floor's statistic is 0."""
    mine, floor = _blocks(mine), _blocks(floor)
    if len(mine) != len(floor):
        raise ValueError(f"{len(mine)} blocks against a floor of {len(floor)}: ratios need the same blocks")
    # A block where one side has nothing cannot pair; it is left out for both.
    pairs = [(a, b) for a, b in zip(mine, floor) if a and b]
    if not pairs:
        return None
    mine, floor = [a for a, _ in pairs], [b for _, b in pairs]
    f = stat_of(statistic) if isinstance(statistic, str) else statistic

    def ratio(a, b):
        d = f(b)
        return f(a) / d if d else None

    point = ratio(_flat(mine), _flat(floor))
    if point is None:
        return None
    rng = random.Random(seed)
    estimates = [ratio(a, b) for a, b in (_resample([mine, floor], rng) for _ in range(resamples))]
    low, high = _interval(estimates, level)
    return point, low, high


def _blocks(values):
    if values and not isinstance(values[0], (list, tuple)):
        return [list(values)]
    return [list(b) for b in values]


def verdict(low, high, limit, higher_is_better=False):
    """A goal's verdict from an interval: met only when the whole interval is on the goal's side of
    the limit, missed only when the whole of it is on the other side, undecided otherwise."""
    if low is None or high is None:
        return UNDECIDED
    if higher_is_better:
        return MET if low >= limit else MISSED if high < limit else UNDECIDED
    return MET if high <= limit else MISSED if low > limit else UNDECIDED


def comparison(low, high):
    """Mivora against a peer from the interval of the ratio Mivora / peer of a figure where lower is
    better (a lateness, an error): ahead only when the whole interval is below 1."""
    if low is None or high is None:
        return UNDECIDED
    return AHEAD if high < 1.0 else BEHIND if low > 1.0 else UNDECIDED


def figures(blocks, names=("p50", "p95", "p99"), **kw):
    """{name: [estimate, low, high]} for each statistic, for the report."""
    out = {}
    for name in names:
        got = interval(blocks, name, **kw)
        if got:
            out[name] = list(got)
    return out
