#!/usr/bin/python3
"""A plain client of the desktop portal's RemoteDesktop interface, with GIO's D-Bus: CreateSession,
SelectDevices (keyboard and pointer), Start (the desktop asks the user), then keys, buttons and
relative motion. It is the end-to-end test's driver and the benchmark's floor.

    portal_client.py serve
        After the session starts it prints "granted" (or "refused N" and exits 1), then reads
        commands, one a line, and answers each with "ok" once sent:
          key CODE STATE        evdev key code, STATE 1 down, 0 up
          button CODE STATE     evdev button code (272: left)
          motion DX DY          relative pointer motion
          hold key|button CODE SECONDS
                                down, held SECONDS from the moment it was sent, then up
          sleep SECONDS
          quit
    portal_client.py loop --code C --hold H --delay D --count N
        After the session starts it prints "granted" and waits for a line "go" on its input; then N
        presses of C, each held H seconds from its press, the next press due one period (H + D) after
        the previous one was due, against absolute deadlines on CLOCK_MONOTONIC. Prints "done" at the
        end.
"""

import argparse
import sys
import time

from gi.repository import Gio, GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
IFACE = "org.freedesktop.portal.RemoteDesktop"
KEYBOARD, POINTER = 1, 2


class PortalError(Exception):
    pass


class RemoteDesktop:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.sender = self.bus.get_unique_name()[1:].replace(".", "_")
        self.session = None
        self.closed = False
        self._token = 0

    def _request(self, method, args_before_options, options, signature, timeout=120):
        """Calls a method that answers through a Request object and waits for its Response."""
        self._token += 1
        token = f"mivora_test{self._token}"
        request_path = f"/org/freedesktop/portal/desktop/request/{self.sender}/{token}"
        loop = GLib.MainLoop()
        answer = {}

        def on_response(_conn, _sender, _path, _iface, _signal, params):
            answer["code"], answer["results"] = params.unpack()
            loop.quit()
        sub = self.bus.signal_subscribe(PORTAL, "org.freedesktop.portal.Request", "Response", request_path, None,
                                        Gio.DBusSignalFlags.NONE,
                                        on_response)
        options = dict(options, handle_token=GLib.Variant("s", token))
        try:
            self.bus.call_sync(PORTAL, PATH, IFACE, method,
                               GLib.Variant(signature, tuple(args_before_options) + (options,)),
                               GLib.VariantType("(o)"), Gio.DBusCallFlags.NONE, -1, None)
            timer = GLib.timeout_add_seconds(timeout, loop.quit)
            loop.run()
            if "code" in answer:
                GLib.source_remove(timer)
        finally:
            self.bus.signal_unsubscribe(sub)
        if "code" not in answer:
            raise PortalError(f"{method}: no answer within {timeout} s")
        return answer["code"], answer["results"]

    def start(self):
        """The whole conversation up to the user's answer; returns the portal's response code."""
        code, results = self._request("CreateSession", (), {"session_handle_token": GLib.Variant("s", "mivora_test")},
                                      "(a{sv})")
        if code != 0:
            return code
        self.session = results["session_handle"]
        self.bus.signal_subscribe(PORTAL, "org.freedesktop.portal.Session", "Closed", self.session, None,
                                  Gio.DBusSignalFlags.NONE, lambda *a: setattr(self, "closed", True))
        code, _ = self._request("SelectDevices", (self.session,), {"types": GLib.Variant("u", KEYBOARD | POINTER)},
                                "(oa{sv})")
        if code != 0:
            return code
        code, _ = self._request("Start", (self.session, ""), {}, "(osa{sv})")
        return code

    def _notify(self, method, signature, *args):
        self.bus.call_sync(PORTAL, PATH, IFACE, method, GLib.Variant(signature, (self.session, {}) + args),
                           None, Gio.DBusCallFlags.NONE, -1, None)

    def key(self, code, state):
        self._notify("NotifyKeyboardKeycode", "(oa{sv}iu)", code, state)

    def button(self, code, state):
        self._notify("NotifyPointerButton", "(oa{sv}iu)", code, state)

    def motion(self, dx, dy):
        self._notify("NotifyPointerMotion", "(oa{sv}dd)", float(dx), float(dy))


def say(text):
    print(text, flush=True)


def serve(rd):
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "quit":
            return 0
        if words[0] == "key":
            rd.key(int(words[1]), int(words[2]))
        elif words[0] == "button":
            rd.button(int(words[1]), int(words[2]))
        elif words[0] == "motion":
            rd.motion(float(words[1]), float(words[2]))
        elif words[0] == "hold":
            send = rd.key if words[1] == "key" else rd.button
            send(int(words[2]), 1)
            sleep_until(time.clock_gettime_ns(time.CLOCK_MONOTONIC) + round(float(words[3]) * 1e9))
            send(int(words[2]), 0)
        elif words[0] == "sleep":
            time.sleep(float(words[1]))
        else:
            say(f"error unknown command {words[0]}")
            continue
        say("ok")
    return 0


def sleep_until(deadline_ns):
    while True:
        left = deadline_ns - time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        if left <= 0:
            return
        time.sleep(left / 1e9)


def loop(rd, code, hold, delay, count):
    period = round((hold + delay) * 1e9)
    due = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    for _ in range(count):
        sleep_until(due)
        rd.key(code, 1)
        pressed = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        sleep_until(pressed + round(hold * 1e9))
        rd.key(code, 0)
        due += period
    say("done")
    return 0


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="mode", required=True)
    sub.add_parser("serve")
    p = sub.add_parser("loop")
    p.add_argument("--code", type=int, required=True)
    p.add_argument("--hold", type=float, required=True)
    p.add_argument("--delay", type=float, required=True)
    p.add_argument("--count", type=int, required=True)
    args = parser.parse_args()

    rd = RemoteDesktop()
    try:
        code = rd.start()
    except (PortalError, GLib.Error) as e:
        say(f"error {e}")
        return 1
    if code != 0:
        say(f"refused {code}")
        return 1
    say("granted")
    if args.mode == "serve":
        return serve(rd)
    if sys.stdin.readline().strip() != "go":
        return 0
    return loop(rd, args.code, args.hold, args.delay, args.count)


if __name__ == "__main__":
    sys.exit(main())
