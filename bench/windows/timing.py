#!/usr/bin/python3
"""The Windows benchmark's period and hold figures: Mivora's player (mivora_bench_win_player.exe,
the application over the Windows platform) beside a raw SendInput loop, both under the same wine, in
interleaved blocks (each block begins with the other tool), observed by a witness of the benchmark's
own (mivora_bench_win_witness.exe, low-level hooks stamped with QueryPerformanceCounter). Prints
Mivora's figures as ratios to the raw loop's.

Run by bench/windows/run, which builds the programs, starts an Xvfb if needed and sets up the wine
prefix (WINEPREFIX and the rest of wine's environment are inherited).
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figures  # noqa: E402
from programs import Toggled  # noqa: E402


class Plan:
    """How much: the short run that shows the path works, the default run, or the long run whose
    tails can decide."""

    def __init__(self, quick, long):
        self.blocks = 2 if quick else 25 if long else 5
        # Periods measured per block and tool, at the 0.2 s and at the 10 ms period.
        self._presses = ({"0.2 s": 4, "10 ms": 40} if quick else {"0.2 s": 80, "10 ms": 400} if long else
                         {"0.2 s": 40, "10 ms": 200})

    def presses(self, config):
        return self._presses[config]


class Witness:
    """One witness process for one measurement: every event it writes belongs to that measurement.
    It runs at a real-time priority where the system allows it, as the Linux witness does."""

    def __init__(self, exe, log_dir):
        command = ["wine", exe]
        if shutil.which("chrt") and subprocess.run(["chrt", "-f", "50", "true"], capture_output=True).returncode == 0:
            command = ["chrt", "-f", "50"] + command
        self._err = open(os.path.join(log_dir, "witness.err"), "a")
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._err,
                                        text=True, bufsize=1)
        self.events = []
        self.ready = False
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.wait_for(lambda: self.ready, 60, "the witness to start")

    def _read(self):
        for line in self.process.stdout:
            got = figures.parse_line(line)
            with self._changed:
                if got == "ready":
                    self.ready = True
                elif got:
                    self.events.append(got)
                self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()

    def wait_for(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        with self._changed:
            while not condition():
                if self.process.poll() is not None:
                    raise RuntimeError(f"the witness ended (status {self.process.returncode}) while waiting for {what}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
                self._changed.wait(min(left, 0.1))

    def count(self, kind):
        return sum(1 for e in self.events if e.kind == kind and e.what == figures.KEY)

    def all_released(self, timeout):
        """Waits until every press seen has its release."""
        self.wait_for(lambda: self.count("kr") >= self.count("kp"), timeout, "the last release")

    def stop(self):
        """Ends the witness (the end of its input) and returns its events."""
        if self.process.poll() is None:
            try:
                self.process.stdin.close()
                self.process.wait(15)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        self._reader.join(5)
        self._err.close()
        return list(self.events)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def log(text):
    print(f"[bench/windows] {text}", file=sys.stderr, flush=True)


class Bench:
    def __init__(self, bench_dir, plan, work):
        self.player_exe = os.path.join(bench_dir, "mivora_bench_win_player.exe")
        self.witness_exe = os.path.join(bench_dir, "mivora_bench_win_witness.exe")
        self.loop_exe = os.path.join(bench_dir, "mivora_bench_sendinput_loop.exe")
        self.plan = plan
        self.work = work

    def missing(self):
        return [p for p in (self.player_exe, self.witness_exe, self.loop_exe) if not os.path.isfile(p)]

    def mivora(self, hold, delay, wanted):
        with Witness(self.witness_exe, self.work) as w:
            with Toggled(["wine", self.player_exe, "--key", figures.KEY, str(hold), "--delay", str(delay),
                          "--mouse", "off"], "mivora_bench_win_player", self.work) as player:
                since = len(player.states)
                player.send("toggle")
                player.wait_state("running", since, 30)
                w.wait_for(lambda: w.count("kp") >= wanted, wanted * (hold + delay) * 3 + 30, f"{wanted} presses")
                since = len(player.states)
                player.send("toggle")
                player.wait_state("stopped", since, 30)
            w.all_released(10)
            return w.stop()

    def raw(self, hold, delay, wanted):
        with Witness(self.witness_exe, self.work) as w:
            with open(os.path.join(self.work, "sendinput_loop.err"), "a") as err:
                subprocess.run(["wine", self.loop_exe, "--count", str(wanted), "--hold", str(hold), "--delay",
                                str(delay)], check=True, stdout=subprocess.DEVNULL, stderr=err,
                               timeout=wanted * (hold + delay) * 3 + 60)
            w.wait_for(lambda: w.count("kp") >= wanted, 10, f"{wanted} presses")
            w.all_released(10)
            return w.stop()

    def run(self):
        """{config: {tool: [measurement per block]}}; a measurement that failed is None."""
        blocks = {config: {tool: [] for tool in figures.TOOLS} for config in figures.CONFIGS}
        measure = {figures.MIVORA: self.mivora, figures.RAW: self.raw}
        for config, (hold, delay) in figures.CONFIGS.items():
            count = self.plan.presses(config)
            for block in range(self.plan.blocks):
                log(f"{config}: block {block + 1} of {self.plan.blocks}")
                order = list(figures.TOOLS)
                order = order[block % 2:] + order[:block % 2]
                for tool in order:
                    got = None
                    try:
                        # One press more than measured: the last hold is cut short when the run stops.
                        got = figures.measurement(measure[tool](hold, delay, count + 1), count, hold, delay)
                    except Exception:  # one failed measurement leaves its block out; the others count
                        log(f"  {tool} failed:\n{traceback.format_exc()}")
                    blocks[config][tool].append(got)
                    if got:
                        log(f"  {tool}: {len(got['errors'])} periods, drift {got['drift_pct']:+.4f} %")
        return blocks


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench-dir", required=True, help="where the Windows benchmark's executables are")
    parser.add_argument("--quick", action="store_true", help="a short run that shows every figure is produced")
    parser.add_argument("--long", action="store_true", help="the run long enough for its intervals to decide")
    parser.add_argument("--check", action="store_true", help="fail unless every figure was produced")
    parser.add_argument("--results", help="where to save the run's blocks as JSON")
    parser.add_argument("--report-only", metavar="RESULTS", help="print the figures of a saved run, measuring nothing")
    args = parser.parse_args()

    if args.report_only:
        with open(args.report_only) as f:
            saved = json.load(f)
        print(figures.markdown(saved["blocks"], saved.get("deciding", False)))
        return 0

    bench = Bench(os.path.abspath(args.bench_dir), Plan(args.quick, args.long), None)
    if bench.missing():
        print("bench/windows: not built: " + ", ".join(bench.missing()), file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="mivora-bench-windows-") as work:
        bench.work = work
        started = time.monotonic()
        blocks = bench.run()
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    # Only a long run can decide, and only one on a machine quiet enough: the load is printed with it.
    deciding = args.long
    if args.results:
        with open(args.results, "w") as f:
            json.dump({"blocks": blocks, "deciding": deciding, "load": load, "quick": args.quick, "long": args.long},
                      f)
        log(f"results saved in {args.results}")
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    print(f"Windows timing under wine ({wine}; {bench.plan.blocks} blocks, {(time.monotonic() - started) / 60:.1f} "
          f"minutes; load at the end {load})\n")
    print(figures.markdown(blocks, deciding))
    absent = figures.missing(blocks)
    if args.check and absent:
        print("bench/windows: figures missing: " + ", ".join(f"{c} {n}" for c, n in absent), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
