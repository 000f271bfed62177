#!/usr/bin/python3
"""Mivora's benchmark: precision, maximum rate, F12 latency and cost, beside the tools a user would
pick instead, all observed by an independent witness of the X server's input events.

Run by bench/run, which builds the programs and starts a private Xvfb (DISPLAY).
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import procstat  # noqa: E402
import report  # noqa: E402
import stats  # noqa: E402
from programs import PYTHON, Programs, now_ns, send_f12  # noqa: E402
from witness_log import Witness  # noqa: E402

KEY = "space"
PRECISION_CONFIGS = [(0.1, 0.1), (0.005, 0.005)]


class Plan:
    """How much of everything: the full run, or the smoke test's short one."""

    def __init__(self, quick):
        self.quick = quick
        self.presses = {0.1: 8, 0.005: 40} if quick else {0.1: 300, 0.005: 1000}
        self.rate_seconds = 0.5 if quick else 3.0
        self.xdotool_rate_count = 300 if quick else 5000
        self.first_press_trials = 3 if quick else 40
        self.hold_trials = 2 if quick else 15
        self.cost_seconds = 0.5 if quick else 20.0
        self.settle_seconds = 0.3 if quick else 3.0
        self.probe_count = 50 if quick else 1000


class Bench:
    def __init__(self, programs, plan, work_dir):
        self.programs = programs
        self.plan = plan
        self.work = work_dir
        self.results = {"precision": {}, "rate": {}, "latency": {}, "cost": {}, "probe": {}}
        self._witness_count = 0

    def witness(self):
        self._witness_count += 1
        return Witness(self.programs.witness_exe, os.path.join(self.work, f"witness{self._witness_count}.log"))

    @staticmethod
    def log(text):
        print(f"[bench] {text}", file=sys.stderr, flush=True)

    # The floor: how late a plain thread wakes on this machine right now.
    def probe(self):
        for slack in (0, 1):
            out = subprocess.run([self.programs.probe_exe, "--period-ms", "10", "--count", str(self.plan.probe_count),
                                  "--slack-ns", str(slack)], capture_output=True, text=True, check=True).stdout.split()
            figures = dict(zip(out[0::2], (float(v) / 1000.0 for v in out[1::2])))
            self.results["probe"]["default slack" if slack == 0 else "1 ns slack"] = figures
            self.log(f"wake-up probe, slack {slack or 'default'}: {figures}")

    # 1. Period precision.
    def precision(self):
        for hold, delay in PRECISION_CONFIGS:
            n = self.plan.presses[hold]
            period = hold + delay
            timeout = n * period * 3 + 30
            cpu_window = min(10.0, n * period / 3) if hold >= 0.1 else None

            def run_peer(command):
                with self.witness() as w:
                    t0 = now_ns()
                    peer = subprocess.Popen(command, stdout=subprocess.DEVNULL)
                    cost = self._peer_cost(peer.pid, cpu_window)
                    try:
                        w.wait_for(lambda: w.count("kp", KEY, t0) >= n, timeout, f"{n} presses")
                    finally:
                        if peer.poll() is None:
                            peer.terminate()
                        peer.wait()
                return w.stop(), t0, cost

            self.log(f"precision {hold}/{delay}: Mivora")
            with self.witness() as w:
                with self.programs.player("--key", KEY, hold, "--delay", delay, "--mouse", "off") as player:
                    t0 = now_ns()
                    player.send("toggle")
                    player.wait_state("running", 0, 10)
                    cost = self._peer_cost(player.pid, cpu_window)
                    w.wait_for(lambda: w.count("kp", KEY, t0) >= n, timeout, f"{n} presses")
                    player.send("toggle")
                    player.wait_state("stopped", 0, 10)
                runs = {"Mivora": (w.stop(), t0, cost)}
            self.log(f"precision {hold}/{delay}: xdotool")
            runs["xdotool"] = run_peer(self.programs.xdotool_key_command(n, round(period * 1000)))
            self.log(f"precision {hold}/{delay}: pynput loop")
            runs["pynput loop"] = run_peer(self.programs.pynput_command("--key", KEY, "--hold", hold, "--delay", delay,
                                                                        "--count", n))
            for tool, (events, t0, cost) in runs.items():
                after = [e for e in events if e.t > t0]
                presses, holds = stats.presses_and_releases(after, "kp", KEY)
                figures = stats.period_figures(presses[:n], holds[:n], hold, delay)
                self.results["precision"].setdefault(tool, {})[f"{hold}/{delay}"] = figures
                if cost:
                    self.results["cost"].setdefault(tool, {})["running_loop"] = cost
                self.log(f"  {tool}: " + report.brief(figures))

    def _peer_cost(self, pid, window):
        if not window:
            return None
        cpu = procstat.cpu_percent(pid, window)
        return {"cpu": cpu, "rss": procstat.memory_mb(pid).get("VmRSS")}

    # 2. Maximum rate.
    def rate(self):
        seconds = self.plan.rate_seconds
        for device, kind, what in (("button", "bp", "1"), ("key", "kp", KEY)):
            rates = self.results["rate"].setdefault(device, {})

            self.log(f"maximum rate, {device}: Mivora")
            action = ["--click", "Left", "0"] if device == "button" else ["--key", KEY, "0"]
            with self.witness() as w:
                with self.programs.player(*action, "--delay", "0", "--mouse", "off") as player:
                    t0 = now_ns()
                    player.send("toggle")
                    time.sleep(seconds)
                    player.send("toggle")
                    player.wait_state("stopped", 0, 30)
                rates["Mivora"] = self._rate_of(w.stop(), t0, kind, what)

            peers = {
                "raw XTest loop": self.programs.xtest_command("--button" if device == "button" else "--key",
                                                              "1" if device == "button" else KEY,
                                                              "--seconds", seconds),
                "xdotool": (self.programs.xdotool_click_chain(self.plan.xdotool_rate_count) if device == "button"
                            else self.programs.xdotool_key_command(self.plan.xdotool_rate_count, 0)),
                "pynput loop": self.programs.pynput_command("--button" if device == "button" else "--key",
                                                            "left" if device == "button" else KEY,
                                                            "--hold", 0, "--delay", 0, "--seconds", seconds),
            }
            for tool, command in peers.items():
                self.log(f"maximum rate, {device}: {tool}")
                with self.witness() as w:
                    t0 = now_ns()
                    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, timeout=300)
                    rates[tool] = self._rate_of(w.stop(), t0, kind, what)
            self.log(f"  {device}: " + ", ".join(f"{t} {r:.0f}/s" for t, r in rates.items() if r))

    @staticmethod
    def _rate_of(events, t0, kind, what):
        return stats.rate_per_second([e.t for e in events if e.t > t0 and e.kind == kind and e.what == what])

    # 3. Latency of F12.
    def latency(self):
        tools = {
            "Mivora": lambda hold: self.programs.player("--key", KEY, hold, "--delay", "0.1", "--mouse", "off"),
            "pynput loop": lambda hold: self.programs.pynput_hotkey("--key", KEY, "--hold", hold, "--delay", "0.1"),
        }
        for tool, start in tools.items():
            self.log(f"latency: {tool}")
            first, release = [], []
            with self.witness() as w:
                with start(0.1) as prog:
                    self._warm_up(prog, w)
                    for _ in range(self.plan.first_press_trials):
                        t = now_ns()
                        since = len(prog.states)
                        send_f12()
                        f12 = w.wait_event("kp", "F12", t, 10)
                        press = w.wait_event("kp", KEY, f12.t, 10)
                        first.append((press.t - f12.t) / 1e6)
                        prog.wait_state("running", since, 10)
                        self._stop(prog, w, press.t)
                        time.sleep(random.uniform(0.05, 0.15))
                with start(5) as prog:
                    self._warm_up(prog, w)
                    for _ in range(self.plan.hold_trials):
                        t = now_ns()
                        send_f12()
                        press = w.wait_event("kp", KEY, t, 10)
                        time.sleep(random.uniform(0.2, 0.3) if self.plan.quick else random.uniform(0.2, 1.0))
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
            self.results["latency"][tool] = {"first_press": stats.summary(first), "release": stats.summary(release)}
            self.log(f"  F12 -> first press {stats.summary(first)}; F12 in a hold -> release {stats.summary(release)}")

    @staticmethod
    def _warm_up(prog, w):
        t = now_ns()
        prog.start_with_f12(30)
        first = w.wait_event("kp", KEY, t, 10)
        Bench._stop(prog, w, first.t)

    @staticmethod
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

    # 4. Cost.
    def cost(self):
        window, settle = self.plan.cost_seconds, self.plan.settle_seconds

        self.log("cost: the Mivora application")
        self.results["cost"]["Mivora (application)"] = self._app_cost(window, settle)

        self.log("cost: Mivora's benchmark player, the application's defaults")
        with self.programs.player(name="mivora_bench_player_defaults") as player:
            self.results["cost"]["Mivora (benchmark player)"] = self._toggled_cost(player, window, settle)

        self.log("cost: the pynput loop with an F12 listener, 0.1 s / 0.1 s")
        with self.programs.pynput_hotkey("--key", KEY, "--hold", 0.1, "--delay", 0.1) as loop:
            self.results["cost"].setdefault("pynput loop", {}).update(self._toggled_cost(loop, window, settle))
        for tool, cost in self.results["cost"].items():
            self.log(f"  {tool}: {cost}")

    def _toggled_cost(self, prog, window, settle):
        time.sleep(settle)
        memory = procstat.memory_mb(prog.pid)
        idle = procstat.cpu_percent(prog.pid, window)
        prog.start_with_f12(30)
        time.sleep(settle / 2)
        running = procstat.cpu_percent(prog.pid, window)
        since = len(prog.states)
        send_f12()
        prog.wait_state("stopped", since, 10)
        return {"rss_after_start": memory, "cpu_stopped": idle, "cpu_running": running}

    def _app_cost(self, window, settle):
        if not os.access(self.programs.app_exe, os.X_OK):
            return {"missing": self.programs.app_exe}
        subprocess.run(["xdotool", "mousemove", "640", "512"], check=True)
        log = open(os.path.join(self.work, "mivora.out"), "w")
        app = subprocess.Popen([self.programs.app_exe], stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Mivora"], check=True,
                           stdout=subprocess.DEVNULL, timeout=60)
            time.sleep(settle)
            memory = procstat.memory_mb(app.pid)
            idle = procstat.cpu_percent(app.pid, window)
            # The defaults: an empty sequence and mouse emulation on, "Random": F12 starts a run that
            # moves the cursor. The cursor leaving the spot it was put on says the run is on.
            start_at = pointer()
            deadline = time.monotonic() + 30
            send_f12()
            while pointer() == start_at:
                if time.monotonic() > deadline:
                    raise TimeoutError("the application did not start moving the cursor after F12")
                time.sleep(0.05)
            time.sleep(settle / 2)
            running = procstat.cpu_percent(app.pid, window)
            running_memory = procstat.memory_mb(app.pid)
            send_f12()
            return {"rss_after_start": memory, "cpu_stopped": idle, "cpu_running": running,
                    "rss_running": running_memory}
        finally:
            app.terminate()
            try:
                app.wait(15)
            except subprocess.TimeoutExpired:
                app.kill()
                app.wait()
            log.close()


