"""The benchmark's document: Markdown tables, the goals met or missed, and the plot."""

import os

import goals
from goals import lookup
import wayland

TOOLS = ["Mivora", "raw XTest loop, paced", "xdotool", "pynput loop"]
RATE_TOOLS = ["Mivora", "raw XTest loop", "raw XTest loop, flushed per event", "xdotool", "pynput loop"]
CONFIG_NAMES = {"0.1/0.1": "0.2 s (hold 0.1, delay 0.1)", "0.005/0.005": "10 ms (hold 0.005, delay 0.005)"}
NOTES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notes.md")


def ms(v, digits=3):
    return "–" if v is None else f"{v:.{digits}f}"


def pct(v):
    return "–" if v is None else f"{v:.3f} %"


def brief(f):
    if not f:
        return "no figures"
    return (f"presses {f['presses']}, |error| mean {ms(f['mean'])} p50 {ms(f['p50'])} p99 {ms(f['p99'])} "
            f"max {ms(f['max'])} ms, drift {f['drift_pct']:+.3f} %, hold error mean {ms(f['hold_mean'])} "
            f"p1 {ms(f.get('hold_p1'))} min {ms(f.get('hold_min'))} ms")


def _ratio(r, device, tool):
    """A tool's rate as a share of the raw loop's: the median of the shares within a round."""
    return lookup(r, "rate_ratio", device, tool)


def _floor(r, series):
    """The wake-up probe's p99 and maximum lateness beside a series, as "p99 / max"."""
    return f"{ms(lookup(r, 'floor', series, 'p99'))} / {ms(lookup(r, 'floor', series, 'max'))}"


def missing_figures(r):
    """Names of the figures this run failed to produce."""
    absent = []
    for tool in TOOLS:
        for config in CONFIG_NAMES:
            f = lookup(r, "precision", tool, config)
            keys = ("mean", "p50", "p99", "max", "drift_pct", "hold_mean", "hold_p1", "hold_min")
            if not f or any(f.get(k) is None for k in keys):
                absent.append(f"precision {tool} {config}")
    for device in ("button", "key"):
        for tool in RATE_TOOLS:
            if not lookup(r, "rate", device, tool):
                absent.append(f"rate {device} {tool}")
    for tool in ("Mivora", "pynput loop", "raw F12 loop"):
        for what in ("first_press", "release"):
            if not lookup(r, "latency", tool, what):
                absent.append(f"latency {tool} {what}")
    for program in ("Mivora (application)", "Mivora (benchmark player)", "pynput loop"):
        for what in ("cpu_stopped", "cpu_running", "rss_after_start", "cpu_running_over_window"):
            if program == "pynput loop" and what in ("cpu_running", "cpu_running_over_window"):
                continue
            if program == "Mivora (benchmark player)" and what == "cpu_running_over_window":
                continue
            if lookup(r, "cost", program, what) is None:
                absent.append(f"cost {program} {what}")
        if program != "pynput loop" and not lookup(r, "latency", "first_move", program):
            absent.append(f"latency {program} first cursor move")
    for tool in ("Mivora", "xdotool", "pynput loop"):
        if lookup(r, "cost", tool, "running_loop") is None:
            absent.append(f"cost {tool} running_loop")
    if not r.get("probe"):
        absent.append("wake-up probe")
    for what in ("mapped_ms", "first_frame_ms", "cpu_to_idle_s", "resize_cpu_ms_per_step"):
        if lookup(r, "window", "median", what) is None:
            absent.append(f"window {what}")
    return absent


def _machine_lines(r):
    m = r.get("machine", {})
    lines = [f"- Machine: {m.get('cpu')}, {m.get('cores')} cores, Linux {m.get('kernel')}; "
             f"{m.get('xserver')} at 1280x1024x24, no window manager.",
             f"- Run: {m.get('date')}, {m.get('minutes', 0):.1f} minutes"
             f"{' (quick smoke run: too few samples to mean much)' if r.get('quick') else ''}; "
             f"load average {m.get('load')} at the start and {m.get('end_load')} at the end; the machine's CPUs "
             f"were {m.get('busy_pct') or 0:.0f} % busy over the run, with this benchmark's work and any other.",
             f"- Priority: everything the benchmark starts ran at niceness {m.get('niceness')}"
             + (" (raised, so that other work on the machine disturbs the figures less; every tool alike)."
                if (m.get('niceness') or 0) < 0 else " (the normal priority: other work on the machine shows in the figures).")]
    probe = r.get("probe", {})
    if probe:
        parts = [f"{name}: p50 {ms(f.get('p50'))}, p99 {ms(f.get('p99'))}, max {ms(f.get('max'))} ms"
                 for name, f in probe.items()]
        lines.append("- The floor under every timing figure: a plain thread sleeping to absolute 10 ms deadlines "
                     "on this machine, at the start of this run, woke late by " + "; ".join(parts) + ". The same "
                     "probe runs beside each precision run and each latency series (the tables' floor columns).")
    return lines


