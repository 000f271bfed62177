#!/usr/bin/env python3
"""Stops the real mivora at random moments of its runs and checks that nothing stays down.

On a private Xvfb, it starts build/mivora, builds a random sequence through the window with xdotool
(key actions and clicks, holds of 0 to 5 s and infinite holds), starts a run with F12 and, after a
random wait, stops it in one of the chosen ways: F12, the window's close request, or a signal
(SIGTERM, SIGKILL, and on request SIGINT, SIGHUP, SIGQUIT). After every stop an independent probe
reads the server's key state (XQueryKeymap) and button mask (XQueryPointer): a key or button still
down is a stuck input. It also checks that lent key codes are given back (the keyboard mapping is as
it was), that a stop by close request or by a catchable signal exits with status 0, and that the
guardian process does not outlive mivora.

Exit status: 0 when every stop left nothing down, 1 otherwise, 2 when the harness itself failed.
"""

import argparse
import json
import random
import signal
import sys
import tempfile
import time

from xsession import SKIPPED, missing_programs, Mivora, Probe, ScriptError, Xvfb, process_gone, wait_until, xdotool

# Typed into the key-name box: named keys, modifiers, Shift-level characters, and keys that the
# Xvfb keymap lacks (F13 to F20), which Mivora presses on lent key codes. Only ASCII is typed:
# xdotool types other characters through a keymap change of its own that Qt may read too late. Lock
# keys are left out: their state outlives a stop by design and would change how the next sequence
# is typed.
KEY_NAMES = ["a", "z", "5", "space", "enter", "tab", "shift", "ctrl_l", "alt", "down", "f5", "A", "%", "f13", "f20"]
BUTTONS = ["Left", "Right", "Middle"]
ENDING = {"close", "sigterm", "sigkill", "sigint", "sighup", "sigquit"}
SIGNALS = {"sigterm": signal.SIGTERM, "sigkill": signal.SIGKILL, "sigint": signal.SIGINT,
           "sighup": signal.SIGHUP, "sigquit": signal.SIGQUIT}
# Far from the window (1000x900 at the origin): the clicks of a run and the cursor's random walk
# land on the bare root window.
SCREEN = "3000x2000"
POINTER_HOME = (2900, 1900)


def random_hold(rng, max_hold):
    draw = rng.random()
    if draw < 0.2:
        return "0"
    if draw < 0.45:
        return "inf"
    return "%.2f" % rng.uniform(0.05, max_hold)


def random_sequence(rng, max_hold):
    actions = []
    for _ in range(rng.randint(1, 3)):
        if rng.random() < 0.65:
            actions.append(("key", rng.choice(KEY_NAMES), random_hold(rng, max_hold)))
        else:
            actions.append(("click", rng.choice(BUTTONS), random_hold(rng, max_hold)))
    return actions


