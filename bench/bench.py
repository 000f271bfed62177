#!/usr/bin/python3
"""Mivora's benchmark: precision, maximum rate, F12 latency and cost, beside the tools a user would
pick instead, all observed by an independent witness of the X server's input events.

Run by bench/run, which builds the programs and starts a private Xvfb (DISPLAY).
"""

import argparse
import contextlib
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import blocks  # noqa: E402
import procstat  # noqa: E402
import report  # noqa: E402
import stats  # noqa: E402
import window_cost  # noqa: E402
from window_cost import place_pointer  # noqa: E402
from programs import Programs, now_ns, send_f12  # noqa: E402
from witness_log import Witness  # noqa: E402

KEY = "space"


class Plan:
    """How much of everything: the smoke test's short run, the default run, or the long run whose
    tails decide the goals (at least 500 F12 trials per tool and thousands of periods per setting)."""

    def __init__(self, quick, long=False, wayland=True):
        self.quick = quick
        self.long = long
        self.wayland = wayland
        # Interleaved blocks: in each, every tool runs once (bench/blocks.py).
        self.blocks = 2 if quick else 25 if long else 5
        # Presses per block and tool, where a goal is decided (Mivora, its 1 ns slack variant, the paced
        # raw loop) and for the peers, at the 0.2 s and the 10 ms period.
        self._presses = ({0.1: 4, 0.005: 20} if quick else {0.1: 80, 0.005: 240} if long else
                         {0.1: 60, 0.005: 200})
        self._peer_presses = {0.1: 4, 0.005: 20} if quick else {0.1: 12, 0.005: 60} if long else {0.1: 60, 0.005: 200}
        self.rate_seconds = 0.5 if quick else 2.0
        self.rate_rounds = 1 if quick else 20 if long else 5
        self.xdotool_rate_count = 300 if quick else 5000
        self.latency_block_trials = 2 if quick else 20 if long else 12
        self.cost_seconds = 0.5 if quick else 20.0
        self.settle_seconds = 0.3 if quick else 3.0
        self.probe_count = 50 if quick else 1000
        self.move_trials = 2 if quick else 20
        self.window_starts = 1 if quick else 9 if long else 5

    def block_presses(self, hold):
        return self._presses[hold]

    def peer_block_presses(self, hold):
        return self._peer_presses[hold]


