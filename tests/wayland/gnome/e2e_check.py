#!/usr/bin/python3
"""Input through the desktop portal, end to end, in a headless GNOME session (gnome_session.py) or
KDE Plasma session (../kde/kde_session.py): a key and a click sent through the RemoteDesktop portal
reach a native Wayland client (wev) with their holds, and what a client holds is released when that
client is killed (SIGKILL during a long hold).

    e2e_check.py --work DIR [--desktop gnome|kde] [--mivora PATH]

Mivora's own part (mivora_check.py) runs when --mivora is given.
"""

import argparse
import os
import queue
import signal
import subprocess
import sys
import threading
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import wev_log  # noqa: E402
from gnome_session import BringUpError, GnomeSession  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "kde"))
from kde_session import KdeSession  # noqa: E402

SESSIONS = {"gnome": GnomeSession, "kde": KdeSession}
from wev_log import Wev  # noqa: E402

KEY_A, KEY_S, KEY_LEFTSHIFT = 30, 31, 42
BTN_LEFT = 272


class CheckFailed(Exception):
    pass


def check(condition, text):
    print(("ok      " if condition else "FAILED  ") + text, flush=True)
    if not condition:
        raise CheckFailed(text)


def now_ms():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) / 1e6


class PortalClient:
    """portal_client.py serve, started in the session; the dialog it opens is answered over AT-SPI."""

    def __init__(self, session, name):
        self.name = name
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "portal_client.py"), "serve"],
                                     env=session.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                     start_new_session=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        session.grant_consent()
        answer = self._line(60)
        if answer != "granted":
            raise CheckFailed(f"{name}: the portal session did not start: {answer}")

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.strip())
        self.lines.put(None)

    def _line(self, timeout):
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            return f"no answer within {timeout} s"

    def send(self, *commands):
        for command in commands:
            self.proc.stdin.write(command + "\n")
            self.proc.stdin.flush()
            answer = self._line(30)
            if answer != "ok":
                raise CheckFailed(f"{self.name}: {command}: {answer}")

    def kill(self):
        """SIGKILL; returns the time it was sent (CLOCK_MONOTONIC, ms)."""
        t = now_ms()
        os.kill(self.proc.pid, signal.SIGKILL)
        self.proc.wait()
        return t

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def refocus(keeper, wev):
    """Waits until wev has the keyboard focus again (the portal's dialog takes it while it shows) and
    brings the pointer back over it (the dialog took that too; the pointer enters again on its next
    motion)."""
    wev.wait("wev to have the keyboard focus", lambda ev: wev_log.last_of(ev, ("focus", "unfocus")) == "focus", 30)
    if wev_log.last_of(wev.events(), ("enter", "leave")) != "enter":
        move_pointer_onto(keeper, wev, "motion 1 0", "motion -1 0")


def prepare_seat(keeper, wev):
    """The headless seat has no keyboard or pointer until the first event sent creates them: a Shift
    press and a motion of nothing create both, before wev starts. Then the pointer is parked over wev's
    window (its top left corner first, wherever it was)."""
    keeper.send(f"key {KEY_LEFTSHIFT} 1", f"key {KEY_LEFTSHIFT} 0", "motion 0 0")
    open_wev(keeper, wev)


def open_wev(keeper, wev):
    """Starts wev, which takes the keyboard focus as a new window does, and parks the pointer over it."""
    wev.start()
    wev.wait("wev to take the keyboard focus", lambda ev: any(e.kind == "focus" for e in ev), 30)
    move_pointer_onto(keeper, wev, "motion -4000 -4000", "motion 640 400")


def move_pointer_onto(keeper, wev, *motions):
    """Sends `motions`, then waits until the pointer enters wev's window. A surface that is still
    being placed, or a dialog still going, can leave the pointer outside it after the motions: it is
    nudged a pixel and back every second until it enters, for 20 s."""
    keeper.send(*motions)
    deadline = time.monotonic() + 20
    while True:
        try:
            wev.wait("the pointer over wev's window", lambda ev: wev_log.last_of(ev, ("enter", "leave")) == "enter", 1)
            return
        except TimeoutError:
            if wev.proc.poll() is not None or time.monotonic() > deadline:
                raise TimeoutError("timed out after 20 s waiting for the pointer over wev's window") from None
            keeper.send("motion 1 0", "motion -1 0")


def check_key_and_click(session, keeper, wev):
    """A key held 0.3 s and a click held 0.1 s (each timed by the client, from its press) reach wev in
    order, held that long (less the session's hold_slack_ms, for the hops after the portal); the upper
    bound only catches a release that never came in time, on however slow a machine."""
    keeper.send(f"hold key {KEY_A} 0.3", f"hold button {BTN_LEFT} 0.1")
    events = wev.wait("the key's and the click's releases",
                      lambda ev: wev_log.holds(ev, "key", KEY_A) and wev_log.holds(ev, "button", BTN_LEFT))
    (key_at, key_hold), = wev_log.holds(events, "key", KEY_A)
    (button_at, button_hold), = wev_log.holds(events, "button", BTN_LEFT)
    check(300 - session.hold_slack_ms <= key_hold <= 2300, f"the key arrived held {key_hold} ms (0.3 s sent)")
    check(100 - session.hold_slack_ms <= button_hold <= 2100, f"the click arrived held {button_hold} ms (0.1 s sent)")
    check(key_at < button_at, "the key arrived before the click")


