#!/usr/bin/env python3
"""Black-box test of the game host role: an outside frame program (800 x 600) takes a launcher in
"-frameWnd=<its window> -gameurl=<page>" and drives it with layout, refresh and close; a second
frame is killed and its host must end by itself; handles of no window and of the desktop end the
host at once; then the launcher's own main window plays the frame and the host follows its
layouts. Linux shows the pages, so it also checks what the host shows and that Enter and Escape
reach the page; under Wine no page renders, so the Windows run checks windows, parents, messages
and processes.
usage: game_host_test.py linux|windows FRAME_PROGRAM LAUNCHER MARKED_LAUNCHER MARKED_GAME_URL TASKBAR|-
MARKED_LAUNCHER is the build whose login gives MARKED_GAME_URL (on 127.0.0.1) at once; TASKBAR
(Windows) is the helper that sends the main window its buttons' commands."""
import os
import signal
import subprocess
import sys
import time
import urllib.parse

from session import BAND, TITLE, Frame, Session, check, finish, geometry, loads, main_window, press, serve, \
    wait_until, xdo
from web_processes import web_processes  # noqa: E402  (session puts tests/ on the path)

EDITION, FRAME, LAUNCHER, MARKED = sys.argv[1:5]
MARKED_URL = urllib.parse.urlsplit(sys.argv[5])
TASKBAR = sys.argv[6]
W, H = 800, 600
BELOW, WHOLE = (0, BAND, W, H - BAND), (0, 0, W, H)
HOST_COLOUR = (200, 60, 40)
linux = EDITION == "linux"


def host_url(port, name):
    return f"http://127.0.0.1:{port}/{name}?c=%02x%02x%02x" % HOST_COLOUR


def ended(proc, timeout):
    """The exit code and the seconds it took, or (None, timeout)."""
    start = time.monotonic()
    try:
        return proc.wait(timeout=timeout), time.monotonic() - start
    except subprocess.TimeoutExpired:
        return None, timeout


def settled(frame, good, timeout=5):
    """The host's place once `good` holds of it (the frame's socket follows on its next frame)."""
    got = None

    def seen():
        nonlocal got
        got = frame.where()
        return got is not None and good(got)
    wait_until(seen, timeout)
    return got


def outside_frame(session, port):
    frame = Frame(session, FRAME)
    host = session.launch(LAUNCHER, f"-frameWnd={frame.id}", f"-gameurl={host_url(port, 'hosted')}")
    ready = frame.expect("ready", 60)
    check(ready is not None, "the host announces itself to its frame")
    host_plug = ready[0] if ready else "0"
    # (what, command, where the host must then lie); each row also wants it shown and inside the frame.
    table = [("at start", None, BELOW), ("layout 1", "layout 1", WHOLE), ("layout 0", "layout 0", BELOW),
             ("hidden, then layout 1", "hide|layout 1", WHOLE), ("hidden, then layout 0", "hide|layout 0", BELOW)]
    for what, commands, want in table:
        for command in (commands or "").split("|"):
            if command == "hide":
                frame.ask("hide", "hidden")
                gone = settled(frame, lambda g: g[4] == 0)
                check(gone and gone[4] == 0, f"{what}: the frame hides the host", gone)
            elif command:
                frame.ask(command, "laid")
        got = settled(frame, lambda g: g == (*want, 1, 1))
        check(got == (*want, 1, 1), f"{what}: the host lies at {want} in its frame, shown", got)
    if linux:
        frame.ask("hide", "hidden")
        settled(frame, lambda g: g[4] == 0)
        answer = frame.ask("spoof 0", "spoofed")
        time.sleep(0.5)
        got = frame.where()
        # X does not say who sent an event: this proves only that the sender field is looked at.
        check(answer and answer[1] == "-1" and got and got[4] == 0,
              "a layout message whose sender field names another window than the frame is neither taken nor "
              "answered", (answer, got))
        # Any client can send numbers the host does not serve, with the frame's id as the sender.
        said = junk(frame.id, host_plug, JUNK_TO_HOST)
        got = frame.where()
        check(said == ["0"] and host.poll() is None and got and got[4] == 0,
              "messages of other numbers with junk values reach nothing in the host: unanswered, it runs on, "
              "still hidden", (said, host.poll(), got))
        frame.ask("layout 0", "laid")
        settled(frame, lambda g: g[4] == 1)
        check(wait_until(lambda: loads("/hosted") >= 1, 30), "the host loads the game page")
        before = loads("/hosted")
        frame.ask("refresh", "refreshed")
        check(wait_until(lambda: loads("/hosted") > before, 15), "refresh reloads the host's page")
        # The host's web process dies: its page comes back by itself.
        before = loads("/hosted")
        webs = web_processes(host.pid)
        for pid in webs:
            os.kill(pid, signal.SIGKILL)
        check(webs and wait_until(lambda: loads("/hosted") > before, 30) and host.poll() is None,
              "a killed web process of the host: the host loads its page again and lives on", webs)
        # Focus into the page through the socket, then Enter and Escape.
        xdo("mousemove", 400, 300)
        xdo("click", 1)
        time.sleep(0.5)
        xdo("key", "Return")
        xdo("key", "Escape")
        keys = wait_until(lambda: loads("/key?k=Enter") and loads("/key?k=Escape"), 10)
        got = frame.where()
        check(keys and host.poll() is None and got and got[4] == 1,
              "Enter and Escape reach the page and leave the host open", got)
    answer = frame.ask("close", "closed")
    code, took = ended(host, 10)
    check(answer is not None and code == 0, f"WM_CLOSE from the frame is answered and ends the host with 0 ({took:.1f} s)",
          (answer, code))
    frame.proc.stdin.close()


