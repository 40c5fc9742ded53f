#!/usr/bin/env python3
"""Black-box test of the update run as the login window shows it, on one edition: login_demo starts
the run as soon as its window is up, against the demo site's version service set to answer slowly
and to send a 6 MB download at 600 KB a second. While the run goes on the picture shows its text
and bar, repaints as the bytes come and can be dragged; once the run is over (the download is no
launcher build, so the hand-over is refused) the picture shows alone again and update.log holds
the lines of the run exactly.

On Linux (the only edition whose test pages load) a login page that goes on to the game address at
once ends the login only after the run has returned. A second start is ended by the player with the popup's close button during the download: the
process ends with 0 at once, and the partial file stays with its resume record for a later start.

A release whose build ends at once: the same start keeps its login window, and update.log says why.

usage: update_progress_test.py linux|windows LOGIN_DEMO SCREENS_DIR BROKEN_BUILD
Prints one line per check, ends with 'N passed, M failed'."""
import hashlib
import http.server
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

from PIL import Image

import xsession
from xsession import close, place, xdo

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests"))
from checks import check, finish, wait_until, skip_without_display  # noqa: E402
import update_log  # noqa: E402

sys.path.insert(0, str(ROOT / "tools" / "demo-site"))
import server as demo_site  # noqa: E402  (the demo site's own body generator)

EDITION, DEMO, SCREENS, BROKEN = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3]), pathlib.Path(sys.argv[4])
WINDOWS = EDITION == "windows"
SCREENS.mkdir(parents=True, exist_ok=True)
skip_without_display()

LOGIN_W, LOGIN_H = 1114, 723
LOGIN_PIC = Image.open(ROOT / "res" / "pictures" / "319-login.png").convert("RGB")
GOLD = (0xCB, 0xAE, 0x5B)
BAR_X, BAR_Y, BAR_W = 88, 351, 200           # the bar's left end, a row of it, its length
TEXT_BOX = (40, 326, 336, 344)               # where the progress text goes
SIZE, RATE, DELAY_MS = 6_000_000, 600_000, 4000

HOME = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-progress-", dir="/var/tmp"))
if WINDOWS:
    prefix = pathlib.Path(os.environ.get("VORLUND_WINEPREFIX") or ROOT / "build" / "wineprefix")
    user = os.environ.get("USER", "root")
    DATA = prefix / "drive_c" / "users" / user / "AppData" / "Roaming" / "telvo_0" / "telvo_0"
    CACHE = prefix / "drive_c" / "users" / user / "AppData" / "Roaming" / "cache"
    ENV = dict(os.environ, HOME=str(HOME))
else:
    DATA = HOME / "data" / "telvo_0" / "telvo_0"
    CACHE = HOME / "data" / "cache"
    ENV = dict(os.environ, HOME=str(HOME), XDG_DATA_HOME=str(HOME / "data"), XDG_CONFIG_HOME=str(HOME / "config"),
               XDG_CACHE_HOME=str(HOME / "cache"))
LOG = DATA / "res" / "update.log"


def log_messages():
    return update_log.log_messages(LOG)


def start_service(state):
    subprocess.run([sys.executable, str(ROOT / "tools" / "demo-site" / "server.py"), "--background", "--free-ports",
                    "--port-file", str(state / "ports"), "--pid-file", str(state / "pid"),
                    "--files-dir", str(BROKEN.parent)], check=True, timeout=60)
    ports = dict(line.split() for line in (state / "ports").read_text().splitlines())
    return int(ports["site"]), int(ports["version-linux"])


def control(port, query):
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/control/{query}", timeout=10) as answer:
        return answer.read().decode()


def bar_fill(img, at):
    """The bar's gold part from its left end, 0 to 1; None when no track shows there (the row
    is the plain picture's)."""
    x, y = at[0] + BAR_X, at[1] + BAR_Y
    gold = 0
    while gold < BAR_W and close(img.getpixel((x + gold, y)), GOLD, 8):
        gold += 1
    rest = [img.getpixel((x + i, y)) for i in range(gold, BAR_W)]
    plain = [LOGIN_PIC.getpixel((BAR_X + i, BAR_Y)) for i in range(gold, BAR_W)]
    # The track lightens the picture: its part differs from the plain picture everywhere.
    track = all(not close(a, b, 10) for a, b in zip(rest, plain))
    return gold / BAR_W if (gold or rest) and track else None


