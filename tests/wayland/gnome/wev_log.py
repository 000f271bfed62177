"""What a native Wayland client receives: wev, run under `stdbuf -oL` with its output in a file, read
back as events. Key codes are given as evdev codes (wev prints XKB's, 8 more); times are the
compositor's event times, in milliseconds of CLOCK_MONOTONIC."""

import re
import subprocess
import time
from dataclasses import dataclass



_LINE = re.compile(r"^\[\s*\d+:\s*(?P<iface>\w+)\] (?P<event>\w+): ?(?P<rest>.*)$")


@dataclass
class Event:
    kind: str      # "key", "button"; "focus" and "unfocus" (the keyboard's); "enter", "motion", "leave" (the pointer's)
    code: int = 0  # evdev key or button code
    state: int = 0  # 1 down, 0 up
    t: int = 0     # compositor time, ms
    x: float = 0.0
    y: float = 0.0
    serial: int = -1


def parse(text):
    events = []
    for line in text.splitlines():
        m = _LINE.match(line)
        if not m:
            continue
        iface, event, rest = m.group("iface"), m.group("event"), m.group("rest")
        fields = dict(re.findall(r"(\w+): ([^;,]+)", rest))
        if iface == "wl_keyboard" and event == "key":
            events.append(Event("key", int(fields["key"]) - 8, int(fields["state"].split()[0]), int(fields["time"]),
                                serial=int(fields["serial"])))
        elif iface == "wl_keyboard" and event in ("enter", "leave"):
            events.append(Event("focus" if event == "enter" else "unfocus"))
        elif iface == "wl_pointer" and event == "button":
            events.append(Event("button", int(fields["button"].split()[0]), int(fields["state"].split()[0]),
                                int(fields["time"]), serial=int(fields["serial"])))
        elif iface == "wl_pointer" and event in ("motion", "enter"):
            xy = re.search(r"x, y: ([-\d.]+), ([-\d.]+)", rest)
            events.append(Event(event, t=int(fields.get("time", 0)), x=float(xy.group(1)), y=float(xy.group(2))))
        elif iface == "wl_pointer" and event == "leave":
            events.append(Event("leave"))
    return _unique(events)


def _unique(events):
    """wev binds the keyboard once for each time the seat announces one; each binding prints the same
    key. One event per compositor serial is kept."""
    out, seen = [], set()
    for e in events:
        key = (e.kind, e.serial)
        if e.kind in ("key", "button") and key in seen:
            continue
        seen.add(key)
        out.append(e)
    return out


class Wev:
    def __init__(self, env, path):
        self.path = path
        with open(path, "w") as out:
            self.proc = subprocess.Popen(["stdbuf", "-oL", "wev"], env=env, stdout=out, stderr=subprocess.STDOUT,
                                         stdin=subprocess.DEVNULL, start_new_session=True)

    def text(self):
        with open(self.path, errors="replace") as f:
            return f.read()

    def events(self):
        return parse(self.text())

    def wait(self, what, test, timeout=20):
        """Waits until test(events) is true; returns the events, or raises TimeoutError naming `what`."""
        deadline = time.monotonic() + timeout
        while True:
            events = self.events()
            if test(events):
                return events
            if self.proc.poll() is not None:
                raise TimeoutError(f"wev ended while waiting for {what}")
            if time.monotonic() > deadline:
                raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
            time.sleep(0.05)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def keys(events, code):
    return [e for e in events if e.kind == "key" and e.code == code]


def holds(events, kind, code):
    """(press time, hold ms) for each press of `code` that has its release; a press with no release
    yet ends the list."""
    out, down = [], None
    for e in events:
        if e.kind != kind or e.code != code:
            continue
        if e.state == 1 and down is None:
            down = e.t
        elif e.state == 0 and down is not None:
            out.append((down, e.t - down))
            down = None
    return out


def is_down(events, kind, code):
    """Whether the last event of `code` left it down."""
    last = [e.state for e in events if e.kind == kind and e.code == code]
    return bool(last) and last[-1] == 1


def last_of(events, kinds):
    """The kind of the last event among `kinds`, or None."""
    return next((e.kind for e in reversed(events) if e.kind in kinds), None)
