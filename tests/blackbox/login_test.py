#!/usr/bin/env python3
"""Black-box test of the login window and its popup on one edition: runs login_demo under the X
display against small pages served here, sends input with xdotool and checks screenshots, window
places and what the program prints.

usage: login_test.py linux|windows LOGIN_DEMO SCREENS_DIR [TASKBAR]
  TASKBAR  (Windows) the tool that sends a window the task bar's restore command
Screenshots are left in SCREENS_DIR. Prints one line per check, ends with 'N passed, M failed'."""
import ctypes
import http.server
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

from PIL import Image

import xsession
from xsession import close, place, xdo

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from checks import check, finish, wait_until, skip_without_display  # noqa: E402

HERE = pathlib.Path(__file__).resolve()
ROOT = HERE.parents[2]
PICS = ROOT / "res" / "pictures"
EDITION, DEMO, SCREENS = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
TASKBAR = sys.argv[4] if len(sys.argv) > 4 else None
WINDOWS = EDITION == "windows"
SCREENS.mkdir(parents=True, exist_ok=True)
skip_without_display()

LOGIN_W, LOGIN_H = 1114, 723
POPUP_W, POPUP_H = 705, 470
POPUP_DX, POPUP_DY = 353, 194
BOX_W, BOX_H = 253, 106
TITLE = "Vorlund登录器"
LOGIN_PIC = Image.open(PICS / "319-login.png").convert("RGBA")
PANEL = Image.open(PICS / "318-popup.bmp").convert("RGB")



def shot(name):
    return xsession.shot(SCREENS / f"{name}.png")


# ---- the pages the login form shows ------------------------------------------------------------

PAGE = "<!doctype html><html><head><meta charset='utf-8'><style>body{margin:0;background:#2f6f9f;" \
       "color:#fff;font:14px sans-serif}input{position:absolute;left:20px;width:200px;height:24px}" \
       "iframe{width:200px;height:80px}</style></head><body>%s</body></html>"
LATER = "<script>setTimeout(function(){location.href=%r},%d)</script>"

LOGIN_PAGES = {
    # The site sends the logged-in player to the game address from the top document, from a frame,
    # through a server redirect; and once with the marker in capitals first.
    "top": LATER % ("/game/play_gamecode?way=top&n=1", 600),
    "frame": "<iframe src='/frame'></iframe>",
    "redirect": LATER % ("/redirect", 600),
    "upper": LATER % ("/game/PLAY_GAMECODE?way=upper", 600),
    "keys": "<form action='/typed'><input id='a' name='a' style='top:20px' autofocus>"
            "<input id='b' name='b' style='top:60px'><input type='hidden' name='seen' id='seen'>"
            "<input type='submit' value='go' style='top:100px;width:60px'></form>"
            "<script>var seen=[];document.addEventListener('keydown',function(e){"
            "if(e.key==='Escape'||e.key===' ')seen.push(e.key==='Escape'?'esc':'space');"
            "document.getElementById('seen').value=seen.join('.')},true)</script>",
    "stay": "<p>login page</p>",
    "slow": "<p>login page, late</p>",
}


class Site(http.server.ThreadingHTTPServer):
    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.requests = []
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def url(self, path):
        return f"http://127.0.0.1:{self.server_address[1]}{path}"

    def seen(self, prefix):
        return [r for r in list(self.requests) if r.startswith(prefix)]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_page(self, body, status=200, headers=()):
        data = (PAGE % body).encode()
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.server.requests.append(self.path)
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/login":
            case = query.get("case", ["stay"])[0]
            if case == "slow":
                time.sleep(4)
            if case == "frames":  # two frames, and the page loads itself once more before going on
                again = "again" in query
                body = "<iframe src='/frame?quiet=1'></iframe><iframe src='/frame?quiet=2'></iframe>" + (
                    LATER % ("/game/play_gamecode?way=frames", 1500) if again else
                    "<script>setTimeout(function(){location.replace('/login?case=frames&again=1')},800)</script>")
                self.send_page(body)
            else:
                self.send_page(LOGIN_PAGES[case])
        elif url.path == "/frame":
            self.send_page("<p>frame</p>" if "quiet" in query else LATER % ("/game/play_gamecode?way=frame", 600))
        elif url.path == "/redirect":
            self.send_page("moved", 302, [("Location", "/game/play_gamecode?way=redirect")])
        elif url.path == "/typed":
            self.send_page(LATER % ("/game/play_gamecode?way=keys", 300))
        elif url.path.startswith("/game/PLAY_GAMECODE"):
            self.send_page("<p>not the game</p>" + LATER % ("/game/play_gamecode?way=after-upper", 1500))
        else:
            self.send_page("<p>game</p>")


