"""A sway session for the desktop tests: sway with Xwayland and waybar as its bar (with the tray),
as a player's session has them, nested in an Xvfb display of the test's own through sway's x11
back end (the headless one has no pointer, so no client would hear a click). sway refuses to run
as root, so under root it runs as an unprivileged user (nobody) with a runtime folder of its own;
the X server it starts lets the test's user in. Programs in the session get WAYLAND_DISPLAY,
DISPLAY (Xwayland) and SWAYSOCK, as sway gives them to what it starts. The pointer is sway's seat
cursor, placed and pressed through swaymsg in the layout's own coordinates."""
import json
import os
import pathlib
import pwd
import shutil
import subprocess
import tempfile
import time

WIDTH, HEIGHT = 1600, 900
BAR = 30

CONFIG = """output * mode {width}x{height} scale {scale} bg #305070 solid_color
xwayland enable
exec sh -c 'xhost +si:localuser:{viewer} >/dev/null; echo "$DISPLAY" > {runtime}/display'
"""

WAYBAR = {"layer": "top", "position": "bottom", "height": BAR, "modules-right": ["tray"],
          "tray": {"icon-size": 24, "spacing": 8}}
WAYBAR_STYLE = "* { font-size: 12px; } window#waybar { background: #203040; }"


def missing_programs():
    return [p for p in ("sway", "swaymsg", "waybar", "Xwayland", "xhost", "setpriv") if not shutil.which(p)]


def session_user():
    """(uid, gid) to run sway as: ours when not root, else nobody's; None when there is none."""
    if os.getuid() != 0:
        return os.getuid(), os.getgid()
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        return None
    return nobody.pw_uid, nobody.pw_gid


class Sway:
    def __init__(self, started, keep_log, scale=1):
        self.started = started
        self.keep_log = keep_log  # where sway's log is kept once it ends
        self.runtime = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-sway-", dir="/tmp"))  # mode 0700
        uid, gid = session_user()
        os.chown(self.runtime, uid, gid)
        # In the runtime folder, which sway's user owns: the test's own folders are closed to it.
        config = self.runtime / "sway.conf"
        config.write_text(CONFIG.format(width=WIDTH, height=HEIGHT, scale=scale, runtime=self.runtime,
                                        viewer=pwd.getpwuid(os.getuid()).pw_name))
        config.chmod(0o644)
        self.log = self.runtime / "sway.log"
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{WIDTH + 32}x{HEIGHT + 32}x24",
                                 "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        os.close(write)
        started.append(xvfb)
        with os.fdopen(read) as pipe:
            self.outer = ":" + pipe.readline().strip()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(self.runtime),
               "XDG_RUNTIME_DIR": str(self.runtime), "DISPLAY": self.outer, "WLR_BACKENDS": "x11",
               "WLR_X11_OUTPUTS": "1", "WLR_RENDERER": "pixman"}
        as_user = [] if os.getuid() != 0 else ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups"]
        self.proc = subprocess.Popen([*as_user, "sway", "-c", str(config)], env=env, stdout=open(self.log, "w"),
                                     stderr=subprocess.STDOUT, cwd=self.runtime)
        started.append(self.proc)
        self.socket = self.wayland = self.display = None
        end = time.monotonic() + 30
        while time.monotonic() < end and self.proc.poll() is None and not self.display:
            sockets = list(self.runtime.glob("sway-ipc.*.sock"))
            self.socket = str(sockets[0]) if sockets else None
            waylands = [p.name for p in self.runtime.glob("wayland-*") if not p.name.endswith(".lock")]
            self.wayland = waylands[0] if waylands else None
            shown = self.runtime / "display"
            if shown.exists() and shown.read_text().strip():
                self.display = shown.read_text().strip()
            time.sleep(0.1)
        if not (self.socket and self.wayland and self.display):
            raise RuntimeError(f"sway did not start: {self.log.read_text(errors='replace')[-800:]}")
        time.sleep(0.5)  # xhost's change reaches the server

    def env(self, **more):
        """The environment of a program sway started."""
        env = dict(os.environ, WAYLAND_DISPLAY=self.wayland, DISPLAY=self.display, SWAYSOCK=self.socket,
                   XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="sway", XDG_RUNTIME_DIR=str(self.runtime))
        env.update(more)
        return {k: v for k, v in env.items() if v is not None}

    def start_bar(self, folder):
        """waybar at the bottom with its tray (which also serves the StatusNotifierWatcher), on the
        test's session bus; returns once it has taken its place."""
        folder = pathlib.Path(folder)
        (folder / "waybar.json").write_text(json.dumps(WAYBAR))
        (folder / "waybar.css").write_text(WAYBAR_STYLE)
        bar = subprocess.Popen(["waybar", "-c", str(folder / "waybar.json"), "-s", str(folder / "waybar.css")],
                               env=self.env(), stdout=open(folder / "waybar.log", "w"), stderr=subprocess.STDOUT)
        self.started.append(bar)
        end = time.monotonic() + 20
        while time.monotonic() < end and self.workspace_rect()[3] == HEIGHT:
            time.sleep(0.1)
        return bar

    def msg(self, *args):
        return subprocess.run(["swaymsg", "-s", self.socket, *map(str, args)], capture_output=True, text=True,
                              timeout=20).stdout

    def tree(self):
        return json.loads(self.msg("-t", "get_tree") or "{}")

    def workspace_rect(self):
        for ws in json.loads(self.msg("-t", "get_workspaces") or "[]"):
            r = ws["rect"]
            return r["x"], r["y"], r["width"], r["height"]
        return 0, 0, WIDTH, HEIGHT

    def windows(self, pid):
        """The program's windows sway shows: [(floating, (x, y, width, height), node)]."""
        found = []

        def walk(node, floating):
            if node.get("pid") == pid and node.get("visible", True):
                r = node["rect"]
                found.append((floating, (r["x"], r["y"], r["width"], r["height"]), node))
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)
        walk(self.tree(), False)
        return found

    def click(self, x, y, button=1):
        """sway's pointer to (x, y) of the layout, pressed and released there."""
        self.msg("seat", "seat0", "cursor", "set", x, y)
        time.sleep(0.2)
        self.msg("seat", "seat0", "cursor", "press", f"button{button}")
        time.sleep(0.05)
        self.msg("seat", "seat0", "cursor", "release", f"button{button}")

    def shot(self, path):
        """A screenshot of the output with grim (None without it)."""
        if not shutil.which("grim"):
            return None
        done = subprocess.run(["grim", str(path)], env=self.env(), capture_output=True, timeout=30)
        if done.returncode != 0:
            return None
        from PIL import Image
        return Image.open(path).convert("RGB")

    def xdo(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20,
                              env=self.env()).stdout

    def stop(self):
        """Asks sway to end, so that it takes its X server's lock file and sockets with it."""
        if self.proc.poll() is None:
            self.msg("exit")
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        shutil.copy(self.log, self.keep_log)
        shutil.rmtree(self.runtime, ignore_errors=True)
