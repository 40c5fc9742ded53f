#!/usr/bin/env python3
"""Peers of the launcher on a private session bus, for its tests: a StatusNotifierWatcher with a
host, a desktop portal with the GlobalShortcuts interface, one with the OpenURI interface, and a
notification service.
usage: session_bus_fakes.py watcher
       session_bus_fakes.py notifications
       session_bus_fakes.py open-uri
       session_bus_fakes.py portal as-asked|other-boss|refuse|remembers
       session_bus_fakes.py own NAME
       session_bus_fakes.py flood COUNT DEST PATH INTERFACE.METHOD ARGUMENTS
Prints one line for each thing the launcher does ('ready', 'item NAME', 'session PATH',
'list SESSION', 'bind JSON'); the portal's ListShortcuts answers with nothing, as a desktop that
forgets programs without an application id does, except in 'remembers', where it lists what it bound
before in any session. Reads commands on standard input: 'activate ID' emits Activated for the session,
'impostor ID' emits the same signal from another connection of the bus. 'own' holds a bus name
before the launcher can take it. 'flood' sends COUNT calls at once (ARGUMENTS in GVariant text),
as a hostile program would, and prints 'answered N' once every call has its answer or error.
'notifications' prints 'notify JSON' for each notification it is sent and 'close ID' for each
one closed. 'open-uri' is a desktop portal with OpenURI: it opens nothing, and prints 'open URI' for
each address and 'open-directory PATH' for the folder whose descriptor it is sent."""
import json
import os
import sys

from gi.repository import Gio, GLib

WATCHER_XML = """<node><interface name='org.kde.StatusNotifierWatcher'>
<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>
<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>
<property name='RegisteredStatusNotifierItems' type='as' access='read'/>
<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>
<property name='ProtocolVersion' type='i' access='read'/>
<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>
<signal name='StatusNotifierHostRegistered'/>
</interface></node>"""

PORTAL_XML = """<node><interface name='org.freedesktop.portal.GlobalShortcuts'>
<method name='CreateSession'><arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>
<method name='ListShortcuts'><arg type='o' direction='in'/><arg type='a{sv}' direction='in'/>
<arg type='o' direction='out'/></method>
<method name='BindShortcuts'><arg type='o' direction='in'/><arg type='a(sa{sv})' direction='in'/>
<arg type='s' direction='in'/><arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>
<property name='version' type='u' access='read'/>
<signal name='Activated'><arg type='o'/><arg type='s'/><arg type='t'/><arg type='a{sv}'/></signal>
</interface></node>"""

SESSION_XML = """<node><interface name='org.freedesktop.portal.Session'>
<method name='Close'/></interface></node>"""


def say(*words):
    print(*words, flush=True)


def own(bus, name, acquired):
    Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, lambda *a: acquired(), None)


def watcher(bus):
    items = []

    def call(conn, sender, path, iface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            items.append(params.unpack()[0])
            say("item", params.unpack()[0], sender)
            conn.emit_signal(None, path, iface, "StatusNotifierItemRegistered", GLib.Variant("(s)", (items[-1],)))
        invocation.return_value(None)

    def prop(conn, sender, path, iface, name):
        return {"RegisteredStatusNotifierItems": GLib.Variant("as", items),
                "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
                "ProtocolVersion": GLib.Variant("i", 0)}[name]

    info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
    bus.register_object("/StatusNotifierWatcher", info, call, prop, None)
    own(bus, "org.kde.StatusNotifierWatcher", lambda: say("ready"))


NOTIFICATIONS_XML = """<node><interface name='org.freedesktop.Notifications'>
<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>
<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>
<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/></method>
<method name='CloseNotification'><arg type='u' direction='in'/></method>
<method name='GetCapabilities'><arg type='as' direction='out'/></method>
<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>
<arg type='s' direction='out'/><arg type='s' direction='out'/></method>
</interface></node>"""


def notifications(bus):
    sent = []

    def call(conn, sender, path, iface, method, params, invocation):
        if method == "Notify":
            app, _, _, summary, body, _, _, _ = params.unpack()
            sent.append(summary)
            say("notify", json.dumps({"app": app, "summary": summary, "body": body}, ensure_ascii=False))
            invocation.return_value(GLib.Variant("(u)", (len(sent),)))
        elif method == "CloseNotification":
            say("close", params.unpack()[0])
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["body", "body-markup"],)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("fake", "vorlund-tests", "1", "1.2")))

    info = Gio.DBusNodeInfo.new_for_xml(NOTIFICATIONS_XML).interfaces[0]
    bus.register_object("/org/freedesktop/Notifications", info, call, None, None)
    own(bus, "org.freedesktop.Notifications", lambda: say("ready"))


OPEN_URI_XML = """<node><interface name='org.freedesktop.portal.OpenURI'>
<method name='OpenURI'><arg type='s' direction='in'/><arg type='s' direction='in'/>
<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>
<method name='OpenDirectory'><arg type='s' direction='in'/><arg type='h' direction='in'/>
<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>
<property name='version' type='u' access='read'/>
</interface></node>"""


