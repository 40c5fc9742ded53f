#!/usr/bin/env python3
"""Black-box test of choosing another server (button 1007) on the launcher's main window, with a
game host docked in it: Cancel on the question "选服" keeps the window, the host and the process;
OK closes the host, ends the old launcher with 0 and starts a new launcher with no arguments,
whose main window comes up (the marked build's login gives the game address at once). On Linux the
launcher runs from a copy of its own, which is replaced by a rename (as a second launcher's install
or an update hand-over does) before OK: the new launcher is the file now at that path.
usage: reselect_test.py linux|windows FRAME_PROGRAM LAUNCHER MARKED_LAUNCHER MARKED_GAME_URL TASKBAR|-"""
import os
import pathlib
import shutil
import subprocess
import sys
import time
import urllib.parse

from session import TITLE, WORK, Session, check, finish, geometry, main_window, press, serve

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "blackbox"))
from xsession import answer, question_box  # noqa: E402

EDITION, FRAME, LAUNCHER, MARKED, URL, TASKBAR = sys.argv[1:7]
MARKED_URL = urllib.parse.urlsplit(URL)


def launchers():
    """pid -> arguments after the program, of the running processes of the marked build."""
    found = {}
    name = pathlib.Path(MARKED).name
    for pid in os.listdir("/proc"):
        try:
            argv = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")[:-1]
        except OSError:
            continue
        if pid.isdigit() and argv and argv[0].decode(errors="replace").replace("\\", "/").endswith(name):
            # Wine pads the argument area of its processes with empty strings.
            found[int(pid)] = [a.decode(errors="replace") for a in argv[1:] if a]
    return found


def frame_handle(session, wid):
    if EDITION == "linux":
        return int(wid)
    out = subprocess.run(session.command(FRAME, "--child", TITLE), capture_output=True, text=True,
                         env=session.env, timeout=30).stdout.split()
    return out[out.index("window") + 1]


def ask(session, wid, ok):
    press(session, TASKBAR, wid, 1007, 522, 59)
    box = question_box(15)
    check(box is not None, f"the server button asks its question ({'OK' if ok else 'Cancel'} next)")
    if box:
        answer(box, ok)
    return box


session = Session(EDITION)
try:
    serve(MARKED_URL.port)
    installed = pathlib.Path(MARKED)
    if EDITION == "linux":
        installed = WORK / "installed" / pathlib.Path(MARKED).name
        installed.parent.mkdir()
        shutil.copy2(MARKED, installed)
    app = session.launch(installed, "1")
    wid = main_window()
    check(wid is not None, "the launcher's main window appears")
    host = session.launch(LAUNCHER, f"-frameWnd={frame_handle(session, wid)}", "-gameurl=http://127.0.0.1:1/x")
    time.sleep(3)
    check(host.poll() is None, "a game host runs in the main window")
    before = geometry(wid)
    others = set(launchers()) - {app.pid}

    ask(session, wid, False)
    time.sleep(1.5)
    kept = app.poll() is None and host.poll() is None and main_window(5) == wid and geometry(wid) == before
    check(kept, "Cancel keeps the main window, its place, the game host and the process")
    check(set(launchers()) - {app.pid} == others, "Cancel starts no other launcher")

    if EDITION == "linux":
        # Another build put in place by a rename while this launcher runs.
        newer = installed.with_name(installed.name + ".new")
        shutil.copy2(MARKED, newer)
        os.replace(newer, installed)
        check(os.readlink(f"/proc/{app.pid}/exe") == f"{installed} (deleted)",
              "the running launcher's file has been replaced", os.readlink(f"/proc/{app.pid}/exe"))
    ask(session, wid, True)
    try:
        old_code = app.wait(timeout=20)
    except subprocess.TimeoutExpired:
        old_code = None
    try:
        host_code = host.wait(timeout=10)
    except subprocess.TimeoutExpired:
        host_code = None
    check(old_code == 0, "OK ends the old launcher with 0", old_code)
    check(host_code == 0, "the game host was closed and ended with 0", host_code)
    new = main_window(60, other_than=None)
    check(new is not None, "a new launcher's main window comes up")
    started = {pid: args for pid, args in launchers().items() if pid not in others and pid != app.pid}
    check(len(started) == 1 and list(started.values())[0] == [],
          "the new launcher process was started with no arguments", started)
    if EDITION == "linux" and len(started) == 1:
        exe = os.readlink(f"/proc/{list(started)[0]}/exe")
        check(exe == str(installed), "the new launcher runs the file now at the installed path", exe)
finally:
    session.end()
finish()
