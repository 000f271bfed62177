"""The goals, each with its interval and its verdict, and the tails of the timing figures, from the
blocks of a run (bench/blocks.py) and the statistics of decide.py."""

import decide

PACED = "raw XTest loop, paced"
SLACK = "Mivora, 1 ns timer slack"
F12_FLOOR = "raw F12 loop"
PERIODS = {"0.1/0.1": "0.2 s", "0.005/0.005": "10 ms"}


def lookup(d, *keys):
    """d[k1][k2]…, or None where a key is missing or a value is None."""
    for k in keys:
        if not isinstance(d, dict) or k not in d or d[k] is None:
            return None
        d = d[k]
    return d


def shown(got, digits=3, unit=""):
    """"estimate [low–high]unit", or "–"."""
    if not got:
        return "–"
    estimate, low, high = got
    return f"{estimate:.{digits}f} [{low:.{digits}f}–{high:.{digits}f}]{unit}"


def errors(r, config, tool):
    return lookup(r, "blocks", "precision", config, tool, "errors")


def latency(r, tool, what):
    return lookup(r, "blocks", "latency", tool, what)


def _aligned(a, b):
    """Two tools' blocks as pairs; the shorter list decides (a series broken off has fewer blocks)."""
    n = min(len(a), len(b))
    return a[:n], b[:n]


def _abs_verdict(low, high, limit):
    """For a goal on the size of a signed figure (a drift): met when the whole interval lies within
    ±limit, missed when it lies wholly outside."""
    if low is None or high is None:
        return decide.UNDECIDED
    if max(abs(low), abs(high)) <= limit:
        return decide.MET
    if low > limit or high < -limit:
        return decide.MISSED
    return decide.UNDECIDED


def goal_rows(r):
    """(goal, measured text, verdict) for every goal. The interval is a bootstrap 95 % interval over
    the run's blocks; a figure measured once has none and stays undecided."""
    rows = []

    for config, limit in (("0.1/0.1", 0.05), ("0.005/0.005", 0.5)):
        drifts = lookup(r, "blocks", "precision", config, "Mivora", "drift_pct")
        got = decide.interval(drifts, "mean") if drifts and len(drifts) > 1 else None
        rows.append((f"Drift ≤ {limit} % at {PERIODS[config]}", shown(got, 4, " %"),
                     _abs_verdict(got[1], got[2], limit) if got else decide.UNDECIDED))

    slow = errors(r, "0.1/0.1", "Mivora")
    got = decide.interval(slow, "p99") if slow else None
    rows.append(("p99 \\|period error\\| ≤ 0.5 ms at 0.2 s", shown(got, 3, " ms"),
                 decide.verdict(got[1], got[2], 0.5) if got else decide.UNDECIDED))

    for config in PERIODS:
        mine, floor = errors(r, config, "Mivora"), errors(r, config, PACED)
        got = decide.ratio_interval(*_aligned(mine, floor), "p99") if mine and floor else None
        rows.append((f"p99 \\|period error\\| at {PERIODS[config]} ≤ 1.2 × the paced raw XTest loop's, same blocks",
                     shown(got, 2, " ×"), decide.verdict(got[1], got[2], 1.2) if got else decide.UNDECIDED))

    for device, what in (("button", "clicks"), ("key", "key presses")):
        ratios = lookup(r, "blocks", "rate", device, "Mivora")
        got = decide.interval(ratios, "median") if ratios and len(ratios) > 1 else None
        rows.append((f"Maximum rate ≥ 0.95 × the raw XTest loop ({what}; median of the rounds' ratios)",
                     shown(got, 2, " ×"), decide.verdict(got[1], got[2], 0.95, True) if got else decide.UNDECIDED))

    for what, name in (("first_press", "F12 → first press"), ("release", "F12 during a hold → release")):
        values, floor = latency(r, "Mivora", what), latency(r, F12_FLOOR, what)
        got = decide.interval(values, "p99") if values else None
        text = shown(got, 3, " ms")
        ratio = decide.ratio_interval(*_aligned(values, floor), "p99") if values and floor else None
        if ratio:
            text += f"; {shown(ratio, 2, ' ×')} the raw F12 loop's"
        rows.append((f"{name} ≤ 2 ms (p99)", text, decide.verdict(got[1], got[2], 2.0) if got else decide.UNDECIDED))

    app = lookup(r, "cost", "Mivora (application)") or {}
    runs = [v for v in (app.get("cpu_running"), app.get("cpu_running_over_window")) if v is not None]
    rss = lookup(app, "rss_after_start", "VmRSS")
    once = [("CPU ≤ 0.1 % of a core while stopped (application)", app.get("cpu_stopped"), "%.3f %%"),
            ("CPU ≤ 1 % running the defaults (application; the higher of cursor away from and over its window)",
             max(runs) if runs else None, "%.3f %%"),
            ("Resident memory ≤ 40 MB after start (application)", rss, "%.1f MB")]
    for text, value, fmt in once:
        rows.append((text, "not measured" if value is None else (fmt % value) + " (measured once: no interval)",
                     decide.UNDECIDED))

    rows += wayland_rows(r.get("wayland"))

    starts = lookup(r, "window", "runs") or []
    for key, text, limit, fmt in (("first_frame_ms", "Window's first frame ≤ 200 ms after start (median of the starts)",
                                   200.0, (0, " ms")),
                                  ("cpu_to_idle_s", "CPU from start until idle ≤ 0.15 s (median of the starts)",
                                   0.15, (2, " s")),
                                  ("resize_cpu_ms_per_step", "CPU per 10-pixel resize step ≤ 10 ms (median of the "
                                   "starts)", 10.0, (1, " ms")),
                                  ("cpu_running_over_window", "CPU ≤ 1 % running the defaults with the cursor over "
                                   "the window (application; median of the starts)", 1.0, (3, " %"))):
        values = [s[key] for s in starts if s.get(key) is not None]
        got = decide.interval(values, "median") if len(values) > 1 else None
        rows.append((text, shown(got, *fmt) if got else "too few starts for an interval",
                     decide.verdict(got[1], got[2], limit) if got else decide.UNDECIDED))
    return rows