# Numbers no window takes from another client (paint, draw item, erase background, size, system
# command, timer); their handlers may read the values as pointers.
JUNK = ["0x0F", "0x2B", "0x14", "0x05", "0x112", "0x113"]
JUNK_TO_HOST = JUNK
JUNK_TO_MAIN = JUNK + ["0x10", "3026", "3027"]


def junk(sender, window, numbers):
    """Sends `window` each message number with junk values; the words after "answers"."""
    out = subprocess.run([FRAME, "--junk", window, sender, *numbers], capture_output=True, text=True, timeout=30).stdout
    return out.split()[1:] if out.startswith("answers") else None


def dying_frame(session, port, *how, kind=""):
    """Kills the frame; gives back its handle, which then names no window, and the desktop's."""
    frame = Frame(session, FRAME, *how)
    host = session.launch(LAUNCHER, f"-frameWnd={frame.id}", f"-gameurl={host_url(port, 'orphan')}")
    check(frame.expect("ready", 60) is not None, f"a host announces itself to a frame{kind}")
    frame.proc.kill()
    frame.proc.wait()
    code, took = ended(host, 10)
    check(code == 0 and took < 4, f"killing the frame{kind} ends the host with 0 within about two seconds "
                                  f"({took:.1f} s)", code)
    return frame.id, frame.desktop


def unusable_frames(session, port, gone, desktop):
    for what, handle in [("a handle of a window that is gone", gone), ("the desktop's own window", desktop)]:
        host = session.launch(LAUNCHER, f"-frameWnd={handle}", f"-gameurl={host_url(port, 'nowhere')}")
        code, took = ended(host, 10)
        check(code == 0 and took < 3, f"{what} as the frame: the host ends quietly with 0 ({took:.1f} s)", code)


def pixel(x, y):
    from PIL import Image
    path = f"/tmp/vorlund-gamehost-{os_pid}.png"
    subprocess.run(["import", "-window", "root", path], check=True, timeout=30)
    return Image.open(path).convert("RGB").getpixel((x, y))


def near(a, b, tol=10):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