# ---- the program under test --------------------------------------------------------------------

HOME = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-login-", dir="/var/tmp"))
if WINDOWS:
    # The prefix's Desktop is $HOME/Desktop, where the install tasks put their shortcuts.
    ENV = dict(os.environ, HOME=str(HOME))
    DATA = None
else:
    ENV = dict(os.environ, HOME=str(HOME), XDG_DATA_HOME=str(HOME / "data"), XDG_CONFIG_HOME=str(HOME / "config"),
               XDG_CACHE_HOME=str(HOME / "cache"))
    DATA = HOME / "data" / "telvo_0" / "telvo_0"


class Demo:
    runs = 0

    def __init__(self, login_url=None):
        # Windows of an earlier run may still be on the way out (Wine tears them down late).
        end = time.monotonic() + 15
        while time.monotonic() < end and (windows_of_size(LOGIN_W, LOGIN_H) or windows_of_size(POPUP_W, POPUP_H)):
            time.sleep(0.2)
        Demo.runs += 1
        self.out = SCREENS / f"login-{EDITION}-{Demo.runs}.txt"
        command = [str(DEMO)] + ([login_url] if login_url else [])
        if WINDOWS:
            command = [str(ROOT / "cmake" / "wine-run"), *command]
        self.file = open(self.out, "w")
        self.proc = subprocess.Popen(command, stdout=self.file, stderr=subprocess.DEVNULL, env=ENV)

    def lines(self):
        return [l.strip() for l in self.out.read_text(errors="replace").splitlines() if l.strip()]

    def game_url(self):
        got = [l[len("game url: "):] for l in self.lines() if l.startswith("game url: ")]
        return got[0] if got else None

    def wait_end(self, timeout=60):
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return False
        return True

    def finish(self, timeout=10):
        if not self.wait_end(timeout):
            self.proc.kill()
            self.proc.wait()
        self.file.close()
        time.sleep(0.3)
        return self.lines()


WINDOWS_OF_DEMO = xsession.Windows("login_demo")
windows_of_size = WINDOWS_OF_DEMO.of_size


def find_window(w, h, timeout=40):
    return WINDOWS_OF_DEMO.find(w, h, timeout)


# Linux: the popup is part of the login window, as a compositor may place a window of its own
# anywhere; its window is the login window's. Windows: an owned window of its own.
POPUP_INSIDE = not WINDOWS


def popup_place(popup):
    x, y = place(popup[0])
    return (x + POPUP_DX, y + POPUP_DY) if POPUP_INSIDE else (x, y)


def find_popup(login, timeout):
    if POPUP_INSIDE:
        return (login[0],) if login else None
    return find_window(POPUP_W, POPUP_H, timeout)


def login_and_popup(demo, what):
    login = find_window(LOGIN_W, LOGIN_H)
    popup = find_popup(login, 20) if login else None
    check(login is not None and popup is not None, f"{what}: the login window and its popup appear",
          (demo.lines(), xdo("search", "--classname", "login_demo")))
    if popup:
        time.sleep(1.0)  # the first paints
        popup = (popup[0],) + popup_place(popup)
    return login, popup


def start(site, case, what):
    """Starts the login on a page of the site; its two windows, or none after ending it."""
    demo = Demo(site.url(f"/login?case={case}"))
    login, popup = login_and_popup(demo, what)
    if not popup:
        demo.finish(1)
    return demo, login, popup