def pointer():
    out = subprocess.run(["xdotool", "getmouselocation"], capture_output=True, text=True, check=True).stdout
    return out.split()[:2]


def x_server_version():
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("X.Org version:"):
            return "Xvfb " + line.split(":", 1)[1].strip()
    return "Xvfb"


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
        "xserver": x_server_version(),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--out", required=True, help="where BENCHMARKS.md and bench_periods.png go")
    parser.add_argument("--quick", action="store_true", help="a short run that still produces every figure")
    parser.add_argument("--check", action="store_true", help="fail unless every figure was produced")
    args = parser.parse_args()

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
        bench = Bench(programs, Plan(args.quick), work)
        info = machine()
        started = time.monotonic()
        failed = False
        for phase in (bench.probe, bench.precision, bench.rate, bench.latency, bench.cost):
            try:
                phase()
            except Exception:  # one broken phase must not hide the figures of the others
                failed = True
                bench.log(f"{phase.__name__} failed:\n{traceback.format_exc()}")
        info["end_load"] = " ".join(open("/proc/loadavg").read().split()[:3])
        info["minutes"] = (time.monotonic() - started) / 60
        results = bench.results
        results["machine"] = info
        results["quick"] = args.quick

        markdown = report.markdown(results, plot_name="bench_periods.png")
        plot_path = os.path.join(args.out, "bench_periods.png")
        report.plot(results, plot_path)
        with open(os.path.join(args.out, "BENCHMARKS.md"), "w") as f:
            f.write(markdown)
        with open(os.path.join(args.build_dir, "bench", "results.json"), "w") as f:
            json.dump(report.without_samples(results), f, indent=1)
        print(markdown)
        absent = report.missing_figures(results)
        if args.check and (absent or not os.path.getsize(plot_path)):
            print("bench: figures missing: " + ", ".join(absent or ["the plot"]), file=sys.stderr)
            return 1
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
