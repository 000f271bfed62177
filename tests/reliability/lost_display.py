#!/usr/bin/env python3
"""The X server dies under a running mivora: it must print one clear line on standard error and exit
with a non-zero status soon, without hanging, crashing or dumping core, and its guardian must go too.

Each case starts build/mivora on a private Xvfb, optionally starts a run that holds a key, kills the
Xvfb and watches what mivora does. Exit status 0 when every case behaves, 1 otherwise.
"""

import argparse
import os
import signal
import sys
import tempfile
import time

import random_stops
from xsession import SKIPPED, missing_programs, Mivora, Probe, ScriptError, Xvfb, process_gone, wait_until, xdotool

EXPECTED_LINE = "mivora: lost the connection to the X display"
# Generous, for a slow machine; a healthy mivora takes milliseconds.
EXIT_LIMIT = 10.0

# (name, whether a run holds a key when the server dies, how the server dies)
CASES = [
    ("idle window, server terminated", False, signal.SIGTERM),
    ("key held in a run, server terminated", True, signal.SIGTERM),
    ("key held in a run, server killed", True, signal.SIGKILL),
]


def one_case(args, name, holding, how, work_dir):
    problems = []
    with Xvfb() as server:
        # Qt's own remark about a missing runtime directory is not what this test is about.
        runtime = tempfile.mkdtemp(dir=work_dir)
        os.chmod(runtime, 0o700)
        env = dict(server.env, XDG_RUNTIME_DIR=runtime)
        mivora = Mivora(args.mivora, env, work_dir, name.replace(" ", "_").replace(",", ""))
        try:
            if holding:
                random_stops.build_sequence(env, mivora.window, [("key", "a", "inf")])
                probe = Probe(args.probe, env)
                probe.unfocus()
                xdotool(env, "key", "F12")
                if not wait_until(lambda: not probe.state()[0], 10):
                    raise ScriptError("the run did not press its key")
            server.process.send_signal(how)
            killed_at = time.monotonic()
            status = mivora.wait(EXIT_LIMIT)
            took = time.monotonic() - killed_at
            if status is None:
                problems.append("still running %.0f s after the server died" % EXIT_LIMIT)
            elif status < 0:
                problems.append("ended by signal %d (a crash)" % -status)
            elif status == 0:
                problems.append("exit status 0 after losing the display")
            lines = mivora.stderr_text().splitlines()
            if lines != [EXPECTED_LINE]:
                problems.append("standard error is %r, expected exactly %r" % (lines, EXPECTED_LINE))
            if mivora.guardian is not None and not wait_until(lambda: process_gone(mivora.guardian), EXIT_LIMIT):
                problems.append("the guardian process outlived mivora")
            cores = [f for f in os.listdir(work_dir) if f.startswith("core")]
            if cores:
                problems.append("core files: %s" % cores)
            print("%s: status %s after %.3f s%s" % (name, status, took, "" if not problems else "; " + "; ".join(problems)))
        finally:
            mivora.end()
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mivora", required=True)
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    missing = missing_programs()
    if missing:
        print("skipped: %s not installed (scripts/test installs it)" % ", ".join(missing))
        return SKIPPED
    work_dir = tempfile.mkdtemp(prefix="mivora-lost-display-")
    os.chdir(work_dir)  # where a core file would land
    failed = False
    try:
        for name, holding, how in CASES:
            failed |= bool(one_case(args, name, holding, how, work_dir))
    except ScriptError as e:
        print("lost_display: %s" % e, file=sys.stderr)
        return 2
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
