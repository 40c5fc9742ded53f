"""What the session-bus tests of the main window share: the launcher run with throwaway folders
and a settings file of the test's, a peer from session_bus_fakes.py, gdbus calls, and windows to
activate. Set Launcher.screens and Launcher.program first; started processes go into `helpers`
and throwaway homes into `homes` for the test to end and remove."""
import os
import pathlib
import subprocess
import tempfile
import threading
import time

from checks import wait_until
from xsession import end_process, geometry, viewable, xdo

HERE = pathlib.Path(__file__).resolve().parent
TITLE = "Vorlund登录器"
helpers, homes = [], []


class Fake:
    """A peer from session_bus_fakes.py; its lines gather in self.lines."""

    def __init__(self, *args):
        self.proc = subprocess.Popen(["/usr/bin/python3", str(HERE / "session_bus_fakes.py"), *args],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        helpers.append(self.proc)
        self.lines = []
        threading.Thread(target=lambda: self.lines.extend(l.strip() for l in self.proc.stdout), daemon=True).start()
        wait_until(lambda: "ready" in self.lines, 10)

    def said(self, word):
        return [l.split(" ", 1)[1] for l in self.lines if l.startswith(word + " ")]

    def send(self, line):
        count = len(self.said("sent"))
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        wait_until(lambda: len(self.said("sent")) > count, 5)
        time.sleep(0.8)

    def stop(self):
        self.proc.kill()
        self.proc.wait()


class Launcher:
    """One start of the launcher in a throwaway home (or `home`, to start again with the same player
    data), waiting for its maximised main window."""
    screens = None  # pathlib.Path: the run's output goes there
    program = None  # the command line
    prefix = "run"
    runs = 0

    def __init__(self, setting_lines, started=None, home=None, **extra_env):
        Launcher.runs += 1
        self.out = self.screens / f"{self.prefix}-{Launcher.runs}.txt"
        self.file = open(self.out, "w")
        self.home = home or tempfile.mkdtemp(prefix="vorlund-bus-", dir="/var/tmp")
        homes.append(self.home)
        settings = pathlib.Path(self.home) / "data" / "telvo_0" / "telvo_0" / "res" / "systemset.ini"
        settings.parent.mkdir(parents=True, exist_ok=True)
        settings.write_text("[Setting]\r\n" + "".join(l + "\r\n" for l in setting_lines))
        env = dict(os.environ, HOME=self.home, XDG_DATA_HOME=f"{self.home}/data", XDG_CONFIG_HOME=f"{self.home}/config",
                   XDG_CONFIG_DIRS=f"{self.home}/etc", XDG_CACHE_HOME=f"{self.home}/cache", **extra_env)
        self.proc = subprocess.Popen(self.program, stdout=self.file, stderr=subprocess.STDOUT, env=env)
        if started:
            started(self.proc.pid)
        self.wid = None
        width = int(xdo("getdisplaygeometry").split()[0])
        end = time.monotonic() + 60
        while time.monotonic() < end and self.proc.poll() is None and self.wid is None:
            # The main window, maximised; the login window before it has the same title.
            for wid in xdo("search", "--onlyvisible", "--name", f"^{TITLE}$").split():
                try:
                    if geometry(wid)[2] >= width - 1:
                        self.wid = wid
                except (KeyError, ValueError):
                    continue
            time.sleep(0.1)
        time.sleep(1.5)  # the start's last steps: tray icon, hotkeys, the services' answers

    def log(self):
        return self.out.read_text(errors="replace")

    def shown(self):
        return viewable(self.wid)

    def finish(self):
        if self.proc.poll() is None:
            self.proc.kill()
        code = end_process(self.proc, 20)
        self.file.close()
        return code


def gdbus(name, path, method, *args):
    result = subprocess.run(["gdbus", "call", "--session", "--dest", name, "--object-path", path, "--method", method,
                             *args], capture_output=True, text=True, timeout=20)
    return result.stdout + result.stderr


def activate(wid):
    xdo("windowactivate", "--sync", wid)
    time.sleep(0.3)


def other_window():
    """Another program's window, to be active while a hotkey is pressed."""
    proc = subprocess.Popen(["xmessage", "-name", "other", "other program"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    helpers.append(proc)
    ids = []
    wait_until(lambda: ids.extend(xdo("search", "--onlyvisible", "--classname", "^other$").split()) or ids, 10)
    return ids[0] if ids else None


def end_all():
    """Ends the processes the test started, last first, and removes the throwaway homes."""
    for helper in reversed(helpers):
        if helper.poll() is None:
            helper.kill()
        helper.wait()
    subprocess.run(["rm", "-rf", *homes], timeout=120)
