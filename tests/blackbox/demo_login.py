"""Starting the real launcher with a home of its own, logging in to the demo site as a person does
and finding its pages on screen by their colours, for the tests that drive the launcher against
the demo site; ending what such a test started."""
import os
import pathlib
import subprocess
import sys
import time

from PIL import ImageGrab

from xsession import xdo

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "bench"))
from screen_wait import patch  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from checks import wait_until  # noqa: E402

LOGIN_BUTTON = (201, 151, 63)   # the login page's button, #c9973f
GAME_BOARD = (27, 58, 46)       # the game page's board, #1b3a2e


def colour_patch(colour, least, box=None):
    """The centre of a patch of `colour` on screen (inside `box` when given), or None."""
    shot = ImageGrab.grab(xdisplay=os.environ["DISPLAY"])
    if box:
        shot = shot.crop(box)
    where = patch(shot, colour, least)
    if where and box:
        where = (where[0] + box[0], where[1] + box[1])
    return where


def type_login(account):
    """Types into the login page as a person does: a click into the account field (106 pixels above
    the login button), the account, Tab, the password, Enter. False when the page never showed."""
    if not wait_until(lambda: colour_patch(LOGIN_BUTTON, 3000) is not None, 90):
        return False
    button = colour_patch(LOGIN_BUTTON, 3000)
    time.sleep(0.5)  # the page's own script puts the caret into the account field
    xdo("mousemove", button[0], button[1] - 106)
    xdo("click", 1)
    time.sleep(0.3)
    xdo("type", "--delay", 40, account)
    xdo("key", "Tab")
    xdo("type", "--delay", 40, "demo")
    xdo("key", "Return")
    return True


def start_launcher(program, home, out):
    """The launcher as the desktop shortcut starts it, with `home` as its HOME and XDG folders;
    its output goes to the open file `out`."""
    for sub in ("data", "config", "cache", "etc"):
        (home / sub).mkdir(parents=True)
    env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
               XDG_CACHE_HOME=str(home / "cache"), XDG_CONFIG_DIRS=str(home / "etc"))
    return subprocess.Popen([program, "1"], stdout=out, stderr=subprocess.STDOUT, env=env)


def end_all(started):
    """Ends the processes a test started, the last started first."""
    for proc in reversed(started):
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()


def titled_windows(title):
    """(id, x, y, width, height) of the visible top-level windows titled `title`."""
    found = []
    for wid in xdo("search", "--onlyvisible", "--name", f"^{title}$").split():
        try:
            g = dict(l.split("=", 1) for l in xdo("getwindowgeometry", "--shell", wid).split())
            found.append((wid, int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])))
        except (KeyError, ValueError):
            continue  # gone meanwhile
    return found


def stop_launcher(proc):
    """Ends the launcher and its web processes."""
    children = subprocess.run(["pgrep", "-P", str(proc.pid)], capture_output=True, text=True).stdout.split()
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    for pid in children:
        try:
            os.kill(int(pid), 15)
        except OSError:
            pass
