#!/usr/bin/env python3
"""The Linux edition against the real desktop portal: xdg-desktop-portal with its GTK back end
(xdg-desktop-portal-gtk) on a session bus of the test's own, on openbox under Xvfb. One launcher
session.
Checks: the portal offers OpenURI and no GlobalShortcuts with this back end; the launcher finds no
global shortcuts there, says so on standard error and keeps its X key grabs, so the boss key acts
while another program is active; the portal is still there and answering afterwards.
usage: real_portal_test.py SCREENS_DIR GAME_URL PROGRAM [ARGUMENTS...]
PROGRAM is the launcher whose login gives GAME_URL (on 127.0.0.1) at once; the test serves a page
there. Skipped (77) when the portal or its GTK back end is not installed.
Prints one line per check, ends with 'N passed, M failed'."""
import os
import pathlib
import re
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve()
from launcher import arguments_in_own_network_and_bus  # noqa: E402

SCREENS, GAME_URL, PROGRAM = arguments_in_own_network_and_bus(HERE, "real-portal-bus")
from checks import check, finish, wait_until  # noqa: E402
from launcher import Launcher, end_all, maximised_main_window, serve_game_page  # noqa: E402
from xsession import private_display, viewable, xdo  # noqa: E402

PORTAL = "/usr/libexec/xdg-desktop-portal"
BACK_END = "/usr/libexec/xdg-desktop-portal-gtk"
NO_SHORTCUTS = "hotkeys: the desktop portal offers no global shortcuts: the hotkeys stay X key grabs"
started = []


def gdbus(*args):
    done = subprocess.run(["gdbus", *args], capture_output=True, text=True, timeout=30)
    return done.stdout + done.stderr


def has_owner(name):
    return "true" in gdbus("call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                           "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name)


def portal_interfaces():
    out = gdbus("introspect", "--session", "--dest", "org.freedesktop.portal.Desktop", "--object-path",
                "/org/freedesktop/portal/desktop")
    return set(re.findall(r"interface (org\.freedesktop\.portal\.\w+)", out))


def start(command, name, log):
    """The program, once it holds its name on the bus; None when it does not."""
    proc = subprocess.Popen([command], stdout=log, stderr=subprocess.STDOUT)
    started.append(proc)
    return proc if wait_until(lambda: has_owner(name), 20) else None


def other_program():
    proc = subprocess.Popen(["xmessage", "-name", "other", "other program"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    started.append(proc)
    ids = []
    wait_until(lambda: ids.extend(xdo("search", "--onlyvisible", "--classname", "^other$").split()) or ids, 10)
    return ids[0] if ids else None


def session():
    log = open(SCREENS / "real-portal.log", "w")
    portal = start(BACK_END, "org.freedesktop.impl.portal.desktop.gtk", log) and \
        start(PORTAL, "org.freedesktop.portal.Desktop", log)
    check(portal is not None, "xdg-desktop-portal and its GTK back end take their names on the test's bus")
    if portal is None:
        return
    interfaces = portal_interfaces()
    check("org.freedesktop.portal.OpenURI" in interfaces and "org.freedesktop.portal.GlobalShortcuts" not in interfaces,
          "with the GTK back end the portal offers OpenURI and no GlobalShortcuts", sorted(interfaces))

    serve_game_page(GAME_URL.port)
    app = Launcher(PROGRAM, SCREENS / "real-portal-launcher.txt", ["screentoggle=F10"], os.environ)
    started.append(app.proc)
    try:
        wait_until(lambda: maximised_main_window() is not None, 60)
        wid = maximised_main_window()
        check(wid is not None, "the main window shows", app.log()[-300:])
        if wid is None:
            return
        said = wait_until(lambda: NO_SHORTCUTS in app.log(), 10)
        check(said, "the launcher says on standard error that the portal has no global shortcuts",
              app.log()[-400:])
        other = other_program()
        if other:
            xdo("windowactivate", "--sync", other)
            time.sleep(0.3)
        xdo("key", "F10")
        check(other is not None and wait_until(lambda: not viewable(wid), 5),
              "its X key grab stays: the boss key acts while another program is active")
        check(app.running() and portal.poll() is None and "OpenURI" in str(portal_interfaces()),
              "the launcher runs on and the portal still answers")
    finally:
        app.finish()


def main():
    if not (os.access(PORTAL, os.X_OK) and os.access(BACK_END, os.X_OK)):
        print("skipped: xdg-desktop-portal or xdg-desktop-portal-gtk is not installed")
        sys.exit(77)
    SCREENS.mkdir(parents=True, exist_ok=True)
    try:
        private_display(started)
        session()
    except Exception as e:  # a portal that did not come up is a failure with its reason
        check(False, "the portal session", repr(e))
    finally:
        end_all(started)
    finish()


if __name__ == "__main__":
    main()