def build_sequence(env, window, actions):
    """Types the sequence into the window: the key-name box has the focus when the window opens, and
    the widgets follow it in this order: key name, hold, Add Key, click, click hold, Add Click."""
    xdotool(env, "windowfocus", "--sync", window)
    for kind, what, hold in actions:
        # xdotool's "type" takes every argument after it as text, so it ends each invocation.
        if kind == "key":
            xdotool(env, "key", "ctrl+a", "type", what)
            xdotool(env, "key", "Tab", "ctrl+a", "type", hold)
            xdotool(env, "key", "shift+Tab", "Return")
        else:
            downs = ["Down"] * BUTTONS.index(what)
            xdotool(env, "key", "Tab", "Tab", "Tab", "Home", *downs, "Tab", "ctrl+a", "type", hold)
            xdotool(env, "key", "Tab", "space", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    dialogs = xdotool(env, "search", "--onlyvisible", "--name", "^Invalid", check=False)
    if dialogs:
        raise ScriptError("building the sequence %s opened an error dialog" % actions)


class Tally:
    def __init__(self, kinds):
        self.stops = {kind: 0 for kind in kinds}
        self.during_hold = 0
        self.toggles = 0
        self.sessions = 0
        self.failures = []

    def fail(self, stop, kind, actions, what):
        self.failures.append({"stop": stop, "kind": kind, "sequence": actions, "problem": what})
        print("  FAIL stop %d (%s, sequence %s): %s" % (stop, kind, actions, what), flush=True)

    def total(self):
        return sum(self.stops.values())

    def summary(self):
        return {
            "stops": self.total(), "by_kind": self.stops, "stopped_during_a_hold": self.during_hold,
            "f12_toggles": self.toggles, "mivora_processes": self.sessions,
            "stuck_or_failed": len(self.failures), "failures": self.failures,
        }


def run(args):
    rng = random.Random(args.seed)
    tally = Tally(args.kinds)
    log_dir = tempfile.mkdtemp(prefix="mivora-stops-")
    with Xvfb(SCREEN) as server:
        env = server.env
        probe = Probe(args.probe, env)
        keymap = [probe.keymap()]  # the mapping every stop must leave; reset after a failure
        while tally.total() < args.stops:
            tally.sessions += 1
            actions = random_sequence(rng, args.max_hold)
            mivora = Mivora(args.mivora, env, log_dir, "mivora-%d" % tally.sessions)
            try:
                if mivora.guardian is None:
                    tally.fail(tally.total(), "start", actions, "no guardian process")
                build_sequence(env, mivora.window, actions)
                # Nothing typed by the run may reach a window, and no click may land on one.
                probe.unfocus()
                xdotool(env, "mousemove", *POINTER_HOME)
                ended = False
                while not ended and tally.total() < args.stops:
                    ended = one_stop(args, rng, tally, probe, mivora, actions, keymap)
            finally:
                mivora.end()
            if args.verbose:
                print("session %d: %s, %d stops so far" % (tally.sessions, actions, tally.total()), flush=True)
    return tally


def one_stop(args, rng, tally, probe, mivora, actions, keymap):
    """Starts a run, stops it one way after a random wait, checks; returns whether mivora has ended."""
    env = mivora.env
    xdotool(env, "key", "F12")
    tally.toggles += 1
    time.sleep(rng.uniform(0, args.max_wait))
    kind = rng.choice(args.kinds)
    stop = tally.total() + 1
    tally.stops[kind] += 1
    tally.during_hold += 0 if probe.state()[0] else 1

    if kind == "f12":
        xdotool(env, "key", "F12")
        tally.toggles += 1
    elif kind == "close":
        probe.close(mivora.window)
    else:
        mivora.process.send_signal(SIGNALS[kind])

    if kind in ENDING:
        status = mivora.wait(30)
        if status is None:
            tally.fail(stop, kind, actions, "mivora did not exit within 30 s")
            return True
        expected = -signal.SIGKILL if kind == "sigkill" else 0
        if status != expected:
            tally.fail(stop, kind, actions, "exit status %s, expected %s; stderr: %s"
                       % (status, expected, mivora.stderr_text().strip()[-300:]))
        if mivora.guardian is not None and not wait_until(lambda: process_gone(mivora.guardian), 10):
            tally.fail(stop, kind, actions, "the guardian process outlived mivora")
    clear, state = probe.wait_clear(5)
    if not clear:
        tally.fail(stop, kind, actions, "still down after the stop: " + state)
        probe.release()  # so that the next stops are judged on their own
    if not wait_until(lambda: probe.keymap() == keymap[0], 5, step=0.05):
        tally.fail(stop, kind, actions, "the keyboard mapping was not restored")
        keymap[0] = probe.keymap()
    return kind in ENDING


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mivora", required=True, help="the mivora executable")
    parser.add_argument("--probe", required=True, help="the x_probe executable")
    parser.add_argument("--stops", type=int, default=200)
    parser.add_argument("--kinds", default="f12,close,sigterm,sigkill",
                        help="comma-separated stop kinds: f12, close, sigterm, sigkill, sigint, sighup, sigquit")
    parser.add_argument("--max-hold", type=float, default=5.0, help="longest finite hold, seconds")
    parser.add_argument("--max-wait", type=float, default=6.0, help="longest wait from start to stop, seconds")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--json", help="write the figures to this file")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    missing = missing_programs()
    if missing:
        print("skipped: %s not installed (scripts/test installs it)" % ", ".join(missing))
        return SKIPPED
    args.kinds = args.kinds.split(",")
    unknown = set(args.kinds) - ENDING - {"f12"}
    if unknown:
        parser.error("unknown stop kinds: %s" % ", ".join(sorted(unknown)))
    if args.seed is None:
        args.seed = random.randrange(1 << 31)

    started = time.monotonic()
    try:
        tally = run(args)
    except ScriptError as e:
        print("random_stops: %s (seed %d)" % (e, args.seed), file=sys.stderr)
        return 2
    figures = tally.summary()
    figures.update(seed=args.seed, kinds=args.kinds, max_hold=args.max_hold, max_wait=args.max_wait,
                   seconds=round(time.monotonic() - started))
    print("stops %d (%s), during a hold %d, F12 toggles %d, mivora processes %d, stuck or failed %d; seed %d, %d s"
          % (figures["stops"], ", ".join("%s %d" % kv for kv in figures["by_kind"].items()), figures["stopped_during_a_hold"],
             figures["f12_toggles"], figures["mivora_processes"], figures["stuck_or_failed"], args.seed,
             figures["seconds"]))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=2)
    return 0 if not tally.failures else 1


if __name__ == "__main__":
    sys.exit(main())