def check_kill_releases(session, wev, victim, case):
    """`victim` presses a key and the left button and is killed during the hold: the compositor must
    release both."""
    before = len(wev.events())
    victim.send(f"key {KEY_S} 1", f"button {BTN_LEFT} 1")
    wev.wait("the held key and button", lambda ev: wev_log.is_down(ev[before:], "key", KEY_S)
             and wev_log.is_down(ev[before:], "button", BTN_LEFT))
    time.sleep(0.5)  # the hold under way (it was to last 60 s)
    killed_at = victim.kill()
    try:
        events = wev.wait("the release of what the killed client held", lambda ev: not wev_log.is_down(
            ev[before:], "key", KEY_S) and not wev_log.is_down(ev[before:], "button", BTN_LEFT), 15)
    except TimeoutError as e:
        check(False, f"{case}: SIGKILL during a hold leaves nothing down ({e})")
    releases = [e.t for e in events[before:] if e.kind in ("key", "button") and e.state == 0]
    check(True, f"{case}: SIGKILL during a hold leaves nothing down{session.since(killed_at, max(releases))}")


def report_kill_keeps_held(wev, victim, other):
    """For a desktop that keeps down what a killed client's session held (KDE Plasma 5.27): says so,
    and checks that a release sent through another session lets the key go."""
    before = len(wev.events())
    victim.send(f"key {KEY_S} 1")
    wev.wait("the held key", lambda ev: wev_log.is_down(ev[before:], "key", KEY_S))
    victim.kill()
    try:
        wev.wait("the release of what the killed client held",
                 lambda ev: not wev_log.is_down(ev[before:], "key", KEY_S), 3)
        print("note    a killed client's key was released after all", flush=True)
    except TimeoutError:
        print("known   a killed client's key stays down 3 s after the kill (docs/RELIABILITY.md)", flush=True)
    other.send(f"key {KEY_S} 0")
    wev.wait("the key let go by another session's release",
             lambda ev: not wev_log.is_down(ev[before:], "key", KEY_S), 15)
    check(True, "a release sent through another portal session lets go of what a killed client held")


def run(args):
    with SESSIONS[args.desktop](args.work) as session:
        print(f"headless {session.NAME} session: Wayland display {session.WAYLAND_DISPLAY}, XWayland on "
              f"{session.x_display}, the portal and its backend up", flush=True)
        wev = LazyWev(session.env, os.path.join(args.work, "wev.out"))
        clients, wevs = [], [wev]
        try:
            keeper = PortalClient(session, "the first portal client")
            clients.append(keeper)
            prepare_seat(keeper, wev)
            check_key_and_click(session, keeper, wev)

            # What a killed client held, while another session keeps the seat's devices (as a real
            # keyboard would), and then with no other.
            victim = PortalClient(session, "the client to kill")
            clients.append(victim)
            refocus(keeper, wev)
            if session.releases_what_killed_clients_held:
                check_kill_releases(session, wev, victim, "with another portal session open")
            else:
                report_kill_keeps_held(wev, victim, keeper)

            if args.mivora:
                # pyatspi finds the accessibility bus through the session's environment.
                os.environ.update(session.env)
                import mivora_check

                def fresh_wev():
                    """A new wev on top of Mivora's window, with the focus and the pointer."""
                    wevs.append(LazyWev(session.env, os.path.join(args.work, f"wev{len(wevs)}.out")))
                    open_wev(keeper, wevs[-1])
                    return wevs[-1]
                wev = mivora_check.run(session, keeper, args, check, fresh_wev)

            if session.releases_what_killed_clients_held:
                check_kill_releases(session, wev, keeper, "as the only portal session")
        finally:
            for client in clients:
                client.close()
            for w in wevs:
                w.close()
    return session.strays()


class LazyWev(Wev):
    """wev, started only once the seat has its devices."""

    def __init__(self, env, path):
        self.env, self.path, self.proc = env, path, None

    def start(self):
        Wev.__init__(self, self.env, self.path)

    def close(self):
        if self.proc is not None:
            Wev.close(self)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("--desktop", choices=sorted(SESSIONS), default="gnome")
    parser.add_argument("--mivora")
    args = parser.parse_args()
    # Stopped from outside (a timeout), the session is still taken down on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        left = run(args)
    except BringUpError as e:
        print(f"FAILED  the headless GNOME session could not be brought up: {e}", flush=True)
        return 1
    except CheckFailed:
        return 1
    except TimeoutError as e:  # a wait for what wev should have received
        print(f"FAILED  {e}", flush=True)
        return 1
    except Exception:  # noqa: BLE001 - a fault of the test itself still fails it, with its trace
        traceback.print_exc()
        print("FAILED  the check stopped on an error", flush=True)
        return 1
    check_strays = not left
    print(("ok      " if check_strays else "FAILED  ") + "no process of the session is left running"
          + ("" if check_strays else f": {left}"), flush=True)
    return 0 if check_strays else 1


if __name__ == "__main__":
    sys.exit(main())
