#!/usr/bin/env python3
"""Downloads and permission requests of the game page, on the real launcher against the demo site,
on a display and a private session bus of the test's own, with a notification service and a
desktop portal of the test's (session_bus_fakes.py) on that bus and throwaway homes whose
downloads folder is "下载".

Start 1: the guide is downloaded twice (the second under a numbered name, both with the served
bytes), the skinned notice shows on the main window and goes away by itself, or opens the folder
through the portal when clicked; the map pack's
download breaks off and the failure notice shows; the page's position request is refused without
a question; its notification request brings the question box, OK lets the notification reach the
desktop's service. Start 2 (same home): nothing is asked, the notification goes out. Start 3
(another home): several requests bring one box only; Cancel sends nothing.

usage: page_downloads_test.py LAUNCHER LOGIN_URL VERSION_SERVICE SCREENS_DIR
Prints one line per check, ends with 'N passed, M failed'."""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import xsession
from xsession import answer, question_box, xdo
from demo_login import colour_patch, stop_launcher, titled_windows, type_login

HERE = pathlib.Path(__file__).resolve()
ROOT = HERE.parents[2]
sys.path.insert(0, str(ROOT / "tests"))
sys.path.insert(0, str(ROOT / "tools" / "demo-site"))
from checks import check, finish, wait_until  # noqa: E402
from demo_site import Site, port_of  # noqa: E402
from own_network import run_in_own_network  # noqa: E402
from private_session_bus import run_on_private_bus  # noqa: E402
import game_site  # noqa: E402

LAUNCHER, LOGIN_URL, SERVICE, SCREENS = sys.argv[1], sys.argv[2], sys.argv[3], pathlib.Path(sys.argv[4])
run_in_own_network(HERE, sys.argv[1:], [port_of(LOGIN_URL), port_of(SERVICE)])
SCREENS.mkdir(parents=True, exist_ok=True)
run_on_private_bus(SCREENS / "page-downloads-bus", HERE, sys.argv[1:])

TITLE = "Vorlund登录器"
LOGIN_SIZE = (1114, 723)
GUIDE, MAPS = (47, 111, 176), (138, 79, 176)      # the game page's download links
NOTIFY, NEARBY = (176, 79, 111), (79, 176, 138)   # its notification and position buttons
NOTICE = (30, 18, 56)           # the download notice's ground
NOTICE_PIXELS = 380 * 52 // 2
DOWNLOADS = "下载"
started = []


class Peer:
    """A desktop service on the private bus from session_bus_fakes.py; its lines gather in lines."""

    def __init__(self, kind):
        self.proc = subprocess.Popen(["/usr/bin/python3", str(ROOT / "tests" / "mainwnd" / "session_bus_fakes.py"),
                                      kind], stdout=subprocess.PIPE, text=True)
        started.append(self.proc)
        self.lines = []
        threading.Thread(target=lambda: self.lines.extend(l.strip() for l in self.proc.stdout), daemon=True).start()
        wait_until(lambda: "ready" in self.lines, 10)

    def said(self, word):
        return [l.split(" ", 1)[1] for l in self.lines if l.startswith(word + " ")]

    def sent(self):
        return [json.loads(line) for line in self.said("notify")]


class Launcher:
    """One start of the launcher with the home `home` (made on first use), logged in on the demo site."""

    def __init__(self, home, name):
        self.home = home
        for sub in ("data", "config", "cache", "etc"):
            (home / sub).mkdir(parents=True, exist_ok=True)
        (home / "config" / "user-dirs.dirs").write_text(f'XDG_DOWNLOAD_DIR="$HOME/{DOWNLOADS}"\n')
        self.out = SCREENS / f"page-downloads-{name}.txt"
        self.file = open(self.out, "w")
        env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
                   XDG_CACHE_HOME=str(home / "cache"), XDG_CONFIG_DIRS=str(home / "etc"))
        self.proc = subprocess.Popen([LAUNCHER, "1"], stdout=self.file, stderr=subprocess.STDOUT, env=env)
        started.append(self.proc)
        self.box = None

    def log(self):
        return self.out.read_text(errors="replace")

    def log_in(self):
        """Types the demo account into the login page; the main window's box once the game page
        shows its download link, else None."""
        if not type_login("demo"):
            return None

        def main_window():
            mains = [w[1:] for w in titled_windows(TITLE) if w[3:] != LOGIN_SIZE]
            return mains[0] if mains else None
        if not wait_until(lambda: main_window() is not None, 60):
            return None
        x, y, w, h = main_window()
        self.box = (x, y, x + w, y + h)
        return self.box if wait_until(lambda: colour_patch(GUIDE, 300, self.box) is not None, 60) else None

    def click(self, colour):
        where = colour_patch(colour, 300, self.box)
        if where:
            xdo("mousemove", "--sync", *where)
            xdo("click", 1)
        return where is not None

    def stop(self):
        stop_launcher(self.proc)
        self.file.close()


def notice_shown(launcher):
    return colour_patch(NOTICE, NOTICE_PIXELS, launcher.box) is not None


