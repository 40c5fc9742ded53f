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



def private_display(started, size="1600x900x24", window_manager=True):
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
    for command in (["xcompmgr"], ["openbox"]) if window_manager else (["xcompmgr"],):
        started.append(subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    end = time.monotonic() + 10
    while window_manager and time.monotonic() < end and "window id" not in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout:
        time.sleep(0.1)


def start_desktop(helpers, panel=40, window_manager=True):
    """A display of the test's own, 1600 x 900 (see private_display), with a panel at the bottom
    that is also the system tray (trayer, icons in the middle). Returns once the panel has taken
    its place."""
    private_display(helpers, window_manager=window_manager)
    helpers.append(subprocess.Popen(["trayer", "--edge", "bottom", "--height", str(panel), "--widthtype", "request",
                                     "--SetDockType", "true", "--SetPartialStrut", "true",
                                     "--align", "center", "--transparent", "false", "--tint", "0x405060"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    end = time.monotonic() + 10
    while time.monotonic() < end and not xdo("search", "--classname", "^panel$").split():
        time.sleep(0.1)


def geometry(wid):
    """A window's (x, y, width, height), as xdotool gives it (right for top-level windows)."""
    values = dict(l.split("=", 1) for l in xdo("getwindowgeometry", "--shell", wid).split())
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def viewable(wid):
    return "IsViewable" in subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True, text=True,
                                          timeout=20).stdout


def end_process(proc, timeout):
    """Waits for the process to end, killing it after `timeout` seconds; its exit code."""
    try:
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    return proc.returncode


def question_box_window(timeout=10):
    """The skinned question box (253 x 106) once it is on screen: its window id, or None."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for wid in xdo("search", "--onlyvisible", "--name", ".*").split():
            try:
                g = geometry(wid)
            except (KeyError, ValueError):
                continue
            # A window manager's frame of the same size has no class of its own.
            if g[2:] == (253, 106) and viewable(wid) and window_property(wid, "WM_CLASS"):
                time.sleep(0.4)
                return wid
        time.sleep(0.1)
    return None


def question_box(timeout=10):
    """The question box's geometry once it is on screen, or None."""
    wid = question_box_window(timeout)
    return geometry(wid) if wid else None


def window_property(wid, name):
    """One X property of a window as xprop prints it after the '=' (or ':'), '' when not set."""
    out = subprocess.run(["xprop", "-id", str(wid), name], capture_output=True, text=True, timeout=20).stdout
    if "=" in out:
        return out.split("=", 1)[1].strip()
    value = out.split(":", 1)[1].strip() if ":" in out else ""
    return "" if value in ("not found.", "no such atom on any window.") else value


def answer(box, ok):
    """Clicks OK or Cancel of the question box whose top-left corner is box[0], box[1]."""
    xdo("mousemove", box[0] + (45 if ok else 137) + 41, box[1] + 61 + 17)
    time.sleep(0.2)
    xdo("click", 1)
