#!/usr/bin/python3
"""F12 from the session bus (run by tests/session_bus/run on a private Xvfb, inside a private session
bus): `mivora --toggle` against a running Mivora, against none, with a wrong argument and from a
second Mivora's point of view; and, in a Wayland-looking session, F12 bound through the desktop
portal's global shortcuts, with the real xdg-desktop-portal forwarding to a fake backend
(fake_shortcuts_portal.py) that answers as each case says.

The window is read as a screen reader reads it, over AT-SPI: the run status and the status line.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))

import atspi_app  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
NOT_RUNNING = "mivora --toggle: Mivora is not running"
# The fake portal offers global shortcuts and no RemoteDesktop.
XWAYLAND = ("Wayland session (the portal has no RemoteDesktop): Mivora runs through XWayland. Its keys and clicks "
            "reach only X11 programs. ")
UNBOUND = XWAYLAND + "F12 is heard in X11 windows; elsewhere, bind a key to the command mivora --toggle."
BOUND = "F12 works in every window through the desktop's shortcut (F12)."
SECOND = "Another Mivora is running: mivora --toggle starts and stops its runs, and this one's once it ends"
PORTAL_NAME = "org.freedesktop.portal.Desktop"
FAKE_NAME = "org.freedesktop.impl.portal.desktop.mivoratest"

failures = []


def check(condition, text):
    print(("ok      " if condition else "FAILED  ") + text, flush=True)
    if not condition:
        failures.append(text)
    return condition


def toggle(mivora, *args, env=None):
    return subprocess.run([mivora, *args], env=env, capture_output=True, text=True, timeout=60,
                          stdin=subprocess.DEVNULL)


def wait_for_name(name, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                             capture_output=True, text=True).stdout
        if "boolean true" in out:
            return True
        time.sleep(0.1)
    return False


class Mivora:
    """A Mivora window whose standard error goes to a file."""

    def __init__(self, mivora, work, label, extra_env=None):
        self.err_path = os.path.join(work, label + ".err")
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **(extra_env or {}))
        env.pop("QT_QPA_PLATFORM", None)
        with open(self.err_path, "w") as err:
            self.proc = subprocess.Popen([mivora], env=env, stdout=subprocess.DEVNULL, stderr=err,
                                         stdin=subprocess.DEVNULL)
        self.app = atspi_app.find_app(self.proc.pid)
        atspi_app.find(self.app, "push button", "Enable (F12)", timeout=20)

    def status(self, text, timeout=20):
        """Waits until the run status reads `text` (RUNNING or STOPPED)."""
        return atspi_app.find(self.app, "label", text, timeout=timeout)

    def errors(self):
        with open(self.err_path) as f:
            return [line.rstrip("\n") for line in f]

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(15)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def toggle_command(mivora, work):
    print("# mivora --toggle", flush=True)
    result = toggle(mivora, "--toggle")
    check(result.returncode == 1 and result.stderr.strip() == NOT_RUNNING,
          f"with no Mivora running, --toggle says so and exits 1 ({result.returncode}, {result.stderr!r})")
    for args in (["--bogus"], ["--toggle", "--toggle"], ["toggle"], ["-platform", "xcb"]):
        result = toggle(mivora, *args)
        check(result.returncode == 2 and "usage: mivora [--toggle]" in result.stderr,
              f"{' '.join(args)}: a usage line and exit 2 ({result.returncode}, {result.stderr!r})")

    first = Mivora(mivora, work, "first")
    second = None
    try:
        # --toggle needs no display: it is sent here without one.
        no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY")}
        result = toggle(mivora, "--toggle", env=no_display)
        check(result.returncode == 0, f"--toggle without a display reaches the running Mivora ({result.stderr!r})")
        first.status("RUNNING")
        check(True, "the first --toggle started a run")
        check(toggle(mivora, "--toggle").returncode == 0, "a second --toggle is answered")
        first.status("STOPPED")
        check(True, "the second --toggle stopped the run")

        # A second Mivora waits for the name: --toggle goes on reaching the first until it ends.
        second = Mivora(mivora, work, "second")
        atspi_app.find(second.app, "label", SECOND)
        check(second.errors().count("mivora: " + SECOND) == 1, "the second Mivora says once who answers --toggle")
        check(toggle(mivora, "--toggle").returncode == 0, "--toggle with two Mivoras is answered")
        first.status("RUNNING")
        check(second.status("STOPPED") is not None, "it started the first Mivora's run, not the second's")
        check(toggle(mivora, "--toggle").returncode == 0 and first.status("STOPPED") is not None,
              "and stops it again")
        first.close()
        first = None
        check(toggle(mivora, "--toggle").returncode == 0, "once the first ends, --toggle is answered")
        second.status("RUNNING")
        check(True, "by the second Mivora, which took the name over")
        toggle(mivora, "--toggle")
        second.status("STOPPED")
    finally:
        if first:
            first.close()
        if second:
            second.close()


def shortcut_case(mivora, work, answer):
    """Mivora in a Wayland-looking session whose portal offers global shortcuts through the fake
    backend answering `answer`, or (None) a portal without them."""
    print(f"# desktop shortcut: {answer or 'no GlobalShortcuts in the portal'}", flush=True)
    portals = tempfile.mkdtemp(dir=work)
    record = os.path.join(portals, "calls.jsonl")
    processes = []
    session = None
    try:
        portal_env = dict(os.environ, XDG_DESKTOP_PORTAL_DIR=portals, XDG_CURRENT_DESKTOP="mivoratest")
        if answer:
            with open(os.path.join(portals, "mivoratest.portal"), "w") as f:
                f.write(f"[portal]\nDBusName={FAKE_NAME}\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts;\n"
                        "UseIn=mivoratest\n")
            processes.append(subprocess.Popen([sys.executable, os.path.join(HERE, "fake_shortcuts_portal.py"),
                                               "--answer", answer, "--record", record], stdout=subprocess.DEVNULL))
            if not check(wait_for_name(FAKE_NAME), "the fake backend is on the bus"):
                return
        processes.append(subprocess.Popen(["/usr/libexec/xdg-desktop-portal", "--replace"], env=portal_env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        if not check(wait_for_name(PORTAL_NAME), "xdg-desktop-portal is on the bus"):
            return
        session = Mivora(mivora, work, f"shortcut-{answer}",
                         {"WAYLAND_DISPLAY": "mivora-test-none", "XDG_SESSION_TYPE": "wayland"})

        def calls(name):
            if not os.path.exists(record):
                return []
            with open(record) as f:
                return [c for c in map(json.loads, f) if c["call"] == name]

        if answer == "bound":
            atspi_app.find(session.app, "label", BOUND)
            check(True, "the status line says F12 works everywhere through the desktop's shortcut")
            wanted = [["toggle", {"description": "Start or stop a run", "preferred_trigger": "F12"}]]
            created, bound = calls("CreateSession"), calls("BindShortcuts")
            check(len(created) == 1 and created[0]["options"].get("shortcuts") == wanted,
                  f"CreateSession carries the shortcut list ({created})")
            check(len(bound) == 1 and bound[0]["shortcuts"] == wanted and bound[0]["session"] == created[0]["session"],
                  f"BindShortcuts binds the one shortcut in that session ({bound})")
            for status in ("RUNNING", "STOPPED"):
                subprocess.run(["gdbus", "call", "--session", "--dest", FAKE_NAME, "--object-path",
                                "/org/freedesktop/portal/desktop", "--method",
                                "io.github.mivora.test.FakeShortcuts.Activate"], check=True, capture_output=True)
                session.status(status)
                check(True, f"the desktop's shortcut toggles like F12: {status}")
        elif answer == "refused":
            # Mivora closes a session the user said no to: the backend hears it.
            atspi_app.wait_for("the refused session to be closed", lambda: calls("Close"), 20)
            check(len(calls("BindShortcuts")) == 1, "the shortcut was asked for once")
        elif answer == "error":
            text = "F12 through the desktop's shortcuts is not available: the desktop could not open a shortcut session"
            atspi_app.find(session.app, "label", text)
            check(session.errors().count("mivora: " + text) == 1, "a backend error is reported once")
        if answer != "error":
            # The toggle command is answered by the listener that talked to the portal: what it did
            # with the portal's answer is done by now.
            check(toggle(mivora, "--toggle").returncode == 0 and session.status("RUNNING") is not None,
                  "mivora --toggle still works")
            toggle(mivora, "--toggle")
            session.status("STOPPED")
        if answer != "bound":
            lines = [line for line in session.errors() if line.startswith("mivora: ")]
            check(lines[:1] == ["mivora: " + UNBOUND] and not any("shortcut (" in line for line in lines),
                  f"F12 is said to work in X11 windows and through mivora --toggle ({lines})")
            check(atspi_app.find(session.app, "label", lines[-1][len("mivora: "):]) is not None,
                  "the status line shows the latest of Mivora's lines")
    except atspi_app.AtspiError as e:
        check(False, str(e))
    finally:
        if session:
            session.close()
        for p in reversed(processes):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        shutil.rmtree(portals, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivora", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    try:
        toggle_command(args.mivora, args.work)
    except atspi_app.AtspiError as e:
        check(False, str(e))
    for answer in ("bound", "refused", "error", None):
        shortcut_case(args.mivora, args.work, answer)
    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
