#!/usr/bin/env python3
"""Black-box test of the main window's layouts: runs the program under an X display, drives it
with xdotool and checks the window's geometry, which caption buttons a screenshot shows, and how
the process ends.
usage: main_window_blackbox.py linux|windows SCREENS_DIR TASKBAR|- GAME_URL PROGRAM [ARGUMENTS...]
PROGRAM is the launcher whose login gives GAME_URL (on 127.0.0.1) at once: the test serves the
game page there (one colour) and checks that the main window opens it and where the page view lies
in every layout. Linux runs on its own display with a window manager (openbox) and a 40-pixel panel (trayer) at
the bottom, as on a desktop. Windows runs on the display it is given (Wine manages its windows
itself) with a 40-pixel window of the task bar's class at the bottom (TASKBAR, a helper program
that also sends what the task bar sends). Screenshots are left in SCREENS_DIR. Prints one line per
check, ends with 'N passed, M failed'."""
import os
import pathlib
import re
import subprocess
import urllib.parse
import sys
import tempfile
import time

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from checks import check, finish, skip_without_display  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "blackbox"))
from xsession import answer, geometry, question_box, question_box_window, viewable, window_property, xdo  # noqa: E402
from page_server import serve  # noqa: E402

HERE = pathlib.Path(__file__).resolve()
ROOT = HERE.parents[2]
PICS = ROOT / "res" / "pictures"
EDITION, SCREENS, TASKBAR = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
GAME_URL = urllib.parse.urlsplit(sys.argv[4])
PROGRAM = sys.argv[5:]
PAGE_COLOUR = (40, 150, 70)
SCREENS.mkdir(parents=True, exist_ok=True)
TITLE = "Vorlund登录器"
PANEL = 40          # height of the task bar / panel
BAND = 30
RESTORED = (1000, 700)
LOGIN_SIZE = Image.open(PICS / "319-login.png").size

helpers = []        # processes this test started, ended at the end


requests = []      # paths the game server was asked for


def game_page(request):
    requests.append(request.path)
    return ("<!doctype html><html><body style='margin:0;background:#%02x%02x%02x'>"
            "<p>game</p></body></html>" % PAGE_COLOUR).encode(), []


def start_game_server():
    return serve(game_page, GAME_URL.port)