def text_shown(img, at):
    """Pixels of the text box that differ clearly from the plain picture."""
    left, top, right, bottom = TEXT_BOX
    return sum(1 for x in range(left, right, 2) for y in range(top, bottom, 2)
               if not close(img.getpixel((at[0] + x, at[1] + y)), LOGIN_PIC.getpixel((x, y)), 40))


def start_demo(site, service, name):
    command = [str(DEMO), f"http://127.0.0.1:{site}{demo_site.LOGIN_ADDRESS}", service]
    if WINDOWS:
        command = [str(ROOT / "cmake" / "wine-run"), *command]
    out = open(SCREENS / f"update-progress-{EDITION}-{name}.txt", "w")
    return subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, env=ENV)


def find_of_size(w, h, timeout):
    return xsession.Windows("login_demo").find(w, h, timeout)


def end_during_download(site, port):
    """The popup's close button, then OK in the question box, while the download goes on."""
    shutil.rmtree(CACHE, ignore_errors=True)
    LOG.unlink(missing_ok=True)
    proc = start_demo(site, f"http://127.0.0.1:{port}", "closed")
    try:
        login = find_of_size(LOGIN_W, LOGIN_H, 60)
        partial = CACHE / "ktrwmtmp.exe.part"
        downloading = login and wait_until(lambda: partial.exists() and partial.stat().st_size > 500_000, 30)
        check(downloading, "second start: the download is under way", login)
        if not downloading:
            return
        at = place(login[0])
        xdo("mousemove", at[0] + 353 + 705 - 87 + 15, at[1] + 194 + 14)  # the popup's close button
        time.sleep(0.3)
        xdo("click", 1)
        box = xsession.question_box(10)
        if box:
            xsession.answer(box, True)
        try:
            code = proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            code = None
        kept = partial.stat().st_size if partial.exists() else 0
        check(box is not None and code == 0, "the close button answers during the download; OK ends with 0",
              (box, code))
        check(0 < kept < SIZE and (CACHE / "ktrwmtmp.exe.resume").exists()
              and not any(m.startswith("Finish download") for m in log_messages()),
              "the partial download stays beside its resume record for a later start", (kept, log_messages()))
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def broken_release_keeps_the_login(site, port):
    """A release whose build ends at once: the launcher that downloaded it keeps its login window
    in the same start, and the log says why."""
    shutil.rmtree(CACHE, ignore_errors=True)
    LOG.unlink(missing_ok=True)
    download = f"http://127.0.0.1:{port}/s/file-{BROKEN.name}"
    control(port, f"scenario?name={urllib.parse.quote('answer-' + download, safe='')}")
    control(port, "pace?rate=0&delay=0")
    proc = start_demo(site, f"http://127.0.0.1:{port}", "broken-release")
    line = "Update rolled back: the new build ended before its hand-over began (exit code 1)"
    try:
        login = find_of_size(LOGIN_W, LOGIN_H, 60)
        rolled = wait_until(lambda: line in log_messages(), 60)
        time.sleep(1)
        shot("broken-release")
        still = find_of_size(LOGIN_W, LOGIN_H, 5)
        check(login is not None and rolled and proc.poll() is None and still is not None,
              "a release that ends at once: the same start keeps its login window, with the rollback line",
              (login, still, proc.poll(), log_messages()))
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


class EagerPage(http.server.BaseHTTPRequestHandler):
    """A login page that sends the player on to the game address as soon as it has loaded."""

    def do_GET(self):
        page = b"<script>location.href='/game/play_gamecode?way=eager'</script>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)

    def log_message(self, *args):
        pass


def login_waits_for_the_run(port):
    LOG.unlink(missing_ok=True)
    pages = http.server.ThreadingHTTPServer(("127.0.0.1", 0), EagerPage)
    threading.Thread(target=pages.serve_forever, daemon=True).start()
    command = [str(DEMO), f"http://127.0.0.1:{pages.server_address[1]}/login", f"http://127.0.0.1:{port}"]
    started = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=ENV)
    ended = proc.stdout.readline()  # "login ended 0", printed as soon as the login's modal run ends
    took = time.monotonic() - started
    try:
        rest, _ = proc.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        rest, _ = proc.communicate()
    pages.shutdown()
    messages = log_messages()
    check(ended.startswith("login ended 0") and took >= DELAY_MS / 1000
          and f"game url: http://127.0.0.1:{pages.server_address[1]}/game/play_gamecode?way=eager" in rest
          and messages[-2:] == ["Finish Update.", "====================="],
          "a game address reached during the run ends the login once the run has returned",
          (took, ended, rest, messages))


