"""Figures computed from the witness's events."""


def percentile(values, p):
    """Linear-interpolated percentile, p in [0, 100]."""
    if not values:
        return None
    s = sorted(values)
    k = (len(s) - 1) * p / 100.0
    lo = int(k)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def presses_and_releases(events, press_kind, what):
    """Press times and the hold of each press (to its next release), in ns."""
    release_kind = press_kind[0] + "r"
    presses, holds = [], []
    down = None
    for e in events:
        if e.what != what:
            continue
        if e.kind == press_kind:
            presses.append(e.t)
            down = e.t
        elif e.kind == release_kind and down is not None:
            holds.append(e.t - down)
            down = None
    return presses, holds


def period_figures(presses, holds, hold_s, delay_s):
    """Precision of a press loop: errors in ms, drift in %."""
    nominal = (hold_s + max(delay_s, 0.0)) * 1e9
    periods = [b - a for a, b in zip(presses, presses[1:])]
    if len(periods) < 2:
        return None
    errors = [abs(p - nominal) / 1e6 for p in periods]
    mean_period = (presses[-1] - presses[0]) / len(periods)
    hold_errors = [(h - hold_s * 1e9) / 1e6 for h in holds]
    return {
        "presses": len(presses),
        "mean": sum(errors) / len(errors),
        "p50": percentile(errors, 50),
        "p99": percentile(errors, 99),
        "max": max(errors),
        "drift_pct": 100.0 * (mean_period - nominal) / nominal,
        "hold_mean": sum(hold_errors) / len(hold_errors) if hold_errors else None,
        "hold_p99": percentile([abs(h) for h in hold_errors], 99),
        # The short side: a hold is never meant to come out shorter than set.
        "hold_p1": percentile(hold_errors, 1),
        "hold_min": min(hold_errors) if hold_errors else None,
        "errors": errors,
        "hold_errors": hold_errors,
    }


def merge_period_figures(runs):
    """The figures of several runs of one tool (the blocks of an interleaved series) as one: errors and
    holds pooled, drift the mean of the runs' drifts weighted by their periods."""
    runs = [f for f in runs if f]
    if not runs:
        return None
    errors = [e for f in runs for e in f["errors"]]
    hold_errors = [h for f in runs for h in f["hold_errors"]]
    periods = [len(f["errors"]) for f in runs]
    return {
        "presses": sum(f["presses"] for f in runs),
        "blocks": len(runs),
        "mean": sum(errors) / len(errors),
        "p50": percentile(errors, 50),
        "p99": percentile(errors, 99),
        "max": max(errors),
        "drift_pct": sum(f["drift_pct"] * n for f, n in zip(runs, periods)) / sum(periods),
        "hold_mean": sum(hold_errors) / len(hold_errors) if hold_errors else None,
        "hold_p99": percentile([abs(h) for h in hold_errors], 99),
        "hold_p1": percentile(hold_errors, 1),
        "hold_min": min(hold_errors) if hold_errors else None,
        "errors": errors,
    }


def rate_per_second(presses):
    """Presses per second over the middle 80 % of a burst, clear of its start and its end."""
    n = len(presses)
    if n < 10:
        return None
    a, b = n // 10, (9 * n) // 10
    span = presses[b] - presses[a]
    return (b - a) * 1e9 / span if span > 0 else None


def summary(values):
    """p50, p99 and max of a list of latencies, in ms."""
    if not values:
        return None
    return {"n": len(values), "p50": percentile(values, 50), "p99": percentile(values, 99), "max": max(values)}
