#!/usr/bin/env python3
"""Black-box test of the Linux edition in a Wayland session (weston with Xwayland, see weston.py),
checked by what the screen shows: the login form inside the login picture at +353/+194, before
and after the picture is dragged; a login typed with the keyboard; the main window's buttons
against the right edge of its band in the maximised and the restored layout, and full screen
without the band; the boss key without a tray or a hotkey that reaches other programs, which
leaves the window where the player can bring it back; the game host with an X11 frame of the
session; a game host and a launcher without the displays they need.

usage: wayland_test.py LAUNCHER LOGIN_URL VERSION_SERVICE GAME_FRAME SCREENS_DIR
Prints one line per check, ends with 'N passed, M failed'."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import ImageChops

HERE = pathlib.Path(__file__).resolve()
ROOT = HERE.parents[2]
sys.path.insert(0, str(ROOT / "tests"))
sys.path.insert(0, str(ROOT / "tests" / "gamehost"))
sys.path.insert(0, str(ROOT / "tools" / "bench"))
from checks import check, finish, wait_until  # noqa: E402
from demo_site import Site, port_of  # noqa: E402
from own_network import run_in_own_network  # noqa: E402
from find_picture import find, open_picture, samples  # noqa: E402
from screen_wait import patch  # noqa: E402
from weston import HEIGHT, WIDTH, Weston  # noqa: E402

LAUNCHER, LOGIN_URL, SERVICE, GAME_FRAME, SCREENS = sys.argv[1:5] + [pathlib.Path(sys.argv[5])]
# Another program may listen on the demo site's usual ports; in a network of the test's own
# they are free.
run_in_own_network(HERE, sys.argv[1:], [port_of(LOGIN_URL), port_of(SERVICE)])
SCREENS.mkdir(parents=True, exist_ok=True)
PICS = ROOT / "res" / "pictures"
LOGIN_PIC = open_picture(PICS, 319)
PANEL = open_picture(PICS, 318).convert("RGB")
POPUP_DX, POPUP_DY, POPUP_W, POPUP_H, PANEL_BAND = 353, 194, 705, 470, 84
LOGIN_BUTTON = (201, 151, 63)  # the demo login page's button
GAME_BOARD = (27, 58, 46)      # the demo game page's board
TITLE = "Vorlund登录器"
# Caption buttons: (picture, distance of its left edge from the band's right edge, width).
CLOSE, RESTORE, MAXIMISE, FULLSCREEN, BOSS = (207, 28, 28), (221, 57, 28), (220, 57, 28), (224, 192, 85), (223, 294, 97)
RESTORED_WIDTH = 1000

started = []


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Launcher:
    """The launcher as the desktop shortcut starts it, in the session, with a home of its own."""

    def __init__(self, session, folder, name, *args, **env):
        home = folder / name
        for sub in ("data", "config", "cache", "etc"):
            (home / sub).mkdir(parents=True, exist_ok=True)
        self.out = SCREENS / f"wayland-{name}.txt"
        self.proc = subprocess.Popen(
            [LAUNCHER, *(args or ("1",))], stdout=open(self.out, "w"), stderr=subprocess.STDOUT,
            env=session.env(HOME=str(home), XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
                            XDG_CACHE_HOME=str(home / "cache"), XDG_CONFIG_DIRS=str(home / "etc"), **env))
        started.append(self.proc)

    def said(self):
        return self.out.read_text(errors="replace")


def login_picture_at(shot):
    """The login picture's top-left corner on screen, told by its opaque left part (beside the form)."""
    return find(shot, samples(LOGIN_PIC, (40, 180, 330, 640)))


