"""The timing phases in interleaved blocks: in every block Mivora, the raw floor and the peers take
turns (each block begins with another tool), so that a stall of the machine hits them all alike,
and each figure can be set beside its floor measured in the same blocks (decide.py).

Each phase keeps, besides the pooled figures the tables show, the samples of every block in
results["blocks"], from which the report computes the intervals and the verdicts.
"""

import random
import statistics
import subprocess
import time

import report
import stats
from programs import now_ns, send_f12

KEY = "space"
PRECISION_CONFIGS = [(0.1, 0.1), (0.005, 0.005)]
SLACK_TOOL = "Mivora, 1 ns timer slack"
PACED = "raw XTest loop, paced"
F12_FLOOR = "raw F12 loop"


def rotated(order, block):
    k = block % len(order)
    return order[k:] + order[:k]


def _blocks(results, *keys):
    d = results.setdefault("blocks", {})
    for k in keys:
        d = d.setdefault(k, {})
    return d


# 1. Period precision.
def precision(bench):
    plan = bench.plan
    for hold, delay in PRECISION_CONFIGS:
        config = f"{hold}/{delay}"
        period = hold + delay
        per_block = plan.block_presses(hold)
        peer_per_block = plan.peer_block_presses(hold)
        cpu_window = min(10.0, per_block * period / 3) if hold >= 0.1 else None
        tools = {
            "Mivora": lambda n, cpu: _mivora_precision(bench, hold, delay, n, cpu),
            SLACK_TOOL: lambda n, cpu: _mivora_precision(bench, hold, delay, n, None, slack_ns=1),
            PACED: lambda n, cpu: _peer_precision(bench, bench.programs.xtest_command(
                "--key", KEY, "--count", n + 1, "--hold", hold, "--delay", delay), n, period, cpu),
            "xdotool": lambda n, cpu: _peer_precision(bench, bench.programs.xdotool_key_command(
                n + 1, round(period * 1000)), n, period, cpu),
            "pynput loop": lambda n, cpu: _peer_precision(bench, bench.programs.pynput_command(
                "--key", KEY, "--hold", hold, "--delay", delay, "--count", n + 1), n, period, cpu),
        }
        # Only the figures that decide a goal need the tails; the peers that decide none run shorter.
        counts = {tool: per_block if tool in ("Mivora", SLACK_TOOL, PACED) else peer_per_block for tool in tools}
        kept = _blocks(bench.results, "precision", config)
        pooled = {tool: [] for tool in tools}
        for block in range(plan.blocks):
            bench.log(f"precision {config}: block {block + 1} of {plan.blocks}")
            for tool in rotated(list(tools), block):
                # CPU is measured in the first block only: it needs no tails, and the window is long.
                with bench.floor(f"precision {config} {tool}", hold * 1000):
                    got = tools[tool](counts[tool], cpu_window if block == 0 else None)
                if not got:
                    continue
                events, t0, cost = got
                after = [e for e in events if e.t > t0]
                presses, holds = stats.presses_and_releases(after, "kp", KEY)
                figures = stats.period_figures(presses[:counts[tool]], holds[:counts[tool]], hold, delay)
                if not figures:
                    continue
                pooled[tool].append(figures)
                entry = kept.setdefault(tool, {"errors": [], "drift_pct": [], "hold_errors": []})
                entry["errors"].append(figures["errors"])
                entry["drift_pct"].append(figures["drift_pct"])
                entry["hold_errors"].append(figures["hold_errors"])
                if cost:
                    bench.results["cost"].setdefault(tool, {})["running_loop"] = cost
        for tool, runs in pooled.items():
            merged = stats.merge_period_figures(runs)
            if merged:
                bench.results["precision"].setdefault(tool, {})[config] = merged
                bench.log(f"  {tool}: " + report.brief(merged))