class Bench:
    def __init__(self, programs, plan, work_dir):
        self.programs = programs
        self.plan = plan
        self.work = work_dir
        self.results = {"precision": {}, "rate": {}, "rate_ratio": {}, "latency": {}, "cost": {}, "probe": {}, "floor": {},
                        "window": {}}
        self._witness_count = 0

    def witness(self, motion=False):
        self._witness_count += 1
        return Witness(self.programs.witness_exe, os.path.join(self.work, f"witness{self._witness_count}.log"), motion)

    @staticmethod
    def log(text):
        print(f"[bench] {text}", file=sys.stderr, flush=True)

    # 6. Wayland: the same key loop through the desktop portal, in a headless GNOME session.
    def wayland(self):
        if not self.plan.wayland:
            return
        import wayland
        self.results["wayland"] = wayland.measure(self.programs.build_dir, self.plan.quick, self.work)

    # The floor: how late a plain thread wakes on this machine right now.
    def probe(self):
        for slack in (0, 1):
            out = subprocess.run([self.programs.probe_exe, "--period-ms", "10", "--count", str(self.plan.probe_count),
                                  "--slack-ns", str(slack)], capture_output=True, text=True, check=True).stdout.split()
            figures = dict(zip(out[0::2], (float(v) / 1000.0 for v in out[1::2])))
            self.results["probe"]["default slack" if slack == 0 else "1 ns slack"] = figures
            self.log(f"wake-up probe, slack {slack or 'default'}: {figures}")

    @contextlib.contextmanager
    def floor(self, name, period_ms=10):
        """Runs the wake-up probe beside a measurement: how late a plain thread at the same priority, sleeping
        as long as the measured program does, woke meanwhile (default timer slack). Kept as
        results["floor"][name]."""
        probe = subprocess.Popen([self.programs.probe_exe, "--period-ms", str(period_ms), "--count", "0"], text=True,
                                 stdout=subprocess.PIPE)
        try:
            yield
        finally:
            probe.terminate()
            out = probe.communicate(timeout=10)[0].split()
            if len(out) == 6:
                figures = dict(zip(out[0::2], (float(v) / 1000.0 for v in out[1::2])))
                # Over the blocks of a series: the median block's p50 and p99, and the worst wake-up of all.
                runs = self.results.setdefault("floor_blocks", {}).setdefault(name, [])
                runs.append(figures)
                self.results["floor"][name] = {
                    "p50": statistics.median(f["p50"] for f in runs),
                    "p99": statistics.median(f["p99"] for f in runs),
                    "max": max(f["max"] for f in runs),
                }

    # 1-3. Period precision, maximum rate and F12 latency, in interleaved blocks (bench/blocks.py).
    def precision(self):
        blocks.precision(self)

    def rate(self):
        blocks.rate(self)

    def latency(self):
        blocks.latency(self)

    def peer_cost(self, pid, window):
        if not window:
            return None
        cpu = procstat.cpu_percent(pid, window)
        return {"cpu": cpu, "rss": procstat.memory_mb(pid).get("VmRSS")}

    # 5. The window: start to first frame, CPU from start until idle, CPU per resize step.
    def window(self):
        if not os.access(self.programs.app_exe, os.X_OK):
            return
        self.log(f"window: {self.plan.window_starts} starts of the Mivora application")
        with open(os.path.join(self.work, "mivora-window.out"), "w") as log:
            self.results["window"] = window_cost.measure(self.programs.app_exe, log, self.plan.window_starts)
        self.log(f"  medians: {self.results['window']['median']}")

    # 4. Cost, and F12 to the first cursor move with the application's defaults (an empty sequence,
    # mouse emulation on in the Random pattern): the one latency the Qt application itself can show.
    def cost(self):
        window, settle = self.plan.cost_seconds, self.plan.settle_seconds
        costs, moves = self.results["cost"], self.results["latency"].setdefault("first_move", {})

        self.log("cost: the Mivora application")
        if os.access(self.programs.app_exe, os.X_OK):
            log = open(os.path.join(self.work, "mivora.out"), "w")
            app = subprocess.Popen([self.programs.app_exe], stdin=subprocess.DEVNULL, stdout=log, stderr=log)
            try:
                subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Mivora"], check=True,
                               stdout=subprocess.DEVNULL, timeout=60)
                time.sleep(max(settle, 2.0))  # Qt goes on setting up for a moment after the window shows
                costs["Mivora (application)"], moves["Mivora (application)"] = self._defaults(
                    app.pid, window, over=window_middle("Mivora"))
            finally:
                app.terminate()
                try:
                    app.wait(15)
                except subprocess.TimeoutExpired:
                    app.kill()
                    app.wait()
                log.close()

        self.log("cost: Mivora's benchmark player with the application's defaults")
        with self.programs.player(name="mivora_bench_player_defaults") as player:
            time.sleep(settle)
            costs["Mivora (benchmark player)"], moves["Mivora (benchmark player)"] = self._defaults(player.pid, window)

        self.log("cost: the pynput loop waiting for F12")
        with self.programs.pynput_hotkey("--key", KEY, "--hold", 0.1, "--delay", 0.1) as loop:
            time.sleep(settle)
            memory = procstat.memory_mb(loop.pid)
            idle = procstat.cpu_percent(loop.pid, window)
            costs.setdefault("pynput loop", {}).update({"rss_after_start": memory, "cpu_stopped": idle})
        for tool, cost in costs.items():
            self.log(f"  {tool}: {cost}")
        self.log(f"  F12 -> first cursor move: {moves}")

    def _defaults(self, pid, window, over=None):
        """Memory and CPU of a Mivora process stopped and running its defaults, and F12 latency to the first
        cursor move; the process toggles on F12 and has just started. `over`: a point on its window, if it
        has one, where the cursor is put for a second measure of the run (a toolkit handles every move
        of the cursor over its window)."""
        memory = procstat.memory_mb(pid)
        # The X11 backend forks a guardian that releases held keys if Mivora dies: it is part of the cost.
        helpers = {kid: procstat.memory_mb(kid).get("VmRSS") for kid in procstat.children(pid)}
        idle = procstat.cpu_percent(pid, window)
        helpers_idle = sum(procstat.cpu_percent(kid, 0.2) for kid in helpers) if helpers else 0.0
        latencies = []
        result = {"rss_after_start": memory, "cpu_stopped": idle,
                  "helper_rss": sum(v or 0 for v in helpers.values()) if helpers else None,
                  "helper_cpu": helpers_idle if helpers else None}
        with self.witness(motion=True) as w:
            for trial in range(self.plan.move_trials + 1):
                f12, move = self._f12_until_moving(w, retry=trial == 0)
                if trial > 0:
                    latencies.append((move.t - f12.t) / 1e6)
                self._f12_until_still(w)
            for key, point in (("cpu_running", AWAY), ("cpu_running_over_window", over)):
                if point is None:
                    continue
                place_pointer(*point)
                self._f12_until_moving(w, retry=False)
                time.sleep(self.plan.settle_seconds / 2)
                result[key] = procstat.cpu_percent(pid, window)
                result["rss_running"] = procstat.memory_mb(pid)
                self._f12_until_still(w)
        return result, stats.summary(latencies)

    @staticmethod
    def _f12_until_moving(w, retry):
        """F12, then the first cursor move after it; the first time, F12 again until it starts (the
        listener of a program just started may need a moment)."""
        deadline = time.monotonic() + 30
        while True:
            t = now_ns()
            send_f12()
            f12 = w.wait_event("kp", "F12", t, 10)
            try:
                return f12, w.wait_event("mv", "-", f12.t, 1.0 if retry else 10)
            except TimeoutError:
                if not retry or time.monotonic() > deadline:
                    raise

    @staticmethod
    def _f12_until_still(w):
        t = now_ns()
        send_f12()
        w.wait_event("kp", "F12", t, 10)

        def still():
            last = max((e.t for e in w.events if e.kind == "mv"), default=0)
            return now_ns() - last > 300_000_000
        w.wait_for(still, 10, "the cursor to stop")


