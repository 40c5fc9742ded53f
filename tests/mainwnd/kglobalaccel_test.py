#!/usr/bin/env python3
"""Black-box test of the Linux edition's hotkeys through KDE's own shortcut service, the real
kglobalaccel5, on a session bus and a display of the test's own.
usage: kglobalaccel_test.py SCREENS_DIR GAME_URL PROGRAM [ARGUMENTS...]
The service is started by the bus from a service file in the test's own service folder, with a
throwaway HOME and XDG_CONFIG_HOME, so the kglobalshortcutsrc it reads and writes is the test's.
The launcher runs as in a Wayland session without a tray, where its boss key hides the window only
when a service binds it for every program.
Cases: the launcher registers its three actions with their keys and Chinese names; F10 pressed
while another program is active hides the window and brings it back (so its own X grab is gone);
the same signal from another connection does nothing; no notice about hotkeys. A boss key the
player changed in the service's store before a start is kept: it works, and the default does not.
Outside a Plasma session (XDG_CURRENT_DESKTOP without KDE) the bus is not asked to start it.
Prints one line per check, ends with 'N passed, M failed'."""
import os
import pathlib
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[1]))
sys.path.insert(0, str(HERE.parents[1] / "blackbox"))
from private_session_bus import run_on_private_bus  # noqa: E402

BUS = pathlib.Path(sys.argv[1]) / "kglobalaccel-bus"
run_on_private_bus(BUS, HERE, sys.argv[1:])
from checks import check, finish, wait_until  # noqa: E402
from xsession import private_display, xdo  # noqa: E402
from page_server import serve  # noqa: E402
from launcher_runs import Launcher, activate, gdbus, end_all, helpers, homes, other_window  # noqa: E402

SCREENS = pathlib.Path(sys.argv[1])
GAME_URL = urllib.parse.urlsplit(sys.argv[2])
SCREENS.mkdir(parents=True, exist_ok=True)
Launcher.screens, Launcher.program, Launcher.prefix = SCREENS, sys.argv[3:], "kglobalaccel-run"
WAYLAND = {"XDG_SESSION_TYPE": "wayland", "GDK_BACKEND": "x11", "XDG_CURRENT_DESKTOP": "KDE"}
SERVICE = "org.kde.kglobalaccel"
F5, F9, F10, F11, ALT = 0x01000034, 0x01000038, 0x01000039, 0x0100003A, 0x08000000
SETTINGS = ["screentoggle=F10", "fullscreen=Alt+F11"]
store = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-kga-", dir="/var/tmp"))
homes.append(str(store))
config = store / "config" / "kglobalshortcutsrc"


def bus_call(method, *args):
    return gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus", f"org.freedesktop.DBus.{method}", *args)


def service_pid():
    out = bus_call("GetConnectionUnixProcessID", SERVICE)
    return int(out.split()[1].rstrip(",)")) if out.startswith("(uint32") else None


def stop_service():
    """Ends the kglobalaccel5 the bus started, and waits for its name to go."""
    pid = service_pid()
    if pid:
        subprocess.run(["kill", str(pid)])
        wait_until(lambda: service_pid() is None, 10)


def keys(action):
    out = gdbus(SERVICE, "/kglobalaccel", "org.kde.KGlobalAccel.shortcut", f"['vorlund', '{action}', '', '']")
    return [int(k) for k in out.strip("()[],\n ").replace(",", " ").split() if k.lstrip("-").isdigit()]


def actions():
    return gdbus(SERVICE, "/kglobalaccel", "org.kde.KGlobalAccel.allActionsForComponent", "['vorlund']")


