#!/usr/bin/python3
"""The Mivora window's accessibility tree as a screen reader gets it over the AT-SPI bus (run by
tests/accessibility/run, on a private X server and session bus): every control is there with the
role and the name a screen reader speaks, takes the keyboard focus, and nothing a user can operate
is left without a name.

A drop-down box is spoken by its label (Qt on Linux names a drop-down box by its current value and
points to its label with a "labelled by" relation, which is what screen readers read first); every
other control by its accessible name.
"""

import argparse
import os
import re
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import atspi_app  # noqa: E402


def project_version():
    """The version in project() of the top CMakeLists.txt, which the window's title carries."""
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")
    with open(top) as f:
        found = re.search(r"^project\(Mivora VERSION ([0-9.]+)", f.read(), re.MULTILINE)
    if not found:
        raise SystemExit("no project version in " + top)
    return found.group(1)


# Role and spoken name of every control, in the order a screen reader meets them.
CONTROLS = [
    ("combo box", "Key name:"),
    ("text", "Key name:"),  # the key box's text field, where the focus goes
    ("text", "Key hold (s):"),
    ("push button", "Add Key"),
    ("combo box", "Click:"),
    ("text", "Click hold (s):"),
    ("push button", "Add Click"),
    ("list", "Action Sequence"),
    ("push button", "Remove"),
    ("push button", "Clear"),
    ("push button", "Move Up"),
    ("push button", "Move Down"),
    ("push button", "Toggle Important"),
    ("push button", "Enable (F12)"),
    ("text", "Base delay between actions (s):"),
    ("check box", "Repeat sequence"),
    ("combo box", "Mouse movement pattern:"),
    ("check box", "Emulate mouse while enabled"),
    ("slider", "Mouse speed:"),
    ("slider", "Mouse radius:"),
    ("check box", "Enable human-like behavior"),
    ("combo box", "Distribution:"),
    ("text", "Mean (s):"),
    ("text", "Std dev (s):"),
    ("text", "Dwell variation (%):"),
    ("text", "Think pause mean (s):"),
    ("text", "Think pause std (s):"),
    ("text", "Long-tail chance (%):"),
    ("text", "Long-tail range (s): from"),
    ("text", "Long-tail range (s): to"),
    ("text", "Break chance/cycle (%):"),
    ("text", "Break range (s): from"),
    ("text", "Break range (s): to"),
    ("link", "example.org/donate"),
]
CONTROL_ROLES = {role for role, _ in CONTROLS}

# Texts a screen reader reads out that are not controls: the heading, the panels, the run status.
READ = [
    ("label", "Mivora v" + project_version()),
    ("panel", "Action Sequence"),
    ("panel", "Controls"),
    ("label", "STOPPED"),
    ("panel", "Humanization"),
    ("panel", "Inter-Action Delays"),
    ("panel", "Press / Thinking Timing"),
    ("panel", "Pauses & Breaks"),
]


def spoken_name(acc):
    if atspi_app.role(acc) == "combo box":
        for relation in acc.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets():
                return relation.getTarget(0).name
        return ""
    return acc.name


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mivora", required=True)
    args = parser.parse_args()
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    mivora = subprocess.Popen([args.mivora], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              stdin=subprocess.DEVNULL)
    failures = []
    try:
        app = atspi_app.find_app(mivora.pid)
        atspi_app.find(app, "push button", "Enable (F12)", timeout=20)
        # What is on screen; the lists of closed drop-down boxes are not.
        shown = [a for a in atspi_app.walk(app) if atspi_app.showing(a)]
        controls = [a for a in shown if atspi_app.role(a) in CONTROL_ROLES]
        found = [(atspi_app.role(a), spoken_name(a)) for a in controls]

        print(f"{'role':<12} {'spoken name':<34} focusable")
        for acc, (role, name) in zip(controls, found):
            focusable = acc.getState().contains(pyatspi.STATE_FOCUSABLE)
            print(f"{role:<12} {name!r:<34} {'yes' if focusable else 'NO'}")
            if not focusable:
                failures.append(f"{role} {name!r} cannot take the keyboard focus")
            if not name.strip():
                failures.append(f"a {role} has no name")
        if found != CONTROLS:
            missing = [c for c in CONTROLS if c not in found]
            extra = [c for c in found if c not in CONTROLS]
            failures.append(f"the controls differ from the table: missing {missing}, not in the table {extra}"
                            + ("" if missing or extra else ", or in another order"))
        read = [(atspi_app.role(a), a.name) for a in shown]
        for entry in READ:
            if entry not in read:
                failures.append(f"nothing reads {entry}")
    except atspi_app.AtspiError as e:
        failures.append(str(e))
    finally:
        mivora.terminate()
        try:
            mivora.wait(15)
        except subprocess.TimeoutExpired:
            mivora.kill()
            mivora.wait()
    for f in failures:
        print("FAILED  " + f)
    print(f"{len(CONTROLS)} controls checked; " + ("all named and focusable" if not failures else
                                                   f"{len(failures)} problems"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