def wayland_rows(w):
    """The Wayland section's goals: one series per tool (no blocks), so the intervals come from
    drawing the periods of each series."""
    if not w:
        return []
    import wayland

    precision = w.get("precision", {})
    mine = lookup(precision, "Mivora", "0.1/0.1")
    rows = [("Wayland: drift ≤ 0.05 % at 0.2 s",
             f"{mine['drift_pct']:+.4f} % (one series: no interval)" if mine else "not measured", decide.UNDECIDED)]
    for config, period in PERIODS.items():
        m, floor = lookup(precision, "Mivora", config), lookup(precision, wayland.FLOOR, config)
        got = (decide.ratio_interval([m["errors"]], [floor["errors"]], "p99")
               if m and floor and m.get("errors") and floor.get("errors") else None)
        rows.append((f"Wayland: p99 \\|period error\\| at {period} ≤ 1.2 × the raw portal loop's", shown(got, 2, " ×"),
                     decide.verdict(got[1], got[2], 1.2) if got else decide.UNDECIDED))
    return rows


def comparison_rows(r):
    """(what, ratio text, word) for Mivora beside the alternatives: p99 ratios over the same blocks,
    lower is better."""
    rows = []
    for config, period in PERIODS.items():
        mine = errors(r, config, "Mivora")
        for other in (SLACK, PACED, "xdotool", "pynput loop"):
            theirs = errors(r, config, other)
            if not mine or not theirs:
                continue
            a, b = _aligned(mine, theirs)
            if other == SLACK:
                # Lower is better for the variant: the ratio is the variant's p99 over the default's.
                got = decide.ratio_interval(b, a, "p99")
                what = f"p99 period error at {period}: Mivora with a 1 ns timer slack / Mivora as it is"
            else:
                got = decide.ratio_interval(a, b, "p99")
                what = f"p99 period error at {period}: Mivora / {other}"
            rows.append((what, shown(got, 2, " ×"), decide.comparison(got[1], got[2]) if got else decide.UNDECIDED))
    for what, name in (("first_press", "F12 → first press"), ("release", "F12 during a hold → release")):
        mine = latency(r, "Mivora", what)
        for other in (F12_FLOOR, "pynput loop"):
            theirs = latency(r, other, what)
            if mine and theirs:
                got = decide.ratio_interval(*_aligned(mine, theirs), "p99")
                rows.append((f"p99 {name}: Mivora / {other}", shown(got, 2, " ×"),
                             decide.comparison(got[1], got[2]) if got else decide.UNDECIDED))
    return rows


def tail_rows(r):
    """(tool, figure, {p50|p95|p99: [estimate, low, high]}) of each timing series kept in blocks."""
    out = []
    for config, period in PERIODS.items():
        for tool, entry in (lookup(r, "blocks", "precision", config) or {}).items():
            out.append((tool, f"\\|period error\\| at {period}", decide.figures(entry["errors"])))
    for tool, entry in (lookup(r, "blocks", "latency") or {}).items():
        out.append((tool, "F12 → first press", decide.figures(entry["first_press"])))
        out.append((tool, "F12 during a hold → release", decide.figures(entry["release"])))
    return out


def markdown(r):
    L = ["## Goals", "",
         "Every figure below comes with its bootstrap 95 % interval, `estimate [low–high]`, drawn over the run's "
         "blocks: in each block Mivora, the raw floor and the peers took turns, so that a stall of the machine hit "
         "them all alike, and a ratio is taken between figures of the same blocks. A goal is **met** only where "
         "the whole interval is on its side of the limit, **missed** only where the whole interval is on the other "
         "side, and undecided otherwise; a figure measured once has no interval and stays undecided.", "",
         "| Goal | Measured [95 % interval] | Verdict |", "|---|---|---|"]
    for text, measured, verdict in goal_rows(r):
        L.append(f"| {text} | {measured} | {'**' + verdict + '**' if verdict != decide.UNDECIDED else verdict} |")
    comparisons = comparison_rows(r)
    if comparisons:
        L += ["", "Mivora beside the alternatives, as the ratio of p99 figures of the same blocks (below 1: Mivora "
              "is better); **ahead** only where the whole interval is below 1, behind where it is wholly above.", "",
              "| Figures | Ratio [95 % interval] | Verdict |", "|---|---|---|"]
        L += [f"| {what} | {ratio} | {word} |" for what, ratio, word in comparisons]
    tails = tail_rows(r)
    if tails:
        L += ["", "### Tails", "",
              "| Tool | Figure | p50 (ms) | p95 (ms) | p99 (ms) |", "|---|---|---:|---:|---:|"]
        for tool, figure, f in tails:
            L.append(f"| {tool} | {figure} | {shown(f.get('p50'))} | {shown(f.get('p95'))} | {shown(f.get('p99'))} |")
    return L + [""]