def panel_band_at(img, px, py):
    """Whether the popup's band (bitmap 318 at 250/255 over the picture) is seen at px, py."""
    bad = []
    for p in [(300, 40), (100, 70), (650, 75)]:
        want = tuple(round(PANEL.getpixel(p)[i] * 250 / 255 + LOGIN_PIC.getpixel((p[0] + POPUP_DX, p[1] + POPUP_DY))[i] * 5 / 255)
                     for i in range(3))
        if not close(img.getpixel((px + p[0], py + p[1])), want, 6):
            bad.append((p, img.getpixel((px + p[0], py + p[1])), want))
    return not bad, bad


def glued(login, popup):
    """Whether the popup sits at +353/+194 of the picture: told by the window places where it is
    a window of its own, by what the screen shows where it is part of the login window."""
    (lx, ly), (px, py) = place(login[0]), popup_place(popup)
    if POPUP_INSIDE:
        ok, bad = panel_band_at(shot(f"{EDITION}-login-glued"), lx + POPUP_DX, ly + POPUP_DY)
        return ok, (lx, ly, bad)
    return (px - lx, py - ly) == (POPUP_DX, POPUP_DY), (lx, ly, px, py)


def drag(x, y, dx, dy):
    xdo("mousemove", x, y)
    time.sleep(0.2)
    xdo("mousedown", 1)
    for step in range(1, 11):
        xdo("mousemove", x + dx * step // 10, y + dy * step // 10)
        time.sleep(0.05)
    xdo("mouseup", 1)
    time.sleep(0.8)


def question_box():
    return find_window(BOX_W, BOX_H, 10)


def answer_box(how):
    """Ends the question box: 'Escape', 'cancel' or 'ok'."""
    box = question_box()
    if not box:
        return False
    wid, bx, by = box
    if how == "Escape":
        xdo("windowfocus", "--sync", wid)
        time.sleep(0.2)
        xdo("key", "Escape")
    else:
        xdo("mousemove", bx + (86 if how == "ok" else 178), by + 78)
        time.sleep(0.3)
        xdo("click", 1)
    time.sleep(0.8)
    return True


# ---- an X window below the login window, which reports the clicks it gets ----------------------

class BelowWindow:
    """A plain X11 window of this test (not of the program), counting the button presses it gets."""

    class Event(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]

    def __init__(self, x, y, w, h):
        self.x11 = ctypes.CDLL("libX11.so.6")
        x11 = self.x11
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                            ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        for name in ("XSelectInput", "XMapWindow", "XFlush", "XPending", "XNextEvent", "XDestroyWindow",
                     "XCloseDisplay", "XMoveWindow"):
            getattr(x11, name).argtypes = [ctypes.c_void_p] + ([ctypes.c_ulong] if name in (
                "XSelectInput", "XMapWindow", "XDestroyWindow", "XMoveWindow") else []) + (
                [ctypes.c_long] if name == "XSelectInput" else []) + (
                [ctypes.c_void_p] if name == "XNextEvent" else []) + (
                [ctypes.c_int, ctypes.c_int] if name == "XMoveWindow" else [])
        self.display = x11.XOpenDisplay(None)
        root = x11.XDefaultRootWindow(self.display)
        self.window = x11.XCreateSimpleWindow(self.display, root, x, y, w, h, 0, 0, 0x8040C0)
        x11.XSelectInput(self.display, self.window, 1 << 2)  # ButtonPressMask
        x11.XMapWindow(self.display, self.window)
        x11.XFlush(self.display)
        self.presses = 0

    def count(self):
        event = self.Event()
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, ctypes.byref(event))
            if event.type == 4:  # ButtonPress
                self.presses += 1
        return self.presses

    def close(self):
        self.x11.XDestroyWindow(self.display, self.window)
        self.x11.XCloseDisplay(self.display)


def screen_size():
    w, h = xdo("getdisplaygeometry").split()
    return int(w), int(h)


def alpha_at(x, y):
    return LOGIN_PIC.getpixel((x, y))[3]


# ---- the cases ---------------------------------------------------------------------------------

