"""What the game host tests share: a display (Linux: one of their own with a window manager), a
game page server that counts page loads and records the keys a page gets, the outside frame
program, launchers of either edition, and cleaning up every process they started."""
import os
import pathlib
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from checks import check, finish, wait_until  # noqa: E402,F401
from page_server import serve as serve_pages  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
TITLE = "Vorlund登录器"
BAND = 30
requests = []          # paths the page server was asked for
helpers = []           # processes to end at the end
WORK = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-gamehost-", dir="/var/tmp"))


def page(request):
    """/page?c=RRGGBB: a page of one colour that reports every key it gets as /key?k=NAME."""
    requests.append(request.path)
    colour = urllib.parse.parse_qs(urllib.parse.urlsplit(request.path).query).get("c", ["808080"])[0]
    return ("<!doctype html><html><body style='margin:0;height:100vh;background:#%s'>"
            "<script>document.addEventListener('keydown', function (e) {"
            "new Image().src = '/key?k=' + e.key; });</script></body></html>" % colour).encode(), []


def serve(port=0):
    return serve_pages(page, port).server_address[1]


def loads(path):
    return sum(1 for r in requests if r.startswith(path))


def run(*args, timeout=20):
    return subprocess.run(list(map(str, args)), capture_output=True, text=True, timeout=timeout).stdout


def xdo(*args):
    return run("xdotool", *args)


def geometry(wid):
    values = dict(l.split("=", 1) for l in xdo("getwindowgeometry", "--shell", wid).split())
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def main_window(timeout=60, other_than=None):
    """The launcher's main window: titled as the login is, but not the login picture's size."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for wid in xdo("search", "--onlyvisible", "--name", f"^{TITLE}$").split():
            try:
                if wid != other_than and geometry(wid)[2:] != (1114, 723):
                    return wid
            except (KeyError, ValueError):
                pass
        time.sleep(0.2)
    return None


def press(session, taskbar, wid, button, from_right, width):
    """A caption button: clicked on Linux; on Windows its command, as the button sends it."""
    if session.edition == "windows":
        subprocess.run(session.command(taskbar, "command", TITLE, button), env=session.env, timeout=30)
        return
    x, y, w, _ = geometry(wid)
    xdo("mousemove", x + w - from_right + width // 2, y + 15)
    time.sleep(0.2)
    xdo("click", 1)


class Session:
    def __init__(self, edition):
        self.edition = edition
        self.env = dict(os.environ, HOME=str(WORK / "home"), XDG_DATA_HOME=str(WORK / "data"),
                        XDG_CONFIG_HOME=str(WORK / "config"), XDG_CONFIG_DIRS=str(WORK / "etc"),
                        XDG_CACHE_HOME=str(WORK / "cache"))
        (WORK / "home").mkdir(exist_ok=True)
        if edition == "linux":
            self.start_display()
        else:
            if not os.environ.get("DISPLAY"):
                print("no display: skipped")
                sys.exit(77)
            # A Wine prefix of its own, whose server goes at the end.
            self.env["VORLUND_WINEPREFIX"] = str(WORK / "prefix")
            subprocess.run(["bash", str(ROOT / "tools" / "wine-prefix.sh")], env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            os.environ["WINEPREFIX"] = self.env["VORLUND_WINEPREFIX"]

    def start_display(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.fdopen(read).readline().strip()
        helpers.append(xvfb)
        os.environ["DISPLAY"] = self.env["DISPLAY"] = f":{number}"
        # Keyboard focus across XEmbed wants a window manager.
        helpers.append(subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(0.5)

    def command(self, program, *args):
        if self.edition == "windows":
            return [str(ROOT / "cmake" / "wine-run"), str(program), *map(str, args)]
        return [str(program), *map(str, args)]

    def launch(self, program, *args):
        """A launcher process; its output goes to a file of the work folder."""
        out = open(WORK / f"run-{len(helpers)}.txt", "w")
        proc = subprocess.Popen(self.command(program, *args), stdout=out, stderr=subprocess.STDOUT, env=self.env)
        helpers.append(proc)
        return proc

    def end(self):
        for proc in reversed(helpers):
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        # Launchers that a launcher started, which this script never saw.
        for pid in os.listdir("/proc"):
            try:
                if pid.isdigit() and f"HOME={WORK}/home".encode() in pathlib.Path(f"/proc/{pid}/environ").read_bytes():
                    os.kill(int(pid), signal.SIGKILL)
            except OSError:
                pass
        if self.edition == "windows":
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=30)
        shutil.rmtree(WORK, ignore_errors=True)


class Frame:
    """The outside frame program, one command a line; its answers are read on a thread."""

    def __init__(self, session, program, *args):
        self.proc = subprocess.Popen(session.command(program, *args), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, env=session.env)
        helpers.append(self.proc)
        self.lines = queue.Queue()
        threading.Thread(target=self.read, daemon=True).start()
        self.id = self.expect("frame", 60)[0]
        self.desktop = self.expect("desktop")[0]

    def read(self):
        for line in self.proc.stdout:
            self.lines.put(line.strip())

    def expect(self, word, timeout=15):
        """The words after `word` on the next line that starts with it; None when none comes."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                line = self.lines.get(timeout=max(0.01, end - time.monotonic())).split()
            except queue.Empty:
                return None
            if line and line[0] == word:
                return line[1:]
        return None

    def ask(self, line, word):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return self.expect(word)

    def where(self):
        """(x, y, width, height, shown, inside the frame) of the host, or None."""
        got = self.ask("where", "where")
        return tuple(int(v) for v in got) if got and got[0] != "none" else None
