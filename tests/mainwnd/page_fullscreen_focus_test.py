#!/usr/bin/env python3
"""Black-box test of the game page's own fullscreen and its keyboard focus in the launcher's main
window (Linux): the real launcher against the demo site, on a display of the test's own with a
window manager and a 40-pixel panel. The game page sends each key it hears to the site, so the
site's request log tells whether a key typed with xdotool (without a click) reached the page.
Checks: the first key after login reaches the page; the board's 全屏 button puts the window on the
whole screen with the board alone on it (no band), and Escape, the page's own exit and the
launcher's fullscreen key (F11) each bring back the layout the window had (maximised, or restored
1000 x 700) with the page out of fullscreen too; keys still reach the page after each of these,
after the boss key's hide and show, and after a minimise and restore.

usage: page_fullscreen_focus_test.py LAUNCHER LOGIN_URL VERSION_SERVICE SCREENS_DIR
Prints one line per check, ends with 'N passed, M failed'."""
import os
import pathlib
import shutil
import sys
import tempfile
import time

from PIL import ImageChops, ImageGrab

HERE = pathlib.Path(__file__).resolve()
ROOT = HERE.parents[2]
sys.path.insert(0, str(ROOT / "tests"))
sys.path.insert(0, str(ROOT / "tests" / "blackbox"))
import xsession  # noqa: E402
from checks import check, finish, wait_until  # noqa: E402
from demo_login import GAME_BOARD, colour_patch, end_all, start_launcher, type_login  # noqa: E402
from demo_site import Site, port_of  # noqa: E402
from own_network import run_in_own_network  # noqa: E402
from xsession import geometry, viewable, xdo  # noqa: E402

LAUNCHER, LOGIN_URL, SERVICE, SCREENS = sys.argv[1], sys.argv[2], sys.argv[3], pathlib.Path(sys.argv[4])
run_in_own_network(HERE, sys.argv[1:], [port_of(LOGIN_URL), port_of(SERVICE)])
SCREENS.mkdir(parents=True, exist_ok=True)
TITLE = "Vorlund登录器"
LOGIN_SIZE = (1114, 723)
PANEL = 40
FULL_BUTTON = (61, 127, 201)   # the board's 全屏 button, #3d7fc9
LAMP_ON = (79, 214, 107)       # the HUD's keyboard lamp while the page has the keyboard, #4fd66b
NAV_LINK = (29, 39, 64)        # the game page's links in its header, #1d2740

started = []


def screen():
    w, h = xdo("getdisplaygeometry").split()
    return int(w), int(h)


def pixels_of(colour, box=None):
    """How many pixels on screen (inside `box` when given) have `colour`, give or take 8."""
    shot = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
    if box:
        shot = shot.crop(box)
    bands = [band.point(lambda v, c=c: 255 if abs(v - c) <= 8 else 0) for band, c in zip(shot.split(), colour)]
    return ImageChops.multiply(ImageChops.multiply(bands[0], bands[1]), bands[2]).histogram()[255]


class Game:
    """The launcher logged in to the demo site, its main window and the keys the site heard."""

    def __init__(self, folder, site):
        self.site = site
        self.out = open(SCREENS / "page-fullscreen-launcher.txt", "w")
        self.proc = start_launcher(LAUNCHER, folder / "home", self.out)
        started.append(self.proc)
        self.wid = None
        self.keys = 0

    def main_window(self):
        for wid in xdo("search", "--onlyvisible", "--name", f"^{TITLE}$").split():
            try:
                if geometry(wid)[2:] != LOGIN_SIZE:
                    return wid
            except (KeyError, ValueError):
                continue
        return None

    def layout(self):
        return geometry(self.wid)

    def key_reaches(self, what):
        """Types the next letter (never f, the engine's own fullscreen key) without a click; whether
        the site heard it from the page."""
        letter = "abcdeghijklmnopqrstuvwxyz"[self.keys % 25]
        self.keys += 1
        path = f"/game/3422/input?key=Key{letter.upper()}"
        before = self.site.asked(path)
        xdo("key", letter)
        check(wait_until(lambda: self.site.asked(path) > before, 5), f"{what}: a typed key reaches the page")


def board_share():
    w, h = screen()
    return pixels_of(GAME_BOARD) / (w * h)


def page_fullscreen(game, name):
    """Clicks the board's 全屏 button; whether the window came on the whole screen with the board
    alone on it."""
    sw, sh = screen()
    wait_until(lambda: colour_patch(FULL_BUTTON, 300) is not None, 5)
    button = colour_patch(FULL_BUTTON, 300)
    check(button is not None, f"{name}: the board's 全屏 button is on screen")
    if button is None:
        return False
    xdo("mousemove", *button)
    xdo("click", 1)
    whole = wait_until(lambda: game.layout() == (0, 0, sw, sh) and board_share() > 0.85, 10)
    xsession.shot(SCREENS / f"page-fullscreen-{name}.png")
    band = pixels_of(GAME_BOARD, (0, 0, sw, 30))
    check(whole and band > sw * 30 * 0.9, f"{name}: the page's fullscreen puts the window on the whole screen, the "
          "board alone on it and no band", (game.layout(), round(board_share(), 3), band))
    return whole


