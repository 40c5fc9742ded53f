"""A Wayland session for the black-box tests: weston with its desktop shell and Xwayland, nested in
an Xvfb display of the test's own through weston's x11 back end. Programs in the session get both
WAYLAND_DISPLAY and DISPLAY (Xwayland), as a GNOME or KDE session offers them; the test sees and
drives the session from outside, on the Xvfb display that shows weston's output.

Screenshots of the outer display are what a player sees; xdotool on it is the player's pointer
and keyboard, which weston hands to the client under the pointer or in focus.

Weston's x11 back end moves its own pointer by the distance each motion event goes, and takes the
outer pointer's place only when that pointer enters its window. The two part for good once weston
holds its pointer back (at its output's edge, or at its very start before the window saw the
pointer come in), and every later press lands elsewhere than the test aimed. So the outer display
is larger than weston's window, and `point` comes in from outside it before each press."""
import os
import pathlib
import re
import subprocess
import tempfile
import time

from PIL import ImageGrab

WIDTH, HEIGHT = 1600, 900
MARGIN = 32  # of the outer display beside and below weston's window


class Weston:
    def __init__(self, started):
        self.started = started
        self.runtime = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-wayland-"))  # mode 0700
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{WIDTH + MARGIN}x{HEIGHT + MARGIN}x24",
                                 "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        os.close(write)
        started.append(xvfb)
        with os.fdopen(read) as pipe:
            self.outer = ":" + pipe.readline().strip()
        self.log = self.runtime / "weston.log"
        # No panel: its launcher would open a terminal under a stray click, and take the keyboard.
        config = self.runtime / "weston.ini"
        config.write_text("[shell]\npanel-position=none\n")
        env = dict(os.environ, DISPLAY=self.outer, XDG_RUNTIME_DIR=str(self.runtime))
        env.pop("WAYLAND_DISPLAY", None)
        self.proc = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", f"--width={WIDTH}", f"--height={HEIGHT}", "--xwayland",
             "--socket=wayland-vorlund", "--idle-time=0", f"--log={self.log}", f"--config={config}"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=self.runtime)
        started.append(self.proc)
        self.inner = self.wait_for(r"xserver listening on display (:\d+)", 30)
        if not self.inner or not (self.runtime / "wayland-vorlund").exists():
            raise RuntimeError(f"weston did not start: {self.log.read_text(errors='replace')[-600:]}")
        # The desktop shell's panel is drawn once its client runs.
        end = time.monotonic() + 20
        while time.monotonic() < end and "launching '/usr/lib/x86_64-linux-gnu/weston-desktop-shell'" not in \
                self.log.read_text(errors="replace"):
            time.sleep(0.1)
        time.sleep(2)
        self.point(WIDTH - 5, HEIGHT - 5)

    def wait_for(self, pattern, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = re.search(pattern, self.log.read_text(errors="replace") if self.log.exists() else "")
            if found:
                return found.group(1)
            time.sleep(0.1)
        return None

    def env(self, **more):
        """The environment of a program in the session: both displays, as a desktop session sets them,
        and no session bus, so that shortcut or tray services of the machine's own bus play no part."""
        env = dict(os.environ, WAYLAND_DISPLAY="wayland-vorlund", DISPLAY=self.inner, XDG_SESSION_TYPE="wayland",
                   XDG_RUNTIME_DIR=str(self.runtime), DBUS_SESSION_BUS_ADDRESS=None)
        env.update(more)
        return {k: v for k, v in env.items() if v is not None}

    def shot(self, path=None):
        img = ImageGrab.grab(bbox=(0, 0, WIDTH, HEIGHT), xdisplay=self.outer).convert("RGB")
        if path:
            img.save(path)
        return img

    def point(self, x, y):
        """The pointer to (x, y) of weston's output, by way of outside its window: on entering,
        weston's pointer takes the outer pointer's place."""
        self.xdo("mousemove", WIDTH + MARGIN // 2, HEIGHT + MARGIN // 2)
        self.xdo("mousemove", x, y)

    def xdo(self, *args, inner=False):
        """xdotool on the outer display (the player's pointer and keys), or in the session's X server."""
        env = dict(os.environ, DISPLAY=self.inner if inner else self.outer)
        return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20,
                              env=env).stdout