def look_drag_and_click_through(site):
    sw, sh = screen_size()
    cx, cy = (sw - LOGIN_W) // 2, (sh - LOGIN_H) // 2
    below = BelowWindow(cx, cy, 120, 120)  # under the picture's transparent top-left corner
    time.sleep(0.5)
    before = shot(f"{EDITION}-login-before")
    demo = Demo(site.url("/login?case=stay"))
    login, popup = login_and_popup(demo, "look")
    if not popup:
        demo.finish(1)
        below.close()
        return
    lx, ly = place(login[0])
    check((lx, ly) == (cx, cy), "the login window is centred on the screen", (lx, ly, cx, cy))
    ok, where = glued(login, popup)
    check(ok, "the popup sits at +353/+194 at 705 x 470", where)
    time.sleep(2.5 if WINDOWS else 1.0)
    img = shot(f"{EDITION}-login")
    if WINDOWS:  # no page ever completes under Wine
        panel_body_shown(img, popup, "without a completed document only the panel and its buttons show")
    # Opaque pixels of the picture show the picture, transparent ones what is below.
    opaque = [(30, 300), (150, 500), (200, 120), (1080, 300), (600, 680), (60, 690)]
    clear = [(5, 5), (20, 20), (500, 40), (1110, 60), (1110, 720)]
    bad = [(p, img.getpixel((lx + p[0], ly + p[1])), LOGIN_PIC.getpixel(p)[:3]) for p in opaque
           if alpha_at(*p) != 255 or not close(img.getpixel((lx + p[0], ly + p[1])), LOGIN_PIC.getpixel(p)[:3], 3)]
    check(not bad, "opaque pixels show picture 319", bad)
    bad = [(p, img.getpixel((lx + p[0], ly + p[1])), before.getpixel((lx + p[0], ly + p[1]))) for p in clear
           if alpha_at(*p) != 0 or not close(img.getpixel((lx + p[0], ly + p[1])), before.getpixel((lx + p[0], ly + p[1])), 3)]
    check(not bad, "transparent pixels show what is below the login window", bad)
    # The version label, in the picture's bottom right corner below the popup.
    box = (lx + LOGIN_W - 160, ly + LOGIN_H - 55, lx + LOGIN_W - 60, ly + LOGIN_H - 35)
    golden = sum(1 for y in range(box[1], box[3]) for x in range(box[0], box[2])
                 if (lambda p: p[0] > 120 and p[0] > p[2] + 40)(img.getpixel((x, y))))
    check(golden >= 10, "the version label is drawn in gold into the picture", golden)
    # The panel: bitmap 318 at 250/255 over the picture; its green corner lets the picture through.
    px, py = popup[1], popup[2]
    bad = []
    for p in [(300, 40), (100, 70), (40, 20), (650, 75)]:
        want = tuple(round(PANEL.getpixel(p)[i] * 250 / 255 + LOGIN_PIC.getpixel((p[0] + POPUP_DX, p[1] + POPUP_DY))[i] * 5 / 255)
                     for i in range(3))
        got = img.getpixel((px + p[0], py + p[1]))
        if PANEL.getpixel(p) == (0, 255, 0) or not close(got, want, 6):
            bad.append((p, got, want))
    check(not bad, "the popup shows bitmap 318 at alpha 250 over the picture", bad)
    corner = (1, 1)
    check(PANEL.getpixel(corner) == (0, 255, 0) and
          close(img.getpixel((px + 1, py + 1)), LOGIN_PIC.getpixel((POPUP_DX + 1, POPUP_DY + 1))[:3], 4),
          "the popup's key-green corner shows the login picture", img.getpixel((px + 1, py + 1)))
    # The two buttons' pictures at right-71,30 and right-87,0.
    for pic, bx, by, what in ((320, POPUP_W - 71, 30, "minimise"), (323, POPUP_W - 87, 0, "close")):
        look = Image.open(next(PICS.glob(f"{pic}-*.png"))).convert("RGBA")
        spots = [(x, y) for y in range(look.height) for x in range(look.width) if look.getpixel((x, y))[3] == 255]
        spots = spots[:: max(1, len(spots) // 6)][:6]
        wrong = []
        for x, y in spots:
            want = tuple(round(look.getpixel((x, y))[i] * 250 / 255 + LOGIN_PIC.getpixel((POPUP_DX + bx + x, POPUP_DY + by + y))[i] * 5 / 255)
                         for i in range(3))
            if not close(img.getpixel((px + bx + x, py + by + y)), want, 8):
                wrong.append(((x, y), img.getpixel((px + bx + x, py + by + y)), want))
        check(spots and not wrong, f"the {what} button shows picture {pic} at its place", wrong[:3])

    # A click on a transparent pixel reaches the window below; one on the picture does not.
    xdo("mousemove", lx + 20, ly + 20)
    time.sleep(0.3)
    xdo("click", 1)
    time.sleep(0.6)
    through = below.count()
    xdo("mousemove", lx + 100, ly + 100)  # inside the below window, on an opaque pixel
    time.sleep(0.3)
    xdo("click", 1)
    time.sleep(0.6)
    check(alpha_at(100, 100) > 0 and through == 1 and below.count() == 1,
          "a click on a transparent pixel reaches the window below, one on the picture does not",
          (through, below.presses, alpha_at(100, 100)))
    below.close()

    # Dragging the picture moves both windows.
    drag(lx + 150, ly + 500, 120, 60)
    nx, ny = place(login[0])
    check((nx - lx, ny - ly) == (120, 60), "dragging the picture moves the login window", (nx - lx, ny - ly))
    ok, where = glued(login, popup)
    check(ok, "the popup follows the drag", where)
    shot(f"{EDITION}-login-dragged")

    # Enter and Escape on the login window itself do nothing; Alt+F4 asks, and declining keeps all.
    xdo("windowfocus", "--sync", login[0])
    time.sleep(0.3)
    xdo("key", "Return")
    xdo("key", "Escape")
    time.sleep(0.8)
    check(demo.proc.poll() is None and question_box() is None and windows_of_size(LOGIN_W, LOGIN_H),
          "Enter and Escape on the login window change nothing", demo.lines())
    for how in ("Escape", "cancel"):
        xdo("windowfocus", "--sync", login[0])
        time.sleep(0.3)
        xdo("key", "alt+F4")
        time.sleep(0.8)
        box = question_box()
        if box:
            shot(f"{EDITION}-login-question")
        answered = answer_box(how)
        ok, where = glued(login, popup)
        check(box is not None and answered and demo.proc.poll() is None and place(login[0]) == (nx, ny) and ok
              and question_box() is None, f"Alt+F4 asks; {how} keeps the login and its popup", (box, where))
    # The popup's close button asks the same question.
    xdo("mousemove", popup_place(popup)[0] + POPUP_W - 87 + 15, popup_place(popup)[1] + 14)
    time.sleep(0.3)
    xdo("click", 1)
    time.sleep(0.8)
    box = question_box()
    answer_box("cancel")
    check(box is not None and demo.proc.poll() is None, "the popup's close button asks; Cancel keeps the login")
    # Alt+F4 on the popup asks too; OK ends the process with 0 before any game address.
    xdo("windowfocus", "--sync", popup[0])
    time.sleep(0.3)
    xdo("key", "alt+F4")
    time.sleep(0.8)
    box = question_box()
    answer_box("ok")
    ended = demo.wait_end(10)
    lines = demo.finish()
    check(box is not None and ended and demo.proc.returncode == 0 and not any(l.startswith("game url") for l in lines),
          "Alt+F4 on the popup asks; OK ends the process with 0", (box, demo.proc.returncode, lines))


def minimise_and_restore(site):
    # Linux: minimising is the window manager's job, so one runs for this case.
    wm = None if WINDOWS else subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL)
    try:
        minimise_and_restore_under(site)
    finally:
        if wm:
            wm.terminate()
            wm.wait()
            time.sleep(0.5)


def minimise_and_restore_under(site):
    demo, login, popup = start(site, "stay", "minimise")
    if not popup:
        return
    px, py = popup_place(popup)
    xdo("mousemove", px + POPUP_W - 71 + 10, py + 30 + 10)
    time.sleep(0.3)
    xdo("mousemove", px + POPUP_W - 71 + 15, py + 30 + 13)
    time.sleep(0.3)
    xdo("click", 1)
    gone = wait_until(lambda: not windows_of_size(LOGIN_W, LOGIN_H) and not windows_of_size(POPUP_W, POPUP_H), 8)
    shot(f"{EDITION}-login-minimised")
    check(gone, "the popup's minimise button minimises the login window, the popup goes with it",
          (windows_of_size(LOGIN_W, LOGIN_H), windows_of_size(POPUP_W, POPUP_H)))
    if WINDOWS:
        restored = subprocess.run([str(ROOT / "cmake" / "wine-run"), TASKBAR, "restore", TITLE], timeout=30).returncode
    else:
        xdo("windowactivate", login[0])  # what a task bar asks the window manager to do
        restored = 0
    login2 = find_window(LOGIN_W, LOGIN_H, 10)
    popup2 = find_popup(login2, 10)
    time.sleep(1.0)
    shot(f"{EDITION}-login-restored")
    ok = restored == 0 and login2 and popup2 and glued(login2, popup2)[0]
    check(ok, "restored from the task bar, the popup is back at +353/+194",
          (restored, login2, popup2, popup2 and login2 and glued(login2, popup2)))
    demo.proc.kill()
    demo.finish()


def captured(site, case, expected, what, timeout=60):
    before = len(site.requests)
    demo = Demo(site.url(f"/login?case={case}"))
    ended = demo.wait_end(timeout)
    lines = demo.finish()
    asked = [r for r in site.requests[before:] if "/game/play_gamecode" in r]
    check(ended and demo.proc.returncode == 0 and demo.game_url() == site.url(expected) and "login ended 0" in lines
          and not asked, what, (lines, asked))
    return demo


def navigation_cases(site):
    captured(site, "top", "/game/play_gamecode?way=top&n=1",
             "a game address from the top document ends the login with exactly that address, unloaded")
    captured(site, "frame", "/game/play_gamecode?way=frame", "a game address from a frame ends the login")
    captured(site, "redirect", "/game/play_gamecode?way=redirect",
             "a game address reached through a server redirect ends the login")
    before = len(site.requests)
    captured(site, "upper", "/game/play_gamecode?way=after-upper",
             "the marker in capitals does not end the login (the next, real one does)")
    check("/game/PLAY_GAMECODE?way=upper" in site.requests[before:], "the capitals address loads in the form",
          site.requests[before:])


def update_runs(site):
    log = DATA / "res" / "update.log"
    if log.exists():
        log.unlink()
    log.parent.mkdir(parents=True, exist_ok=True)  # the install tasks make it on a real start
    demo = captured(site, "frames", "/game/play_gamecode?way=frames",
                    "a page with frames that loads itself again ends the login", 90)
    text = log.read_bytes().decode("utf-16-le", errors="replace") if log.exists() else ""
    asked = [l for l in text.splitlines() if "getClientVersion.php" in l]
    loads = [r for r in site.requests if r.startswith("/frame?quiet") or r.startswith("/login?case=frames")]
    check(len(asked) == 1 and len(loads) >= 6, "the update run happens once for six completed documents",
          (asked, loads, demo.lines()))


def panel_body_shown(img, popup, what):
    """Before the first document completes, only the panel and its buttons show."""
    px, py = popup_place(popup)
    bad = []
    for p in [(350, 200), (100, 300), (600, 420), (300, 90)]:
        want = tuple(round(PANEL.getpixel(p)[i] * 250 / 255 + LOGIN_PIC.getpixel((p[0] + POPUP_DX, p[1] + POPUP_DY))[i] * 5 / 255)
                     for i in range(3))
        if not close(img.getpixel((px + p[0], py + p[1])), want, 6):
            bad.append((p, img.getpixel((px + p[0], py + p[1])), want))
    check(not bad, what, bad)


def page_shown(site):
    demo = Demo(site.url("/login?case=slow"))
    login, popup = login_and_popup(demo, "page")
    if popup:
        panel_body_shown(shot(f"{EDITION}-login-loading"), popup,
                         "while the login page loads only the panel and its buttons show")
        end = time.monotonic() + 40
        shown = False
        while time.monotonic() < end and not shown:
            img = shot(f"{EDITION}-login-page")
            px, py = popup_place(popup)
            shown = close(img.getpixel((px + 400, py + 300)), (0x2F, 0x6F, 0x9F), 8)
            time.sleep(0.5)
        band = img.getpixel((px + 300, py + 40))
        want = tuple(round(PANEL.getpixel((300, 40))[i] * 250 / 255 + LOGIN_PIC.getpixel((653, 234))[i] * 5 / 255)
                     for i in range(3))
        top = img.getpixel((px + 400, py + 86))
        check(shown and close(band, want, 6) and close(top, (0x2F, 0x6F, 0x9F), 8),
              "once loaded the page fills the popup below its 84-pixel band", (shown, band, want, top))
    demo.proc.kill()
    demo.finish()


def keyboard(site):
    demo, login, popup = start(site, "keys", "keys")
    if not popup:
        return
    time.sleep(3)
    px, py = popup_place(popup)
    xdo("windowfocus", "--sync", popup[0])
    xdo("mousemove", px + 60, py + 84 + 32)
    time.sleep(0.2)
    xdo("click", 1)
    time.sleep(0.5)
    xdo("type", "--delay", 80, "ab cd")
    xdo("key", "Escape")
    xdo("key", "ctrl+a")
    xdo("key", "ctrl+c")
    xdo("key", "Tab")
    time.sleep(0.3)
    xdo("key", "ctrl+v")
    xdo("type", "--delay", 80, "!")
    time.sleep(0.5)
    check(demo.proc.poll() is None and question_box() is None, "Escape in the form ends nothing")
    shot(f"{EDITION}-login-typed")
    before = len(site.requests)
    xdo("key", "Return")
    ended = demo.wait_end(30)
    lines = demo.finish()
    typed = [r for r in site.requests[before:] if r.startswith("/typed")]
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(typed[0]).query, keep_blank_values=True) if typed else {}
    check(ended and demo.game_url() == site.url("/game/play_gamecode?way=keys"), "Enter reaches the page: the form is sent",
          (typed, lines))
    check(query.get("a") == ["abcd"] and query.get("seen") == [""],
          "Space and Escape never reach the page", query)
    check(query.get("b") == ["abcd!"], "Tab and Ctrl+A, Ctrl+C, Ctrl+V reach the page's own handling", query)


