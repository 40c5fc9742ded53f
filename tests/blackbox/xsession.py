"""What the black-box tests under the X display share: xdotool, screenshots, and finding a
program's top-level windows by their size."""
import subprocess
import time

from PIL import Image


def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20).stdout


def close(a, b, tol=4):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def shot(path):
    """A screenshot of the whole screen, kept at `path`."""
    subprocess.run(["import", "-window", "root", str(path)], check=True, timeout=30)
    return Image.open(path).convert("RGB")


def place(wid):
    geo = dict(l.split("=", 1) for l in xdo("getwindowgeometry", "--shell", wid).split())
    return int(geo["X"]), int(geo["Y"])


class Windows:
    """The visible top-level windows of one program, found by its class name."""

    def __init__(self, classname):
        self.classname = classname

    def of_size(self, w, h):
        found = []
        for wid in xdo("search", "--onlyvisible", "--classname", self.classname).split():
            geo = dict(l.split("=", 1) for l in xdo("getwindowgeometry", "--shell", wid).split())
            if int(geo["WIDTH"]) == w and int(geo["HEIGHT"]) == h:
                found.append((wid, int(geo["X"]), int(geo["Y"])))
        return found

    def find(self, w, h, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = self.of_size(w, h)
            if found:
                return found[0]
            time.sleep(0.1)
        return None



def private_display(started, size="1600x900x24"):
    """A display of our own as on a desktop: Xvfb with a compositor (xcompmgr) and a window manager
    (openbox, which gives the focused window the keyboard). Sets DISPLAY; the processes go into
    `started` for the caller to end."""
    import os
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    started.append(xvfb)
    with os.fdopen(read) as pipe:
        number = pipe.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    os.environ["DISPLAY"] = f":{number}"
    for command in (["xcompmgr"], ["openbox"]):
        started.append(subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    end = time.monotonic() + 10
    while time.monotonic() < end and "window id" not in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout:
        time.sleep(0.1)
