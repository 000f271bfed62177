"""The witness process and the events it writes down."""

import os
import shutil
import subprocess
import time
from dataclasses import dataclass


@dataclass(frozen=True)
class Event:
    t: int  # CLOCK_MONOTONIC, nanoseconds (time.monotonic_ns() reads the same clock)
    kind: str  # kp, kr, bp, br, mv
    what: str  # key symbol name ("space", "F12"), button number ("1"), "-" for a motion


class Witness:
    """One witness process for one measurement: started, read while it runs, stopped.

    It runs at a real-time priority where the system allows it, so that the instrument's own
    scheduling delays stay out of the figures; the programs measured run at normal priority.
    """

    def __init__(self, exe, path, motion=False, env=None):
        self.path = path
        command = [exe, "--out", path] + (["--motion"] if motion else [])
        if shutil.which("chrt") and subprocess.run(["chrt", "-f", "50", "true"], capture_output=True).returncode == 0:
            command = ["chrt", "-f", "50"] + command
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, env=env)
        self.events = []
        self._offset = 0
        self._partial = b""
        self.ready = False
        self.wait_for(lambda: self.ready, 10, "the witness to start")

    def poll(self):
        """Reads what the witness has written since the last call."""
        try:
            with open(self.path, "rb") as f:
                f.seek(self._offset)
                data = f.read()
        except FileNotFoundError:
            return
        self._offset += len(data)
        data = self._partial + data
        lines = data.split(b"\n")
        self._partial = lines.pop()
        for line in lines:
            if line.startswith(b"#"):
                self.ready = self.ready or line.startswith(b"# ready")
                continue
            parts = line.split()
            if len(parts) >= 3 and not (len(parts) > 3 and parts[3] == b"repeat"):
                self.events.append(Event(int(parts[0]), parts[1].decode(), parts[2].decode()))

    def wait_for(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            self.poll()
            if condition():
                return
            if self.process.poll() is not None:
                raise RuntimeError(f"the witness ended (status {self.process.returncode}) while waiting for {what}")
            if time.monotonic() > deadline:
                raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
            time.sleep(0.005)

    def first(self, kind, what, after):
        """The first event of this kind after `after` (ns), or None."""
        for e in self.events:
            if e.t > after and e.kind == kind and e.what == what:
                return e
        return None

    def wait_event(self, kind, what, after, timeout):
        found = []

        def seen():
            e = self.first(kind, what, after)
            if e:
                found.append(e)
            return bool(found)

        self.wait_for(seen, timeout, f"{kind} {what}")
        return found[0]

    def count(self, kind, what, after=0):
        return sum(1 for e in self.events if e.t > after and e.kind == kind and e.what == what)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.poll()
        try:
            os.unlink(self.path)
        except FileNotFoundError:
            pass
        return self.events

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