def back_to(game, layout, what):
    """The window has `layout` again, its band above the page and the page out of fullscreen (its
    header with the links shows below the band)."""
    came = wait_until(lambda: game.layout() == layout, 10)
    x, y, w, h = game.layout()
    header = wait_until(lambda: pixels_of(NAV_LINK, (x, y + 30, x + w, y + 30 + 58)) > 500, 10)
    xsession.shot(SCREENS / f"page-fullscreen-{what.split(':')[0].replace(' ', '-')}.png")
    check(came and header and board_share() < 0.7, f"{what}: the window is back in {layout} and the page out of "
          "fullscreen", (game.layout(), header, round(board_share(), 3)))


def click_caption_button(game, from_right):
    """A square caption button: minimise 86, restore 57 pixels from the window's right edge."""
    x, y, w, _ = game.layout()
    xdo("mousemove", x + w - from_right + 14, y + 3 + 13)
    time.sleep(0.2)
    xdo("click", 1)


def run(folder):
    site = Site(folder, LOGIN_URL, SERVICE, started)
    game = Game(folder, site)
    typed = type_login("demo")
    check(typed, "the login page shows in the login window")
    if not typed:
        return
    check(wait_until(lambda: game.main_window(), 60), "the main window comes after the login")
    game.wid = game.main_window()
    if not game.wid:
        return
    sw, sh = screen()
    work = (0, 0, sw, sh - PANEL)
    x, y, w, h = game.layout()
    shown = wait_until(lambda: colour_patch(GAME_BOARD, 20000, (x, y + 30, x + w, y + h)) is not None, 60)
    check(shown and game.layout() == work, "the game page shows in the maximised main window", game.layout())

    # The first key, with no click into the page; the page says it has the keyboard.
    game.key_reaches("right after the main window appears")
    check(wait_until(lambda: pixels_of(LAMP_ON) > 60, 5), "the page has the keyboard (document.hasFocus())")

    # From the maximised layout: Escape, the page's own exit (its button again), F11.
    if page_fullscreen(game, "maximised"):
        game.key_reaches("page fullscreen")
        xdo("key", "Escape")
        back_to(game, work, "Escape")
        game.key_reaches("after Escape")
    if page_fullscreen(game, "page-exit"):
        button = colour_patch(FULL_BUTTON, 300)
        if button:
            xdo("mousemove", *button)
            xdo("click", 1)
        back_to(game, work, "the page's own exit (document.exitFullscreen)")
    if page_fullscreen(game, "f11"):
        xdo("key", "F11")
        back_to(game, work, "F11 during the page's fullscreen")
        game.key_reaches("after F11")
        # One state: the next F11 is the launcher's own fullscreen again, and the next ends it.
        xdo("key", "F11")
        check(wait_until(lambda: game.layout() == (0, 0, sw, sh), 10), "F11 after that: the launcher's own fullscreen")
        xdo("key", "F11")
        check(wait_until(lambda: game.layout() == work, 10), "F11 again: the maximised layout", game.layout())

    # From the restored layout.
    click_caption_button(game, 57)
    restored = wait_until(lambda: game.layout()[2:] == (1000, 700), 10)
    check(restored, "restore button: the restored layout", game.layout())
    if restored:
        before = game.layout()
        game.key_reaches("restored layout")
        if page_fullscreen(game, "restored"):
            xdo("key", "Escape")
            back_to(game, before, "Escape from the restored layout")
            game.key_reaches("back in the restored layout")

    # The boss key's hide and show, then a minimise and a restore.
    xdo("key", "F10")
    check(wait_until(lambda: not viewable(game.wid), 10), "boss key hides the window")
    xdo("key", "F10")
    check(wait_until(lambda: viewable(game.wid), 10), "boss key shows it again")
    time.sleep(0.5)
    game.key_reaches("after the boss key's hide and show")
    click_caption_button(game, 86)
    check(wait_until(lambda: not viewable(game.wid), 10), "minimise button: the window is minimised")
    xdo("windowactivate", game.wid)
    check(wait_until(lambda: viewable(game.wid), 10), "the window is restored from the window manager")
    time.sleep(0.5)
    game.key_reaches("after minimise and restore")
    xsession.shot(SCREENS / "page-fullscreen-end.png")


def main():
    if shutil.which("xdotool") is None or shutil.which("Xvfb") is None:
        print("xdotool or Xvfb missing: skipped")
        sys.exit(77)
    folder = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-page-", dir="/var/tmp"))
    try:
        xsession.start_desktop(started, PANEL)
        run(folder)
    finally:
        end_all(started)
        shutil.rmtree(folder, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