def _peer_precision(bench, command, n, period, cpu_window):
    wanted = n + 1  # one press more than measured: the last one is cut short when the run is stopped
    with bench.witness() as w:
        t0 = now_ns()
        peer = subprocess.Popen(command, stdout=subprocess.DEVNULL)
        cost = bench.peer_cost(peer.pid, cpu_window)
        try:
            w.wait_for(lambda: w.count("kp", KEY, t0) >= wanted, n * period * 3 + 30, f"{wanted} presses")
        finally:
            if peer.poll() is None:
                peer.terminate()
            peer.wait()
    return w.stop(), t0, cost


def _mivora_precision(bench, hold, delay, n, cpu_window, slack_ns=None):
    wanted = n + 1
    extra = ["--timer-slack-ns", slack_ns] if slack_ns is not None else []
    with bench.witness() as w:
        with bench.programs.player("--key", KEY, hold, "--delay", delay, "--mouse", "off", *extra) as player:
            t0 = now_ns()
            player.send("toggle")
            player.wait_state("running", 0, 10)
            cost = bench.peer_cost(player.pid, cpu_window)
            w.wait_for(lambda: w.count("kp", KEY, t0) >= wanted, n * (hold + delay) * 3 + 30, f"{wanted} presses")
            player.send("toggle")
            player.wait_state("stopped", 0, 10)
        return w.stop(), t0, cost


# 2. Maximum rate. Rounds in which the tools take turns; each round's rate of a tool is set beside the
# raw loop's of the same round.
def rate(bench):
    plan, programs = bench.plan, bench.programs
    seconds = plan.rate_seconds
    for device, kind, what in (("button", "bp", "1"), ("key", "kp", KEY)):
        action = ["--click", "Left", "0"] if device == "button" else ["--key", KEY, "0"]
        target = ("--button", "1") if device == "button" else ("--key", KEY)
        peers = {
            "raw XTest loop": programs.xtest_command(*target, "--seconds", seconds),
            "raw XTest loop, flushed per event": programs.xtest_command(*target, "--seconds", seconds, "--flush-each"),
            "xdotool": (programs.xdotool_click_chain(plan.xdotool_rate_count) if device == "button"
                        else programs.xdotool_key_command(plan.xdotool_rate_count, 0)),
            "pynput loop": programs.pynput_command("--button" if device == "button" else "--key",
                                                   "left" if device == "button" else KEY,
                                                   "--hold", 0, "--delay", 0, "--seconds", seconds),
        }
        rounds = []
        for round_number in range(plan.rate_rounds):
            bench.log(f"maximum rate, {device}, round {round_number + 1} of {plan.rate_rounds}")
            measured = {}
            for tool in rotated(["Mivora"] + list(peers), round_number):
                if tool == "Mivora":
                    measured[tool] = _mivora_rate(bench, action, seconds, kind, what)
                    continue
                with bench.witness() as w:
                    t0 = now_ns()
                    subprocess.run(peers[tool], check=True, stdout=subprocess.DEVNULL, timeout=300)
                    measured[tool] = _rate_of(w.stop(), t0, kind, what)
            rounds.append(measured)
            bench.log(f"  {device}: " + ", ".join(f"{t} {r:.0f}/s" for t, r in measured.items() if r))
        rates = bench.results["rate"].setdefault(device, {})
        ratios = bench.results["rate_ratio"].setdefault(device, {})
        kept = _blocks(bench.results, "rate", device)
        for tool in ["Mivora"] + list(peers):
            mine = [m[tool] for m in rounds if m.get(tool)]
            if mine:
                rates[tool] = statistics.median(mine)
            paired = [m[tool] / m["raw XTest loop"] for m in rounds if m.get(tool) and m.get("raw XTest loop")]
            if paired:
                ratios[tool] = statistics.median(paired)
                kept[tool] = paired


def _mivora_rate(bench, action, seconds, kind, what):
    with bench.witness() as w:
        with bench.programs.player(*action, "--delay", "0", "--mouse", "off") as player:
            t0 = now_ns()
            player.send("toggle")
            time.sleep(seconds)
            player.send("toggle")
            player.wait_state("stopped", 0, 30)
        return _rate_of(w.stop(), t0, kind, what)