def form_in_place(shot, at):
    """What is wrong with the form at +353/+194 of the picture at `at`: its panel's band (bitmap 318
    at 250/255 over the picture) and the login page's button inside the page below it."""
    bad = []
    px, py = at[0] + POPUP_DX, at[1] + POPUP_DY
    for p in [(300, 40), (100, 70), (650, 75), (40, 20)]:
        want = tuple(round(PANEL.getpixel(p)[i] * 250 / 255 + LOGIN_PIC.getpixel((p[0] + POPUP_DX, p[1] + POPUP_DY))[i]
                           * 5 / 255) for i in range(3))
        got = shot.getpixel((px + p[0], py + p[1]))
        if max(abs(a - b) for a, b in zip(got, want)) > 6:
            bad.append((p, got, want))
    page = (px, py + PANEL_BAND, px + POPUP_W, py + POPUP_H)
    button = patch(shot.crop(page), LOGIN_BUTTON, 3000)
    if not button:
        bad.append(("the login page's button is not inside the form's page", page))
    return bad


def login_window(session, folder):
    """The form belongs to the picture: at its place when shown and after a drag, fully visible."""
    launcher = Launcher(session, folder, "demo")
    at = None

    def page_shown():
        nonlocal at
        shot = session.shot()
        at = login_picture_at(shot)
        return at is not None and not form_in_place(shot, at)
    shown = wait_until(page_shown, 120)
    shot = session.shot(SCREENS / "wayland-login.png")
    check(shown, "the login page shows in the form at +353/+194 of the login picture",
          (at, at and form_in_place(shot, at), launcher.said()[-300:]))
    if not at:
        return launcher, None
    inside = at[0] + POPUP_DX + POPUP_W <= WIDTH and at[1] + POPUP_DY + POPUP_H <= HEIGHT and at[0] >= 0 and at[1] >= 0
    check(inside, "the whole form is on screen inside the picture", at)
    # Dragging the picture by its castle moves the form with it.
    x, y = at[0] + 150, at[1] + 500
    dx, dy = 180, 60
    session.point(x, y)
    time.sleep(0.3)
    session.xdo("mousedown", 1)
    for step in range(1, 11):
        session.xdo("mousemove", x + dx * step // 10, y + dy * step // 10)
        time.sleep(0.05)
    session.xdo("mouseup", 1)
    moved = None

    def followed():
        nonlocal moved
        shot = session.shot()
        moved = login_picture_at(shot)
        return moved is not None and moved != at and not form_in_place(shot, moved)
    wait_until(followed, 10)
    shot = session.shot(SCREENS / "wayland-login-dragged.png")
    # The compositor starts the move once the pointer has gone a little way: most of the way counts.
    went = moved and (moved[0] - at[0], moved[1] - at[1])
    check(went and went[0] > dx // 2 and went[1] > dy // 2 and not form_in_place(shot, moved),
          "dragging the picture moves the form with it", (at, moved, moved and form_in_place(shot, moved)))
    return launcher, moved


def log_in(session, at):
    """The demo account typed as a person types it: a click into the account field, Tab, Enter."""
    shot = session.shot()
    page = (at[0] + POPUP_DX, at[1] + POPUP_DY + PANEL_BAND, at[0] + POPUP_DX + POPUP_W, at[1] + POPUP_DY + POPUP_H)
    button = patch(shot.crop(page), LOGIN_BUTTON, 3000)
    if not button:
        return False
    session.point(page[0] + button[0], page[1] + button[1] - 106)
    session.xdo("click", 1)
    time.sleep(0.5)
    # Account, Tab, password, Enter; what an earlier try left in a field is replaced.
    for key in ("Tab", "Return"):
        session.xdo("key", "ctrl+a")
        session.xdo("type", "--delay", 40, "demo")
        session.xdo("key", key)
    return True


def band_right(shot, area=(0, 0, WIDTH, HEIGHT)):
    """The right edge and the top of the band on screen, told by its opaque right picture (206,
    92 pixels wide at the band's right end); None when no band shows."""
    picture = open_picture(PICS, 206)
    # The buttons cover its middle rows: its rows above and below them tell it.
    at = find(shot, samples(picture, (0, 0, 92, 3), 12) + samples(picture, (0, 29, 92, 30), 12), area,
              rightmost=True)
    return (at[0] + 92, at[1]) if at else None


def strip(shot, edge):
    """The band's last 530 pixels, where the nine buttons stand, but for the place of the maximise
    and restore buttons, which take turns there."""
    right, top = edge
    buttons = shot.crop((right - 530, top, right, top + 30))
    buttons.paste((0, 0, 0), (530 - 57, 0, 530 - 29, 30))
    return buttons


def same(a, b):
    return ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 12 else 0).histogram()[255] < 20


