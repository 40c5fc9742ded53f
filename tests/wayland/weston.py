"""A Wayland session for the black-box tests: weston with its desktop shell and Xwayland, nested in
an Xvfb display of the test's own through weston's x11 back end. Programs in the session get both
WAYLAND_DISPLAY and DISPLAY (Xwayland), as a GNOME or KDE session offers them; the test sees and
drives the session from outside, on the Xvfb display that shows weston's output.

Screenshots of the outer display are what a player sees; xdotool on it is the player's pointer
and keyboard, which weston hands to the client under the pointer or in focus."""
import os
import pathlib
import re
import subprocess
import tempfile
import time

from PIL import ImageGrab

WIDTH, HEIGHT = 1600, 900


class Weston:
    def __init__(self, started):
        self.started = started
        self.runtime = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-wayland-"))  # mode 0700
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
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

    def wait_for(self, pattern, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = re.search(pattern, self.log.read_text(errors="replace") if self.log.exists() else "")
            if found:
                return found.group(1)
            time.sleep(0.1)
        return None

    def env(self, **more):
        """The environment of a program in the session: both displays, as a desktop session sets them."""
        env = dict(os.environ, WAYLAND_DISPLAY="wayland-vorlund", DISPLAY=self.inner, XDG_SESSION_TYPE="wayland",
                   XDG_RUNTIME_DIR=str(self.runtime))
        env.update(more)
        return {k: v for k, v in env.items() if v is not None}

    def shot(self, path=None):
        img = ImageGrab.grab(xdisplay=self.outer).convert("RGB")
        if path:
            img.save(path)
        return img

    def xdo(self, *args, inner=False):
        """xdotool on the outer display (the player's pointer and keys), or in the session's X server."""
        env = dict(os.environ, DISPLAY=self.inner if inner else self.outer)
        return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20,
                              env=env).stdout
