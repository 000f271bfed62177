#!/usr/bin/python3
"""A stand-in for a desktop's RemoteDesktop portal backend (org.freedesktop.impl.portal.RemoteDesktop),
for the tests of Mivora's portal backend. The real xdg-desktop-portal sits between Mivora and it, and
forwards what Mivora asks. It answers each request as told on its command line and records every call
that reaches it, with the monotonic time it came at. The test reads the record and steers it through
the control object /org/mivora/FakePortal (interface org.mivora.FakePortal).

  fake_portal.py --name BUS_NAME --answer grant|refuse|error|cancel

grant: every request is granted, keyboard and pointer; refuse: Start is answered 1 (the user said
no); cancel: Start is answered 2; error: Start fails with a D-Bus error. Prints "ready" once it owns
its name.
"""
import argparse
import sys
import time

from gi.repository import Gio, GLib

IMPL = """
<node>
  <interface name="org.freedesktop.impl.portal.RemoteDesktop">
    <method name="CreateSession">
      <arg type="o" name="handle" direction="in"/><arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/><arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/><arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="SelectDevices">
      <arg type="o" name="handle" direction="in"/><arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/><arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/><arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="Start">
      <arg type="o" name="handle" direction="in"/><arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/><arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/><arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="NotifyPointerMotion">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="d" direction="in"/><arg type="d" direction="in"/>
    </method>
    <method name="NotifyPointerMotionAbsolute">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="u" direction="in"/>
      <arg type="d" direction="in"/><arg type="d" direction="in"/>
    </method>
    <method name="NotifyPointerButton">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="i" direction="in"/><arg type="u" direction="in"/>
    </method>
    <method name="NotifyPointerAxis">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="d" direction="in"/><arg type="d" direction="in"/>
    </method>
    <method name="NotifyPointerAxisDiscrete">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="u" direction="in"/><arg type="i" direction="in"/>
    </method>
    <method name="NotifyKeyboardKeycode">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="i" direction="in"/><arg type="u" direction="in"/>
    </method>
    <method name="NotifyKeyboardKeysym">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="i" direction="in"/><arg type="u" direction="in"/>
    </method>
    <property name="AvailableDeviceTypes" type="u" access="read"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.impl.portal.Session">
    <method name="Close"/>
    <signal name="Closed"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.mivora.FakePortal">
    <method name="Calls"><arg type="a(sdas)" name="calls" direction="out"/></method>
    <method name="CloseSession"><arg type="b" name="closed" direction="out"/></method>
  </interface>
</node>
"""

PORTAL_PATH = "/org/freedesktop/portal/desktop"


class FakePortal:
    def __init__(self, connection, answer):
        self.connection = connection
        self.answer = answer
        self.calls = []
        self.sessions = {}  # session handle: registration id
        self.node = Gio.DBusNodeInfo.new_for_xml(IMPL)
        self.connection.register_object(PORTAL_PATH, self.node.lookup_interface(
            "org.freedesktop.impl.portal.RemoteDesktop"), self.on_call, self.on_property, None)
        self.connection.register_object("/org/mivora/FakePortal", self.node.lookup_interface(
            "org.mivora.FakePortal"), self.on_call, None, None)

    def record(self, method, args):
        """Notes a call as its name, the monotonic time it came at, and its arguments as text (an
        options dictionary as its NAME=VALUE pairs)."""
        text = []
        for arg in args:
            if isinstance(arg, dict):
                text.extend("%s=%s" % (name, value) for name, value in sorted(arg.items()))
            elif isinstance(arg, float) and arg.is_integer():
                text.append(str(int(arg)))
            else:
                text.append(str(arg))
        self.calls.append((method, time.monotonic(), text))

    def on_property(self, connection, sender, path, interface, name):
        if name == "AvailableDeviceTypes":
            return GLib.Variant("u", 3)
        return GLib.Variant("u", 1)

    def on_call(self, connection, sender, path, interface, method, parameters, invocation):
        args = parameters.unpack()
        if interface == "org.mivora.FakePortal":
            if method == "Calls":
                invocation.return_value(GLib.Variant("(a(sdas))", (self.calls,)))
            elif method == "CloseSession":
                closed = False
                for handle in list(self.sessions):
                    self.close(handle, emit=True)
                    closed = True
                invocation.return_value(GLib.Variant("(b)", (closed,)))
            return
        if interface == "org.freedesktop.impl.portal.Session":
            self.record("Session.Close", [path])
            self.close(path, emit=False)
            invocation.return_value(None)
            return
        if method == "CreateSession":
            handle, session_handle, app_id, options = args
            self.record(method, [session_handle, options])
            self.sessions[session_handle] = self.connection.register_object(
                session_handle, self.node.lookup_interface("org.freedesktop.impl.portal.Session"),
                self.on_call, self.on_property, None)
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {})))
        elif method == "SelectDevices":
            handle, session_handle, app_id, options = args
            self.record(method, [session_handle, options])
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {})))
        elif method == "Start":
            handle, session_handle, app_id, parent_window, options = args
            self.record(method, [session_handle, options])
            if self.answer == "error":
                invocation.return_dbus_error("org.freedesktop.DBus.Error.Failed", "the fake portal fails on purpose")
            elif self.answer == "refuse":
                invocation.return_value(GLib.Variant("(ua{sv})", (1, {})))
            elif self.answer == "cancel":
                invocation.return_value(GLib.Variant("(ua{sv})", (2, {})))
            else:
                invocation.return_value(GLib.Variant("(ua{sv})", (0, {"devices": GLib.Variant("u", 3)})))
        elif method.startswith("Notify"):
            self.record(method, list(args[2:]))
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def close(self, handle, emit):
        registration = self.sessions.pop(handle, None)
        if registration is None:
            return
        if emit:
            self.record("Session.Closed", [handle])
            self.connection.emit_signal(None, handle, "org.freedesktop.impl.portal.Session", "Closed", None)
        self.connection.unregister_object(registration)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--answer", choices=["grant", "refuse", "error", "cancel"], default="grant")
    options = parser.parse_args()
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    portal = FakePortal(connection, options.answer)
    loop = GLib.MainLoop()

    def acquired(*_):
        print("ready", flush=True)

    def lost(*_):
        print("fake_portal.py: cannot own " + options.name, file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name_on_connection(connection, options.name, Gio.BusNameOwnerFlags.NONE, acquired, lost)
    portal.loop = loop
    loop.run()


if __name__ == "__main__":
    main()
