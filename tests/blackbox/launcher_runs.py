"""What the road tests share about a running launcher: its windows by title, typing the demo
login into its login page, and ending it with its web processes."""
import os
import pathlib
import subprocess
import sys
import time

from PIL import ImageGrab

from xsession import xdo

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "bench"))
from screen_wait import patch  # noqa: E402

LOGIN_BUTTON = (201, 151, 63)   # the login page's button, #c9973f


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


def colour_patch(colour, least, box=None):
    """The centre of a patch of `colour` on screen (inside `box` when given), or None."""
    shot = ImageGrab.grab(xdisplay=os.environ["DISPLAY"])
    if box:
        shot = shot.crop(box)
    where = patch(shot, colour, least)
    if where and box:
        where = (where[0] + box[0], where[1] + box[1])
    return where


def type_login(account, wait_until):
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
