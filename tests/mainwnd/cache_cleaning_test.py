#!/usr/bin/env python3
"""Black-box test of the cache cleaning from the main window's button 1030: the overlay lies over
the window for the whole walk of the cache folder and goes away after it; the folder is emptied
but for every "desktop.ini", and a link inside it to precious files outside is removed without
touching them; the diagnostic lines come out. Linux also checks that WebKit's cache goes while
the cookie stays: the game page sets one, and a second start of the launcher still sends it.
usage: cache_cleaning_test.py linux|windows SCREENS_DIR GAME_URL PROGRAM [ARGUMENTS...]
PROGRAM is the launcher whose login gives GAME_URL (on 127.0.0.1) at once; the test serves the
game page there. Linux runs on a display of its own with a window manager; Windows on the display
it is given, in a Wine prefix of its own. VORLUND_CACHE_FILES sets how many small files the cache
gets for the walk (default 20000 on Linux, 8000 on Windows: under Wine a walk of 1500 ends within
0.1 s, shorter than one look for the overlay); the figures of the run (how long the overlay stayed,
how often the spinner turned meanwhile) are printed. Linux also checks that what the page stores
for itself (a best score in local storage) survives the cleaning and a restart, and that the
pictures the cache held are fetched again. Prints one line per check, ends with 'N passed, M failed'."""
import glob
import os
import pathlib
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.parse

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "blackbox"))
from checks import check, finish, wait_until, skip_without_display  # noqa: E402
from page_server import serve  # noqa: E402
from xsession import xdo  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
EDITION, SCREENS = sys.argv[1], pathlib.Path(sys.argv[2])
GAME_URL = urllib.parse.urlsplit(sys.argv[3])
PROGRAM = sys.argv[4:]
SCREENS.mkdir(parents=True, exist_ok=True)
TITLE = "Vorlund登录器"
LOGIN_SIZE = Image.open(ROOT / "res" / "pictures" / "319-login.png").size
CLEAR_CACHE_FROM_RIGHT, CLEAR_CACHE_SIZE = 384, (85, 24)
COOKIE = "vorlund_test_session=kept-through-cleaning"
BULK = int(os.environ.get("VORLUND_CACHE_FILES", "20000" if EDITION == "linux" else "8000"))
PICTURES = 12

helpers = []        # processes this test started, ended at the end
requests = []       # (path, Cookie header) the game server was asked for


BEST = "4242"
# The page reports the best score local storage held when it loaded ("none" the first time),
# then keeps its own.
STORAGE_SCRIPT = ("<script>var best = localStorage.getItem('best');"
                  "new Image().src = '/best?v=' + (best || 'none');"
                  f"if (!best) localStorage.setItem('best', '{BEST}');</script>")


def game_site(request):
    """The game page sets a cookie, keeps a best score in local storage and shows pictures that
    may be cached for a day."""
    requests.append((request.path, request.headers.get("Cookie", "")))
    if request.path.startswith("/pic/"):
        return bytes(range(256)) * 64, [("Content-Type", "application/octet-stream"),
                                        ("Cache-Control", "public, max-age=86400")]
    if request.path.startswith("/best"):
        return b"", [("Cache-Control", "no-store")]
    imgs = "".join(f"<img src='/pic/{i}.bin' width=1 height=1>" for i in range(PICTURES))
    body = (f"<!doctype html><html><body style='background:#284'><p>game</p>{imgs}{STORAGE_SCRIPT}"
            "</body></html>").encode()
    return body, [("Set-Cookie", COOKIE + "; Max-Age=86400; Path=/")]


def run(*args, timeout=20):
    return subprocess.run(list(map(str, args)), capture_output=True, text=True, timeout=timeout).stdout


def geometry(wid):
    values = dict(l.split("=", 1) for l in xdo("getwindowgeometry", "--shell", wid).split())
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def viewable(wid):
    return "IsViewable" in run("xwininfo", "-id", wid)