def boss_key_acts(app, key, other):
    """The key pressed while another program is active hides the window (not minimises it, as the
    boss key does when nothing reaches the window from other programs), and again shows it; and it
    was the service that heard the key, not an X grab of the launcher's."""
    monitor = subprocess.Popen(["gdbus", "monitor", "--session", "--dest", SERVICE], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    try:
        time.sleep(0.5)
        activate(other)
        xdo("key", key)
        hidden = wait_until(lambda: not app.shown(), 5)
        xdo("key", key)
        shown = wait_until(app.shown, 5)
        time.sleep(0.5)
    finally:
        monitor.kill()
    pressed = monitor.communicate()[0].count("globalShortcutPressed ('vorlund', 'boss-key'")
    check(pressed == 2 and "boss key: no tray" not in app.log(),
          f"{key}: the service heard both presses and the window was hidden, not minimised",
          f"{pressed} signals; {app.log()[-300:]}")
    return hidden and shown


def registered():
    app = Launcher(SETTINGS, **WAYLAND)
    try:
        check(app.wid is not None and wait_until(lambda: service_pid() is not None, 10),
              "the bus starts kglobalaccel5 for the launcher, whose main window appears", app.log()[-300:])
        wait_until(lambda: keys("fullscreen"), 10)
        check([keys(a) for a in ("boss-key", "refresh", "fullscreen")] == [[F10], [F5], [ALT | F11]],
              "three actions registered with the configured keys (F10, F5, Alt+F11)", actions())
        listed = actions()
        check(all(name in listed for name in ("老板键", "刷新", "全屏")), "... named in Chinese", listed)
        check(wait_until(lambda: config.exists() and "老板键" in config.read_text(), 10),
              "the service keeps them in its own kglobalshortcutsrc",
              config.read_text() if config.exists() else "no file")
        other = other_window()
        check(other and boss_key_acts(app, "F10", other),
              "F10 pressed in another program hides the window and brings it back", app.log()[-300:])
        subprocess.run(["gdbus", "emit", "--session", "--object-path", "/component/vorlund", "--signal",
                        "org.kde.kglobalaccel.Component.globalShortcutPressed", "vorlund", "boss-key", "0"],
                       capture_output=True, timeout=20)
        time.sleep(1)
        check(app.shown(), "the same signal from another connection of the bus does nothing")
        check("no hotkey reaches" not in app.log() and "the window says so" not in app.log(),
              "no notice that hotkeys are unavailable", app.log()[-300:])
    finally:
        app.finish()


def not_started_elsewhere():
    """Outside a Plasma session the service is used only where it runs already: the bus does not
    start it for the launcher, whose own X grab then holds the boss key."""
    stop_service()
    app = Launcher(SETTINGS, **dict(WAYLAND, XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_TYPE="x11"))
    try:
        check(app.wid is not None, "outside Plasma: the main window appears", app.log()[-300:])
        time.sleep(3)
        check(service_pid() is None, "outside Plasma: the bus was not asked to start kglobalaccel5")
        other = other_window()
        activate(other)
        xdo("key", "F10")
        check(other and wait_until(lambda: not app.shown(), 5),
              "outside Plasma: F10 in another program hides the window through the launcher's X grab",
              app.log()[-300:])
    finally:
        app.finish()


def changed_by_player():
    """The player set F9 for the boss key in the desktop's settings while the launcher was away."""
    stop_service()
    config.write_text("[vorlund]\n_k_friendly_name=Vorlund登录器\nboss-key=F9,F10,老板键 (F10)\n")
    app = Launcher(SETTINGS, **WAYLAND)
    try:
        wait_until(lambda: keys("fullscreen"), 10)
        check(keys("boss-key") == [F9], "a boss key the player changed is kept, not set back to F10",
              keys("boss-key"))
        other = other_window()
        check(other and boss_key_acts(app, "F9", other), "the player's F9 hides the window and brings it back")
        activate(other)
        xdo("key", "F10")
        time.sleep(1)
        check(app.shown(), "F10 does nothing now: neither the service nor an X grab holds it")
        time.sleep(1)
        check("boss-key=F9," in config.read_text(), "the store still has the player's key", config.read_text())
    finally:
        app.finish()


try:
    (BUS / "services" / f"{SERVICE}.service").write_text(
        f"[D-BUS Service]\nName={SERVICE}\nExec=/usr/bin/kglobalaccel5\n")
    private_display(helpers)
    # What the service started by the bus sees: the test's display and its throwaway store.
    bus_call("UpdateActivationEnvironment",
             f"{{'DISPLAY': '{os.environ['DISPLAY']}', 'HOME': '{store}', "
             f"'XDG_CONFIG_HOME': '{store}/config', 'QT_QPA_PLATFORM': 'xcb'}}")
    serve(lambda request: (b"<!doctype html><body style='background:#289646'>game</body>", []), GAME_URL.port)
    for case in (registered, changed_by_player, not_started_elsewhere):
        try:
            case()
        except Exception as e:  # one broken case must not hide the others
            check(False, case.__name__, repr(e))
finally:
    stop_service()
    end_all()
finish()