def downloads(launcher, portal):
    """Guide twice, then the map pack: files, notices, debug lines, the folder opened."""
    folder = launcher.home / DOWNLOADS
    first, second = folder / game_site.GUIDE_NAME, folder / "沃伦德攻略 (1).txt"
    check(launcher.click(GUIDE), "the game page's guide link is on screen")
    saved = wait_until(first.exists, 20) and wait_until(lambda: "download saved" in launcher.log(), 20)
    shown = wait_until(lambda: notice_shown(launcher), 10)
    xsession.shot(SCREENS / "page-downloads-notice.png")
    check(saved and first.read_bytes() == game_site.GUIDE, "the guide is saved in the XDG downloads folder with the "
          "served bytes", sorted(p.name for p in folder.iterdir()) if folder.exists() else "no folder")
    check(shown, "the download notice shows on the main window")
    check(shown and wait_until(lambda: not notice_shown(launcher), 12), "and goes away by itself")

    launcher.click(GUIDE)
    numbered = wait_until(lambda: second.exists() and launcher.log().count("download saved") == 2, 20)
    check(numbered and second.read_bytes() == game_site.GUIDE and first.read_bytes() == game_site.GUIDE,
          "a second download of the guide takes a numbered name and leaves the first file as it was",
          sorted(p.name for p in folder.iterdir()))
    check(f"-> {second}" in launcher.log(), "each saved download has its debug line with where it went")
    notice = wait_until(lambda: notice_shown(launcher), 10) and colour_patch(NOTICE, NOTICE_PIXELS, launcher.box)
    if notice:
        xdo("mousemove", "--sync", *notice)
        xdo("click", 1)
    opened = wait_until(lambda: portal.said("open-directory"), 10)
    check(opened and portal.said("open-directory") == [str(folder)] and not notice_shown(launcher),
          "a click on the notice has the desktop portal open the downloads folder and closes the notice",
          portal.lines)

    check(launcher.click(MAPS), "the game page's map pack link is on screen")
    failed = wait_until(lambda: "download failed" in launcher.log(), 30)
    shown = wait_until(lambda: notice_shown(launcher), 10)
    xsession.shot(SCREENS / "page-downloads-failed.png")
    check(failed and shown, "a download that breaks off shows the failure notice and its debug line",
          [l for l in launcher.log().splitlines() if "download" in l])
    check(sorted(p.name for p in folder.iterdir()) == sorted([first.name, second.name]),
          "and leaves no file behind in the downloads folder", sorted(p.name for p in folder.iterdir()))


def refused_position(launcher):
    launcher.click(NEARBY)
    refused = wait_until(lambda: "permission: geolocation" in launcher.log(), 15)
    check(refused and "refused" in launcher.log() and question_box(2) is None,
          "the page's position request is refused without a question box",
          [l for l in launcher.log().splitlines() if "permission" in l])


def asked_notifications(launcher, service, ok):
    """The notification button brings one question box; OK or Cancel."""
    before = len(service.sent())
    check(launcher.click(NOTIFY), "the game page's notification button is on screen")
    box = question_box(15)
    xsession.shot(SCREENS / f"page-downloads-question-{'ok' if ok else 'cancel'}.png")
    check(box is not None, "the notification request brings the question box")
    if box is None:
        return
    if not ok:
        # More requests while the question is open bring no second box.
        boxes = sum(1 for g in visible_geometries() if g[2:] == (253, 106))
        launcher.click(NOTIFY)
        launcher.click(NOTIFY)
        time.sleep(1.5)
        more = sum(1 for g in visible_geometries() if g[2:] == (253, 106))
        check(more == boxes, "requests while the question is open bring no second box", (boxes, more))
    answer(box, ok)
    if ok:
        got = wait_until(lambda: len(service.sent()) > before, 15)
        check(got and service.sent()[-1]["summary"] == "沃伦德" and "史莱姆入侵了" in service.sent()[-1]["body"],
              "OK: the page's notification reaches the desktop's notification service", service.lines)
    else:
        time.sleep(3)
        check(len(service.sent()) == before and "denied by the player" in launcher.log(),
              "Cancel: no notification is sent", service.lines)


def visible_geometries():
    found = []
    for wid in xdo("search", "--onlyvisible", "--name", ".*").split():
        try:
            found.append(xsession.geometry(wid))
        except (KeyError, ValueError):
            continue
    return found


def session(home, name, steps):
    launcher = Launcher(home, name)
    try:
        box = launcher.log_in()
        check(box is not None, f"{name}: the game page shows in the main window after the login", launcher.out)
        if box:
            for step in steps:
                step(launcher)
    finally:
        launcher.stop()


def main():
    if shutil.which("xdotool") is None or shutil.which("Xvfb") is None:
        print("xdotool or Xvfb missing: skipped")
        sys.exit(77)
    folder = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-page-downloads-", dir="/var/tmp"))
    try:
        xsession.private_display(started)
        Site(folder, LOGIN_URL, SERVICE, started)
        service, portal = Peer("notifications"), Peer("open-uri")
        check("ready" in service.lines and "ready" in portal.lines,
              "the notification service and the portal are on the test's private bus", service.lines + portal.lines)

        def again(launcher):
            before = len(service.sent())
            launcher.click(NOTIFY)
            got = wait_until(lambda: len(service.sent()) > before, 15)
            check(got and question_box(1) is None, "second start: the kept answer is used without a question box",
                  service.lines)

        session(folder / "home-a", "first", [lambda l: downloads(l, portal), refused_position,
                                             lambda l: asked_notifications(l, service, True)])
        session(folder / "home-a", "second", [again])
        session(folder / "home-b", "cancel", [lambda l: asked_notifications(l, service, False)])
    finally:
        for proc in reversed(started):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        shutil.rmtree(folder, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
