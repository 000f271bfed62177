"""Shared by the reliability scripts: a private Xvfb, the independent probe of its input state, and
the mivora process with its window and guardian."""

import os
import shutil
import signal
import subprocess
import time

# The exit status that tells ctest a test was skipped (SKIP_RETURN_CODE).
SKIPPED = 77


def missing_programs():
    return [p for p in ("Xvfb", "xdotool") if shutil.which(p) is None]


class ScriptError(Exception):
    """The harness itself could not do its part (no Xvfb, no window): not a finding about Mivora."""


def wait_until(condition, timeout, step=0.02):
    """Polls condition() until it is true or timeout seconds pass; returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(step)


class Xvfb:
    """An X server of our own, on a display number it picks itself (-displayfd), so that scripts
    running side by side never collide and killing it touches nobody else."""

    def __init__(self, size="1280x1024"):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            self.process.wait()
            raise ScriptError("Xvfb did not start")
        self.display = ":" + number.decode()
        self.env = dict(os.environ, DISPLAY=self.display)

    def kill(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()


class Probe:
    """The x_probe program on a display: an observer that shares no code with Mivora."""

    def __init__(self, path, env):
        self.path = path
        self.env = env

    def run(self, *args):
        done = subprocess.run([self.path, *map(str, args)], env=self.env, capture_output=True, text=True, timeout=60)
        if done.returncode > 1:
            raise ScriptError("x_probe %s failed: %s" % (" ".join(map(str, args)), done.stderr.strip()))
        return done.returncode, done.stdout.strip()

    def state(self):
        """(clear, description) of the keys and buttons down right now."""
        status, out = self.run("state")
        return status == 0, out

    def wait_clear(self, timeout):
        status, out = self.run("wait-clear", int(timeout * 1000))
        return status == 0, out

    def keymap(self):
        return self.run("keymap")[1]

    def release(self):
        self.run("release")

    def unfocus(self):
        self.run("unfocus")

    def close(self, window):
        self.run("close", window)


def xdotool(env, *args, check=True):
    done = subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True, text=True, timeout=60)
    if check and done.returncode != 0:
        raise ScriptError("xdotool %s failed: %s" % (" ".join(map(str, args)), done.stderr.strip()))
    return done.stdout.split()


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        pass
    # Kernels without CONFIG_PROC_CHILDREN: look for the parent in every process's stat.
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        if int(stat[stat.rfind(")") + 2:].split()[1]) == pid:
            found.append(int(entry))
    return found


def process_gone(pid):
    """Not there any more, or dead and only waiting to be reaped."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return True
    return stat[stat.rfind(")") + 2] in "ZX"


class Mivora:
    """A running mivora with its main window and its guardian."""

    def __init__(self, path, env, log_dir, name="mivora"):
        self.stdout = open(os.path.join(log_dir, name + ".out"), "w")
        self.stderr_path = os.path.join(log_dir, name + ".err")
        self.stderr = open(self.stderr_path, "w")
        self.process = subprocess.Popen([path], env=env, stdout=self.stdout, stderr=self.stderr)
        self.env = env
        self.window = self._find_window()
        self.guardian = next((c for c in children(self.process.pid) if _name(c) == "mivora-guardian"), None)

    def _find_window(self):
        def search():
            if self.process.poll() is not None:
                raise ScriptError("mivora ended at start-up with status %s" % self.process.returncode)
            return xdotool(self.env, "search", "--onlyvisible", "--pid", self.process.pid, "--name", "^Mivora v",
                           check=False)
        found = wait_until(search, 30, step=0.1)
        if not found:
            raise ScriptError("the mivora window did not appear")
        return int(found[0])

    def wait(self, timeout):
        """The exit status (negative: killed by that signal), or None if it is still running."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def stderr_text(self):
        self.stderr.flush()
        with open(self.stderr_path) as f:
            return f.read()

    def end(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        self.stdout.close()
        self.stderr.close()


def _name(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return ""
