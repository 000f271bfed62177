#!/usr/bin/python3
"""A stand-in for a desktop's global-shortcuts backend (org.freedesktop.impl.portal.GlobalShortcuts),
reached by the real xdg-desktop-portal through a .portal file. It writes every call the portal
forwards to --record, one JSON object a line, and answers as --answer says:

  bound    CreateSession and BindShortcuts granted; the shortcut is bound to F12
  refused  BindShortcuts cancelled, as when the user says no in the desktop's dialog
  error    CreateSession fails with a D-Bus error

Its own interface io.github.mivora.test.FakeShortcuts has Activate(), which presses the bound
shortcut: the backend emits Activated for the latest session.
"""

import argparse
import json
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.impl.portal.desktop.mivoratest"
PATH = "/org/freedesktop/portal/desktop"
XML = """
<node>
  <interface name="org.freedesktop.impl.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="ListShortcuts">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="io.github.mivora.test.FakeShortcuts">
    <method name="Activate"/>
  </interface>
</node>
"""
SESSION_XML = """
<node>
  <interface name="org.freedesktop.impl.portal.Session">
    <method name="Close"/>
  </interface>
</node>
"""


def plain(value):
    """A GVariant's value as JSON can hold it."""
    return json.loads(json.dumps(value.unpack() if isinstance(value, GLib.Variant) else value, default=str))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answer", choices=["bound", "refused", "error"], required=True)
    parser.add_argument("--record", required=True)
    args = parser.parse_args()
    record = open(args.record, "a", buffering=1)
    node = Gio.DBusNodeInfo.new_for_xml(XML)
    session_node = Gio.DBusNodeInfo.new_for_xml(SESSION_XML)
    sessions = []
    loop = GLib.MainLoop()

    def note(call, **fields):
        record.write(json.dumps(dict(call=call, **{k: plain(v) for k, v in fields.items()})) + "\n")

    def on_session_call(connection, sender, path, interface, method, parameters, invocation):
        note("Close", session=path)
        invocation.return_value(None)

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        if method == "CreateSession":
            handle, session, app_id, options = parameters.unpack()
            note("CreateSession", session=session, app_id=app_id, options=options)
            if args.answer == "error":
                invocation.return_dbus_error("org.freedesktop.DBus.Error.Failed", "the fake refuses sessions")
                return
            sessions.append(session)
            connection.register_object(session, session_node.interfaces[0], on_session_call, None, None)
            shortcuts = parameters.get_child_value(3).lookup_value("shortcuts", GLib.VariantType("a(sa{sv})"))
            results = {"shortcuts": shortcuts} if shortcuts is not None else {}
            invocation.return_value(GLib.Variant("(ua{sv})", (0, results)))
        elif method == "BindShortcuts":
            handle, session, shortcuts, parent, options = parameters.unpack()
            note("BindShortcuts", session=session, shortcuts=shortcuts, options=options)
            if args.answer == "refused":
                invocation.return_value(GLib.Variant("(ua{sv})", (1, {})))
                return
            bound = [(sid, {"description": GLib.Variant("s", props.get("description", "")),
                            "trigger_description": GLib.Variant("s", "F12")}) for sid, props in shortcuts]
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": GLib.Variant("a(sa{sv})", bound)})))
        elif method == "ListShortcuts":
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {})))
        elif method == "Activate":
            note("Activate")
            if sessions:
                connection.emit_signal(None, PATH, "org.freedesktop.impl.portal.GlobalShortcuts", "Activated",
                                       GLib.Variant("(osta{sv})", (sessions[-1], "toggle", 0, {})))
            invocation.return_value(None)

    def on_get_property(connection, sender, path, interface, name):
        return GLib.Variant("u", 1)

    def on_bus(connection, name):
        for interface in node.interfaces:
            connection.register_object(PATH, interface, on_call, on_get_property, None)

    def on_name(connection, name):
        print("ready", flush=True)

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name,
                     lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    sys.exit(main())
