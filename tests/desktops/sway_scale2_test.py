#!/usr/bin/env python3
"""The login window under sway at output scale 2 (1600 x 900 pixels, 800 x 450 in the layout): a
window larger than the screen, which sway floats and keeps within the output. login_demo on
Xwayland against a login form served here.
Checks: the login window floats instead of being cut to a tile; its form's page shows from its
top-left corner (a marker there) inside the room sway gave; the player clicks into the form, types
and logs in.
usage: sway_scale2_test.py LOGIN_DEMO SCREENS_DIR
Skipped (77) when sway or Xwayland is missing or there is no user to run sway as.
Prints one line per check, ends with 'N passed, M failed'."""
import http.server
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[1]))
from checks import check, finish, wait_until  # noqa: E402
from sway_session import Sway, missing_programs, session_user  # noqa: E402

DEMO, SCREENS = sys.argv[1], pathlib.Path(sys.argv[2])
SCALE = 2
MARK = (0xE0, 0x20, 0x20)  # a 30 x 30 square at the page's top-left corner
FORM_PAGE = ("<!doctype html><html><head><meta charset='utf-8'><style>body{margin:0;background:#2f6f9f}"
             "#mark{position:absolute;left:0;top:0;width:30px;height:30px;background:#e02020}"
             "input{position:absolute;left:20px;top:60px;width:200px;height:24px}</style></head><body>"
             "<div id='mark'></div><form action='/typed'><input name='a'></form></body></html>")
started = []


class Site(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        self.server.requests.append(self.path)
        if urllib.parse.urlsplit(self.path).path == "/typed":
            self.send_response(302)
            self.send_header("Location", "/game/play_gamecode?from=form")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = FORM_PAGE.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def marker(shot, box):
    """The marker's top-left corner in layout coordinates, when all of it shows inside `box`."""
    x0, y0, w, h = (v * SCALE for v in box)
    x1, y1 = min(x0 + w, shot.width), min(y0 + h, shot.height)
    found = [(x, y) for y in range(max(y0, 0), y1, 2) for x in range(max(x0, 0), x1, 2)
             if max(abs(a - b) for a, b in zip(shot.getpixel((x, y)), MARK)) < 24]
    if len(found) < 0.8 * (30 * SCALE // 2) ** 2:
        return None
    return min(x for x, _ in found) // SCALE, min(y for _, y in found) // SCALE


def session(sway, site, home):
    url = f"http://127.0.0.1:{site.server_address[1]}/login"
    out_path = SCREENS / "sway-scale2-login.txt"
    env = sway.env(HOME=str(home), XDG_DATA_HOME=f"{home}/data", XDG_CONFIG_HOME=f"{home}/config",
                   XDG_CACHE_HOME=f"{home}/cache", DBUS_SESSION_BUS_ADDRESS=None)
    with open(out_path, "w") as out:
        demo = subprocess.Popen([DEMO, url], stdout=out, stderr=subprocess.STDOUT, env=env)
    started.append(demo)
    windows = []
    wait_until(lambda: windows.extend(sway.windows(demo.pid)) or windows, 30)
    check(windows and windows[0][0], "the login window floats instead of being cut to a tile",
          windows and windows[0][:2])
    if not windows:
        return
    workspace = sway.workspace_rect()

    def on_screen():
        # sway first lays out the size the window asks for, then keeps it within the output.
        found = sway.windows(demo.pid)
        windows[:] = found or windows
        x, y, w, h = windows[0][1]
        return x >= workspace[0] and y >= workspace[1] and x + w <= workspace[0] + workspace[2] \
            and y + h <= workspace[1] + workspace[3]
    check(wait_until(on_screen, 10), "... and sway keeps it on the screen", (windows[0][1], workspace))
    room = windows[0][1]
    shots = []

    def page_shows():
        shot = sway.shot(SCREENS / "sway-scale2-login.png")
        shots[:] = [marker(shot, room) if shot else None]
        return shots[0] is not None
    shown = wait_until(page_shows, 30)
    check(shown, "the form's page shows from its top-left corner inside the window", shots)
    if not shown:
        return
    x, y = shots[0]
    sway.click(x + 60, y + 72)  # into the input
    sway.xdo("type", "--delay", 60, "abc")
    sway.xdo("key", "Return")
    logged_in = wait_until(lambda: any(line.startswith("game url: ") and "from=form" in line
                                       for line in out_path.read_text(errors="replace").splitlines()), 30)
    typed = [r for r in site.requests if r.startswith("/typed")]
    check(logged_in and typed and "a=abc" in typed[-1], "the player clicks into the form, types and logs in", typed)


def main():
    missing = missing_programs()
    if missing or not shutil.which("grim"):
        print(f"skipped: {', '.join(missing + ([] if shutil.which('grim') else ['grim']))} missing")
        sys.exit(77)
    if session_user() is None:
        print("skipped: sway refuses root and there is no unprivileged user (nobody) to run it as")
        sys.exit(77)
    SCREENS.mkdir(parents=True, exist_ok=True)
    site = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
    site.requests = []
    threading.Thread(target=site.serve_forever, daemon=True).start()
    home = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-sway2-", dir="/var/tmp"))
    sway = None
    try:
        sway = Sway(started, SCREENS / "sway-scale2.log", scale=SCALE)
        session(sway, site, home)
    except Exception as e:  # a session that did not come up is a failure with its reason
        check(False, "the sway session at scale 2", repr(e))
    finally:
        if sway:
            sway.stop()
        for proc in reversed(started):
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        site.shutdown()
        shutil.rmtree(home, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