def markdown(r, plot_name):
    L = ["# Benchmarks", "",
         "Made by `bench/run`, which builds Mivora (Release), starts a private Xvfb and measures, in one run on "
         "that one server, Mivora and the tools a user would pick instead. Every time below was taken by an "
         "independent witness, `mivora_bench_witness`: a separate process with its own X connection that "
         "receives the server's XInput2 raw key and button events and stamps each with CLOCK_MONOTONIC (it runs "
         "at a real-time priority where allowed, so the instrument's own delays stay out of the figures). Mivora is driven through `mivora_bench_player`, the real "
         "application object over the real X11 backend with a headless view; F12 is sent with XTest by `xdotool` "
         "and goes through Mivora's own key listener.", ""]
    L += _machine_lines(r) + [""]

    L += goals.markdown(r)

    L += ["## 1. Period precision", "",
          "One key (space) pressed and released in a loop, human-like timing off. Error = \\|press-to-press "
          "period − (hold + delay)\\|; drift = how far the mean period is from hold + delay; hold error = "
          "witnessed hold − set hold: its mean, its 1st percentile and its minimum, the short side, since a hold "
          "is timed from the press actually sent and should never come out shorter than set (the raw loop's "
          "figures beside it show how far below zero the witness's own jitter alone reaches). The paced raw XTest loop "
          "(`mivora_bench_xtest_loop --hold --delay`) presses, sleeps until the hold has passed since that press, "
          "releases and sleeps to the schedule's next deadline, in C with nothing else to do: the best timing this "
          "machine and server allow, with holds timed as Mivora times them. Peers: `xdotool key --repeat N --delay "
          "<hold+delay ms> space` (xdotool splits its delay around the release) and `bench/pynput_loop.py` "
          "(press, hold in `Event.wait` slices of 0.05 s, release, wait). \"Mivora, 1 ns timer slack\" is the "
          "benchmark player with `--timer-slack-ns 1`: the threads of its runs (the player, the mouse worker) wake "
          "with a 1 ns timer slack instead of the system's 50 µs. The tools run in interleaved blocks, each block "
          "beginning with another tool; the presses of all blocks are pooled here. Floor: how late the wake-up "
          "probe, running beside each run at the same priority and sleeping as long as a hold, woke: the median "
          "block's p99 and the worst wake-up of all blocks. A stall of the machine that holds up the probe holds "
          "up any program that wakes in it.", "",
          "| Tool | Period | Presses | Error mean | p50 | p99 | max (ms) | Drift | Hold error mean / p1 / min (ms) "
          "| Floor p99 / max (ms) |",
          "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for config, name in CONFIG_NAMES.items():
        for tool in TOOLS + ["Mivora, 1 ns timer slack"]:
            f = lookup(r, "precision", tool, config)
            if not f and tool not in TOOLS:
                continue
            floor = _floor(r, f"precision {config} {tool}")
            if not f:
                L.append(f"| {tool} | {name} | – | – | – | – | – | – | – | {floor} |")
                continue
            L.append(f"| {tool} | {name} | {f['presses']} | {ms(f['mean'])} | {ms(f['p50'])} | {ms(f['p99'])} | "
                     f"{ms(f['max'])} | {f['drift_pct']:+.3f} % | "
                     f"{ms(f['hold_mean'])} / {ms(f.get('hold_p1'))} / {ms(f.get('hold_min'))} | "
                     f"{floor} |")
    L += ["", f"![Distribution of the period errors]({plot_name})", ""]

    L += ["## 2. Maximum rate", "",
          "Hold 0, delay 0, for two seconds; presses per second over the middle 80 % of the burst, in rounds "
          "in which the tools take turns (each round begins with another tool). Each figure is the tool's median "
          "round, and \"× raw\" the median over the rounds of its rate divided by the raw loop's in the same round "
          "(the machine's speed swings by a third from round to round, so the best round of one tool, or a ratio "
          "of rounds minutes apart, says more of the machine than of the tool). The raw "
          "XTest loop (`mivora_bench_xtest_loop`) presses and releases back to back with a flush after each "
          "pair: the server's own limit. Mivora sends a hold of 0 the same way, press and release in one write. "
          "\"Flushed per event\" sends the press and the release each on its own, as any program must when the press "
          "has to reach the server before a hold begins. xdotool: a chain of `mousedown 1 mouseup 1` commands, and "
          "`key --repeat N --delay 0 space` (`click --repeat` holds every click 12 ms by design). pynput: the loop "
          "above with hold and delay 0.", "",
          "| Tool | Clicks/s (left button) | × raw | Key presses/s (space) | × raw |", "|---|---:|---:|---:|---:|"]
    for tool in RATE_TOOLS:
        b, k = lookup(r, "rate", "button", tool), lookup(r, "rate", "key", tool)
        rb, rk = _ratio(r, "button", tool), _ratio(r, "key", tool)
        L.append(f"| {tool} | {b and f'{b:,.0f}' or '–'} | {rb and f'{rb:.2f}' or '–'} | "
                 f"{k and f'{k:,.0f}' or '–'} | {rk and f'{rk:.2f}' or '–'} |")
    L += [""]

    L += ["## 3. F12 latency", "",
          "F12 pressed with XTest (`xdotool key F12`); the time from the witness seeing F12 go down to it seeing "
          "the run's first press, and, with a 5 s hold under way, to the held key's release. The pynput loop "
          "listens for F12 with a pynput keyboard listener and toggles an `Event`, as a Python user would. The two "
          "take turns in blocks (only one program may listen for F12 at a time): in each block each is started, "
          "measured and ended. The raw F12 loop (`mivora_bench_f12_loop`), the floor, is the least a program can do "
          "for the same job: one C thread that hears F12 as an XInput 2 raw event, as Mivora's listener does, "
          "presses with XTest and waits for its deadlines in poll on its X connection, so F12 during a hold is "
          "seen at once. The goals table gives Mivora's p99 as a ratio to the floor's of the same blocks.", "",
          "| Tool | F12 → first press p50 / p99 / max (ms) | F12 during a hold → release p50 / p99 / max (ms) "
          "| Floor p99 / max (ms) |",
          "|---|---:|---:|---:|"]
    for tool in ("Mivora", "pynput loop", "raw F12 loop"):
        cells = []
        for what in ("first_press", "release"):
            s = lookup(r, "latency", tool, what)
            cells.append(f"{ms(s['p50'])} / {ms(s['p99'])} / {ms(s['max'])} (n={s['n']})" if s else "–")
        L.append(f"| {tool} | {cells[0]} | {cells[1]} | {_floor(r, f'latency {tool}')} |")
    L += ["", "With the application's defaults (an empty sequence, mouse emulation on, Random), F12 starts a run that "
          "only moves the cursor; the time from F12 to the first cursor move is the one latency the Qt application "
          "itself shows without a sequence typed into its window (the mouse emulator starts after the player).", "",
          "| Program | F12 → first cursor move p50 / p99 / max (ms) |", "|---|---:|"]
    for program in ("Mivora (application)", "Mivora (benchmark player)"):
        s = lookup(r, "latency", "first_move", program)
        cell = f"{ms(s['p50'])} / {ms(s['p99'])} / {ms(s['max'])} (n={s['n']})" if s else "–"
        L.append(f"| {program} | {cell} |")
    L += [""]

    L += ["## 4. Cost", "",
          "CPU as a share of one core, summed over all threads from /proc (schedstat); resident memory "
          "(VmRSS, with its anonymous and file-backed parts) from /proc/<pid>/status a few seconds after start. "
          "\"Running the defaults\": the application's defaults, an empty sequence with mouse emulation on in the "
          "Random pattern, started with F12, with the cursor away from the window and then over it (Qt handles "
          "every move of the cursor over its window). \"Key loop\": during the 0.2 s precision run above.", "",
          "| Program | CPU stopped | CPU running the defaults (cursor away / over the window) | "
          "CPU running a 0.1/0.1 s key loop | Resident memory after start |", "|---|---:|---:|---:|---:|"]
    programs = ["Mivora (application)", "Mivora (benchmark player)", "Mivora", "pynput loop", "xdotool"]
    for program in programs:
        c = lookup(r, "cost", program)
        if not c:
            continue
        loop = c.get("running_loop") or {}
        mem = c.get("rss_after_start")
        mem_text = (f"{mem['VmRSS']:.1f} MB ({mem.get('RssAnon', 0):.1f} anon + {mem.get('RssFile', 0):.1f} file)"
                    if mem else (f"{loop['rss']:.1f} MB (while running)" if loop.get("rss") else "–"))
        if c.get("helper_rss"):
            mem_text += f"; its guardian process {c['helper_rss']:.1f} MB"
        name = "Mivora (benchmark player), key loop" if program == "Mivora" else program

        running = pct(c.get("cpu_running"))
        if c.get("cpu_running_over_window") is not None:
            running += f" / {pct(c.get('cpu_running_over_window'))}"
        L.append(f"| {name} | {pct(c.get('cpu_stopped'))} | {running} | {pct(loop.get('cpu'))} | {mem_text} |")
    L += [""]

    L += ["## 5. The window", "",
          "The Mivora application started again and again, watched from outside by `bench/window_cost.py`: the time "
          "from starting the process to its window being mapped and to the first drawing into it (an X DAMAGE "
          "event on the window); the CPU (utime + stime from /proc/<pid>/stat) the process spends from its start "
          "until it is idle (no CPU for a second); then the CPU each step costs when the window is resized in "
          "10-pixel steps as a window manager does while its edge is dragged (20 steps out and back, 30 ms apart); "
          "then the CPU, as a share of one core, of a run of the defaults started with F12 with the cursor over the "
          "middle of the window, where it wanders in the Random pattern. "
          "The CPU figures count in clock ticks of 10 ms, and the machine's load shows in them.", "",
          "| Start | Mapped (ms) | First frame (ms) | CPU start → idle (s) | CPU per resize step (ms) "
          "| CPU running over the window |",
          "|---|---:|---:|---:|---:|---:|"]
    win = r.get("window") or {}
    rows = [(f"{i + 1}", run) for i, run in enumerate(win.get("runs", []))]
    if win.get("median"):
        rows.append(("**median**", win["median"]))
    for name, f in rows:
        L.append(f"| {name} | {f['mapped_ms']:.0f} | {f['first_frame_ms']:.0f} | {f['cpu_to_idle_s']:.2f} | "
                 f"{f['resize_cpu_ms_per_step']:.1f} | {pct(f.get('cpu_running_over_window'))} |")
    L += [""]

    if "wayland" in r:
        L += wayland.markdown(r["wayland"])

    if os.path.exists(NOTES):
        with open(NOTES) as f:
            L += [f.read().rstrip(), ""]
    return "\n".join(L)


def plot(r, path):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, axes = plt.subplots(1, 2, figsize=(11, 4.2), dpi=100)
    colours = {"Mivora": "#2e7d32", "raw XTest loop, paced": "#757575", "xdotool": "#1565c0",
               "pynput loop": "#ef6c00"}
    for ax, (config, name) in zip(axes, CONFIG_NAMES.items()):
        for tool in TOOLS:
            f = lookup(r, "precision", tool, config)
            if not f or not f.get("errors"):
                continue
            errors = sorted(max(e, 1e-4) for e in f["errors"])
            n = len(errors)
            ax.step(errors, [(i + 1) / n for i in range(n)], where="post", color=colours[tool],
                    label=f"{tool} (p99 {f['p99']:.3f} ms)")
        ax.set_xscale("log")
        ax.set_xlabel("|period error| (ms), log scale")
        ax.set_ylabel("share of periods ≤ x")
        ax.set_title(f"Period {name}")
        ax.grid(True, which="both", alpha=0.3)
        ax.legend(loc="lower right", fontsize=8)
    fig.suptitle("Press-to-press period error as seen by the witness (cumulative distribution)")
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)
