#!/usr/bin/python3
"""Answers GNOME's remote desktop dialog as a user would, through the accessibility bus: ticks
"Allow remote interaction", then presses the button whose name holds "Share". Exits 0 once pressed,
1 with the reason otherwise. Run inside the session (tests/wayland/gnome/gnome_session.py)."""

import argparse
import sys
import time

import pyatspi


def walk(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def dialog_controls():
    """The dialog's check box and share button, once both are there."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "xdg-desktop-portal-gnome":
            continue
        check = share = None
        for acc in walk(app):
            if acc.getRoleName() == "check box" and acc.name == "Allow remote interaction":
                check = acc
            elif acc.getRoleName() == "push button" and "Share" in acc.name:
                share = acc
        if check is not None and share is not None:
            return check, share
    return None


def do(acc, name):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=60)
    args = parser.parse_args()
    deadline = time.monotonic() + args.timeout
    controls = None
    while controls is None:
        try:
            controls = dialog_controls()
        except Exception:  # the tree changing while it is read
            controls = None
        if controls is None:
            if time.monotonic() > deadline:
                print(f"no remote desktop dialog with \"Allow remote interaction\" and a Share button "
                      f"within {args.timeout} s")
                return 1
            time.sleep(0.2)
    check, share = controls
    if not check.getState().contains(pyatspi.STATE_CHECKED):
        do(check, "toggle")
        while not check.getState().contains(pyatspi.STATE_CHECKED):
            if time.monotonic() > deadline:
                print("\"Allow remote interaction\" did not become ticked")
                return 1
            time.sleep(0.1)
    if not do(share, "click"):
        print(f"pressing {share.name!r} failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
