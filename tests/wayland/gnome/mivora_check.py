"""Mivora's part of the end-to-end check in the headless GNOME session (run by e2e_check.py): Mivora's
window (on XWayland) asks for the portal's consent when it first shows, the test grants it over
AT-SPI, and then a sequence Mivora plays reaches wev, a native Wayland window, with its holds; mouse
emulation moves the cursor; `mivora --toggle` starts and stops a run; and SIGKILL during a hold
leaves nothing down.

The window is driven as a screen reader would drive it (tests/accessibility/atspi_app.py)."""

import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "accessibility"))

import wev_log  # noqa: E402

KEY_SPACE, KEY_F12 = 57, 88


class Mivora:
    def __init__(self, session, exe, work):
        import atspi_app
        self.atspi = atspi_app
        self.exe = exe
        self.env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.err_path = os.path.join(work, "mivora.err")
        with open(self.err_path, "w") as err, open(os.path.join(work, "mivora.out"), "w") as out:
            self.proc = subprocess.Popen([exe], env=self.env, stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        self.app = None

    def find(self, role, name, timeout=20):
        return self.atspi.find(self.app, role, name, timeout=timeout)

    def press(self, name):
        self.atspi.act(self.find("push button", name), "Press", "press")

    def run_state(self, state, timeout=20):
        """Waits for the status label to read RUNNING or STOPPED."""
        self.find("label", state, timeout)

    def set_text(self, name, value):
        field = self.find("text", name)
        field.queryEditableText().setTextContents(value)

    def toggle_command(self):
        return subprocess.run([self.exe, "--toggle"], env=self.env, capture_output=True, text=True, timeout=30)

    def kill(self):
        t = time.clock_gettime_ns(time.CLOCK_MONOTONIC) / 1e6
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        return t

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def run(session, keeper, args, check, fresh_wev):
    """Returns the wev it used, which has the focus afterwards."""
    mivora = Mivora(session, args.mivora, args.work)
    try:
        # The dialog comes when the window first shows; the user agrees.
        session.grant_consent()
        mivora.app = mivora.atspi.find_app(mivora.proc.pid)
        mivora.find("push button", "Enable (F12)")
        # Mivora's window took the focus and may cover the first wev: a new one opens on top.
        wev = fresh_wev()

        # 1. A key sequence: mouse emulation off, one space held 0.10 s.
        emulate = mivora.find("check box", "Emulate mouse while enabled")
        mivora.atspi.act(emulate, "Toggle", "Press", "press")
        mivora.atspi.wait_for("mouse emulation to be off", lambda: not mivora.atspi.checked(emulate), 10)
        mivora.press("Add Key")
        mivora.find("list item", "[KEY] space (0.10s)")
        before = len(wev.events())
        mivora.press("Enable (F12)")
        mivora.run_state("RUNNING")
        events = wev.wait("three presses of space with their releases",
                          lambda ev: len(wev_log.holds(ev[before:], "key", KEY_SPACE)) >= 3, 30)
        mivora.press("Disable (F12)")
        mivora.run_state("STOPPED")
        held = [h for _, h in wev_log.holds(events[before:], "key", KEY_SPACE)]
        # As long as set, less the slack of the hops after the portal (session.hold_slack_ms); the upper
        # bound only catches a release that did not come in time, on however slow a machine.
        check(all(100 - session.hold_slack_ms <= h <= 2100 for h in held[:3]),
              f"Mivora's space reached wev held {held[:3]} ms (0.10 s set)")
        events = wev.wait("space up after the stop", lambda ev: not wev_log.is_down(ev, "key", KEY_SPACE), 10)
        check(True, "the stop left space up")

        # 2. The cursor: mouse emulation on (the Random pattern), an empty sequence.
        mivora.press("Clear")
        mivora.atspi.act(emulate, "Toggle", "Press", "press")
        mivora.atspi.wait_for("mouse emulation to be on", lambda: mivora.atspi.checked(emulate), 10)
        before = len(wev.events())
        mivora.press("Enable (F12)")
        mivora.run_state("RUNNING")
        events = wev.wait("the cursor to move over wev", lambda ev: len(
            {(e.x, e.y) for e in ev[before:] if e.kind == "motion"}) >= 3, 30)
        mivora.press("Disable (F12)")
        mivora.run_state("STOPPED")
        check(True, "mouse emulation moved the cursor over wev")
        mivora.atspi.act(emulate, "Toggle", "Press", "press")
        mivora.atspi.wait_for("mouse emulation to be off", lambda: not mivora.atspi.checked(emulate), 10)
        keeper.send("motion -4000 -4000", "motion 640 400")  # back over wev, wherever the run left it

        # 3. `mivora --toggle` starts and stops a run.
        mivora.press("Add Key")
        mivora.find("list item", "[KEY] space (0.10s)")
        before = len(wev.events())
        r = mivora.toggle_command()
        check(r.returncode == 0, f"mivora --toggle exits 0 with Mivora running ({r.returncode}: {r.stderr!r})")
        mivora.run_state("RUNNING")
        wev.wait("a press after --toggle", lambda ev: wev_log.holds(ev[before:], "key", KEY_SPACE), 30)
        r = mivora.toggle_command()
        check(r.returncode == 0, f"a second mivora --toggle exits 0 ({r.returncode}: {r.stderr!r})")
        mivora.run_state("STOPPED")
        check(True, "mivora --toggle started and stopped a run")

        # 3b. F12, where the desktop's portal binds it as a global shortcut: pressed as a keyboard
        #     would press it, through the test's own portal session, with wev's window in front.
        if session.global_shortcuts:
            for state in ("RUNNING", "STOPPED"):
                keeper.send(f"key {KEY_F12} 1", f"key {KEY_F12} 0")
                mivora.run_state(state)
            check(True, "F12, the desktop's global shortcut, started and stopped a run")

        # 4. SIGKILL during a hold: space held 60 s. Where the desktop keeps down what a killed
        #    client held (KDE Plasma 5.27), Mivora's guardian releases it through Mivora's session.
        mivora.press("Clear")
        mivora.set_text("Key hold (s):", "60")
        mivora.press("Add Key")
        mivora.find("list item", "[KEY] space (60.00s)")
        before = len(wev.events())
        mivora.press("Enable (F12)")
        wev.wait("space held", lambda ev: wev_log.is_down(ev[before:], "key", KEY_SPACE), 30)
        time.sleep(0.5)  # well into the hold
        killed_at = mivora.kill()
        try:
            events = wev.wait("space released after the kill",
                              lambda ev: not wev_log.is_down(ev[before:], "key", KEY_SPACE), 15)
        except TimeoutError as e:
            check(False, f"SIGKILL of Mivora during a 60 s hold leaves nothing down ({e})")
        release = [e.t for e in events[before:] if e.kind == "key" and e.code == KEY_SPACE and e.state == 0][-1]
        check(True, f"SIGKILL of Mivora during a 60 s hold leaves nothing down{session.since(killed_at, release)}")
    finally:
        mivora.close()
    return wev
