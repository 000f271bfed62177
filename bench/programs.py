"""The programs the benchmark drives: Mivora's benchmark player, the Qt application, the peers."""

import os
import subprocess
import threading
import time

PYTHON = "/usr/bin/python3"  # the system's Python, where python3-pynput is installed


def now_ns():
    return time.monotonic_ns()


def send_f12():
    """F12 pressed and released through XTest, from a client of its own (as a user's keyboard)."""
    subprocess.run(["xdotool", "key", "F12"], check=True)


class Toggled:
    """A program that reports its run state on standard output, one word a line.

    Lines are read by a thread of their own; each state word ("ready", "running", "stopped") is
    kept in order so a caller can wait for the next one.
    """

    def __init__(self, command, name, log_dir, stdin=True):
        self.name = name
        self.log_path = os.path.join(log_dir, name + ".err")
        self._err = open(self.log_path, "w")
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=self._err, text=True, bufsize=1)
        self.states = []
        self.other = []
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.wait_state("ready", 0, 30)

    @property
    def pid(self):
        return self.process.pid

    def _read(self):
        for line in self.process.stdout:
            words = line.split()
            if not words:
                continue
            state = {"look": None, "ready": "ready", "running": "running", "stopped": "stopped"}.get(words[0])
            if words[0] == "look" and len(words) > 1:
                state = {"RUNNING": "running", "STOPPED": "stopped"}.get(words[1])
            with self._changed:
                if state:
                    self.states.append(state)
                else:
                    self.other.append(line.rstrip("\n"))
                self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()

    def wait_state(self, state, since, timeout):
        """Waits until a line `state` has come at index >= since; returns its index."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for i in range(since, len(self.states)):
                    if self.states[i] == state:
                        return i
                if self.process.poll() is not None:
                    raise RuntimeError(f"{self.name} ended (status {self.process.returncode}) before '{state}'; "
                                       f"see {self.log_path}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"{self.name} did not report '{state}' within {timeout} s")
                self._changed.wait(min(left, 0.1))

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def close(self, timeout=15):
        """Ends the program: end of input for the player, SIGTERM for the others."""
        if self.process.poll() is None:
            if self.process.stdin:
                try:
                    self.process.stdin.close()
                except BrokenPipeError:
                    pass
            else:
                self.process.terminate()
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.process.terminate()
                try:
                    self.process.wait(5)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
        self._reader.join(5)
        self._err.close()
        return self.process.returncode

    def start_with_f12(self, timeout):
        """F12 until the program reports a run (its listener may need a moment to be in place)."""
        since = len(self.states)
        deadline = time.monotonic() + timeout
        while True:
            send_f12()
            try:
                return self.wait_state("running", since, 1.0)
            except TimeoutError:
                if time.monotonic() > deadline:
                    raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Programs:
    """Where the executables are, and how each tool is started for each measurement."""

    def __init__(self, build_dir, bench_dir, log_dir):
        self.build_dir = build_dir
        self.bench_dir = bench_dir
        self.log_dir = log_dir
        self.player_exe = os.path.join(build_dir, "bench", "mivora_bench_player")
        self.witness_exe = os.path.join(build_dir, "bench", "mivora_bench_witness")
        self.xtest_exe = os.path.join(build_dir, "bench", "mivora_bench_xtest_loop")
        self.probe_exe = os.path.join(build_dir, "bench", "mivora_bench_wake_probe")
        self.f12_exe = os.path.join(build_dir, "bench", "mivora_bench_f12_loop")
        self.app_exe = os.path.join(build_dir, "mivora")
        self.pynput_script = os.path.join(bench_dir, "pynput_loop.py")

    def missing(self):
        return [p for p in (self.player_exe, self.witness_exe, self.xtest_exe, self.probe_exe,
                                    self.f12_exe) if not os.access(p, os.X_OK)]

    def player(self, *args, name="mivora_bench_player"):
        return Toggled([self.player_exe] + [str(a) for a in args], name, self.log_dir)

    def pynput_hotkey(self, *args):
        return Toggled([PYTHON, self.pynput_script, "--hotkey"] + [str(a) for a in args], "pynput_loop", self.log_dir,
                       stdin=False)

    def f12_loop(self, *args):
        return Toggled([self.f12_exe] + [str(a) for a in args], "f12_loop", self.log_dir, stdin=False)

    def pynput_command(self, *args):
        return [PYTHON, self.pynput_script] + [str(a) for a in args]

    def xtest_command(self, *args):
        return [self.xtest_exe] + [str(a) for a in args]

    @staticmethod
    def xdotool_key_command(count, delay_ms, key="space"):
        # xdotool's --delay is split in half around the release: hold = delay after = delay_ms / 2.
        return ["xdotool", "key", "--repeat", str(count), "--delay", str(delay_ms), key]

    @staticmethod
    def xdotool_click_chain(count, button="1"):
        return ["xdotool"] + ["mousedown", button, "mouseup", button] * count