def click_button(session, edge, button):
    _, from_right, width = button
    session.point(edge[0] - from_right + width // 2, edge[1] + 15)
    time.sleep(0.3)
    session.xdo("click", 1)
    time.sleep(0.2)
    session.xdo("mousemove", 5, HEIGHT - 5)  # no button under the pointer for the screenshots


def main_window(session, launcher, at):
    # A player whose typing went nowhere (the click came before the page took the focus, on a
    # loaded machine) types again: up to three tries.
    typed = shown = False
    for attempt in range(3):
        typed = log_in(session, at)
        shown = typed and wait_until(lambda: patch(session.shot(), GAME_BOARD, 20000) is not None, 30)
        if shown or not typed:
            break
        session.shot(SCREENS / f"wayland-login-try-{attempt + 1}.png")
    check(typed, "the account and password are typed into the login page")
    session.xdo("mousemove", 5, HEIGHT - 5)
    time.sleep(1)
    shot = session.shot(SCREENS / "wayland-main-maximised.png")
    check(shown, "the login ends and the main window shows the game page", launcher.said()[-300:])
    edge = band_right(shot)
    close = find(shot, samples(open_picture(PICS, CLOSE[0])), (WIDTH - 200, 0, WIDTH, 200))
    # Maximised: the window's width is what the session gives, the whole output here.
    check(edge is not None and edge[0] == WIDTH and close and abs(close[0] - (WIDTH - CLOSE[1])) <= 1,
          "maximised: the band reaches the output's right edge, the close button 28 pixels from it", (edge, close))
    if not edge:
        return
    maximised_buttons = strip(shot, edge)
    click_button(session, edge, RESTORE)
    restored = None

    def moved():
        nonlocal restored
        restored = band_right(session.shot())
        return restored is not None and restored != edge
    wait_until(moved, 10)
    time.sleep(0.5)
    shot = session.shot(SCREENS / "wayland-main-restored.png")
    left = find(shot, samples(open_picture(PICS, 203)))
    check(restored and left and restored[0] - left[0] == RESTORED_WIDTH and restored[1] == left[1]
          and same(strip(shot, restored), maximised_buttons),
          "restored: a 1000-pixel band whose buttons stand at the same places from its right edge",
          (restored, left))
    if not restored:
        return
    click_button(session, restored, MAXIMISE)
    check(wait_until(lambda: band_right(session.shot()) == edge, 10),
          "maximised again: the band and its buttons are back at the output's right edge")
    # Full screen: the page covers the output, the desktop's panel included, without the band.
    click_button(session, edge, FULLSCREEN)
    desktop_panel = (WIDTH // 2, 5)
    wait_until(lambda: band_right(session.shot()) is None, 10)
    time.sleep(1)
    shot = session.shot(SCREENS / "wayland-main-fullscreen.png")
    band = find(shot, samples(open_picture(PICS, 203)), (0, 0, WIDTH, 200))
    check(band is None and band_right(shot) is None and shot.getpixel(desktop_panel) != panel_colour,
          "full screen: no band and no buttons, the page covers the whole output", (band, shot.getpixel(desktop_panel)))
    session.xdo("key", "F11")
    check(wait_until(lambda: band_right(session.shot()) == edge, 10),
          "F11 leaves full screen for the maximised layout")

    # The boss key: nothing here could bring a hidden window back (no tray, and an X key grab is
    # not heard while the player is in another program), so the window is minimised instead.
    click_button(session, edge, BOSS)
    said = wait_until(lambda: "boss key:" in launcher.said(), 10)
    wid = session.xdo("search", "--name", f"^{TITLE}$", inner=True).split()
    mapped = wid and "IsViewable" in subprocess.run(["xwininfo", "-id", wid[-1]], capture_output=True, text=True,
                                                    env=session.env()).stdout
    check(said and mapped and launcher.proc.poll() is None,
          "boss key without a tray or a global hotkey: not hidden, minimised, and says why",
          (said, mapped, launcher.said()[-300:]))
    if wid:
        session.xdo("windowactivate", wid[-1], inner=True)  # what a dock asks the window manager to do
    check(wait_until(lambda: band_right(session.shot()) == edge, 10), "the player brings the window back")
    session.shot(SCREENS / "wayland-main-back.png")


panel_colour = None


def game_host(session, folder):
    """An X11 frame program of the session takes the game host in; the host follows its layout
    and ends with it. Without an X display the host ends quietly with 0."""
    import session as hosting  # the game host tests' frame driver and page server

    class InSession:
        env = session.env(GDK_BACKEND="x11")  # the frame program is an X11 one

        @staticmethod
        def command(program, *args):
            return [str(program), *map(str, args)]

    port = hosting.serve()
    frame = hosting.Frame(InSession, GAME_FRAME)
    host = Launcher(session, folder, "host", f"-frameWnd={frame.id}", f"-gameurl=http://127.0.0.1:{port}/page?c=c83c28")
    check(frame.expect("ready", 60) is not None, "game host: announces itself to an X11 frame in the Wayland session",
          host.said()[-300:])
    below, whole = (0, 30, 800, 570, 1, 1), (0, 0, 800, 600, 1, 1)
    got = None

    def lies(want):
        nonlocal got
        got = frame.where()
        return got == want
    check(wait_until(lambda: lies(below), 10), "game host: docked 30 pixels below the frame's top", got)
    frame.ask("layout 1", "laid")
    check(wait_until(lambda: lies(whole), 10), "game host: follows the frame's layout", got)
    check(wait_until(lambda: hosting.loads("/page") >= 1, 30), "game host: loads its page")
    frame.proc.kill()
    try:
        code = host.proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, "game host: ends with 0 once its frame is gone", code)
    shutil.rmtree(hosting.WORK, ignore_errors=True)

    alone = Launcher(session, folder, "host-no-x", "-frameWnd=4194305", "-gameurl=http://127.0.0.1:1/",
                     DISPLAY=None)
    try:
        code = alone.proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0 and not alone.said().strip(), "game host without an X display ends quietly with 0",
          (code, alone.said()[-300:]))


def no_display(session, folder):
    launcher = Launcher(session, folder, "no-display", DISPLAY=None, WAYLAND_DISPLAY=None)
    try:
        code = launcher.proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        code = None
    check(code not in (None, 0) and "no display" in launcher.said(),
          "without any display the launcher says so and ends with a status other than 0", (code, launcher.said()))


def main():
    global panel_colour
    if not all(shutil.which(p) for p in ("weston", "Xwayland", "Xvfb", "xdotool", "xwininfo")):
        print("weston, Xwayland, Xvfb, xdotool or xwininfo missing: skipped")
        sys.exit(77)
    folder = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-wayland-", dir="/var/tmp"))
    try:
        session = Weston(started)
        panel_colour = session.shot(SCREENS / "wayland-desktop.png").getpixel((WIDTH // 2, 5))
        Site(folder, LOGIN_URL, SERVICE, started)
        launcher, at = login_window(session, folder)
        if at:
            main_window(session, launcher, at)
        stop(launcher.proc)
        game_host(session, folder)
        no_display(session, folder)
    finally:
        for proc in reversed(started):
            stop(proc)
        shutil.rmtree(folder, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
