"""A headless GNOME session of the test's own: a private session bus and runtime directory, mutter
as a headless Wayland compositor with XWayland, the accessibility bus, and the desktop portal with
GNOME's backend. Every process it starts is stopped again on leaving, on failure too, and any
process left behind that carries the session's runtime directory in its environment (services the
bus started on demand, such as xdg-document-portal) is stopped after them.

    with GnomeSession(work_dir) as session:
        session.env            # the environment a client of this session runs in
        session.grant_consent()  # answers the portal's dialog as a user would, over AT-SPI
"""

import glob
import os
import re
import signal
import subprocess
import sys
import time


class BringUpError(Exception):
    """The session could not be brought up; the message says which part and shows its log."""


def _tail(path, lines=15):
    try:
        with open(path, errors="replace") as f:
            return "".join("  " + line for line in f.readlines()[-lines:])
    except OSError:
        return "  (no log)\n"


def wait_until(what, test, timeout, interval=0.05, alive=None):
    """Polls `test` until it returns something true and returns that; raises BringUpError naming
    `what` on timeout, or as soon as `alive()` is false."""
    deadline = time.monotonic() + timeout
    while True:
        value = test()
        if value:
            return value
        if alive is not None and not alive():
            raise BringUpError(f"{what}: the process ended first")
        if time.monotonic() > deadline:
            raise BringUpError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class GnomeSession:
    WAYLAND_DISPLAY = "mivora-gnome-0"
    NAME = "GNOME"
    # Whether the desktop's portal offers global shortcuts (GNOME has them from 48; Debian 12 has 43).
    global_shortcuts = False
    # Whether the compositor lets go of what a portal session held when its client is killed.
    releases_what_killed_clients_held = True
    # How much shorter than sent a hold may arrive, in milliseconds. A client times its hold from the
    # portal's answer to the press, but the portal answers before its backend has passed the press
    # to the compositor, and the backend's and the compositor's delays can fall unequally on the press
    # and the release (seen: 2 ms on a loaded machine); the compositor also stamps in whole
    # milliseconds. Holds cut by Mivora itself are caught exactly by tests/platform/wayland, where
    # the desktop is the test's own.
    hold_slack_ms = 10

    def __init__(self, work_dir):
        self.work = work_dir
        self.runtime = os.path.join(work_dir, "runtime")
        self.procs = []  # (name, Popen), in the order started
        self.env = None
        self.x_display = None

    # --- starting and stopping -------------------------------------------------------------

    def start(self, name, argv, env=None, **kwargs):
        """Starts a process of the session in its own process group; its output goes to NAME.log."""
        log = open(os.path.join(self.work, f"{name}.log"), "w")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("stderr", log if kwargs["stdout"] is log else subprocess.STDOUT)
        try:
            proc = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL, start_new_session=True,
                                    **kwargs)
        except OSError as e:
            raise BringUpError(f"{name} cannot be started: {e}") from None
        finally:
            log.close()
        self.procs.append((name, proc))
        return proc

    def log_path(self, name):
        return os.path.join(self.work, f"{name}.log")

    def __enter__(self):
        try:
            self._bring_up()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        """Stops every process started, newest first (its whole process group), then any stray
        that carries this session's runtime directory."""
        for name, proc in reversed(self.procs):
            _stop_group(proc)
        self.procs = []
        strays = self.strays()
        for pid, cmd in strays:
            print(f"stopping a process the session left behind: {pid} {cmd}", file=sys.stderr)
            _stop_pid(pid)
        # xdg-document-portal mounts its file system here; stopped, it unmounts it.
        doc = os.path.join(self.runtime, "doc")
        if os.path.ismount(doc):
            subprocess.run(["fusermount", "-u", doc], stderr=subprocess.DEVNULL)

    def strays(self):
        """The processes still running whose environment names this session's runtime directory."""
        mark = f"XDG_RUNTIME_DIR={self.runtime}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if mark not in f.read().split(b"\0"):
                        continue
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    cmd = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
                with open(f"/proc/{entry}/stat") as f:
                    if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                        continue
            except OSError:
                continue
            found.append((int(entry), cmd))
        return found

    # --- the bring-up ----------------------------------------------------------------------

    def start_environment(self, **desktop):
        """The session's environment: the test's own, without the display, bus and toolkit settings
        of wherever it runs, with the session's runtime directory (made here) and `desktop`."""
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                                 "AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM", "GDK_BACKEND", "XDG_SESSION_TYPE")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, XDG_SESSION_TYPE="wayland", NO_AT_BRIDGE="0", **desktop)

    def _bring_up(self):
        self.start_environment(XDG_CURRENT_DESKTOP="GNOME", GSETTINGS_BACKEND="memory")

        # 1. The session bus.
        self.start_session_bus()

        # 2. The compositor, with XWayland for X11 clients.
        mutter = self.start("mutter", ["mutter", "--headless", "--wayland", "--virtual-monitor", "1280x800",
                                       f"--wayland-display={self.WAYLAND_DISPLAY}"])

        def public_display():
            with open(self.log_path("mutter"), errors="replace") as f:
                m = re.search(r"Using public X11 display (:\d+)", f.read())
            return m and m.group(1)
        try:
            self.x_display = wait_until("mutter's XWayland display", public_display, 60,
                                        alive=lambda: mutter.poll() is None)
        except BringUpError as e:
            raise BringUpError(f"mutter: {e}; its log ends:\n" + _tail(self.log_path("mutter"))) from None
        # mutter hands XWayland's cookie to gnome-session alone; the session's X clients read it here.
        auth = wait_until("XWayland's authority file",
                          lambda: glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*")), 10)
        self.env.update(WAYLAND_DISPLAY=self.WAYLAND_DISPLAY, DISPLAY=self.x_display, XAUTHORITY=auth[0])

        # 3. The accessibility bus: the portal's dialog and Mivora's window are read and pressed there.
        self.start("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self.wait_for_name("org.a11y.Bus", 30, "at-spi-bus-launcher")

        # 4. GNOME's portal backend (its dialogs are GTK windows on the compositor), then the portal.
        self.start("xdg-desktop-portal-gnome", ["/usr/libexec/xdg-desktop-portal-gnome"],
                   env=dict(self.env, GDK_BACKEND="wayland"))
        self.wait_for_name("org.freedesktop.impl.portal.desktop.gnome", 30, "xdg-desktop-portal-gnome")
        self.start("xdg-desktop-portal", ["/usr/libexec/xdg-desktop-portal"])
        self.wait_for_name("org.freedesktop.portal.Desktop", 30, "xdg-desktop-portal")

    def start_session_bus(self):
        """A private session bus; its address goes into the session's environment."""
        read_fd, write_fd = os.pipe()
        self.start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                   f"--print-address={write_fd}"], pass_fds=(write_fd,))
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            address = f.readline().strip()
        if not address:
            raise BringUpError("the session bus did not start:\n" + self.tail("dbus-daemon"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def since(self, earlier_ms, compositor_ms):
        """" (released N ms after ...)" for a compositor event time after a moment of CLOCK_MONOTONIC,
        in milliseconds; mutter stamps its events on that clock."""
        return f" (released {compositor_ms - earlier_ms:.0f} ms after the kill)"

    def tail(self, process):
        """The end of a process's log."""
        return _tail(self.log_path(process))

    def wait_for_name(self, name, timeout, process):
        proc = dict(self.procs)[process]

        def owned():
            r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
                               env=self.env, capture_output=True, text=True)
            return "boolean true" in r.stdout
        try:
            wait_until(f"{process} to own {name} on the session bus", owned, timeout, interval=0.2,
                       alive=lambda: proc.poll() is None)
        except BringUpError as e:
            raise BringUpError(f"{e}; its log ends:\n" + _tail(self.log_path(process))) from None

    # --- consent ---------------------------------------------------------------------------

    def grant_consent(self, timeout=60):
        """Answers the portal's remote desktop dialog as a user would: ticks "Allow remote
        interaction" and presses the button whose name holds "Share".

        Each look is a process of its own: an application that joins the accessibility bus while a
        reader is open can leave that reader's view of the bus broken for good (libatspi then holds
        GNOME's portal backend as "no longer exists"), and Mivora's window joins just as its dialog
        comes."""
        consent = os.path.join(os.path.dirname(os.path.abspath(__file__)), "consent.py")
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            r = subprocess.run(["/usr/bin/python3", consent, "--timeout", str(max(1.0, min(5.0, left)))],
                               env=self.env, capture_output=True, text=True, timeout=60)
            if r.returncode == 0:
                return
            if time.monotonic() >= deadline:
                raise BringUpError(f"granting consent in the portal's dialog failed within {timeout} s: "
                                   + (r.stdout + r.stderr).strip())


def _stop_group(proc, grace=5.0):
    """SIGTERM to the process group, SIGKILL to what is left after `grace` seconds."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            pass
        try:
            proc.wait(grace)
            # The leader is gone; its group may not be.
            deadline = time.monotonic() + grace
            while _group_alive(proc.pid) and time.monotonic() < deadline:
                time.sleep(0.05)
            if not _group_alive(proc.pid):
                return
        except subprocess.TimeoutExpired:
            pass


def _group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False


def _stop_pid(pid, grace=5.0):
    try:
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            os.kill(pid, 0)
            time.sleep(0.05)
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
