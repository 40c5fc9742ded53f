"""The launcher in a desktop test: the marked build (its login gives the game page at once) with a
throwaway home, its settings file written first, its output kept beside the screenshots; the game
page it opens, served by the test; and the test's own network and session bus."""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

TESTS = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TESTS))
sys.path.insert(0, str(TESTS / "blackbox"))
from own_network import run_in_own_network  # noqa: E402
from page_server import serve  # noqa: E402
from private_session_bus import run_on_private_bus  # noqa: E402

TITLE = "Vorlund登录器"
MENU_TEXTS = ["隐藏/显示(F10)", "清理缓存", "退出"]
QUESTION = (253, 106)


def arguments_in_own_network_and_bus(script, bus):
    """The test's arguments (SCREENS_DIR GAME_URL PROGRAM [ARGUMENTS...]) as (screens folder, game
    address, program), once the test runs again in a network of its own, where the game page's port
    is free, and on a session bus of its own (in SCREENS_DIR/bus), which knows only what the test
    starts on it, none of the desktop services the machine has installed."""
    screens, game_url = pathlib.Path(sys.argv[1]), urllib.parse.urlsplit(sys.argv[2])
    run_in_own_network(script, sys.argv[1:], [game_url.port])
    run_on_private_bus(screens / bus, script, sys.argv[1:])
    return screens, game_url, sys.argv[3:]


def name_owner_pid(name):
    """The process that holds `name` on the session bus, or None."""
    out = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                          "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID", name],
                         capture_output=True, text=True, timeout=20).stdout
    found = re.search(r"uint32 (\d+)", out)
    return int(found.group(1)) if found else None


def maximised_main_window():
    """The main window on the X display, maximised (the login window before it has the same title)."""
    from xsession import geometry, xdo
    width = int(xdo("getdisplaygeometry").split()[0])
    for wid in xdo("search", "--onlyvisible", "--name", f"^{TITLE}$").split():
        try:
            if geometry(wid)[2] >= width - 1:
                return wid
        except (KeyError, ValueError):
            continue
    return None


def end_all(started):
    """Ends the processes a test started, the last started first."""
    for proc in reversed(started):
        if proc.poll() is None:
            proc.kill()
        proc.wait()


def serve_game_page(port):
    """The game page on the marked build's port: a plain green board."""
    body = b"<!doctype html><html><body style='margin:0;background:#289646'>game</body></html>"
    return serve(lambda request: (body, []), port)


class Launcher:
    def __init__(self, program, output, setting_lines, env):
        self.out = pathlib.Path(output)
        self.home = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-desktop-", dir="/var/tmp"))
        settings = self.home / "data" / "telvo_0" / "telvo_0" / "res" / "systemset.ini"
        settings.parent.mkdir(parents=True, exist_ok=True)
        settings.write_text("[Setting]\r\n" + "".join(line + "\r\n" for line in setting_lines))
        home = str(self.home)
        env = dict(env, HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CONFIG_HOME=f"{home}/config",
                   XDG_CONFIG_DIRS=f"{home}/etc", XDG_CACHE_HOME=f"{home}/cache")
        self.file = open(self.out, "w")
        self.proc = subprocess.Popen(program, stdout=self.file, stderr=subprocess.STDOUT, env=env)

    def log(self):
        return self.out.read_text(errors="replace")

    def running(self):
        return self.proc.poll() is None

    def finish(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        self.file.close()
        shutil.rmtree(self.home, ignore_errors=True)
