"""A headless KDE Plasma session of the test's own, for the end-to-end check (../gnome/e2e_check.py
--desktop kde): a private session bus and runtime directory, KWin (virtual output, with XWayland),
the accessibility bus, xdg-desktop-portal with KDE's backend. The same interface as GnomeSession.

KDE's portal (5.27) starts a RemoteDesktop session for keyboard and pointer without a dialog (it
asks only when a screen is to be shared), so there is no consent to give here."""

import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gnome"))

from gnome_session import BringUpError, GnomeSession, wait_until  # noqa: E402

KDE_PORTAL = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde"


class KdeSession(GnomeSession):
    WAYLAND_DISPLAY = "mivora-kde-0"
    NAME = "KDE Plasma"
    global_shortcuts = True  # since Plasma 5.27
    # Plasma 5.27 keeps down what a killed client's session held (docs/RELIABILITY.md).
    releases_what_killed_clients_held = False
    # KWin takes a session's first press up to 10 ms later than the release after it (seen: 9 ms).
    hold_slack_ms = 20

    def since(self, earlier_ms, compositor_ms):
        """KWin's event times are on a clock of its own: no delay to tell."""
        return ""

    def _bring_up(self):
        self.start_environment(XDG_CURRENT_DESKTOP="KDE", KDE_FULL_SESSION="true", KDE_SESSION_VERSION="5")
        self.start_session_bus()

        # 1. The compositor. kwin_wayland carries the file capability CAP_SYS_RESOURCE; where a process
        #    may gain no privilege (a container's no_new_privs), starting it fails with EPERM, and a
        #    copy without the capability runs the same.
        kwin_exe = os.path.join(self.work, "kwin_wayland")
        shutil.copy("/usr/bin/kwin_wayland", kwin_exe)
        kwin = self.start("kwin", [kwin_exe, "--virtual", "--xwayland", "--no-lockscreen", "--width", "1280",
                                   "--height", "800", "--socket", self.WAYLAND_DISPLAY])
        try:
            wait_until("KWin's Wayland socket", lambda: os.path.exists(os.path.join(self.runtime, self.WAYLAND_DISPLAY)),
                       60, alive=lambda: kwin.poll() is None)
            xwayland = wait_until("KWin's XWayland", self._xwayland_display, 60, alive=lambda: kwin.poll() is None)
        except BringUpError as e:
            raise BringUpError(f"kwin: {e}; its log ends:\n" + self.tail("kwin")) from None
        self.x_display = xwayland
        self.env.update(WAYLAND_DISPLAY=self.WAYLAND_DISPLAY, DISPLAY=xwayland)

        # 2. The accessibility bus: Mivora's window is read and pressed there.
        self.start("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self.wait_for_name("org.a11y.Bus", 30, "at-spi-bus-launcher")

        # 3. KDE's portal backend (a Qt program on the compositor), then the portal.
        self.start("xdg-desktop-portal-kde", [KDE_PORTAL], env=dict(self.env, QT_QPA_PLATFORM="wayland"))
        self.wait_for_name("org.freedesktop.impl.portal.desktop.kde", 30, "xdg-desktop-portal-kde")
        self.start("xdg-desktop-portal", ["/usr/libexec/xdg-desktop-portal"])
        self.wait_for_name("org.freedesktop.portal.Desktop", 30, "xdg-desktop-portal")

    def _xwayland_display(self):
        """The display of the XWayland that KWin started (it is given its sockets, and lets any local
        client in)."""
        for pid, cmd in self.strays():
            argv = cmd.split()
            if argv and os.path.basename(argv[0]) == "Xwayland" and len(argv) > 1 and argv[1].startswith(":"):
                return argv[1]
        return None

    def grant_consent(self, timeout=60):
        """KDE's portal asks nothing for keyboard and pointer alone."""