def shot(name):
    return xsession.shot(SCREENS / f"{EDITION}-update-{name}.png")


def main():
    state = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-progress-site-"))
    proc = None
    try:
        site, port = start_service(state)
        download = f"http://127.0.0.1:{port}/s/bytes-{SIZE}"
        control(port, f"scenario?name={urllib.parse.quote('answer-' + download, safe='')}")
        control(port, f"pace?rate={RATE}&delay={DELAY_MS}")
        shutil.rmtree(CACHE, ignore_errors=True)
        LOG.unlink(missing_ok=True)
        LOG.parent.mkdir(parents=True, exist_ok=True)
        service = f"http://127.0.0.1:{port}"
        proc = start_demo(site, service, "shown")
        login = find_of_size(LOGIN_W, LOGIN_H, 60)
        check(login is not None, "the login window appears")
        if not login:
            return
        wid = login[0]

        # While the service thinks: the text, and the bar's empty track.
        checking = None

        def asks():
            nonlocal checking
            img = shot("checking")
            at = place(wid)
            checking = (bar_fill(img, at), text_shown(img, at))
            return checking[0] == 0 and checking[1] > 20
        check(wait_until(asks, DELAY_MS / 1000), "while the version check waits: its text and an empty bar",
              checking)

        # The download: the bar grows between two moments, and the window is dragged between them.
        first = None

        def growing():
            nonlocal first
            img, at = shot("progress-1"), place(wid)
            first = (bar_fill(img, at), text_shown(img, at))
            return first[0] is not None and 0 < first[0] < 0.6 and first[1] > 20
        check(wait_until(growing, 30), "the download: the bar fills and the text shows", first)
        at = place(wid)
        xdo("mousemove", at[0] + 150, at[1] + 500)
        time.sleep(0.2)
        xdo("mousedown", 1)
        for step in range(1, 11):
            xdo("mousemove", at[0] + 150 + 12 * step, at[1] + 500 + 4 * step)
            time.sleep(0.05)
        xdo("mouseup", 1)
        wait_until(lambda: place(wid) != at, 5)
        check(place(wid) == (at[0] + 120, at[1] + 40), "the picture is dragged during the download", (at, place(wid)))
        time.sleep(2.5)
        img, at = shot("progress-2"), place(wid)
        second = (bar_fill(img, at), text_shown(img, at))
        check(first[0] is not None and second[0] is not None and second[0] > first[0] + 0.1 and second[1] > 20,
              "later, at its new place, the bar has grown: the window repaints", (first, second))

        # The end of the run: the picture alone, and the run's lines.
        finished = wait_until(lambda: any(m.startswith("Refused update: ") for m in log_messages()), 60)
        time.sleep(1)
        img, at = shot("after"), place(wid)
        after = (bar_fill(img, at), text_shown(img, at))
        check(finished and after == (None, 0), "once the run is over the picture shows without text or bar",
              (finished, after))
        body = demo_site.pattern(SIZE)
        messages = log_messages()
        expected = ["Http QueryInfoStatusCode:200", "Server response check version msg:" + download,
                    "ExcuUpdate,URL=" + download, "Http QueryInfoStatusCode:200", f"Content length:{SIZE}",
                    f"Finish download,file size={SIZE}", "Finish download,file md5=" + hashlib.md5(body).hexdigest()]
        check(len(messages) == 9 and messages[0].startswith(service + "/getClientVersion.php?")
              and messages[1:8] == expected and messages[8].startswith("Refused update: "),
              "update.log holds the run's lines, the same as when the run took the window's thread", messages)
        check(proc.poll() is None, "the program stays, its login window open", proc.returncode)
        proc.kill()
        proc.wait()
        time.sleep(1)
        if not WINDOWS:
            control(port, "scenario?name=zero")
            login_waits_for_the_run(port)
            control(port, f"scenario?name={urllib.parse.quote('answer-' + download, safe='')}")
        control(port, "pace?rate=300000&delay=0")
        end_during_download(site, port)
        broken_release_keeps_the_login(site, port)
    finally:
        if proc:
            proc.kill()
            proc.wait()
        subprocess.run([sys.executable, str(ROOT / "tools" / "demo-site" / "server.py"), "--stop",
                        str(state / "pid")], timeout=30)
        shutil.rmtree(state, ignore_errors=True)
        shutil.rmtree(HOME, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
