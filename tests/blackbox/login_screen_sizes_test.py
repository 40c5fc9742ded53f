#!/usr/bin/env python3
"""The login window on screens of several sizes and scale factors: login_demo on displays of the
test's own with a window manager, against a login form served here. On screens smaller than it
(1024 x 600, and 1600 x 900 at scale factor 2: 800 x 450 logical) the window is placed so that
its form is on the screen; on each the page loads and shows there, and the player logs in with
the pointer and the keyboard. At scale factor 2 the login picture and the popup's panel on the
screen are their drawings at twice the size, not the ordinary ones enlarged.
usage: login_screen_sizes_test.py LOGIN_DEMO SCREENS_DIR
Prints one line per check, ends with 'N passed, M failed'."""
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

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[1]))
sys.path.insert(0, str(HERE.parent))
from checks import check, finish, wait_until  # noqa: E402
import xsession  # noqa: E402

DEMO, SCREENS = sys.argv[1], pathlib.Path(sys.argv[2])
SCREENS.mkdir(parents=True, exist_ok=True)
LOGIN_W, LOGIN_H = 1114, 723
FORM_X, FORM_Y, FORM_W, FORM_H = 353, 194, 705, 470  # the popup on the picture
BAND = 84  # the popup's band above its page
PAGE_BLUE = (0x2F, 0x6F, 0x9F)
FORM_PAGE = ("<!doctype html><html><head><meta charset='utf-8'><style>body{margin:0;background:#2f6f9f}"
             "input{position:absolute;left:20px;top:20px;width:200px;height:24px}</style></head><body>"
             "<form action='/typed'><input name='a'></form></body></html>")
GAME_PAGE = "<!doctype html><html><body>game</body></html>"
PICS = HERE.parents[2] / "res" / "pictures"
# Part of the login picture beside the popup: the crest's rings, the title and the rule below it.
PICTURE_PART = (40, 100, 340, 340)


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        self.server.requests.append(self.path)
        path = urllib.parse.urlsplit(self.path).path
        if path == "/typed":
            self.send_response(302)
            self.send_header("Location", "/game/play_gamecode?from=form")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = (FORM_PAGE if path == "/login" else GAME_PAGE).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def screen_size():
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True, timeout=20).stdout
    dims = next(l.split()[1] for l in out.splitlines() if "dimensions:" in l)
    return tuple(int(v) for v in dims.split("x"))


def shows_double(img, at, double, single, box, what):
    """Checks a part `box` (in device pixels of the drawing) of a picture on the screen, its
    top-left corner at screen point `at`: the 2x drawing `double`, not `single` enlarged. The
    points are where the two differ clearly (edges of rings, letters, stars): there the screen
    tells them apart."""
    enlarged = single.convert("RGBA").resize(double.size, Image.BILINEAR)
    double = double.convert("RGBA")
    x0, y0, x1, y1 = box
    points = [(px, py) for py in range(y0, y1) for px in range(x0, x1)
              if double.getpixel((px, py))[3] == 255
              and not xsession.close(double.getpixel((px, py)), enlarged.getpixel((px, py)), 16)]

    def matching(picture):
        return sum(1 for px, py in points
                   if xsession.close(img.getpixel((at[0] + px, at[1] + py)), picture.getpixel((px, py))[:3], 6))

    sharp, soft = matching(double), matching(enlarged)
    check(len(points) > 500 and sharp >= 0.95 * len(points), f"{what} on the screen is its 2x drawing",
          (sharp, len(points)))
    check(soft <= 0.2 * len(points), f"{what}: ... not the ordinary one enlarged", (soft, len(points)))


def pictures_at_scale(img, x, y, scale):
    shows_double(img, (x, y), Image.open(PICS / "2x" / "319-login.png"), Image.open(PICS / "319-login.png"),
                 tuple(v * scale for v in PICTURE_PART), f"scale {scale}: the login picture")
    # The popup's panel (its band with the title), drawn at 250/255 over the picture.
    shows_double(img, (x + FORM_X * scale, y + FORM_Y * scale), Image.open(PICS / "2x" / "318-popup.png"),
                 Image.open(PICS / "318-popup.bmp"), (0, 0, 400 * scale, (BAND - 4) * scale),
                 f"scale {scale}: the popup's band")