def start_display():
    """Linux: a display of our own with a compositor and a window manager."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = os.fdopen(read).readline().strip()
    helpers.append(xvfb)
    os.environ["DISPLAY"] = f":{number}"
    for command in (["xcompmgr"], ["openbox"]):
        helpers.append(subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    time.sleep(0.5)


def wine(*args):
    return [str(ROOT / "cmake" / "wine-run"), *map(str, args)]


class Launcher:
    runs = 0

    def __init__(self, home):
        Launcher.runs += 1
        self.out = SCREENS / f"cache-run-{Launcher.runs}.txt"
        self.file = open(self.out, "w")
        command = wine(*PROGRAM) if EDITION == "windows" else PROGRAM
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CONFIG_HOME=f"{home}/config",
                   XDG_CONFIG_DIRS=f"{home}/etc", XDG_CACHE_HOME=f"{home}/cache")
        self.proc = subprocess.Popen(command, stdout=self.file, stderr=subprocess.STDOUT, env=env)
        helpers.append(self.proc)
        self.wid = None

    def find(self, timeout=60):
        """The main window: titled as the login window is, but not the login picture's size."""
        end = time.monotonic() + timeout
        while time.monotonic() < end and self.proc.poll() is None:
            for wid in xdo("search", "--onlyvisible", "--name", f"^{TITLE}$").split():
                try:
                    g = geometry(wid)
                except (KeyError, ValueError):
                    continue
                if g[2:] != LOGIN_SIZE:
                    self.wid = wid
                    # Maximised: as wide as the screen, once the window manager has placed it.
                    width = int(xdo("getdisplaygeometry").split()[0])
                    wait_until(lambda: geometry(wid)[0] == 0 and geometry(wid)[2] == width, 10)
                    time.sleep(0.5)
                    return geometry(wid)
            time.sleep(0.1)
        return None

    def output(self):
        self.file.flush()
        return self.out.read_bytes().decode("utf-8", errors="replace")  # line ends as written

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        self.file.close()


def overlay_of(app, win):
    """The overlay panel: a visible window of the launcher's own (not a window manager's frame)
    other than the main window, lying exactly over it."""
    for wid in xdo("search", "--onlyvisible", "--pid", app.proc.pid).split():
        if wid == app.wid:
            continue
        try:
            if geometry(wid) == win and viewable(wid):
                return wid
        except (KeyError, ValueError):
            continue
    return None


def spinner_crop(win):
    """Where the spinner turns on the screen: 23 x 23, centred, 40 pixels above the middle."""
    x, y, w, h = win
    return f"23x23+{x + (w - 23) // 2}+{y + (h - 23) // 2 - 40}"


def fill(folder, count):
    """A cache tree: `count` small files in folders of 500, every kind of desktop.ini, a
    read-only file, nested empty folders, and links to precious files outside. Gives what
    must stay and where the precious files are."""
    folder = pathlib.Path(folder)
    bulk = folder / "bulk"
    for i in range(count):
        sub = bulk / f"d{i // 500:03d}"
        if i % 500 == 0:
            sub.mkdir(parents=True, exist_ok=True)
        (sub / f"f{i:06d}.bin").write_bytes(b"cached")
    (folder / "empty" / "deeper" / "deepest").mkdir(parents=True, exist_ok=True)
    (folder / "ro").mkdir(exist_ok=True)
    (folder / "ro" / "locked.css").write_text("x")
    os.chmod(folder / "ro" / "locked.css", 0o444)
    kept = [folder / "desktop.ini", bulk / "d000" / "DESKTOP.INI", folder / "kept" / "Desktop.Ini"]
    for path in kept:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("[.ShellClassInfo]\n")
    precious = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-precious-"))
    (precious / "inner").mkdir()
    (precious / "save.dat").write_text("precious")
    (precious / "inner" / "deep.dat").write_text("precious")
    if EDITION == "linux":
        os.symlink(precious, folder / "link-to-precious")
        os.symlink(precious / "save.dat", folder / "link-to-save.dat")
    return kept, precious


def left_in(folder):
    return sorted(str(p.relative_to(folder)) for p in pathlib.Path(folder).rglob("*") if not p.is_dir())