def docked(session, wid, whole):
    """Whether the host covers the main window's client area below the band (or all of it)."""
    win = geometry(wid)
    if linux:
        def shows():
            x, y, w, h = win
            inside = near(pixel(x + w // 2, y + BAND + 10), HOST_COLOUR) and near(pixel(x + 5, y + h - 5), HOST_COLOUR)
            band = near(pixel(x + w // 2, y + 5), HOST_COLOUR)
            return inside and band == whole
        return wait_until(shows, 20), win
    want = (0, 0 if whole else BAND, win[2], win[3] - (0 if whole else BAND), 1, 1)
    got = None

    def placed():
        nonlocal got
        out = subprocess.run(session.command(FRAME, "--child", TITLE), capture_output=True, text=True,
                             env=session.env, timeout=30).stdout.split()
        got = tuple(int(v) for v in out[out.index("where") + 1:]) if "where" in out and "none" not in out else None
        return got == want
    return wait_until(placed, 20), (win, got)


def main_window_frame(session, port):
    app = session.launch(MARKED, "1")
    wid = main_window()
    check(wid is not None, "the launcher's main window appears")
    if wid is None:
        return
    if linux:
        handle = int(wid)
        # An announcement of a plug that does not exist is answered but not taken in; the window
        # goes on following its buttons (its layout messages to that handle go nowhere).
        said = subprocess.run([FRAME, "--announce", wid, "77777777"], capture_output=True, text=True, timeout=30).stdout
        followed = True
        for button in (1002, 1008):
            before = geometry(wid)
            press(session, TASKBAR, wid, button, 57, 28)
            followed = followed and wait_until(lambda: geometry(wid) != before, 1.8)
        check("answered" in said and followed, "a ready message for a plug that does not exist leaves the window working",
              said)
        before = geometry(wid)
        said = junk(wid, wid, JUNK_TO_MAIN)
        time.sleep(0.5)
        after = geometry(wid) if app.poll() is None and main_window(5) == wid else None
        check(said == ["0"] and app.poll() is None and after == before,
              "messages of numbers the main window does not take from others, with junk values, change nothing",
              (said, app.poll(), before, after))
        if app.poll() is not None:
            return
    else:
        out = subprocess.run(session.command(FRAME, "--child", TITLE), capture_output=True, text=True,
                             env=session.env, timeout=30).stdout.split()
        handle = out[out.index("window") + 1]
    host = session.launch(LAUNCHER, f"-frameWnd={handle}", f"-gameurl={host_url(port, 'docked')}")
    ok, detail = docked(session, wid, False)
    check(ok, "a host of the main window docks below its band", detail)
    if linux:
        # The refresh button reloads the main window's page and asks the host to reload its own.
        main_path, host_path = MARKED_URL.path, "/docked"
        before = loads(main_path), loads(host_path)
        press(session, TASKBAR, wid, 1021, 458, 78)
        check(wait_until(lambda: loads(main_path) > before[0] and loads(host_path) > before[1], 15),
              "the refresh button reloads the page view and the host's page", before)
    # Restore (1002), maximise again (1008), fullscreen (1004): the host follows each layout.
    for what, button, from_right, width, whole in [("restored", 1002, 57, 28, False), ("maximised", 1008, 57, 28, False),
                                                   ("fullscreen", 1004, 192, 85, True)]:
        before = geometry(wid)
        press(session, TASKBAR, wid, button, from_right, width)
        # Restoring and maximising move the window; fullscreen may keep the maximised size.
        moved = wait_until(lambda: geometry(wid) != before, 5) or whole
        time.sleep(0.5)
        ok, detail = docked(session, wid, whole)
        check(ok and moved, f"{what}: the host covers the main window {'whole' if whole else 'below the band'}", detail)
    check(host.poll() is None and app.poll() is None, "host and main window still run")


os_pid = __import__("os").getpid()
session = Session(EDITION)
try:
    port = serve(MARKED_URL.port)
    outside_frame(session, port)
    gone, desktop = dying_frame(session, port)
    if linux:
        # A frame that never takes the plug in: only the host's own watcher notices it going.
        dying_frame(session, port, "--keep-out", kind=" that never took the plug in")
    unusable_frames(session, port, gone, desktop)
    main_window_frame(session, port)
finally:
    session.end()
finish()