def one_screen(site, home, size, scale):
    """One display of `size` device pixels at scale factor `scale`: the window's place, the page, the login."""
    what = f"{size} at scale {scale}"
    started = []
    try:
        xsession.private_display(started, size=f"{size}x24")
        screen_w, screen_h = screen_size()
        env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
                   XDG_CACHE_HOME=str(home / "cache"), GDK_SCALE=str(scale), GDK_DPI_SCALE="1")
        out_path = SCREENS / f"login-size-{size}.txt"
        with open(out_path, "w") as out:
            demo = subprocess.Popen([DEMO, site.url("/login")], stdout=out, stderr=subprocess.DEVNULL, env=env)
            started.append(demo)
            found = xsession.Windows("login_demo").find(LOGIN_W * scale, LOGIN_H * scale, 40)
            check(found is not None, f"{what}: the login window appears")
            if not found:
                return
            time.sleep(1)  # the window manager's last word on the place
            x, y, _, _ = xsession.geometry(found[0])
            # The form in device pixels on the screen.
            fx, fy = x + FORM_X * scale, y + FORM_Y * scale
            fits_across = FORM_W * scale <= screen_w
            fits_down = FORM_H * scale <= screen_h
            across = fx >= 0 and (fx + FORM_W * scale <= screen_w or not fits_across)
            down = fy >= 0 and (fy + FORM_H * scale <= screen_h or not fits_down)
            check(across and down, f"{what}: the login form is on the screen (as far as it fits)",
                  ((x, y), (fx, fy), (screen_w, screen_h)))
            if scale > 1 and LOGIN_W * scale <= screen_w and LOGIN_H * scale <= screen_h:
                pictures_at_scale(xsession.shot(SCREENS / f"login-size-{size}-picture.png"), x, y, scale)
            # A point of the page well inside it, and inside the screen.
            px, py = fx + 120 * scale, fy + (BAND + 100) * scale
            shown = wait_until(lambda: xsession.close(
                xsession.shot(SCREENS / f"login-size-{size}.png").getpixel((px, py)), PAGE_BLUE, 8), 30)
            check(shown, f"{what}: the form's page loads and shows", (px, py))
            xsession.xdo("mousemove", fx + 60 * scale, fy + (BAND + 32) * scale)
            xsession.xdo("click", 1)
            time.sleep(0.5)
            xsession.xdo("type", "--delay", 60, "abc")
            xsession.xdo("key", "Return")
            logged_in = wait_until(lambda: any(l.startswith("game url: ") and "from=form" in l
                                               for l in out_path.read_text(errors="replace").splitlines()), 30)
            typed = [r for r in site.requests if r.startswith("/typed")]
            check(logged_in and typed and "a=abc" in typed[-1], f"{what}: the player logs in through the form", typed)
    finally:
        for proc in reversed(started):
            proc.kill()
            proc.wait()


def main():
    if not all(shutil.which(t) for t in ("xdotool", "Xvfb", "openbox", "xdpyinfo")):
        print("xdotool, Xvfb, openbox or xdpyinfo missing: skipped")
        sys.exit(77)
    site = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    site.requests = []
    site.url = lambda path: f"http://127.0.0.1:{site.server_address[1]}{path}"
    threading.Thread(target=site.serve_forever, daemon=True).start()
    home = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-small-", dir="/var/tmp"))
    try:
        for size, scale in (("1024x600", 1), ("1600x900", 2), ("3200x1800", 2)):
            try:
                one_screen(site, home, size, scale)
            except Exception as e:  # one broken case must not hide the other
                check(False, f"{size} at scale {scale}", repr(e))
    finally:
        site.shutdown()
        shutil.rmtree(home, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