def _rate_of(events, t0, kind, what):
    return stats.rate_per_second([e.t for e in events if e.t > t0 and e.kind == kind and e.what == what])


# 3. Latency of F12. Two programs listening for F12 at once would both answer it, so in a block each
# program in turn is started, measured and ended.
def latency(bench):
    programs, plan = bench.programs, bench.plan
    tools = {
        "Mivora": lambda hold: programs.player("--key", KEY, hold, "--delay", "0.1", "--mouse", "off"),
        "pynput loop": lambda hold: programs.pynput_hotkey("--key", KEY, "--hold", hold, "--delay", "0.1"),
        F12_FLOOR: lambda hold: programs.f12_loop("--key", KEY, "--hold", hold, "--delay", "0.1"),
    }
    kept = _blocks(bench.results, "latency")
    for block in range(plan.blocks):
        bench.log(f"latency: block {block + 1} of {plan.blocks}")
        for tool in rotated(list(tools), block):
            entry = kept.setdefault(tool, {"first_press": [], "release": []})
            with bench.floor(f"latency {tool}"), bench.witness() as w:
                with tools[tool](0.1) as prog:
                    entry["first_press"].append(_first_press_trials(prog, w, plan.latency_block_trials))
                with tools[tool](5) as prog:
                    entry["release"].append(_release_trials(prog, w, tool, plan.latency_block_trials, plan.quick))
    for tool, entry in kept.items():
        first = [v for b in entry["first_press"] for v in b]
        release = [v for b in entry["release"] for v in b]
        bench.results["latency"][tool] = {"first_press": stats.summary(first), "release": stats.summary(release)}
        bench.log(f"  {tool}: F12 -> first press {stats.summary(first)}; F12 in a hold -> release "
                  f"{stats.summary(release)}")


def _first_press_trials(prog, w, trials):
    """F12 to the first press of a run, in ms, once per trial."""
    _warm_up(prog, w)
    first = []
    for _ in range(trials):
        t = now_ns()
        since = len(prog.states)
        send_f12()
        f12 = w.wait_event("kp", "F12", t, 10)
        press = w.wait_event("kp", KEY, f12.t, 10)
        first.append((press.t - f12.t) / 1e6)
        prog.wait_state("running", since, 10)
        _stop(prog, w, press.t)
        time.sleep(random.uniform(0.05, 0.15))
    return first


def _release_trials(prog, w, tool, trials, quick):
    """F12 during a hold of 5 s to the release of the held key, in ms, once per trial."""
    _warm_up(prog, w)
    release = []
    for _ in range(trials):
        t = now_ns()
        send_f12()
        press = w.wait_event("kp", KEY, t, 10)
        time.sleep(random.uniform(0.2, 0.3) if quick else random.uniform(0.2, 1.0))
        t = now_ns()
        since = len(prog.states)
        send_f12()
        f12 = w.wait_event("kp", "F12", t, 10)
        up = w.wait_event("kr", KEY, press.t, 10)
        if up.t - press.t >= 4.9e9:
            raise RuntimeError(f"{tool}: the hold ended by itself before F12 stopped it")
        release.append((up.t - f12.t) / 1e6)
        prog.wait_state("stopped", since, 10)
        time.sleep(random.uniform(0.05, 0.15))
    return release


def _warm_up(prog, w):
    t = now_ns()
    prog.start_with_f12(30)
    first = w.wait_event("kp", KEY, t, 10)
    _stop(prog, w, first.t)


def _stop(prog, w, pressed_at):
    since = len(prog.states)
    t = now_ns()
    send_f12()
    prog.wait_state("stopped", since, 10)
    w.wait_event("kp", "F12", t, 10)
    # Every press of the run has its release before the next trial begins.
    after = pressed_at - 1
    w.wait_for(lambda: w.count("kr", KEY, after) >= w.count("kp", KEY, after), 10, "the last release")
    time.sleep(0.2)
