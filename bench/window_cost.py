#!/usr/bin/python3
"""What the Mivora window costs to open and to resize, watched from outside the process.

For each start: the time from starting the process to its window being mapped and to the first
drawing into it (an X DAMAGE event on the window, so the frame is really there); the CPU the process
spends from its start until it is idle (its utime + stime no longer grow); then the CPU each resize
step costs when the window's edge is dragged (the window resized in 10-pixel steps, as a window
manager does during a drag); then the CPU of a run of the defaults (F12 with the empty sequence:
the cursor wanders in the Random pattern) started with the cursor over the window, where the
toolkit handles every move of it.

Run alone on a display of your own:  bench/window_cost.py build/mivora [--starts N]
"""

import argparse
import json
import os
import select
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import procstat  # noqa: E402

TITLE_PREFIX = "Mivora v"
# Idle: less than one clock tick of CPU over this long.
IDLE_WINDOW_S = 1.0
RESIZE_STEPS = 20
RESIZE_STEP_PX = 10
RESIZE_INTERVAL_S = 0.03
# How long the CPU of a run over the window is measured in each start.
RUN_OVER_WINDOW_S = 10.0


def _window_name(d, window):
    from Xlib import error

    try:
        utf8 = d.get_atom("UTF8_STRING")
        prop = window.get_full_property(d.get_atom("_NET_WM_NAME"), utf8)
        if prop and prop.value:
            value = prop.value
            return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
        name = window.get_wm_name()
        return name if isinstance(name, str) else (name.decode("latin-1") if name else "")
    except error.XError:  # a window gone meanwhile
        return ""


class FrameWatch:
    """Watches the X server for a new top-level window named Mivora: when it is mapped, and when
    it is first drawn into. Connects before the process starts, so nothing is missed."""

    def __init__(self):
        from Xlib import X, display
        from Xlib.ext import damage

        self.d = display.Display()
        if not self.d.has_extension("DAMAGE"):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.d.damage_query_version()
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.d.sync()
        self._damage = damage
        self._damages = {}

    def close(self):
        self.d.close()

    def wait(self, started_ns, timeout_s):
        """Nanoseconds from `started_ns` to the window's map and to its first drawing, and its id."""
        from Xlib import X, error

        mapped_ns = None
        window = None
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            while self.d.pending_events():
                e = self.d.next_event()
                now = time.monotonic_ns()
                if e.type == X.CreateNotify:
                    # Damage is asked for at once: the first frame may follow the map closely.
                    try:
                        self._damages[e.window.id] = e.window.damage_create(self._damage.DamageReportNonEmpty)
                    except error.XError:
                        pass
                elif e.type == X.MapNotify and mapped_ns is None:
                    if _window_name(self.d, e.window).startswith(TITLE_PREFIX):
                        mapped_ns, window = now, e.window.id
                elif e.type == self.d.extension_event.DamageNotify and window is not None:
                    if e.drawable.id == window:
                        return mapped_ns - started_ns, now - started_ns, window
            select.select([self.d.fileno()], [], [], 0.05)
        raise TimeoutError("the Mivora window was not drawn within %s s" % timeout_s)


def place_pointer(x, y):
    """Moves the pointer with XTest (xdotool's mousemove does not move it on this Xvfb)."""
    from Xlib import X, display
    from Xlib.ext import xtest

    d = display.Display()
    try:
        xtest.fake_input(d, X.MotionNotify, x=x, y=y)
        d.sync()
    finally:
        d.close()


def pointer_position():
    out = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True,
                         check=True).stdout
    g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(g["X"]), int(g["Y"])


def window_geometry(window):
    """x, y, width and height of a window, by its id; raises CalledProcessError or KeyError if it is gone."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], capture_output=True, text=True,
                         check=True).stdout
    g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def cpu_ns(pid):
    return procstat._process_ns(pid)


def wait_until_idle(pid, timeout_s=60):
    """Waits until the process's CPU time stops growing; returns its CPU time then, in ns."""
    deadline = time.monotonic() + timeout_s
    last = cpu_ns(pid)
    since = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.05)
        now = cpu_ns(pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= IDLE_WINDOW_S:
            return last
    raise TimeoutError("the process did not become idle within %s s" % timeout_s)


def resize_steps(window, pid):
    """CPU per 10-pixel resize step, in ns: the window widened step by step, then narrowed back."""
    _, _, w, h = window_geometry(window)
    before = wait_until_idle(pid)
    sizes = [w + RESIZE_STEP_PX * i for i in range(1, RESIZE_STEPS // 2 + 1)]
    sizes += list(reversed(sizes[:-1])) + [w]
    for width in sizes:
        subprocess.run(["xdotool", "windowsize", str(window), str(width), str(h)], check=True)
        time.sleep(RESIZE_INTERVAL_S)
    after = wait_until_idle(pid)
    return (after - before) / len(sizes)


def run_over_window(window, pid, seconds=RUN_OVER_WINDOW_S):
    """CPU of the process as a share of one core, in %, while it runs its defaults with the cursor
    set over the middle of its window; None if F12 did not start the cursor moving."""
    x, y, w, h = window_geometry(window)
    place_pointer(x + w // 2, y + h // 2)
    subprocess.run(["xdotool", "key", "F12"], check=True)
    try:
        start, deadline = pointer_position(), time.monotonic() + 10
        while pointer_position() == start:
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)
        time.sleep(0.5)
        return procstat.cpu_percent(pid, seconds)
    finally:
        subprocess.run(["xdotool", "key", "F12"], check=True)


def measure_once(exe, log, env=None):
    watch = FrameWatch()
    app = None
    try:
        started = time.monotonic_ns()
        app = subprocess.Popen([exe], stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=env)
        mapped, drawn, window = watch.wait(started, 60)
        idle_cpu = wait_until_idle(app.pid)
        per_step = resize_steps(window, app.pid)
        return {"mapped_ms": mapped / 1e6, "first_frame_ms": drawn / 1e6, "cpu_to_idle_s": idle_cpu / 1e9,
                "resize_cpu_ms_per_step": per_step / 1e6, "cpu_running_over_window": run_over_window(window, app.pid)}
    finally:
        watch.close()
        if app is not None:
            app.terminate()
            try:
                app.wait(15)
            except subprocess.TimeoutExpired:
                app.kill()
                app.wait()


def measure(exe, log, starts):
    """The medians of `starts` runs, and every run."""
    runs = [measure_once(exe, log) for _ in range(starts)]
    medians = {key: statistics.median(values) if (values := [r[key] for r in runs if r[key] is not None]) else None
               for key in runs[0]}
    return {"median": medians, "runs": runs}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("exe")
    parser.add_argument("--starts", type=int, default=3)
    args = parser.parse_args()
    with open(os.devnull, "w") as log:
        print(json.dumps(measure(args.exe, log, args.starts), indent=2))


if __name__ == "__main__":
    sys.exit(main())
