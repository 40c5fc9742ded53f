#!/usr/bin/env python3
"""Black-box test of the main window's tray icon, tray menu and global hotkeys, on a display of
its own with a panel that is the system tray (trayer).
usage: tray_hotkeys_test.py linux|windows SCREENS_DIR GAME_URL TASKBAR|- PROGRAM [ARGUMENTS...]
PROGRAM is the launcher whose login gives GAME_URL (on 127.0.0.1) at once; the test serves a page
there. TASKBAR (Windows) is the helper that reports a window's state and sends it messages.
Both editions: the icon docks and shows the launcher's icon; clicks on it and its menu (shown 130
pixels left of the pointer); the boss key hides and brings back the window whichever program is
active; the fullscreen key acts only while the main window is active; a boss key another program
holds is refused quietly while the fullscreen key still works; an empty value leaves a hotkey out
and a missing one means the digit key 0. Linux: keys pressed with xdotool while the main window or
another X client's window is active, the held key an X grab of that client, Num Lock on for one
combination. Windows (Wine): Wine delivers hotkeys only while one of its windows has the keyboard,
so the other program is a Wine program (notepad; the held key a Wine program's hotkey), and the
window is restored before the icon is clicked, as Wine gives a click to the topmost of its own
windows at that place whatever X shows.
Prints one line per check, ends with 'N passed, M failed'."""
import ctypes
import glob
import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

from PIL import Image

HERE = pathlib.Path(__file__).resolve()
ROOT = HERE.parents[2]
sys.path.insert(0, str(HERE.parents[1]))
sys.path.insert(0, str(HERE.parents[1] / "blackbox"))
from checks import check, finish, wait_until  # noqa: E402
from xsession import answer, end_process, geometry, start_desktop, viewable, xdo  # noqa: E402
from page_server import serve  # noqa: E402

TITLE = "Vorlund登录器"
PANEL = 40
QUESTION = (253, 106)
MENU_ENTRIES = 3   # hide/show, clear cache, exit


def x_client(keysym):
    """Another X program: a window titled 'other program' and, unless keysym is '-', a grab of
    that key (no modifiers) on the root window; prints 'ready', then 'key' for each press."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [
        ctypes.c_ulong] * 2
    x.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
    x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_int]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    d = x.XOpenDisplay(None)
    root = x.XDefaultRootWindow(d)
    win = x.XCreateSimpleWindow(d, root, 300, 200, 500, 300, 0, 0, 0xc0c0c0)
    x.XStoreName(d, win, b"other program")
    x.XMapWindow(d, win)
    if keysym != "-":
        code = x.XKeysymToKeycode(d, x.XStringToKeysym(keysym.encode()))
        x.XGrabKey(d, code, 0, root, 0, 1, 1)
    x.XSync(d, 0)
    print("ready", flush=True)
    event = ctypes.create_string_buffer(192)
    while True:
        x.XNextEvent(d, event)
        if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] == 2:  # KeyPress
            print("key", flush=True)


if len(sys.argv) == 3 and sys.argv[1] == "--x-client":
    x_client(sys.argv[2])

EDITION, SCREENS = sys.argv[1], pathlib.Path(sys.argv[2])
GAME_URL = urllib.parse.urlsplit(sys.argv[3])
TASKBAR, PROGRAM = sys.argv[4], sys.argv[5:]
SCREENS.mkdir(parents=True, exist_ok=True)
helpers = []       # processes this test started, ended at the end
homes = []         # folders this test made, removed at the end


page_requests = []  # the game page's requests (Wine shows no page, so only Linux makes them)


def game_page(request):
    page_requests.append(request.path)
    return b"<!doctype html><html><body style='margin:0;background:#289646'>game</body></html>", []


def run(*args, timeout=30):
    return subprocess.run(list(map(str, args)), capture_output=True, text=True, timeout=timeout).stdout


def wine(*args):
    return [str(ROOT / "cmake" / "wine-run"), *map(str, args)]


def taskbar(*args):
    return subprocess.run(wine(TASKBAR, *args), capture_output=True, text=True, timeout=30).stdout.strip()


def screen():
    w, h = xdo("getdisplaygeometry").split()
    return int(w), int(h)


def iconic():
    if EDITION == "windows":
        return " iconic 1 " in taskbar("state", TITLE)
    return not viewable(app.wid)


def foreground():
    if EDITION == "windows":
        return taskbar("foreground", TITLE) == "yes"
    return xdo("getactivewindow").strip() == app.wid


def shown():
    """Whether the main window is on the screen (Windows: as the system says)."""
    if EDITION == "windows":
        return " visible 1 " in taskbar("state", TITLE) + " "
    return viewable(app.wid)


def layout():
    """The main window's rectangle (Windows: as the system says)."""
    if EDITION == "windows":
        words = taskbar("state", TITLE).split()
        left, top, right, bottom = map(int, words[words.index("rect") + 1:words.index("rect") + 5])
        return left, top, right - left, bottom - top
    return geometry(app.wid)


