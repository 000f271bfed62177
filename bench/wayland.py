#!/usr/bin/python3
"""The benchmark's Wayland section: period precision through the desktop portal, in a headless GNOME
session of its own (tests/wayland/gnome/gnome_session.py: mutter, the portal and GNOME's backend),
observed by mivora_bench_wayland_witness, a native Wayland window that stamps every key it receives
with CLOCK_MONOTONIC. The floor is a plain loop that calls the RemoteDesktop portal directly
(tests/wayland/gnome/portal_client.py loop); the portal's dialog is answered over AT-SPI.

Run by bench.py as one of its phases, or alone (bench/run --wayland-only).
"""

import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
GNOME = os.path.join(ROOT, "tests", "wayland", "gnome")
sys.path.insert(0, HERE)
sys.path.insert(0, GNOME)

import stats  # noqa: E402
from gnome_session import GnomeSession  # noqa: E402
from witness_log import Witness  # noqa: E402

KEY, KEY_CODE, SHIFT_CODE = "space", 57, 42
CONFIGS = [(0.1, 0.1), (0.005, 0.005)]
FLOOR = "raw portal loop"


def log(text):
    print(f"[bench] {text}", file=sys.stderr, flush=True)


class Client:
    """portal_client.py in the session, once the user (AT-SPI) has agreed."""

    def __init__(self, session, *args):
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.join(GNOME, "portal_client.py"), *args],
                                     env=session.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        session.grant_consent()
        answer = self.proc.stdout.readline().strip()
        if answer != "granted":
            raise RuntimeError(f"the portal session did not start: {answer!r}")

    def say(self, line, answer=None):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        if answer is not None:
            got = self.proc.stdout.readline().strip()
            if got != answer:
                raise RuntimeError(f"{line}: {got!r}")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


def measure(build_dir, quick, work):
    """The figures: {tool: {"hold/delay": period figures}}, plus the reason for any tool not measured."""
    witness_exe = os.path.join(build_dir, "bench", "mivora_bench_wayland_witness")
    if not os.access(witness_exe, os.X_OK):
        raise RuntimeError(f"{witness_exe} is not built (libwayland-dev and wayland-protocols are needed)")
    presses = {0.1: 8, 0.005: 40} if quick else {0.1: 300, 0.005: 1000}
    results = {"precision": {}, "not_measured": {}}
    with GnomeSession(os.path.join(work, "gnome")) as session:
        # The headless seat gets a keyboard with the first key sent; a session kept open for the whole
        # run keeps it, so that no measured press is the one that creates it.
        keeper = Client(session, "serve")
        try:
            keeper.say(f"key {SHIFT_CODE} 1", "ok")
            keeper.say(f"key {SHIFT_CODE} 0", "ok")
            for hold, delay in CONFIGS:
                n = presses[hold]
                log(f"Wayland precision {hold}/{delay}: {FLOOR}")
                figures = _floor_run(session, witness_exe, work, hold, delay, n)
                results["precision"].setdefault(FLOOR, {})[f"{hold}/{delay}"] = figures
                log(f"  {FLOOR}: p99 {figures['p99']:.3f} ms, drift {figures['drift_pct']:+.4f} %")
            if not os.path.isdir(os.path.join(ROOT, "src", "platform", "wayland")):
                results["not_measured"]["Mivora"] = "this tree has no Wayland backend yet (src/platform/wayland)"
            else:
                for hold, delay in CONFIGS:
                    log(f"Wayland precision {hold}/{delay}: Mivora")
                    figures = _mivora_run(session, build_dir, witness_exe, work, hold, delay, presses[hold])
                    results["precision"].setdefault("Mivora", {})[f"{hold}/{delay}"] = figures
                    log(f"  Mivora: p99 {figures['p99']:.3f} ms, drift {figures['drift_pct']:+.4f} %")
        finally:
            keeper.close()
    return results