def clean_and_watch(app, win, cache, bulk_files):
    """Clicks 清除缓存 and watches until the overlay is gone. Gives (seen during the walk,
    the tree was empty when it went, seconds up, spinner changes, screenshots)."""
    bulk = pathlib.Path(cache) / "bulk"
    samples = [bulk / f"d{i // 500:03d}" / f"f{i:06d}.bin" for i in range(0, bulk_files, 500)]
    x, y, w, _ = win
    xdo("mousemove", x + w - CLEAR_CACHE_FROM_RIGHT + CLEAR_CACHE_SIZE[0] // 2, y + 3 + CLEAR_CACHE_SIZE[1] // 2)
    time.sleep(0.2)
    xdo("click", 1)
    clicked = time.monotonic()
    overlay = None
    while overlay is None and time.monotonic() < clicked + 20:
        overlay = overlay_of(app, win)
    shown = time.monotonic()
    during_walk = False
    gone_after_walk = None
    frames, shots, last = 0, 0, None
    while overlay and time.monotonic() < shown + 600:
        still = viewable(overlay)
        walk_started = "临时文件夹路径为:" in app.output()  # written just before the walk
        if not still:
            gone_after_walk = not any(bulk.rglob("*.bin"))
            break
        if walk_started and any(p.exists() for p in samples):
            during_walk = True
        crop = subprocess.run(["import", "-window", "root", "-crop", spinner_crop(win), "rgb:-"],
                              capture_output=True, timeout=30).stdout
        if crop:
            shots += 1
            frames += last is not None and crop != last
            last = crop
    up = time.monotonic() - shown
    if overlay is None:
        check(False, "清除缓存 lays the overlay over the main window", app.output()[-400:])
        return
    check(True, "清除缓存 lays the overlay over the main window")
    check(during_walk, "the overlay is there while the cache folder is walked")
    check(gone_after_walk, "the overlay goes away only after the walk has ended", list(bulk.rglob("*.bin"))[:5])
    print(f"figures: {bulk_files} files; overlay up {up:.2f} s; the spinner changed {frames} times "
          f"in {shots} screenshots")


OURS = {"bulk", "empty", "ro", "kept", "desktop.ini", "link-to-precious", "link-to-save.dat"}


def check_tree(cache, kept, precious, out, before):
    """What is left: every desktop.ini; of the browser's own files only those it wrote anew
    (not there before the cleaning, or deleted with their line and written again, as WinINet
    does with its index) or that failed with their line."""
    def excused(f):
        name = pathlib.Path(f).name
        lined = f"开始清理{name}文件夹" in out or f"***********删除文件:{name}失败" in out
        return f.split("/")[0] not in OURS and (f not in before or lined)
    left = sorted(f for f in left_in(cache) if not excused(f))
    want = sorted(str(p.relative_to(cache)) for p in kept)
    check(left == want, "the cache folder is empty but for every desktop.ini", left[:10])
    check(not (pathlib.Path(cache) / "empty").exists() and not (pathlib.Path(cache) / "ro").exists(),
          "empty folders and the read-only file are removed")
    check((precious / "save.dat").read_text() == "precious" and (precious / "inner" / "deep.dat").exists(),
          "files that links in the cache point at are untouched")
    check(not os.path.lexists(pathlib.Path(cache) / "link-to-precious"), "the links themselves are removed")


def expect_lines(out, lines, what):
    missing = [line for line in lines if line not in out]
    check(not missing, what, missing)


def linux_case():
    home = tempfile.mkdtemp(prefix="vorlund-cache-", dir="/var/tmp")
    app = Launcher(home)
    win = app.find()
    check(win is not None, "the main window appears", app.output()[-400:])
    if win is None:
        app.stop()
        return
    pictures = lambda: {p for p, _ in requests if p.startswith("/pic/")}  # noqa: E731
    check(wait_until(lambda: len(pictures()) == PICTURES, 30), "the game page loads its pictures", requests)
    matches = glob.glob(f"{home}/data/**/webcache", recursive=True)
    check(len(matches) == 1, "the launcher's WebKit cache folder is there", matches)
    if len(matches) != 1:
        app.stop()
        return
    cache = pathlib.Path(matches[0])
    webdata = cache.parent / "webdata" / "cookies.sqlite"

    def cookie_stored():
        try:
            with sqlite3.connect(f"file:{webdata}?mode=ro", uri=True) as db:
                return db.execute("select count(*) from moz_cookies where name='vorlund_test_session'").fetchone()[0]
        except sqlite3.Error:
            return 0

    records = lambda: [p for p in cache.rglob("*") if p.is_file() and "Records" in p.parts]  # noqa: E731
    check(wait_until(lambda: len(records()) >= PICTURES, 30), "WebKit keeps the pictures in its disk cache",
          left_in(cache)[:10])
    check(wait_until(cookie_stored, 30), "the game page's cookie is stored")
    check(wait_until(lambda: any(p == "/best?v=none" for p, _ in requests), 30),
          "the game page finds no best score at first and stores one", [p for p, _ in requests][-5:])
    before = set(left_in(cache))
    kept, precious = fill(cache, BULK)

    clean_and_watch(app, win, cache, BULK)
    # WebKit may write new records of its own once its cache is cleared: those that were there
    # before must be gone.
    check_tree(cache, kept, precious, app.output(), before)
    check(not before & set(left_in(cache)), "WebKit's cache files are gone", sorted(before & set(left_in(cache)))[:5])
    check(cookie_stored(), "the cookie is still stored after the cleaning")
    out = app.output()
    expect_lines(out, ["*******第一次查找缓存:缓存大小为:", "*******第二次查找缓存:缓存大小为:",
                       f"临时文件夹路径为:{cache}\r\n", f"开始清理{cache}文件夹\r\n",
                       f"开始清理{cache}/bulk/d001文件夹\r\n", "开始清理f000777.bin文件夹\r\n",
                       "开始清理locked.css文件夹\r\n"], "the diagnostic lines on standard error")
    check("desktop.ini文件夹" not in out.lower() and "开始清理save.dat" not in out and "deep.dat" not in out,
          "no line for a kept desktop.ini or a link's target")
    app.stop()

    requests.clear()
    again = Launcher(home)
    check(again.find() is not None and wait_until(lambda: requests, 30), "the launcher starts again")
    game = [c for p, c in requests if not p.startswith("/pic/")]
    check(game and COOKIE in game[0], "the cookie survives the cleaning and a restart", requests[:2])
    best = lambda: [p for p, _ in requests if p.startswith("/best")]  # noqa: E731
    check(wait_until(best, 30) and best() == [f"/best?v={BEST}"],
          "the page's local-storage value survives the cleaning and a restart", best())
    check(wait_until(lambda: len(pictures()) == PICTURES, 30),
          "the pictures the cache held are fetched again after the cleaning", sorted(pictures()))
    again.stop()
    subprocess.run(["rm", "-rf", home, str(precious)])


def windows_case():
    prefix = tempfile.mkdtemp(prefix="vorlund-cache-prefix-", dir="/var/tmp")
    os.environ["VORLUND_WINEPREFIX"] = prefix
    try:
        subprocess.run(["bash", str(ROOT / "tools" / "wine-prefix.sh")], capture_output=True, timeout=300)
        subprocess.run(wine("cmd", "/c", "exit"), capture_output=True, timeout=120)
        matches = glob.glob(f"{prefix}/drive_c/users/*/AppData/Local/Microsoft/Windows/INetCache")
        check(len(matches) == 1, "the prefix has its temporary internet files folder", matches)
        if len(matches) != 1:
            return
        cache = pathlib.Path(matches[0])
        user = cache.parts[cache.parts.index("users") + 1]
        before = set(left_in(cache))
        kept, precious = fill(cache, BULK)
        kept += [p for p in cache.rglob("*") if p.name.lower() == "desktop.ini" and p not in kept]
        app = Launcher(tempfile.mkdtemp(prefix="vorlund-cache-home-", dir="/var/tmp"))
        win = app.find()
        check(win is not None, "the main window appears", app.output()[-400:])
        if win is None:
            app.stop()
            return
        time.sleep(1)
        clean_and_watch(app, win, cache, BULK)
        check_tree(cache, kept, precious, app.output(), before)
        windows_path = f"C:\\users\\{user}\\AppData\\Local\\Microsoft\\Windows\\INetCache"
        out = app.output()
        expect_lines(out, ["*******第一次查找缓存:", "*******第二次查找缓存:", f"临时文件夹路径为:{windows_path}\r\n",
                           f"开始清理{windows_path}文件夹\r\n", f"开始清理{windows_path}\\bulk\\d001文件夹\r\n",
                           "开始清理f000777.bin文件夹\r\n", "开始清理locked.css文件夹\r\n"],
                     "the diagnostic lines (the debugger output's copy on standard error)")
        app.stop()
        subprocess.run(["rm", "-rf", str(precious)])
    finally:
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix), capture_output=True, timeout=60)
        subprocess.run(["rm", "-rf", prefix], timeout=120)


if EDITION == "linux":
    start_display()
else:
    skip_without_display()
try:
    serve(game_site, GAME_URL.port)
    try:
        linux_case() if EDITION == "linux" else windows_case()
    except Exception as e:  # a broken step must still end what was started
        check(False, "the cache cleaning run", repr(e))
finally:
    for helper in reversed(helpers):
        helper.kill()
        helper.wait()
finish()
