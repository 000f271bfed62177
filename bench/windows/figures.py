"""The Windows benchmark's figures: what its witness writes, the period and hold figures of one
measurement, and Mivora's figures as ratios to the raw SendInput loop measured in the same blocks,
with bootstrap intervals (bench/decide.py).

Under wine the figures measure wine as much as the program: only the ratio of Mivora to the raw loop,
run under the same wine in the same blocks, says something about Mivora.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import decide  # noqa: E402
import stats  # noqa: E402
from witness_log import Event  # noqa: E402

KEY = "space"
MIVORA = "Mivora"
RAW = "raw SendInput loop"
TOOLS = (MIVORA, RAW)
# (hold, delay) in seconds, by the name the report gives the period.
CONFIGS = {"0.2 s": (0.1, 0.1), "10 ms": (0.005, 0.005)}


def parse_line(line):
    """An Event from one line of the witness, "ready" for its ready line, None for anything else."""
    parts = line.split()
    if parts[:2] == ["#", "ready"]:
        return "ready"
    if len(parts) != 3 or parts[1] not in ("kp", "kr", "bp", "br"):
        return None
    try:
        return Event(int(parts[0]), parts[1], parts[2])
    except ValueError:
        return None


def measurement(events, count, hold, delay):
    """The figures of one measurement from the witness's events: the first `count` periods' errors
    (absolute and signed, in ms), their holds' errors (signed, ms) and the drift (%). None when fewer
    than three presses were seen."""
    presses, holds = stats.presses_and_releases(events, "kp", KEY)
    presses, holds = presses[:count + 1], holds[:count]
    figures = stats.period_figures(presses, holds, hold, delay)
    if not figures:
        return None
    nominal = (hold + delay) * 1e9
    signed = [(b - a - nominal) / 1e6 for a, b in zip(presses, presses[1:])]
    return {"errors": figures["errors"], "signed": signed, "hold_errors": figures["hold_errors"],
            "drift_pct": figures["drift_pct"]}


def _mean_size(values):
    """The size of the mean of signed period errors: the drift, in ms per period."""
    return abs(sum(values) / len(values))


def _abs_blocks(blocks):
    return [[abs(v) for v in b] for b in blocks]


# (figure, the blocks' series it is computed from, statistic), in the report's order.
FIGURES = [
    ("p50 \\|period error\\|", "errors", "p50"),
    ("p95 \\|period error\\|", "errors", "p95"),
    ("p99 \\|period error\\|", "errors", "p99"),
    ("\\|drift\\|", "signed", _mean_size),
    ("p50 \\|hold error\\|", "hold_abs", "p50"),
    ("p99 \\|hold error\\|", "hold_abs", "p99"),
]


def _series(blocks, tool, name):
    runs = blocks.get(tool, [])
    if name == "hold_abs":
        return _abs_blocks([r["hold_errors"] if r else [] for r in runs])
    return [r[name] if r else [] for r in runs]


def ratios(blocks):
    """{config: [(figure, (ratio, low, high) or None)]}: Mivora's figure over the raw loop's.
    `blocks`: {config: {tool: [one measurement() result, or None, per block]}}. A block where either
    tool has no figure is left out for both."""
    out = {}
    for config in CONFIGS:
        per_tool = blocks.get(config, {})
        rows = []
        for name, series, statistic in FIGURES:
            mine, raw = _series(per_tool, MIVORA, series), _series(per_tool, RAW, series)
            n = min(len(mine), len(raw))
            got = decide.ratio_interval(mine[:n], raw[:n], statistic) if n else None
            rows.append((name, got))
        out[config] = rows
    return out


def markdown(blocks, deciding):
    """The ratios as a Markdown table. With `deciding` (a run long enough, on a quiet machine), each
    ratio says whether Mivora is ahead of the raw loop (the whole interval below 1), behind it (the
    whole interval above 1), or undecided; otherwise the table shows the path works and nothing more."""
    table = ratios(blocks)
    counts = {config: sum(len(r["errors"]) for tool in TOOLS for r in blocks.get(config, {}).get(tool, []) if r)
              for config in CONFIGS}
    lines = ["| Mivora / raw SendInput loop, under wine | " + " | ".join(
                 f"{c} ({counts[c]} periods)" for c in CONFIGS) + " |",
             "|---|" + "---:|" * len(CONFIGS)]
    for i, (name, _, _) in enumerate(FIGURES):
        cells = []
        for config in CONFIGS:
            got = table[config][i][1]
            if not got or got[1] is None:
                cells.append("–")
                continue
            text = f"{got[0]:.2f} × [{got[1]:.2f}–{got[2]:.2f}]"
            if deciding:
                text += " " + decide.comparison(got[1], got[2])
            cells.append(text)
        lines.append(f"| {name} | " + " | ".join(cells) + " |")
    lines.append("")
    lines.append("Below 1: Mivora's figure is smaller (better) than the raw loop's in the same blocks. "
                 "Intervals: bootstrap 95 %, over blocks.")
    if not deciding:
        lines.append("A short run, or a run on a busy machine: it shows that every figure is produced; "
                     "its intervals decide nothing.")
    return "\n".join(lines)


def missing(blocks):
    """The (config, figure) pairs with no ratio."""
    return [(config, name) for config, rows in ratios(blocks).items() for name, got in rows if not got]