def windows_navigation(site):
    """Under Wine no page renders, but the control starts its navigations: a marked login address is
    stopped and ends the login with exactly that address."""
    marked = site.url("/login/play_gamecode?way=address")
    demo = Demo(marked)
    ended = demo.wait_end(60)
    lines = demo.finish()
    check(ended and demo.proc.returncode == 0 and demo.game_url() == marked and "login ended 0" in lines,
          "a marked login address ends the login with exactly that address", lines)
    check(not site.seen("/login/play_gamecode"), "the marked address is not loaded", site.requests)
    upper = site.url("/login/PLAY_GAMECODE?way=upper")
    demo = Demo(upper)
    login, popup = login_and_popup(demo, "capitals")
    time.sleep(4)
    check(popup is not None and demo.proc.poll() is None, "a login address with the marker in capitals does not end it",
          demo.lines())
    demo.proc.kill()
    demo.finish()


if WINDOWS:
    subprocess.run([str(ROOT / "cmake" / "wine-run"), "cmd", "/c", "exit"], capture_output=True, timeout=120)
site = Site()
xdo("mousemove", 5, 5)
cases = [look_drag_and_click_through, minimise_and_restore]
cases += [windows_navigation] if WINDOWS else [navigation_cases, update_runs, page_shown, keyboard]
only = os.environ.get("LOGIN_TEST_CASES")  # names of cases, to run a few by hand
for case in cases:
    if only and case.__name__ not in only.split(","):
        continue
    try:
        case(site)
    except Exception as e:  # one broken case must not hide the others
        check(False, case.__name__, repr(e))
site.shutdown()
shutil.rmtree(HOME, ignore_errors=True)
print(f"screenshots in {SCREENS}")
finish()