def _mivora_run(session, build_dir, witness_exe, work, hold, delay, n):
    """The Mivora application in the session, driven over AT-SPI as a user would: consent when its
    window first shows, mouse emulation off, one space held `hold`, `delay` between actions, repeated."""
    saved = dict(os.environ)
    os.environ.update(session.env)  # pyatspi finds the accessibility bus through it
    sys.path.insert(0, os.path.join(ROOT, "tests", "accessibility"))
    import atspi_app
    env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    with open(os.path.join(work, f"mivora-wayland-{hold}.err"), "w") as err:
        app_proc = subprocess.Popen([os.path.join(build_dir, "mivora")], env=env, stdout=subprocess.DEVNULL,
                                    stderr=err, stdin=subprocess.DEVNULL)
    try:
        session.grant_consent()
        app = atspi_app.find_app(app_proc.pid)

        def press(name):
            atspi_app.act(atspi_app.find(app, "push button", name, timeout=20), "Press", "press")
        emulate = atspi_app.find(app, "check box", "Emulate mouse while enabled", timeout=20)
        atspi_app.act(emulate, "Toggle", "Press", "press")
        atspi_app.wait_for("mouse emulation to be off", lambda: not atspi_app.checked(emulate), 10)
        atspi_app.find(app, "text", "Key hold (s):").queryEditableText().setTextContents(f"{hold:g}")
        atspi_app.find(app, "text", "Base delay between actions (s):").queryEditableText().setTextContents(
            f"{delay:g}")
        press("Add Key")
        atspi_app.find(app, "list item", f"[KEY] {KEY} ({hold:.2f}s)")
        # The witness opens over Mivora's window and takes the focus.
        with Witness(witness_exe, os.path.join(work, f"wayland-witness-mivora-{hold}.log"), env=session.env) as w:
            t0 = time.monotonic_ns()
            press("Enable (F12)")
            w.wait_for(lambda: w.count("kp", KEY, t0) >= n + 1, n * (hold + delay) * 3 + 30, f"{n + 1} presses")
            press("Disable (F12)")
            atspi_app.find(app, "label", "STOPPED")
            events = w.stop()
    finally:
        app_proc.terminate()
        try:
            app_proc.wait(15)
        except subprocess.TimeoutExpired:
            app_proc.kill()
            app_proc.wait()
        os.environ.clear()
        os.environ.update(saved)
    pressed, holds = stats.presses_and_releases([e for e in events if e.t > t0], "kp", KEY)
    return stats.period_figures(pressed[:n], holds[:n], hold, delay)


def _floor_run(session, witness_exe, work, hold, delay, n):
    # One press more than measured; the consent comes before the witness opens, so the dialog never
    # takes the focus from it.
    client = Client(session, "loop", "--code", str(KEY_CODE), "--hold", str(hold), "--delay", str(delay),
                    "--count", str(n + 1))
    try:
        with Witness(witness_exe, os.path.join(work, f"wayland-witness-{hold}.log"), env=session.env) as w:
            t0 = time.monotonic_ns()
            client.say("go")
            w.wait_for(lambda: w.count("kp", KEY, t0) >= n + 1, n * (hold + delay) * 3 + 30, f"{n + 1} presses")
            events = w.stop()
        if client.proc.stdout.readline().strip() != "done":
            raise RuntimeError("the portal loop did not finish")
    finally:
        client.close()
    pressed, holds = stats.presses_and_releases(events, "kp", KEY)
    return stats.period_figures(pressed[:n], holds[:n], hold, delay)


def markdown(r):
    """The section of BENCHMARKS.md, from results["wayland"]."""
    L = ["## 6. Wayland, through the desktop portal", "",
         "The same key loop as in section 1, sent through the RemoteDesktop portal in a headless GNOME session "
         "(mutter, xdg-desktop-portal with GNOME's backend, the dialog answered over AT-SPI), and witnessed by "
         "`mivora_bench_wayland_witness`, a native Wayland window of the benchmark's own that has the keyboard "
         "focus and stamps each key it receives with CLOCK_MONOTONIC. Every event crosses D-Bus twice (to the "
         "portal, then to mutter). The floor, the raw portal loop (`tests/wayland/gnome/portal_client.py loop`), "
         "calls the portal directly and paces itself as Mivora does: each hold timed from its press, each press "
         "due one period after the one before.", "",
         "| Tool | Period | Presses | Error mean | p50 | p99 | max (ms) | Drift | Hold error mean / p1 / min (ms) "
         "| p99 ÷ floor's |", "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"]
    precision = (r or {}).get("precision", {})
    for hold, delay in CONFIGS:
        key = f"{hold}/{delay}"
        period = "0.2 s" if hold == 0.1 else "10 ms"
        floor = precision.get(FLOOR, {}).get(key)
        for tool in ["Mivora", FLOOR]:
            f = precision.get(tool, {}).get(key)
            if not f:
                continue
            ratio = f"{f['p99'] / floor['p99']:.2f}" if floor and floor["p99"] else "–"
            L.append(f"| {tool} | {period} (hold {hold}, delay {delay}) | {f['presses']} | {f['mean']:.3f} | "
                     f"{f['p50']:.3f} | {f['p99']:.3f} | {f['max']:.3f} | {f['drift_pct']:+.4f} % | "
                     f"{f['hold_mean']:.3f} / {f['hold_p1']:.3f} / {f['hold_min']:.3f} | {ratio} |")
    for tool, why in (r or {}).get("not_measured", {}).items():
        L += ["", f"{tool}: not measured: {why}."]
    return L + [""]


def main():
    import argparse
    import json
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--quick", action="store_true")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="mivora-bench-wayland-") as work:
        results = measure(os.path.abspath(args.build_dir), args.quick, work)
    print("\n".join(markdown(results)))
    import goals
    print("| Goal | Measured | Verdict |\n|---|---|---|")
    for text, shown, verdict in goals.wayland_rows(results):
        print(f"| {text} | {shown} | {verdict} |")
    with open(os.path.join(args.build_dir, "bench", "results-wayland.json"), "w") as f:
        json.dump(results, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
