"""Mivora's window as a screen reader sees it: through the AT-SPI accessibility bus, never through
Mivora's own code. Needs a session bus (dbus-run-session) and Mivora started with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1."""

import time

import pyatspi

APP_NAME = "mivora"


class AtspiError(Exception):
    pass


def wait_for(what, test, timeout):
    """Polls `test` until it returns something true; returns it, or raises naming `what`."""
    deadline = time.monotonic() + timeout
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AtspiError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.1)


def find_app(pid, timeout=30):
    """The accessible application of the process `pid`."""
    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:  # an application going away meanwhile
                continue
        return None
    return wait_for(f"the accessible application of process {pid}", look, timeout)


def walk(acc):
    """Every accessible object under `acc`, itself first, in the order a screen reader reads them."""
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def role(acc):
    return acc.getRoleName()


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def find(app, role_name, name, timeout=10):
    """The first object of that role and name (the name compared exactly)."""
    return wait_for(f"a {role_name} named {name!r}",
                    lambda: next((a for a in walk(app) if role(a) == role_name and a.name == name), None), timeout)


def act(acc, *names):
    """Runs the first of the object's actions whose name is among `names` (the first action if none
    is given)."""
    action = acc.queryAction()
    for i in range(action.nActions):
        if not names or action.getName(i) in names:
            if not action.doAction(i):
                raise AtspiError(f"action {action.getName(i)} of {acc.name!r} failed")
            return
    raise AtspiError(f"{acc.name!r} has no action among {names}: "
                     f"{[action.getName(i) for i in range(action.nActions)]}")


def checked(acc):
    return acc.getState().contains(pyatspi.STATE_CHECKED)