def children(*which):
    """(id, x, y, width, height) on the screen of a window's viewable children (xwininfo's own
    absolute places: xdotool's are wrong for nested windows)."""
    found = []
    for line in run("xwininfo", "-children", *which).splitlines():
        words = line.split()
        if not words or not words[0].startswith("0x"):
            continue
        size = next((w for w in words if "x" in w and "+" in w and w[0].isdigit()), None)
        if not size:
            continue
        w, h = map(int, size.partition("+")[0].split("x"))
        place = words[-1].lstrip("+").replace("-", "+-").split("+")
        place = [p for p in place if p]
        try:
            found.append((words[0], int(place[0]), int(place[1]), w, h))
        except (ValueError, IndexError):
            continue
    return [f for f in found if viewable(f[0])]


def top_level_windows():
    return children("-root")


def tray_icons():
    """The icons docked in the tray: the panel's children."""
    panels = xdo("search", "--classname", "^panel$").split()
    return [i for i in children("-id", panels[0]) if i[3] >= 8 and i[4] >= 8] if panels else []


def icon_shown(icon):
    """Whether the tray shows the launcher's icon picture centred in its place, at the size of
    large icons (32) or, as the shell shows tray icons, of small ones (16)."""
    path = SCREENS / "tray-1-docked.png"
    uncover_tray()
    subprocess.run(["import", "-window", "root", str(path)], check=True, timeout=30)
    img = Image.open(path).convert("RGB")
    _, x, y, w, h = icon
    for side in (32, 16):
        picture = Image.open(ROOT / "res" / "icons" / "vorlund.ico")
        picture.size = (side, side)
        picture = picture.convert("RGBA")
        left, top = x + (w - side) // 2, y + (h - side) // 2
        opaque = good = 0
        for py in range(side):
            for px in range(side):
                want = picture.getpixel((px, py))
                if want[3] < 250:
                    continue
                opaque += 1
                got = img.getpixel((left + px, top + py))
                good += all(abs(a - b) <= 40 for a, b in zip(got, want))
        # Scaled by the tray (Wine) the edges differ; noise or another picture matches far less.
        if opaque and good / opaque > 0.5:
            return True
    return False


def settings_path(home):
    if EDITION == "windows":
        user = os.environ.get("USER") or "root"
        base = pathlib.Path(os.environ["VORLUND_WINEPREFIX"]) / "drive_c" / "users" / user / "AppData" / "Roaming"
    else:
        base = pathlib.Path(home) / "data"
    return base / "telvo_0" / "telvo_0" / "res" / "systemset.ini"


class Launcher:
    runs = 0

    def __init__(self, setting_lines=None):
        Launcher.runs += 1
        self.out = SCREENS / f"tray-run-{Launcher.runs}.txt"
        self.file = open(self.out, "w")
        self.home = tempfile.mkdtemp(prefix="vorlund-tray-", dir="/var/tmp")
        homes.append(self.home)
        settings = settings_path(self.home)
        if setting_lines is not None:
            # The player's own settings file: the launcher keeps it when it unpacks its defaults.
            settings.parent.mkdir(parents=True, exist_ok=True)
            settings.write_text("[Setting]\r\n" + "".join(l + "\r\n" for l in setting_lines))
        elif settings.exists():
            settings.unlink()
        command = wine(*PROGRAM) if EDITION == "windows" else PROGRAM
        env = dict(os.environ, HOME=self.home, XDG_DATA_HOME=f"{self.home}/data",
                   XDG_CONFIG_HOME=f"{self.home}/config", XDG_CONFIG_DIRS=f"{self.home}/etc",
                   XDG_CACHE_HOME=f"{self.home}/cache")
        if EDITION != "windows":
            # No session bus: a shortcut service or tray watcher on the machine's own bus would take
            # the hotkeys and the icon away from this display (sni_portal and kglobalaccel test those).
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
            env["XDG_RUNTIME_DIR"] = f"{self.home}/run"
        self.proc = subprocess.Popen(command, stdout=self.file, stderr=subprocess.STDOUT, env=env)
        self.wid = None
        sw, sh = screen()
        end = time.monotonic() + 60
        while time.monotonic() < end and self.proc.poll() is None and self.wid is None:
            for wid in xdo("search", "--onlyvisible", "--name", f"^{TITLE}$").split():
                try:
                    if geometry(wid)[2] >= sw - 1:
                        self.wid = wid
                except (KeyError, ValueError):
                    continue
            time.sleep(0.1)
        time.sleep(1)  # the start's last steps: overlay, accelerators, hotkeys

    def finish(self, timeout=20):
        code = end_process(self.proc, timeout)
        self.file.close()
        return code


