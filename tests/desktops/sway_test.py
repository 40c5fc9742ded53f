#!/usr/bin/env python3
"""The Linux edition under sway, a tiling Wayland compositor, with waybar as its bar and tray: the
launcher on Xwayland, one session, checked by sway's own tree (swaymsg -t get_tree), what the
screen shows (grim) and waybar's tray clicked with sway's pointer.
Checks: the main window is a tile filling the workspace; the band offers no maximise or restore
button (sway would keep the tile's size); the item shows
in waybar's tray; the boss key hides the window and a click on the item brings it back as the same
tile, not floating; the window manager's close request asks the exit question in a 253 x 106 box
that floats centred over the main window, and Cancel keeps the launcher.
usage: sway_test.py SCREENS_DIR GAME_URL PROGRAM [ARGUMENTS...]
PROGRAM is the launcher whose login gives GAME_URL (on 127.0.0.1) at once; the test serves a page
there. Skipped (77) when sway, waybar or Xwayland is missing or there is no user to run sway as.
Prints one line per check, ends with 'N passed, M failed'."""
import pathlib
import shutil
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve()
from launcher import arguments_in_own_network_and_bus  # noqa: E402

SCREENS, GAME_URL, PROGRAM = arguments_in_own_network_and_bus(HERE, "sway-bus")
from checks import check, finish, wait_until  # noqa: E402
from band import band_buttons  # noqa: E402
from launcher import Launcher, QUESTION, TITLE, end_all, name_owner_pid, serve_game_page  # noqa: E402
from sway_session import BAR, HEIGHT, WIDTH, Sway, missing_programs, session_user  # noqa: E402

BAR_COLOUR = (0x20, 0x30, 0x40)
started = []


def content(node):
    """The window's own rectangle on the layout (the node's, without sway's title bar and border)."""
    r, w = node["rect"], node["window_rect"]
    return r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]


def outline(node):
    """The node with its title bar: what sway lays out."""
    r, d = node["rect"], node["deco_rect"]
    return r["x"], r["y"] - d["height"], r["width"], r["height"] + d["height"]


def main_window(sway, app):
    found = [(floating, node) for floating, _, node in sway.windows(app.proc.pid) if node["name"] == TITLE]
    return found[0] if found else (None, None)


def tray_item(shot):
    """The middle of what shows in waybar's tray (its right end) other than the bar itself."""
    spots = [(x, y) for y in range(HEIGHT - BAR + 2, HEIGHT - 2) for x in range(WIDTH - 300, WIDTH)
             if max(abs(a - b) for a, b in zip(shot.getpixel((x, y)), BAR_COLOUR)) > 40]
    if len(spots) < 30:
        return None
    return sum(x for x, _ in spots) // len(spots), sum(y for _, y in spots) // len(spots)


def session(sway, folder):
    bar = sway.start_bar(folder)
    workspace = sway.workspace_rect()
    check(bar.poll() is None and workspace[3] < HEIGHT, "waybar takes its place at the bottom", workspace)
    wait_until(lambda: name_owner_pid("org.kde.StatusNotifierWatcher"), 10)
    check(name_owner_pid("org.kde.StatusNotifierWatcher") == bar.pid,
          "waybar's tray serves the StatusNotifierWatcher itself")
    serve_game_page(GAME_URL.port)
    app = Launcher(PROGRAM, SCREENS / "sway-launcher.txt", ["screentoggle=F10"], sway.env())
    started.append(app.proc)
    try:
        # The main window comes after the login window of the same title, and is the larger.
        wait_until(lambda: (main_window(sway, app)[1] or {}).get("rect", {}).get("width", 0) > 1100, 60)
        time.sleep(2)  # the page, the tray item
        floating, node = main_window(sway, app)
        check(node is not None, "the main window shows", app.log()[-300:])
        if node is None:
            return
        tile = outline(node)
        check(not floating and tile == workspace, "the main window is a tile filling the workspace",
              (floating, tile, workspace))
        window = content(node)
        shot = sway.shot(SCREENS / "sway-main.png")
        if shot:
            buttons = band_buttons(shot, window)
            check(buttons == {"close": True, "minimise": True, "maximise or restore": False},
                  "the band offers close and minimise but neither maximise nor restore", buttons)
            item = tray_item(shot)
            shot.crop((WIDTH - 300, HEIGHT - BAR, WIDTH, HEIGHT)).save(SCREENS / "sway-tray.png")
            check(item is not None, "the launcher's item shows in waybar's tray")
        else:
            item = None
            print("grim missing or failing: no screenshots, the tray's item is not clicked")
        sway.xdo("windowactivate", "--sync", node["window"])
        sway.xdo("key", "F10")
        check(wait_until(lambda: main_window(sway, app)[1] is None, 5), "the boss key hides the window")
        if item:
            sway.click(*item)
            back = wait_until(lambda: main_window(sway, app)[1] is not None, 5)
            time.sleep(1)
            floating, node = main_window(sway, app)
            sway.shot(SCREENS / "sway-back.png")
            check(back and node is not None and not floating and outline(node) == tile,
                  "a click on the tray item brings it back as the same tile, not floating",
                  (floating, node and outline(node), tile))
        if node is None:
            return

        # The window manager's close request (what sway's kill key binding sends).
        sway.msg(f"[pid={app.proc.pid} title=\"^{TITLE}$\"] kill")
        boxes = []
        wait_until(lambda: boxes.extend(n for f, _, n in sway.windows(app.proc.pid)
                                        if f and n["name"] != TITLE) or boxes, 10)
        time.sleep(0.5)
        sway.shot(SCREENS / "sway-question.png")
        box = content(boxes[0]) if boxes else None
        main = outline(main_window(sway, app)[1] or node)
        centre = lambda r: (r[0] + r[2] / 2, r[1] + r[3] / 2)  # noqa: E731
        check(box is not None and box[2:] == QUESTION and
              all(abs(a - b) <= 2 for a, b in zip(centre(box), centre(main))),
              "the exit question floats in a 253 x 106 box centred over the main window", (box, main))
        if box:
            sway.click(box[0] + 137 + 41, box[1] + 61 + 17)  # Cancel
            gone = wait_until(lambda: not [n for f, _, n in sway.windows(app.proc.pid) if f], 5)
            check(gone and app.running() and main_window(sway, app)[1] is not None,
                  "Cancel closes the box and keeps the launcher")
    finally:
        app.finish()


def main():
    missing = missing_programs()
    if missing:
        print(f"skipped: {', '.join(missing)} missing")
        sys.exit(77)
    if session_user() is None:
        print("skipped: sway refuses root and there is no unprivileged user (nobody) to run it as")
        sys.exit(77)
    SCREENS.mkdir(parents=True, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="vorlund-sway-", dir="/var/tmp")
    sway = None
    try:
        sway = Sway(started, SCREENS / "sway.log")
        session(sway, folder)
    except Exception as e:  # a session that did not come up is a failure with its reason
        check(False, "the sway session", repr(e))
    finally:
        if sway:
            sway.stop()
        end_all(started)
        shutil.rmtree(folder, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
