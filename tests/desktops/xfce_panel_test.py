#!/usr/bin/env python3
"""The Linux edition's tray item in XFCE's panel, on openbox under Xvfb, with a session bus of the
test's own on which the panel is the only tray: its notification area plugin serves the
StatusNotifierWatcher and shows the items. One launcher session.
Checks: the watcher is the panel's own; the launcher registers one item and it shows in the panel
(screenshot of the panel); the boss key hides the window and a click on the item in the panel
brings it back; the band keeps its restore button, though a sway socket is in the launcher's
environment; a right click on the item opens its menu in the panel (screenshot), and a click on
its first entry, 隐藏/显示(F10), hides the window.
usage: xfce_panel_test.py SCREENS_DIR GAME_URL PROGRAM [ARGUMENTS...]
PROGRAM is the launcher whose login gives GAME_URL (on 127.0.0.1) at once; the test serves a page
there. Skipped (77) when xfce4-panel or xfconfd is missing.
Prints one line per check, ends with 'N passed, M failed'."""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import ImageChops

HERE = pathlib.Path(__file__).resolve()
from launcher import arguments_in_own_network_and_bus  # noqa: E402

SCREENS, GAME_URL, PROGRAM = arguments_in_own_network_and_bus(HERE, "xfce-panel-bus")
from band import band_buttons  # noqa: E402
from checks import check, finish, wait_until  # noqa: E402
from launcher import (Launcher, MENU_TEXTS, end_all, maximised_main_window, name_owner_pid,  # noqa: E402
                      serve_game_page)
from xfce_panel import HEIGHT, missing_programs, start_panel  # noqa: E402
from xsession import geometry, private_display, shot, viewable, xdo  # noqa: E402

WIDTH, SCREEN_HEIGHT = 1600, 900
started = []


def gdbus(*args):
    done = subprocess.run(["gdbus", "call", "--session", *args], capture_output=True, text=True, timeout=20)
    return done.stdout + done.stderr


def parent_pid(pid):
    try:
        return int(pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return None


def registered_items():
    out = gdbus("--dest", "org.kde.StatusNotifierWatcher", "--object-path", "/StatusNotifierWatcher", "--method",
                "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems")
    return re.findall(r"'([^']+)'", out)


def panel_area():
    return 0, SCREEN_HEIGHT - HEIGHT, WIDTH, SCREEN_HEIGHT


def new_in_panel(before, after):
    """The box of what the panel shows now and did not before (the item's icon), on the screen."""
    box = ImageChops.difference(before.crop(panel_area()), after.crop(panel_area())).convert("L").point(
        lambda v: 255 if v > 30 else 0).getbbox()
    return box and (box[0], box[1] + SCREEN_HEIGHT - HEIGHT, box[2], box[3] + SCREEN_HEIGHT - HEIGHT)


def shown_menus():
    """Viewable override-redirect top-level windows: popup menus."""
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, timeout=20).stdout
    menus = []
    for wid in re.findall(r"^\s+(0x[0-9a-f]+)", out, re.M):
        info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
        if "IsViewable" in info and "InputOutput" in info and "Override Redirect State: yes" in info:
            menus.append(wid)
    return menus


def click(x, y, button=1):
    xdo("mousemove", x, y)
    time.sleep(0.2)
    xdo("click", button)


def session(folder):
    panel = start_panel(started, folder, os.environ)
    watcher = None
    wait_until(lambda: name_owner_pid("org.kde.StatusNotifierWatcher") is not None, 20)
    watcher = name_owner_pid("org.kde.StatusNotifierWatcher")
    check(watcher is not None and parent_pid(watcher) == panel.pid,
          "XFCE's panel serves the StatusNotifierWatcher itself (its notification area's process)",
          (watcher, parent_pid(watcher), panel.pid))
    time.sleep(1.5)  # the panel drawn
    before = shot(SCREENS / "xfce-panel-empty.png")
    serve_game_page(GAME_URL.port)
    # A sway socket inherited from another session does not make openbox a tiling manager.
    app = Launcher(PROGRAM, SCREENS / "xfce-panel-launcher.txt", ["screentoggle=F10"],
                   dict(os.environ, SWAYSOCK="/run/user/0/sway-ipc.0.1.sock"))
    started.append(app.proc)
    try:
        wid = None
        wait_until(lambda: maximised_main_window() is not None, 60)
        wid = maximised_main_window()
        check(wid is not None, "the main window shows", app.log()[-300:])
        if wid is None:
            return
        buttons = band_buttons(shot(SCREENS / "xfce-panel-main.png"), geometry(wid))
        check(buttons == {"close": True, "minimise": True, "maximise or restore": True},
              "on openbox the band offers the restore button, a sway socket in the environment or not", buttons)
        wait_until(lambda: registered_items(), 10)
        items = registered_items()
        check(len(items) == 1, "the launcher registers one item with the panel's watcher", items)
        icon = None
        wait_until(lambda: new_in_panel(before, shot(SCREENS / "xfce-panel.png")), 10)
        after = shot(SCREENS / "xfce-panel.png")
        icon = new_in_panel(before, after)
        after.crop(panel_area()).save(SCREENS / "xfce-panel-tray.png")
        check(icon is not None and icon[2] - icon[0] <= HEIGHT and icon[3] - icon[1] <= HEIGHT,
              "the item shows in the panel as one icon", icon)
        if not icon:
            return
        centre = ((icon[0] + icon[2]) // 2, (icon[1] + icon[3]) // 2)

        xdo("windowactivate", "--sync", wid)
        xdo("key", "F10")
        check(wait_until(lambda: not viewable(wid), 5), "the boss key hides the window")
        click(*centre)
        check(wait_until(lambda: viewable(wid), 5), "a click on the item in the panel brings the window back")

        menus_before = set(shown_menus())
        click(*centre, button=3)
        menus = []
        wait_until(lambda: menus.extend(set(shown_menus()) - menus_before) or menus, 5)
        time.sleep(0.5)
        shot(SCREENS / "xfce-panel-menu.png")
        check(len(menus) == 1, "a right click on the item opens its menu in the panel", menus)
        if len(menus) != 1:
            return
        x, y, width, height = geometry(menus[0])
        # The menu's three entries, one below the other, the first at its top.
        entry = height // len(MENU_TEXTS)
        click(x + width // 2, y + entry // 2)
        check(wait_until(lambda: not viewable(wid), 5) and app.running(),
              "隐藏/显示(F10) clicked in the panel's menu hides the window", (x, y, width, height))
    finally:
        app.finish()


def main():
    missing = missing_programs()
    if missing:
        print(f"skipped: {', '.join(missing)} missing")
        sys.exit(77)
    SCREENS.mkdir(parents=True, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="vorlund-xfce-", dir="/var/tmp")
    try:
        private_display(started)
        session(folder)
    except Exception as e:  # a desktop that did not come up is a failure with its reason
        check(False, "the XFCE panel session", repr(e))
    finally:
        end_all(started)
        shutil.copy(pathlib.Path(folder) / "xfce4-panel.log", SCREENS / "xfce4-panel.log")
        shutil.rmtree(folder, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