def start_display():
    """Linux: a display of our own with a compositor, a window manager and a bottom panel."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    # The server writes its number and a line end once it is ready; the pipe stays open with it.
    pipe = os.fdopen(read)
    number = pipe.readline().strip()
    helpers.append(xvfb)
    os.environ["DISPLAY"] = f":{number}"
    for command in (["xcompmgr"], ["openbox"]):
        helpers.append(subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    time.sleep(0.5)
    helpers.append(subprocess.Popen(["trayer", "--edge", "bottom", "--height", str(PANEL), "--widthtype", "percent",
                                     "--width", "100", "--SetDockType", "true", "--SetPartialStrut", "true"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    end = time.monotonic() + 10
    while time.monotonic() < end and "860" not in run("xprop", "-root", "_NET_WORKAREA"):
        time.sleep(0.1)


def run(*args, timeout=20):
    return subprocess.run(list(map(str, args)), capture_output=True, text=True, timeout=timeout).stdout


def wine(*args):
    return [str(ROOT / "cmake" / "wine-run"), *map(str, args)]


def taskbar(*args):
    """Windows: what the task bar does to the main window."""
    return subprocess.run(wine(TASKBAR, *args), capture_output=True, text=True, timeout=30).stdout.strip()


def wait_geometry(wid, want, timeout=5):
    end = time.monotonic() + timeout
    got = None
    while time.monotonic() < end:
        got = geometry(wid)
        if got == want:
            time.sleep(0.3)  # let the paint land
            return got
        time.sleep(0.05)
    return got


def screen_size():
    w, h = xdo("getdisplaygeometry").split()
    return int(w), int(h)


def picture(name):
    return Image.open(PICS / name).convert("RGBA")


BAND_LEFT, BAND_MIDDLE, BAND_RIGHT = picture("203-band-left.png"), picture("172-band-middle.png"), picture("206-band-right.png")

# id: (x from the right edge, normal picture)
BUTTONS = {
    1001: (28, "207-caption-close-normal.png"),
    1008: (57, "220-caption-maximise-normal.png"),
    1002: (57, "221-caption-restore-normal.png"),
    1003: (86, "209-caption-minimise-normal.png"),
    1004: (192, "224-caption-fullscreen-normal.png"),
    1005: (294, "223-caption-boss-normal.png"),
    1030: (384, "252-caption-clearcache-normal.png"),
    1021: (458, "226-caption-refresh-normal.png"),
    1007: (522, "211-caption-server-normal.png"),
}
LOOKS = {i: picture(name) for i, (_, name) in BUTTONS.items()}


def band_pixel(x, y, width):
    """What the band shows at client point (x, y) of a window `width` wide."""
    if x < BAND_LEFT.width:
        return BAND_LEFT.getpixel((x, y))[:3]
    if x >= width - BAND_RIGHT.width:
        return BAND_RIGHT.getpixel((x - (width - BAND_RIGHT.width), y))[:3]
    return BAND_MIDDLE.getpixel((0, y))[:3]


def blend(top, under):
    a = top[3] / 255
    return tuple(round(top[i] * a + under[i] * (1 - a)) for i in range(3))


def close(a, b, tol=8):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def shot(name):
    xdo("mousemove", 5, 300)  # no hover look, no tooltip
    time.sleep(0.4)
    path = SCREENS / f"main-{name}.png"
    subprocess.run(["import", "-window", "root", str(path)], check=True, timeout=30)
    return Image.open(path).convert("RGB")


def button_shown(img, win, button):
    """Share of the button picture's telling pixels (those that differ from the band beneath)
    that the screenshot shows as the button's normal look."""
    wx, wy, ww, _ = win
    from_right, _ = BUTTONS[button]
    look = LOOKS[button]
    bx = ww - from_right
    telling = good = 0
    for y in range(0, look.height, 2):
        for x in range(0, look.width, 2):
            px = look.getpixel((x, y))
            if px[3] < 128 or not (0 <= bx + x < ww):
                continue
            under = band_pixel(bx + x, 3 + y, ww)
            want = blend(px, under)
            if close(want, under, 24):
                continue
            telling += 1
            good += close(img.getpixel((wx + bx + x, wy + 3 + y)), want)
    return good / telling if telling else 0.0


def band_shown(img, win):
    wx, wy, ww, _ = win
    points = [(5, 5), (100, 20), (BAND_LEFT.width + 10, 2), (ww - 90, 15), (ww - 1, 1), (ww - 60, 29)]
    return all(close(img.getpixel((wx + x, wy + y)), band_pixel(x, y, ww)) for x, y in points)


def expect_buttons(img, win, maximised_layout, what):
    shown = {b: button_shown(img, win, b) for b in BUTTONS}
    want_hidden = 1008 if maximised_layout else 1002
    bad = {b: round(v, 2) for b, v in shown.items() if (v < 0.9) != (b == want_hidden)}
    check(not bad, f"{what}: the band's buttons at their places, {'restore' if maximised_layout else 'maximise'} "
                   f"shown and {'maximise' if maximised_layout else 'restore'} hidden", bad)
    check(band_shown(img, win), f"{what}: the band is painted from its three pictures")


def expect_no_buttons(img, win, what):
    if EDITION == "windows":
        # Nothing paints over hidden buttons until a page does (Wine shows none): ask the system.
        state = taskbar("state", TITLE)
        check(state.endswith("buttons"), f"{what}: all nine buttons hidden", state)
        return
    shown = {b: round(button_shown(img, win, b), 2) for b in BUTTONS}
    check(all(v < 0.3 for v in shown.values()) and not band_shown(img, win), f"{what}: no band and no buttons", shown)