# A point on the 1280x1024 screen clear of the Mivora window, which opens at the top left (1000x900).
AWAY = (1250, 1000)


def window_middle(name):
    """The middle of the largest visible window whose name matches, or None."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], capture_output=True,
                         text=True).stdout.split()
    best = None
    for wid in ids:
        try:
            x, y, w, h = window_cost.window_geometry(wid)
        except (subprocess.CalledProcessError, KeyError, ValueError):  # a window gone meanwhile
            continue
        if best is None or w * h > best[2] * best[3]:
            best = (x, y, w, h)
    return (best[0] + best[2] // 2, best[1] + best[3] // 2) if best else None


def x_server_version():
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("X.Org version:"):
            return "Xvfb " + line.split(":", 1)[1].strip()
    return "Xvfb"


def cpu_ticks():
    """Busy and total ticks of all CPUs so far, from /proc/stat."""
    with open("/proc/stat") as f:
        values = [int(v) for v in f.readline().split()[1:]]
    idle = values[3] + values[4]  # idle, iowait
    return sum(values) - idle, sum(values)


def machine():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    return {
        "cpu": model,
        "cores": os.cpu_count(),
        "kernel": os.uname().release,
        "date": time.strftime("%Y-%m-%d %H:%M %Z"),
        "load": load,
        "niceness": os.nice(0),
        "xserver": x_server_version(),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--out", required=True, help="where BENCHMARKS.md and bench_periods.png go")
    parser.add_argument("--quick", action="store_true", help="a short run that still produces every figure")
    parser.add_argument("--long", action="store_true",
                        help="the long run whose tails decide the goals (1.5 hours; docs/BENCHMARKS.md comes from it)")
    parser.add_argument("--check", action="store_true", help="fail unless every figure was produced")
    parser.add_argument("--no-wayland", action="store_true", help="leave out the Wayland section")
    parser.add_argument("--report-only", metavar="RESULTS",
                        help="write the document again from a run's saved results (results.json), measuring nothing")
    args = parser.parse_args()
    if args.report_only:
        with open(args.report_only) as f:
            return write_report(json.load(f), args.out, args.check)

    if not os.environ.get("DISPLAY"):
        print("bench: DISPLAY is not set (bench/run starts an Xvfb)", file=sys.stderr)
        return 2
    bench_dir = os.path.dirname(os.path.abspath(__file__))
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="mivora-bench-") as work:
        programs = Programs(os.path.abspath(args.build_dir), bench_dir, work)
        missing = programs.missing()
        if missing:
            print("bench: not built: " + ", ".join(missing), file=sys.stderr)
            return 2
        bench = Bench(programs, Plan(args.quick, args.long, wayland=not args.no_wayland), work)
        info = machine()
        started, ticks = time.monotonic(), cpu_ticks()
        failed = False
        for phase in (bench.probe, bench.precision, bench.rate, bench.latency, bench.cost, bench.window,
                      bench.wayland):
            try:
                phase()
            except Exception:  # one broken phase must not hide the figures of the others
                failed = True
                bench.log(f"{phase.__name__} failed:\n{traceback.format_exc()}")
        info["end_load"] = " ".join(open("/proc/loadavg").read().split()[:3])
        busy, total = (now - then for now, then in zip(cpu_ticks(), ticks))
        info["busy_pct"] = 100.0 * busy / total if total else None
        info["minutes"] = (time.monotonic() - started) / 60
        results = bench.results
        results["machine"] = info
        results["quick"] = args.quick
        results["long"] = args.long

        saved = os.path.join(args.build_dir, "bench", "results.json")
        with open(saved, "w") as f:
            json.dump(results, f)
        bench.log(f"results saved in {saved}")
        status = write_report(results, args.out, args.check)
        return status or (1 if failed else 0)


def write_report(results, out, check):
    """Writes BENCHMARKS.md and the plot into `out` and prints the document; with `check`, returns 1
    if a figure is missing."""
    os.makedirs(out, exist_ok=True)
    markdown = report.markdown(results, plot_name="bench_periods.png")
    plot_path = os.path.join(out, "bench_periods.png")
    report.plot(results, plot_path)
    with open(os.path.join(out, "BENCHMARKS.md"), "w") as f:
        f.write(markdown)
    print(markdown)
    absent = report.missing_figures(results)
    if check and (absent or not os.path.getsize(plot_path)):
        print("bench: figures missing: " + ", ".join(absent or ["the plot"]), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