def other_program(key="-"):
    """Linux: another X client's window, which also grabs `key` (an X key name) unless it is '-'.
    Windows: another Wine program's window (notepad)."""
    if EDITION == "windows":
        proc = subprocess.Popen(wine("notepad"), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        helpers.append(proc)
        wait_until(lambda: xdo("search", "--onlyvisible", "--classname", "notepad").split(), 30)
        ids = xdo("search", "--onlyvisible", "--classname", "notepad").split()
        return proc, ids[0] if ids else None
    proc = subprocess.Popen([sys.executable, str(HERE), "--x-client", key], stdout=subprocess.PIPE, text=True)
    helpers.append(proc)
    proc.stdout.readline()
    ids = []
    wait_until(lambda: ids.extend(xdo("search", "--onlyvisible", "--name", "^other program$").split()) or ids, 10)
    return proc, ids[0] if ids else None


def key_holder():
    """Another program that holds F10 as its own global hotkey (Linux: an X key grab; Windows: a
    Wine program's hotkey); a list that gets a line each time the key reaches it."""
    if EDITION == "windows":
        proc = subprocess.Popen(wine(TASKBAR, "hotkey", 0, 121), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True)
        helpers.append(proc)
        proc.stdout.readline()
    else:
        proc, _ = other_program("F10")
    got = []
    threading.Thread(target=lambda: got.extend(proc.stdout), daemon=True).start()
    return proc, got


def activate(wid):
    """The window gets the keyboard: through the window manager (Linux) or straight (Wine)."""
    if EDITION == "windows":
        xdo("windowfocus", "--sync", wid)
    else:
        xdo("windowactivate", "--sync", wid)
    time.sleep(0.3)


def press(key):
    xdo("key", key)
    time.sleep(0.8)


def settle(condition, timeout=5):
    return wait_until(condition, timeout)


def fullscreen_both_ways(key, what, work):
    full = (0, 0, *screen())
    press(key)
    check(settle(lambda: layout() == full), f"{what}: the whole screen", layout())
    press(key)
    check(settle(lambda: layout() == work), f"{what}, again: back to the maximised layout", layout())


def question_box(timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for wid, x, y, w, h in top_level_windows():
            if (w, h) == QUESTION:
                time.sleep(0.4)
                return x, y
        time.sleep(0.2)
    return None


def uncover_tray():
    """Wine: its windows stay above everything without a window manager; the panel is raised over
    the main window, as a desktop's panel stays above windows."""
    if EDITION == "windows":
        for panel in xdo("search", "--classname", "^panel$").split():
            xdo("windowraise", panel)
        time.sleep(0.3)


def cache_folder(launcher):
    """The browser cache folder the launcher cleans (Linux: its WebKit disk cache; Windows: the
    prefix's temporary internet files)."""
    if EDITION == "windows":
        pattern = f"{os.environ['VORLUND_WINEPREFIX']}/drive_c/users/*/AppData/Local/Microsoft/Windows/INetCache"
    else:
        pattern = f"{launcher.home}/data/**/webcache"
    found = glob.glob(pattern, recursive=True)
    return pathlib.Path(found[0]) if len(found) == 1 else None


def overlay_over(win):
    """Visible windows of the launcher, other than the main window, lying exactly over `win`."""
    mine = ["--pid", app.proc.pid] if EDITION == "linux" else ["--name", ".*"]
    found = []
    for wid in xdo("search", "--onlyvisible", *mine).split():
        try:
            if wid != app.wid and geometry(wid) == win and viewable(wid):
                found.append(wid)
        except (KeyError, ValueError):
            continue
    return found


def click_caption_button(from_right):
    """A square caption button: minimise 86, restore 57 pixels from the right edge."""
    x, y, w, _ = layout()
    xdo("mousemove", x + w - from_right + 14, y + 3 + 13)
    time.sleep(0.2)
    xdo("click", 1)


def click_icon(icon, button):
    uncover_tray()
    _, x, y, w, h = icon
    xdo("mousemove", x + w // 2, y + h // 2)
    time.sleep(0.2)
    xdo("click", button)


def open_menu(icon):
    """Right click on the icon: the popup that appears and the pointer's place."""
    before = {w[0] for w in top_level_windows()}
    click_icon(icon, 3)
    cursor = (icon[1] + icon[3] // 2, icon[2] + icon[4] // 2)
    found = []
    settle(lambda: found.extend(w for w in top_level_windows() if w[0] not in before and w[3] < 400) or found)
    return (found[0] if found else None), cursor


def choose(menu, entry, wait=0.8):
    _, x, y, w, h = menu
    xdo("mousemove", x + min(40, w // 2), y + h * (2 * entry + 1) // (2 * MENU_ENTRIES))
    time.sleep(0.3)
    xdo("click", 1)
    time.sleep(wait)


def hotkeys_and_tray():
    global app
    sw, sh = screen()
    work = (0, 0, sw, sh - PANEL) if EDITION == "linux" else None
    icons_before = tray_icons()
    app = Launcher()
    check(app.wid is not None, "the main window appears", app.out.read_text(errors="replace")[-300:])
    if app.wid is None:
        return
    work = work or layout()
    icons = []
    settle(lambda: icons.extend(i for i in tray_icons() if i not in icons_before) or icons, 10)
    check(len(icons) == 1, "the icon docks in the tray", icons)
    if not icons:
        return
    icon = icons[0]
    check(icon_shown(icon), "the docked icon shows the launcher's icon picture")

    # Boss key (F10 by default): hides the active main window; brings it back and hides it while
    # another program is active (Wine: another Wine program, as Wine hears keys only then).
    activate(app.wid)
    press("F10")
    check(settle(lambda: not shown()), "boss key hides the active main window")
    check(icon in tray_icons(), "the icon stays while the window is hidden")
    other, other_wid = other_program()
    check(other_wid is not None, "another program's window opens")
    if other_wid:
        activate(other_wid)
        press("F10")
        check(settle(shown), "boss key brings the hidden window back while another program is active")
        activate(other_wid)
        press("F11")
        time.sleep(0.5)
        check(layout() == work and shown(), "the fullscreen key does nothing while another program is active",
              layout())
        activate(other_wid)
        if EDITION == "linux":
            before = len(page_requests)
            press("F5")
            time.sleep(1)
            check(len(page_requests) == before, "F5 does nothing while another program is active", page_requests)
        press("F10")
        check(settle(lambda: not shown()), "boss key hides the window while another program is active")
        press("F10")
        check(settle(shown), "... and brings it back from there")
        activate(app.wid)
        click_caption_button(86)
        check(settle(iconic), "minimise button: the window is minimised")
        activate(other_wid)
        press("F10")
        check(settle(lambda: not iconic() and shown() and layout() == work),
              "boss key brings a window minimised with its own button back into its maximised layout", layout())
        check(settle(foreground), "... and to the foreground")
        other.kill()

    activate(app.wid)
    fullscreen_both_ways("F11", "fullscreen key on the active window", work)
    if EDITION == "linux":
        # F5 is the refresh hotkey; the accelerator table's F5 must not refresh a second time.
        before = len(page_requests)
        press("F5")
        settle(lambda: len(page_requests) > before)
        time.sleep(1.5)
        check(len(page_requests) == before + 1, "F5 on the active window reloads the game page once",
              page_requests[before:])

    # The restored layout, so that the window leaves the panel free: Wine sends a click to the
    # topmost of its own windows there, whatever X shows.
    click_caption_button(57)
    check(settle(lambda: layout()[2:] == (1000, 700)), "restore button: the restored layout", layout())

    # Left click on the icon shows a hidden window and brings it to the front.
    press("F10")
    settle(lambda: not shown())
    click_icon(icon, 1)
    check(settle(shown), "left click on the icon shows the hidden window")
    check(settle(foreground), "... and makes it the foreground window")

    # The menu: at x - 130 from the pointer; hide/show both ways.
    menu, cursor = open_menu(icon)
    check(menu is not None, "right click on the icon opens the menu")
    if menu is None:
        return
    subprocess.run(["import", "-window", "root", str(SCREENS / "tray-2-menu.png")], timeout=30)
    _, mx, my, mw, mh = menu
    check(mx == cursor[0] - 130, "the menu's left edge is 130 pixels left of the pointer", (menu, cursor))
    # Below the pointer where it fits; a tray at the screen's bottom puts it above.
    check(my == cursor[1] or my + mh in (cursor[1], sh, sh - PANEL), "the menu hangs from the pointer's height",
          (menu, cursor))
    choose(menu, 0)
    check(settle(lambda: not shown()), "menu entry hide/show hides the visible window")
    menu, _ = open_menu(icon)
    if menu:
        choose(menu, 0)
    check(settle(shown), "menu entry hide/show shows the hidden window")

    # Clear cache: the overlay over the window while a cache folder of a few thousand files goes.
    cache = cache_folder(app)
    check(cache is not None, "the cache folder is there")
    if cache:
        bulk = cache / "tray-bulk"
        for i in range(20000):
            (bulk / f"d{i // 500}").mkdir(parents=True, exist_ok=True)
            (bulk / f"d{i // 500}" / f"f{i}.bin").write_bytes(b"cached")
        win = layout()
        menu, _ = open_menu(icon)
        if menu:
            choose(menu, 1, 0)
        overlay = []
        check(settle(lambda: overlay.extend(o for o in overlay_over(win)) or overlay, 10),
              "menu entry clear cache lays the overlay over the window")
        check(settle(lambda: not bulk.exists(), 60), "... and the cache folder is cleaned")
        check(settle(lambda: not overlay_over(win), 30), "... after which the overlay goes")

    # Exit: Cancel keeps everything; OK ends with 0 and takes the icon away.
    menu, _ = open_menu(icon)
    if menu:
        choose(menu, 2)
    box = question_box()
    check(box is not None, "menu entry exit asks the exit question")
    if box:
        answer(box, False)
        time.sleep(1)
        check(app.proc.poll() is None and icon in tray_icons() and shown(), "Cancel keeps the window and the icon")
    menu, _ = open_menu(icon)
    if menu:
        choose(menu, 2)
    box = question_box()
    if box:
        answer(box, True)
    code = app.finish()
    check(code == 0, "OK ends the process with 0", code)
    check(settle(lambda: icon not in tray_icons()), "the icon is gone", tray_icons())


def start_active(setting_lines, what):
    """A launcher with these settings, its main window active; its maximised layout."""
    global app
    app = Launcher(setting_lines)
    check(app.wid is not None, f"the main window appears ({what})")
    if app.wid is None:
        return None
    activate(app.wid)
    return layout()


def held_and_empty_keys():
    """A hotkey another program holds is refused quietly and the others still work; an empty
    value leaves a hotkey out; a missing key means the digit key 0."""
    global app
    holder, got = key_holder()
    work = start_active(["screentoggle=F10", "fullscreen=Alt+Shift+H"], "held key")
    if work is None:
        return
    press("F10")
    check(shown() and got, "a boss key another program holds does nothing here (that program gets it)", got)
    press("Num_Lock")  # Linux: every lock state is grabbed
    fullscreen_both_ways("alt+shift+h", "the fullscreen key from the settings works beside it, Num Lock on", work)
    press("Num_Lock")
    holder.kill()
    app.proc.kill()
    app.finish()

    work = start_active(["screentoggle="], "empty boss key")
    if work is None:
        return
    press("F10")
    check(shown(), "an empty boss key leaves F10 without a hotkey")
    fullscreen_both_ways("0", "no fullscreen key in the settings: the digit key 0 is the hotkey", work)
    app.proc.kill()
    app.finish()


try:
    start_desktop(helpers, PANEL, window_manager=EDITION == "linux")
    serve(game_page, GAME_URL.port)
    if EDITION == "windows":
        prefix = tempfile.mkdtemp(prefix="vorlund-tray-prefix-", dir="/var/tmp")
        os.environ["VORLUND_WINEPREFIX"] = prefix
        subprocess.run(["bash", str(ROOT / "tools" / "wine-prefix.sh")], capture_output=True, timeout=300)
        subprocess.run(wine("cmd", "/c", "exit"), capture_output=True, timeout=120)
    for case in (hotkeys_and_tray, held_and_empty_keys):
        try:
            case()
        except Exception as e:  # one broken case must not hide the others
            check(False, case.__name__, repr(e))
        finally:
            if "app" in globals() and app.proc.poll() is None:
                app.proc.kill()
                app.finish()
finally:
    for helper in reversed(helpers):
        helper.kill()
        helper.wait()
    if EDITION == "windows":
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=os.environ["VORLUND_WINEPREFIX"]),
                       capture_output=True, timeout=60)
        subprocess.run(["rm", "-rf", os.environ["VORLUND_WINEPREFIX"]], timeout=120)
    subprocess.run(["rm", "-rf", *homes], timeout=120)
print(f"screenshots in {SCREENS}")
finish()