def page_placed(img, win, whole, what):
    """Where the page view lies: the whole client area, or all of it below the band."""
    wx, wy, ww, wh = win
    if EDITION == "windows":
        # Wine shows no page: ask the system where the view's window is.
        state = taskbar("state", TITLE).split()
        page = tuple(int(v) for v in state[state.index("page") + 1:state.index("page") + 5])
        want = (0, 0 if whole else BAND, ww, wh)
        check(page == want, f"{what}: the page view lies {'over the whole window' if whole else 'below the band'}",
              page)
        return
    top = 0 if whole else BAND
    inside = [(5, top + 1), (ww // 2, top + 1), (ww - 10, top + 5), (ww - 3, wh - 3), (3, wh - 3)]
    page = all(close(img.getpixel((wx + x, wy + y)), PAGE_COLOUR) for x, y in inside)
    band = whole or not close(img.getpixel((wx + ww // 2, wy + BAND - 1)), PAGE_COLOUR)
    check(page and band, f"{what}: the game page {'covers the whole window' if whole else 'fills the window below the band'}",
          [img.getpixel((wx + x, wy + y)) for x, y in inside])


def click_button(win, button):
    wx, wy, ww, _ = win
    from_right, _ = BUTTONS[button]
    look = LOOKS[button]
    xdo("mousemove", wx + ww - from_right + look.width // 2, wy + 3 + look.height // 2)
    time.sleep(0.15)
    xdo("click", 1)


def drag(x, y, dx, dy):
    xdo("mousemove", x, y)
    xdo("mousedown", 1)
    time.sleep(0.15)
    for step in range(1, 5):
        xdo("mousemove", x + dx * step // 4, y + dy * step // 4)
        time.sleep(0.08)
    time.sleep(0.2)
    xdo("mouseup", 1)
    time.sleep(0.5)


class Launcher:
    runs = 0

    def __init__(self):
        Launcher.runs += 1
        self.out = SCREENS / f"main-run-{Launcher.runs}.txt"
        self.file = open(self.out, "w")
        self.home = tempfile.mkdtemp(prefix="vorlund-main-")
        command = wine(*PROGRAM) if EDITION == "windows" else PROGRAM
        env = dict(os.environ, HOME=self.home, XDG_DATA_HOME=f"{self.home}/data",
                   XDG_CONFIG_HOME=f"{self.home}/config", XDG_CONFIG_DIRS=f"{self.home}/etc",
                   XDG_CACHE_HOME=f"{self.home}/cache")
        self.proc = subprocess.Popen(command, stdout=self.file, stderr=subprocess.STDOUT, env=env)
        self.wid = None

    def find(self, timeout=40):
        """The main window: titled as the login window is, but not the login picture's size."""
        end = time.monotonic() + timeout
        while time.monotonic() < end and self.proc.poll() is None:
            for wid in xdo("search", "--onlyvisible", "--name", f"^{TITLE}$").split():
                try:
                    if geometry(wid)[2:] != LOGIN_SIZE:
                        self.wid = wid
                        return wid
                except (KeyError, ValueError):
                    continue  # gone meanwhile
            time.sleep(0.1)
        return None

    def finish(self, timeout=15):
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.file.close()
        return self.proc.returncode


def ask_to_close(win):
    """The system's close: the window manager's close on Linux, the task bar's SC_CLOSE on Windows."""
    if EDITION == "windows":
        taskbar("close", TITLE)
    else:
        xdo("windowactivate", "--sync", app.wid)
        xdo("key", "alt+F4")


def leave_fullscreen(win):
    """Command 2: sent as it is on Windows; on Linux it comes from the dialog's close, after the
    exit question that the window manager's close asks was cancelled."""
    if EDITION == "windows":
        taskbar("command", TITLE, 2)
        return
    ask_to_close(win)
    box = question_box()
    check(box is not None, "the window manager's close asks the exit question")
    if box:
        answer(box, False)


def layouts():
    global app
    sw, sh = screen_size()
    work = (0, 0, sw, sh - PANEL)
    centre = ((sw - RESTORED[0]) // 2, ((sh - PANEL) if EDITION == "linux" else sh) // 2 - RESTORED[1] // 2)
    restored = (*centre, *RESTORED)
    app = Launcher()
    wid = app.find()
    check(wid is not None, "the main window appears", app.out.read_text(errors="replace")[-300:])
    if wid is None:
        return
    win = wait_geometry(wid, work)
    check(win == work, "at start the window fills the screen minus the task bar", win)
    if EDITION == "linux":
        # The first paint of the page comes a moment after the window.
        end = time.monotonic() + 20
        while time.monotonic() < end and not close(shot("1-start").getpixel((win[2] // 2, win[3] // 2)), PAGE_COLOUR):
            time.sleep(0.3)
    img = shot("1-start")
    expect_buttons(img, win, True, "start")
    check(f"{GAME_URL.path}?{GAME_URL.query}" in requests, "the main window opens the address the login gave",
          requests)
    page_placed(img, win, False, "start")

    click_button(win, 1002)
    win = wait_geometry(wid, restored)
    check(win == restored, "restore button: 1000 x 700, centred", win)
    img = shot("2-restored")
    expect_buttons(img, win, False, "restored")
    page_placed(img, win, False, "restored")

    drag(win[0] + 400, win[1] + 15, 60, 40)
    moved = (win[0] + 60, win[1] + 40, *RESTORED)
    win = wait_geometry(wid, moved)
    check(win == moved, "dragging the band moves a restored window", win)

    click_button(win, 1008)
    win = wait_geometry(wid, work)
    check(win == work, "maximise button: back to the screen minus the task bar", win)
    expect_buttons(shot("3-maximised"), win, True, "maximised")

    drag(400, 15, 60, 40)
    win = geometry(wid)
    check(win == work, "dragging the band of a maximised window does not move it", win)

    xdo("mousemove", 600, 15)
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    win = wait_geometry(wid, moved)
    check(win == moved, "double click on the band: back to the restored place it was dragged to", win)
    expect_buttons(shot("4-double-click-restored"), win, False, "double click restored")
    xdo("mousemove", win[0] + 350, win[1] + 15)  # between the product name and the buttons
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    win = wait_geometry(wid, work)
    check(win == work, "double click on the band of a restored window maximises it", win)

    for key in ("Return", "Escape"):
        xdo("key", key)
        time.sleep(0.5)
        check(app.proc.poll() is None and geometry(wid) == work, f"{key} leaves the maximised window as it is")

    click_button(win, 1004)
    full = (0, 0, sw, sh)
    win = wait_geometry(wid, full)
    check(win == full, "fullscreen button: the whole screen", win)
    img = shot("5-fullscreen")
    expect_no_buttons(img, win, "fullscreen")
    page_placed(img, win, True, "fullscreen")
    xdo("key", "Escape")
    time.sleep(0.6)
    check(geometry(wid) == full and app.proc.poll() is None, "Escape does not leave fullscreen (no command 2)")

    leave_fullscreen(win)
    win = wait_geometry(wid, work)
    check(win == work, "command 2 leaves fullscreen for the maximised layout", win)
    img = shot("6-left-fullscreen")
    expect_buttons(img, win, True, "after fullscreen")
    page_placed(img, win, False, "after fullscreen")

    click_button(win, 1003)
    time.sleep(1)
    if EDITION == "windows":
        # Wine keeps a minimised window of its own on the screen as an icon.
        check("iconic 1" in taskbar("state", TITLE), "minimise button: the window is minimised")
        taskbar("restore", TITLE)
    else:
        check(not viewable(wid), "minimise button: the window leaves the screen")
        xdo("windowactivate", wid)
    win = wait_geometry(wid, work)
    check(win == work, "restored from the task bar in the maximised layout: fitted to the work area again", win)

    click_button(win, 1002)
    win = wait_geometry(wid, moved)
    click_button(win, 1003)
    time.sleep(1)
    if EDITION == "windows":
        taskbar("restore", TITLE)
    else:
        xdo("windowactivate", wid)
    win = wait_geometry(wid, moved)
    check(win == moved, "restored from the task bar in the restored layout: stays restored", win)
    time.sleep(0.5)
    check(geometry(wid) == moved, "... and is not fitted afterwards", geometry(wid))

    click_button(win, 1004)
    win = wait_geometry(wid, full)
    check(win == full, "fullscreen button from the restored layout: the whole screen", win)
    leave_fullscreen(win)
    win = wait_geometry(wid, work)
    check(win == work, "leaving fullscreen entered from the restored layout ends maximised", win)
    expect_buttons(shot("7-left-fullscreen-from-restored"), win, True, "after fullscreen from restored")

    click_button(win, 1001)
    box_wid = question_box_window()
    box = geometry(box_wid) if box_wid else None
    check(box is not None, "close button asks the exit question")
    if box and EDITION == "linux":
        # Window managers float a dialog over its owner; a tiling one tiles anything else.
        kinds = (window_property(box_wid, "_NET_WM_WINDOW_TYPE"), window_property(box_wid, "WM_TRANSIENT_FOR"),
                 window_property(wid, "_NET_WM_STATE"))
        check("_NET_WM_WINDOW_TYPE_DIALOG" in kinds[0] and int(kinds[1].split()[-1], 16) == int(wid)
              and "MODAL" not in kinds[2], "the question is a dialog of the main window, which is not modal", kinds)
        # Task bars pick the size they draw from the window's own icon pictures.
        sizes = {tuple(map(int, m)) for m in re.findall(r"Icon \((\d+) x (\d+)\)", subprocess.run(
            ["xprop", "-id", wid, "_NET_WM_ICON"], capture_output=True, text=True).stdout)}
        check({(16, 16), (24, 24), (32, 32), (48, 48), (64, 64)} <= sizes,
              "the main window carries the launcher's icon in the sizes task bars use", sorted(sizes))
    if box:
        shot("8-question")
        answer(box, False)
        time.sleep(0.8)
        check(app.proc.poll() is None and geometry(wid) == win and question_box(1) is None,
              "Cancel leaves everything as it was")
    click_button(win, 1001)
    box = question_box()
    if box:
        answer(box, True)
    code = app.finish(20)
    check(code == 0, "OK ends the process with exit code 0", code)


def boss_key():
    global app
    app = Launcher()
    wid = app.find()
    if wid is None:
        check(False, "the main window appears for the boss key")
        return
    sw, sh = screen_size()
    win = wait_geometry(wid, (0, 0, sw, sh - PANEL))
    click_button(win, 1005)
    time.sleep(1)
    check(not viewable(wid) and app.proc.poll() is None, "boss key button hides the window, the process goes on")
    app.proc.kill()
    app.finish()


if EDITION == "linux":
    start_display()
else:
    skip_without_display()
try:
    start_game_server()
    if EDITION == "windows":
        # The launcher installs itself when it starts: a Wine prefix of the test's own, which the
        # task bar helper shares (one Wine server).
        prefix = tempfile.mkdtemp(prefix="vorlund-main-prefix-", dir="/var/tmp")
        os.environ["VORLUND_WINEPREFIX"] = prefix
        subprocess.run(["bash", str(ROOT / "tools" / "wine-prefix.sh")], capture_output=True, timeout=300)
        subprocess.run(wine("cmd", "/c", "exit"), capture_output=True, timeout=120)
        bar = subprocess.Popen(wine(TASKBAR, "bar", PANEL), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        helpers.append(bar)
        bar.stdout.readline()
    for case in (layouts, boss_key):
        try:
            case()
        except Exception as e:  # one broken case must not hide the others
            check(False, case.__name__, repr(e))
            if "app" in globals() and app.proc.poll() is None:
                app.proc.kill()
finally:
    for helper in reversed(helpers):
        helper.kill()
        helper.wait()
    if EDITION == "windows":
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=os.environ["VORLUND_WINEPREFIX"]),
                       capture_output=True, timeout=60)
        subprocess.run(["rm", "-rf", os.environ["VORLUND_WINEPREFIX"]], timeout=120)
print(f"screenshots in {SCREENS}")
finish()
