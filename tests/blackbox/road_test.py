#!/usr/bin/env python3
"""End-to-end test of the launcher's road on Linux: the real launcher against the demo site, on a
display of its own with a compositor and a window manager. For each account of the site the test
types account and password into the login page with xdotool and presses Enter, then checks what
a person sees: the login window goes, the main window comes with the game page painted in it, and
the game page was asked of the site once, at exactly the address the site sent the player to (the
site's own request log). The site sends the player on from the top document, from a frame and
through a server redirect; an address with the marker in capitals must not end the login.

usage: road_test.py LAUNCHER LOGIN_URL VERSION_SERVICE SCREENS_DIR
  LOGIN_URL, VERSION_SERVICE  the addresses the launcher was built with; the site listens there
Prints one line per check, ends with 'N passed, M failed'."""
import os
import pathlib
import shutil
import sys
import tempfile
import time
import urllib.parse

from PIL import ImageGrab

import xsession
from xsession import xdo

HERE = pathlib.Path(__file__).resolve()
ROOT = HERE.parents[2]
sys.path.insert(0, str(ROOT / "tests"))
sys.path.insert(0, str(ROOT / "tools" / "bench"))
from checks import check, finish, wait_until  # noqa: E402
from demo_login import GAME_BOARD, colour_patch, end_all, start_launcher, stop_launcher, titled_windows, type_login  # noqa: E402
from demo_site import Site, port_of  # noqa: E402
from own_network import run_in_own_network  # noqa: E402
from web_processes import web_processes  # noqa: E402

LAUNCHER, LOGIN_URL, SERVICE, SCREENS = sys.argv[1], sys.argv[2], sys.argv[3], pathlib.Path(sys.argv[4])
# Another program may listen on the demo site's usual ports; in a network of the test's own
# they are free.
run_in_own_network(HERE, sys.argv[1:], [port_of(LOGIN_URL), port_of(SERVICE)])
SCREENS.mkdir(parents=True, exist_ok=True)
TITLE = "Vorlund登录器"
LOGIN_SIZE = (1114, 723)
NAV_LINK = (29, 39, 64)         # the game page's links in its bar, #1d2740
OFFLINE_BUTTON = (186, 146, 66)  # the offline page's 重试 button, #ba9242
GAME_PATH = "/game/3422/play_gamecode"
SERVER = "2"                    # the server the login page offers first

# account, how the site sends the player on, the address it sends him to
ROADS = [
    ("demo", "top document", f"{GAME_PATH}?server={SERVER}&via=top"),
    ("demo_frame", "frame", f"{GAME_PATH}?server={SERVER}&via=frame"),
    ("demo_302", "server redirect", f"{GAME_PATH}?server={SERVER}&via=redirect"),
]
CASE_ACCOUNT, CASE_PATH = "demo_case", f"/game/3422/PLAY_GAMECODE?server={SERVER}&via=top"

started = []   # helper processes, ended at the end whatever happens


class Launcher:
    """One start of the launcher as the desktop shortcut starts it, with a home of its own."""

    def __init__(self, folder, name):
        self.home = folder / name
        self.out = open(SCREENS / f"road-{name}.txt", "w")
        self.proc = start_launcher(LAUNCHER, self.home, self.out)
        started.append(self.proc)

    def windows(self):
        """(id, x, y, width, height) of the launcher's visible top-level windows titled as it."""
        return titled_windows(TITLE)

    def login_window(self):
        return [w for w in self.windows() if w[3:] == LOGIN_SIZE]

    def main_window(self):
        return [w for w in self.windows() if w[3:] != LOGIN_SIZE]

    def stop(self):
        """Ends the launcher and its web processes."""
        stop_launcher(self.proc)
        self.out.close()


def road(folder, site, account, way, address, launcher=None):
    launcher = launcher or Launcher(folder, account)
    try:
        typed = type_login(account)
        check(typed, f"{way}: the login page shows in the login window", launcher.out.name)
        if not typed:
            return
        came = wait_until(lambda: launcher.main_window() and not launcher.login_window(), 60)
        main = launcher.main_window()
        check(came and len(main) == 1, f"{way}: the login window goes and the main window comes",
              launcher.windows())
        if not main:
            return
        _, x, y, w, h = main[0]
        below_band = (x, y + 30, x + w, y + h)
        shown = wait_until(lambda: colour_patch(GAME_BOARD, 20000, below_band) is not None, 60)
        xsession.shot(SCREENS / f"road-{account}.png")
        check(shown, f"{way}: the game page is painted in the main window below its band")
        check(site.asked(address) == 1, f"{way}: the game page was asked once, at exactly {address}",
              site.asked(address))
        if shown and way == "top document":
            click_first_link(launcher, site, below_band)
    finally:
        launcher.stop()