def open_uri(bus):
    """Records each address and folder the launcher hands over; opens nothing."""
    def call(conn, sender, path, iface, method, params, invocation):
        if method == "OpenURI":
            _, uri, options = params.unpack()
            say("open", uri)
        else:
            _, index, options = params.unpack()
            fds = invocation.get_message().get_unix_fd_list()
            fd = fds.get(index) if fds and 0 <= index < fds.get_length() else -1
            say("open-directory", os.readlink(f"/proc/self/fd/{fd}") if fd >= 0 else "-")
            if fd >= 0:
                os.close(fd)
        token = options.get("handle_token", "t")
        invocation.return_value(GLib.Variant("(o)", (
            f"/org/freedesktop/portal/desktop/request/{sender[1:].replace('.', '_')}/{token}",)))

    info = Gio.DBusNodeInfo.new_for_xml(OPEN_URI_XML).interfaces[0]
    bus.register_object("/org/freedesktop/portal/desktop", info, call, lambda *a: GLib.Variant("u", 4), None)
    own(bus, "org.freedesktop.portal.Desktop", lambda: say("ready"))


def portal(bus, mode):
    state = {"session": None, "held": {}}
    session_info = Gio.DBusNodeInfo.new_for_xml(SESSION_XML).interfaces[0]

    def sender_path(sender, token):
        return f"/org/freedesktop/portal/desktop/request/{sender[1:].replace('.', '_')}/{token}"

    def respond(path, code, results):
        # After the call's reply, as the portal does.
        GLib.idle_add(lambda: bus.emit_signal(None, path, "org.freedesktop.portal.Request", "Response",
                                              GLib.Variant("(ua{sv})", (code, results))) and False)

    def call(conn, sender, path, iface, method, params, invocation):
        args = params.unpack()
        if method == "CreateSession":
            options = args[0]
            request = sender_path(sender, options["handle_token"])
            session = f"/org/freedesktop/portal/desktop/session/{sender[1:].replace('.', '_')}/" \
                      f"{options['session_handle_token']}"
            bus.register_object(session, session_info, lambda *a: (say("closed", session), a[-1].return_value(None)),
                                None, None)
            state["session"] = session
            say("session", session)
            invocation.return_value(GLib.Variant("(o)", (request,)))
            respond(request, 0, {"session_handle": GLib.Variant("s", session)})
        elif method == "ListShortcuts":
            session, options = args
            request = sender_path(sender, options["handle_token"])
            say("list", session)
            invocation.return_value(GLib.Variant("(o)", (request,)))
            respond(request, 0, {"shortcuts": GLib.Variant("a(sa{sv})", list(state["held"].items()))})
        elif method == "BindShortcuts":
            session, shortcuts, parent, options = args
            request = sender_path(sender, options["handle_token"])
            say("bind", json.dumps({"session": session, "parent": parent, "shortcuts": shortcuts}, ensure_ascii=False))
            invocation.return_value(GLib.Variant("(o)", (request,)))
            if mode == "refuse":
                respond(request, 1, {})
                return
            bound = []
            for i, (sid, props) in enumerate(shortcuts):
                trigger = props.get("preferred_trigger", "")
                if mode == "other-boss":
                    if sid == "hotkey-1":  # the refresh key: the player left it out
                        continue
                    if sid == "hotkey-2":
                        trigger = "Ctrl+Alt+B"
                bound.append((sid, {"description": GLib.Variant("s", props.get("description", "")),
                                    "trigger_description": GLib.Variant("s", trigger)}))
            if mode == "remembers":
                state["held"].update(bound)
            respond(request, 0, {"shortcuts": GLib.Variant("a(sa{sv})", bound)})
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def prop(conn, sender, path, iface, name):
        return GLib.Variant("u", 1)

    info = Gio.DBusNodeInfo.new_for_xml(PORTAL_XML).interfaces[0]
    bus.register_object("/org/freedesktop/portal/desktop", info, call, prop, None)
    impostor = Gio.DBusConnection.new_for_address_sync(
        os.environ["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def command(line):
        verb, _, sid = line.strip().partition(" ")
        conn = bus if verb == "activate" else impostor
        conn.emit_signal(None, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.GlobalShortcuts",
                         "Activated", GLib.Variant("(osta{sv})", (state["session"] or "/", sid, 0, {})))
        conn.flush_sync(None)
        say("sent", verb, sid)

    def on_input(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        command(line)
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP,
                      on_input)
    own(bus, "org.freedesktop.portal.Desktop", lambda: say("ready"))


def flood(bus, count, dest, path, method, arguments):
    interface, _, member = method.rpartition(".")
    args = GLib.Variant.parse(None, arguments, None, None)
    answered = []

    def done(conn, result):
        try:
            conn.call_finish(result)
            answered.append(True)
        except GLib.Error:
            answered.append(False)
        if len(answered) == count:
            say("answered", answered.count(True))
            loop.quit()

    for _ in range(count):
        bus.call(dest, path, interface, member, args, None, Gio.DBusCallFlags.NONE, 60000, None, done)


loop = GLib.MainLoop()
connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
if sys.argv[1] == "watcher":
    watcher(connection)
elif sys.argv[1] == "notifications":
    notifications(connection)
elif sys.argv[1] == "open-uri":
    open_uri(connection)
elif sys.argv[1] == "own":
    own(connection, sys.argv[2], lambda: say("ready"))
elif sys.argv[1] == "flood":
    flood(connection, int(sys.argv[2]), *sys.argv[3:7])
else:
    portal(connection, sys.argv[2])
loop.run()
