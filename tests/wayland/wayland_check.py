#!/usr/bin/python3
"""Mivora in a Wayland session (run by tests/wayland/run inside a headless Weston with XWayland and a
private session bus): it says once, on standard error and in its window's status line, that it runs
through XWayland; a key sequence it plays reaches an X11 program; F12 sent inside XWayland stops it.

The window is driven as a screen reader would drive it, over AT-SPI, and the X11 program is a plain
Xlib client (x_key_probe.py) that prints the keys it receives. No pointer input is sent: this
XWayland crashes on synthetic pointer events when the compositor has no pointer (a headless one).
"""

import argparse
import os
import queue
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))

import atspi_app  # noqa: E402

# tests/wayland/run gives the session's portal no backends: it offers no RemoteDesktop.
NOTICE = ("Wayland session (the portal has no RemoteDesktop): Mivora runs through XWayland. Its keys and clicks "
          "reach only X11 programs. F12 is heard in X11 windows; elsewhere, bind a key to the command mivora --toggle.")


class Probe:
    """The X11 program: its lines arrive in a queue."""

    def __init__(self, script):
        self.proc = subprocess.Popen([sys.executable, script, "--seconds", "120"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.strip())

    def wait_line(self, wanted, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                line = self.lines.get(timeout=0.1)
            except queue.Empty:
                continue
            if line == wanted:
                return True
        return False

    def count(self, wanted, seconds):
        """How many lines equal `wanted` arrive within `seconds`."""
        n = 0
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                n += self.lines.get(timeout=0.05) == wanted
            except queue.Empty:
                pass
        return n

    def close(self):
        self.proc.stdin.close()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def check(condition, text):
    print(("ok      " if condition else "FAILED  ") + text, flush=True)
    return condition


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivora", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    probe = Probe(args.probe)
    if not probe.wait_line("ready", 30):
        print("FAILED  the X11 probe did not open its window", flush=True)
        return 1
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_QPA_PLATFORM", None)
    err_path = os.path.join(args.work, "mivora.err")
    with open(err_path, "w") as err, open(os.path.join(args.work, "mivora.out"), "w") as out:
        mivora = subprocess.Popen([args.mivora], env=env, stdout=out, stderr=err, stdin=subprocess.DEVNULL)
    ok = True
    try:
        app = atspi_app.find_app(mivora.pid)
        status = atspi_app.find(app, "label", NOTICE, timeout=20)
        ok &= check(atspi_app.showing(status), "the window's status line shows the XWayland notice")

        with open(err_path) as f:
            lines = [line.rstrip("\n") for line in f]
        ok &= check(lines.count("mivora: " + NOTICE) == 1,
                    "standard error carries the notice once (%d lines: %r)" % (len(lines), lines))

        # Only keys: mouse emulation off, one "space" key in the sequence.
        emulate = atspi_app.find(app, "check box", "Emulate mouse while enabled")
        atspi_app.act(emulate, "Toggle", "Press", "press")
        atspi_app.wait_for("mouse emulation to be off", lambda: not atspi_app.checked(emulate), 10)
        atspi_app.act(atspi_app.find(app, "push button", "Add Key"), "Press", "press")
        atspi_app.find(app, "list item", "[KEY] space (0.10s)")

        atspi_app.act(atspi_app.find(app, "push button", "Enable (F12)"), "Press", "press")
        atspi_app.find(app, "label", "RUNNING")
        presses = probe.count("key space", 3.0)
        ok &= check(presses >= 3, f"the X11 program received the sequence's key ({presses} presses of space in 3 s)")

        # F12 made inside XWayland reaches Mivora's listener: the run stops.
        subprocess.run(["xdotool", "key", "F12"], check=True)
        atspi_app.find(app, "label", "STOPPED")
        atspi_app.find(app, "push button", "Enable (F12)")
        # A press under way when F12 came still arrives: F9 typed now arrives after it, so once the
        # probe has seen F9, only presses made after the stop are left to count.
        subprocess.run(["xdotool", "key", "F9"], check=True)
        ok &= check(probe.wait_line("key F9", 10), "the probe received the F9 marker")
        after = probe.count("key space", 1.0)
        ok &= check(after == 0, f"F12 from an X11 client stopped the run ({after} presses after it)")
    except atspi_app.AtspiError as e:
        ok = check(False, str(e))
    finally:
        mivora.terminate()
        try:
            mivora.wait(15)
        except subprocess.TimeoutExpired:
            mivora.kill()
            mivora.wait()
        probe.close()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