def click_first_link(launcher, site, below_band):
    """The game page's view hears clicks as any page view does: a click on the first link of the
    page's bar is traced with the link's address and the link is followed."""
    left, top, right, _ = below_band
    shot = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
    row = top + 29  # the middle of the page's 58-pixel header
    columns = [x for x in range(left, right) if shot.getpixel((x, row)) == NAV_LINK]
    check(columns, "the game page's bar of links is on screen")
    if not columns:
        return
    xdo("mousemove", "--sync", columns[0] + 14, row)
    xdo("click", 1)
    link = f"/game/3422/news?id=1&server={SERVER}"
    origin = "{0.scheme}://{0.netloc}".format(urllib.parse.urlsplit(LOGIN_URL))
    trace = "单击事件:" + origin + link
    traced = wait_until(lambda: trace in pathlib.Path(launcher.out.name).read_text(errors="replace"), 20)
    check(traced, f"a click on the game page's first link is traced as {trace}")
    check(wait_until(lambda: site.asked(link) == 1, 20), "and the link is followed in the main window")
    # The game page's web process dies: the page it showed comes again by itself, login kept.
    webs = web_processes(launcher.proc.pid)
    for pid in webs:
        os.kill(pid, 9)
    check(webs and wait_until(lambda: site.asked(link) == 2, 30),
          "killed web process: the game page's view asks for the address it showed again", webs)
    xsession.shot(SCREENS / "road-after-crash.png")
    check(launcher.proc.poll() is None, "killed web process: the launcher lives on")


def offline_first(folder):
    """The launcher starts while the site is down: the login form shows our own page in the
    launcher's colours instead of the engine's text, tries again by itself, and once the site is
    started the login page comes on its own and the road goes on; the update run happens once,
    at the real login page. Returns the site, now running."""
    launcher = Launcher(folder, "offline")
    try:
        login = wait_until(lambda: launcher.login_window(), 60) and launcher.login_window()[0]
        check(bool(login), "site down: the login window opens", launcher.windows())
        if not login:
            return Site(folder, LOGIN_URL, SERVICE, started), None
        _, x, y, w, h = login
        box = (x, y, x + w, y + h)
        ours = wait_until(lambda: colour_patch(OFFLINE_BUTTON, 3000, box) is not None, 60)
        xsession.shot(SCREENS / "road-offline.png")
        shot = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB").crop(box)
        white = sum(1 for p in shot.getdata() if p == (255, 255, 255))
        check(ours and white < 50, "site down: the login form shows our page with its 重试 button and no engine "
              "text on white", (SCREENS / "road-offline.png", white))
        check("offline page: unreachable" in pathlib.Path(launcher.out.name).read_text(errors="replace"),
              "site down: the page says the site cannot be reached")
    except BaseException:
        launcher.stop()
        raise
    site = Site(folder, LOGIN_URL, SERVICE, started)
    return site, launcher


def letter_case(folder, site):
    """The marker in capitals is not the game address: the login form goes there itself and the
    login window stays."""
    launcher = Launcher(folder, CASE_ACCOUNT)
    try:
        typed = type_login(CASE_ACCOUNT)
        check(typed, "capitals: the login page shows in the login window")
        if not typed:
            return
        reached = wait_until(lambda: site.asked(CASE_PATH) == 1, 30)
        time.sleep(2)  # time enough for a login that wrongly ended
        xsession.shot(SCREENS / f"road-{CASE_ACCOUNT}.png")
        check(reached and launcher.proc.poll() is None and len(launcher.login_window()) == 1
              and not launcher.main_window(),
              "capitals: the login form itself opens that address and the login window stays, without a main window",
              (reached, launcher.windows()))
    finally:
        launcher.stop()


def main():
    if shutil.which("xdotool") is None or shutil.which("Xvfb") is None:
        print("xdotool or Xvfb missing: skipped")
        sys.exit(77)
    folder = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-road-", dir="/var/tmp"))
    try:
        xsession.private_display(started)
        site, launcher = offline_first(folder)
        for account, way, address in ROADS:
            road(folder, site, account, way, address, launcher)
            if launcher:
                check(len(site.version_checks()) == 1, "site back: the update run asked for the version once, at "
                      "the real login page", site.version_checks())
            launcher = None
        letter_case(folder, site)
    finally:
        end_all(started)
        shutil.rmtree(folder, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
