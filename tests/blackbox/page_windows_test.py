#!/usr/bin/env python3
"""New windows from the game page on Linux, in one run of the real launcher against the demo site
on a display of the test's own (with a window manager) and a private session bus:
- the page's own popups (recharge, third-party login) open in launcher windows titled as their
  pages, of the size the script asked, transient for the main window, with the program's icon;
  the third-party login answers its opener through window.opener and closes itself;
- a link to another site (customer service, target=_blank) goes to the player's browser: first
  through the desktop portal's OpenURI (a stand-in on the private bus), then, with the portal
  gone, through the desktop's handler for http (a stand-in desktop entry); no window opens;
- the popup the page tries from a timer, without a click, opens nothing.

usage: page_windows_test.py LAUNCHER LOGIN_URL VERSION_SERVICE SCREENS_DIR
Prints one line per check, ends with 'N passed, M failed'."""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

from PIL import ImageGrab

HERE = pathlib.Path(__file__).resolve()
ROOT = HERE.parents[2]
sys.path.insert(0, str(ROOT / "tests"))
sys.path.insert(0, str(ROOT / "tools" / "bench"))
from own_network import run_in_own_network  # noqa: E402
from private_session_bus import run_on_private_bus  # noqa: E402
from demo_site import Site, port_of  # noqa: E402

LAUNCHER, LOGIN_URL, SERVICE, SCREENS = sys.argv[1], sys.argv[2], sys.argv[3], pathlib.Path(sys.argv[4])
run_in_own_network(HERE, sys.argv[1:], [port_of(LOGIN_URL), port_of(SERVICE)])
run_on_private_bus(SCREENS / "page-windows-bus", HERE, sys.argv[1:])

import xsession  # noqa: E402
from checks import check, finish, wait_until  # noqa: E402
from demo_login import colour_patch, type_login  # noqa: E402
from xsession import xdo  # noqa: E402

TITLE = "Vorlund登录器"
LOGIN_SIZE = (1114, 723)
GAME_BOARD = (27, 58, 46)     # the game page's board, #1b3a2e
NAV_ENTRY = (29, 39, 64)      # the game page's links and buttons in its bar, #1d2740
RECHARGE = (91, 42, 134)      # the recharge page, #5b2a86
TERMS_LINK = (224, 123, 57)   # the recharge page's link to its terms, #e07b39
BOUND = (47, 158, 91)         # the game page's answer of the third-party login, #2f9e5b
SERVER = "2"                  # the server the login page offers first
ORIGIN = "{0.scheme}://{0.netloc}".format(urllib.parse.urlsplit(LOGIN_URL))
RECHARGE_PATH = f"/game/3422/recharge?server={SERVER}"
SERVICE_PATH = f"/game/3422/news?id=5&server={SERVER}"
SERVICE_ADDRESS = f"http://localhost:{port_of(LOGIN_URL)}{SERVICE_PATH}"
ADVERT_PATH = "/game/3422/news?id=2&popup=auto"
# The bar's entries from the left: 公告 活动 充值 换区 客服 第三方登录
ENTRY_RECHARGE, ENTRY_SERVICE, ENTRY_BIND = 2, 4, 5

started = []


def stand_in_browser(home, record):
    """The desktop's handler for http and https: a desktop entry, chosen in the player's
    mimeapps.list, whose program records the address. An xdg-open first on PATH records too."""
    bin_dir = home / "bin"
    bin_dir.mkdir()
    for name in ("stand-in-browser", "xdg-open"):
        program = bin_dir / name
        program.write_text(f'#!/bin/sh\nprintf "%s %s\\n" {name} "$*" >> "{record}"\n')
        program.chmod(0o755)
    applications = home / "data" / "applications"
    applications.mkdir(parents=True)
    (applications / "stand-in-browser.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=Stand-in browser\n"
        f"Exec={bin_dir / 'stand-in-browser'} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
    (home / "config" / "mimeapps.list").write_text(
        "[Default Applications]\nx-scheme-handler/http=stand-in-browser.desktop\n"
        "x-scheme-handler/https=stand-in-browser.desktop\n")
    return bin_dir


class Portal:
    """The OpenURI portal stand-in on the private bus; its 'open URI' lines gather in self.opened."""

    def __init__(self):
        self.proc = subprocess.Popen(["/usr/bin/python3", str(ROOT / "tests" / "mainwnd" / "session_bus_fakes.py"),
                                      "open-uri"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
        started.append(self.proc)
        self.lines = []
        threading.Thread(target=lambda: self.lines.extend(l.strip() for l in self.proc.stdout), daemon=True).start()
        self.ready = wait_until(lambda: "ready" in self.lines, 10)

    def opened(self):
        return [l.split(" ", 1)[1] for l in self.lines if l.startswith("open ")]

    def stop(self):
        self.proc.kill()
        self.proc.wait()


def windows_named(title):
    return xdo("search", "--onlyvisible", "--name", f"^{title}$").split()


def area(wid):
    """x, y, width, height of the window's own area on the screen (xdotool's position of a
    window that a window manager framed counts the frame twice; xwininfo's does not)."""
    info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
    fields = dict(l.strip().split(":", 1) for l in info.splitlines() if ":" in l)
    return tuple(int(fields[name]) for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def main_window():
    for wid in windows_named(TITLE):
        try:
            if area(wid)[2:] != LOGIN_SIZE:
                return wid
        except (KeyError, ValueError):
            continue
    return None


def owner_of(wid):
    """The window WM_TRANSIENT_FOR names, as a number, or None."""
    out = subprocess.run(["xprop", "-id", wid, "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
    return int(out.split("#")[1].strip(), 16) if "window id #" in out else None


def has_icon(wid):
    out = subprocess.run(["xprop", "-id", wid, "-notype", "_NET_WM_ICON"], capture_output=True, text=True).stdout
    return "_NET_WM_ICON =" in out


def bar_entries(band):
    """The centres of the game page's bar entries, left to right, from a row through their padding
    above the text (the header is 58 pixels high, the entries about 34)."""
    left, top, right, _ = band
    shot = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
    row = top + 16
    runs, start = [], None
    for x in range(left, right + 1):
        inside = x < right and shot.getpixel((x, row)) == NAV_ENTRY
        if inside and start is None:
            start = x
        elif not inside and start is not None:
            if x - start >= 20:
                runs.append(((start + x) // 2, top + 29))
            start = None
    return runs


def click(at):
    xdo("mousemove", "--sync", at[0], at[1])
    xdo("click", 1)


def wait_for_window(title, timeout=20):
    found = []
    wait_until(lambda: found.extend(windows_named(title)) or found, timeout)
    return found[0] if found else None


def log_has(out, line):
    return line in out.read_text(errors="replace")


def own_popups(out, site, main, entries):
    """The recharge window and the third-party login, which answers its opener and closes."""
    click(entries[ENTRY_RECHARGE])
    recharge = wait_for_window("充值中心")
    check(recharge, "充值 opens a launcher window titled as its page", windows_named(".*"))
    if recharge:
        x, y, w, h = area(recharge)
        check((w, h) == (480, 360), "the recharge window has the size the script asked for (480 x 360)", (w, h))
        check(owner_of(recharge) == int(main), "the recharge window belongs to the main window",
              (owner_of(recharge), main))
        check(has_icon(recharge), "the recharge window carries the program's icon")
        shown = wait_until(lambda: colour_patch(RECHARGE, w * h // 2, (x, y, x + w, y + h)) is not None, 20)
        xsession.shot(SCREENS / "page-windows-recharge.png")
        check(shown, "the recharge page is painted in it", SCREENS / "page-windows-recharge.png")
    check(site.asked(RECHARGE_PATH) == 1, "the recharge page was asked once", site.asked(RECHARGE_PATH))
    check(log_has(out, f"new window: launcher window {ORIGIN}{RECHARGE_PATH}"), "the decision is on the debug output")
    if recharge:
        terms_link(recharge)

    click(entries[ENTRY_BIND])
    bind = wait_for_window("第三方登录")
    check(bind, "第三方登录 opens a launcher window titled as its page")
    if not bind:
        return
    x, y, w, h = area(bind)
    check((w, h) == (420, 300) and owner_of(bind) == int(main), "of the asked size (420 x 300), belonging to the "
          "main window", ((w, h), owner_of(bind)))
    time.sleep(1)  # its page's script is in place
    click((x + w // 2, y + h // 2))  # its 授权登录 button in the middle
    check(wait_until(lambda: not windows_named("第三方登录"), 20), "after the answer it closes itself (window.close)")
    answered = wait_until(lambda: colour_patch(BOUND, 600) is not None, 20)
    xsession.shot(SCREENS / "page-windows-bound.png")
    check(answered, "and the game page shows the answer it posted to window.opener",
          SCREENS / "page-windows-bound.png")


def terms_link(recharge):
    """A link with a target to the own site, in a popup: one more launcher window, owned by the popup,
    of the size a window gets when its page names none."""
    x, y, w, h = area(recharge)
    link = colour_patch(TERMS_LINK, 600, (x, y, x + w, y + h))
    check(link, "the recharge page shows its 充值说明 link")
    if not link:
        return
    click(link)
    terms = wait_for_window("沃伦德 · 充值说明")
    check(terms and owner_of(terms) == int(recharge) and area(terms)[2:] == (800, 600),
          "a same-site link with a target opens a launcher window of 800 x 600 belonging to the popup",
          terms and (owner_of(terms), area(terms)))


def other_site(out, site, portal, record, entries):
    """Customer service on another origin: to the portal while it runs, then to the desktop's handler."""
    click(entries[ENTRY_SERVICE])
    check(wait_until(lambda: SERVICE_ADDRESS in portal.opened(), 20), f"客服 goes to the portal's OpenURI: "
          f"{SERVICE_ADDRESS}", portal.lines)
    check(log_has(out, f"new window: default browser {SERVICE_ADDRESS}"), "the decision is on the debug output")
    portal.stop()
    click(entries[ENTRY_SERVICE])
    handed = wait_until(lambda: record.exists() and f"stand-in-browser {SERVICE_ADDRESS}" in record.read_text(), 20)
    check(handed, "without a portal it goes to the desktop's handler for http",
          record.read_text() if record.exists() else "nothing recorded")
    time.sleep(1)
    check(site.asked(SERVICE_PATH) == 0 and not windows_named("沃伦德 · 客服中心"),
          "and the launcher itself neither loads it nor opens a window", site.asked(SERVICE_PATH))


def main():
    if not all(shutil.which(tool) for tool in ("xdotool", "xprop", "xwininfo", "Xvfb")):
        print("xdotool, xprop, xwininfo or Xvfb missing: skipped")
        sys.exit(77)
    SCREENS.mkdir(parents=True, exist_ok=True)
    folder = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-page-windows-", dir="/var/tmp"))
    launcher = None
    try:
        xsession.private_display(started)
        site = Site(folder, LOGIN_URL, SERVICE, started)
        portal = Portal()
        check(portal.ready, "the OpenURI portal stand-in is on the private bus")
        home = folder / "home"
        for sub in ("data", "config", "cache", "etc"):
            (home / sub).mkdir(parents=True)
        record = folder / "browser.txt"
        bin_dir = stand_in_browser(home, record)
        out = SCREENS / "page-windows.txt"
        env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
                   XDG_CACHE_HOME=str(home / "cache"), XDG_CONFIG_DIRS=str(home / "etc"),
                   PATH=f"{bin_dir}:{os.environ['PATH']}")
        with open(out, "w") as sink:
            launcher = subprocess.Popen([LAUNCHER, "1"], stdout=sink, stderr=subprocess.STDOUT, env=env)
        started.append(launcher)
        typed = type_login("demo")
        main = wait_until(main_window, 60) and main_window()
        check(typed and main, "logged in: the main window shows", windows_named(".*"))
        if not main:
            return
        x, y, w, h = area(main)
        band = (x, y + 30, x + w, y + h)  # the page below the caption band
        painted = wait_until(lambda: colour_patch(GAME_BOARD, 20000, band) is not None, 60)
        entries = bar_entries(band) if painted else []
        check(len(entries) == 6, "the game page's bar shows its six entries", entries)
        if len(entries) != 6:
            xsession.shot(SCREENS / "page-windows-bar.png")
            return
        own_popups(out, site, main, entries)
        other_site(out, site, portal, record, entries)
        # The page tried its advertisement 1.5 s after it loaded, long ago by now.
        check(site.asked(ADVERT_PATH) == 0 and not windows_named("沃伦德 · 限时活动")
              and not log_has(out, ADVERT_PATH), "the popup tried without a click opened nothing",
              site.asked(ADVERT_PATH))
        check(launcher.poll() is None, "the launcher still runs")
    finally:
        # The launcher's web processes end with it; they are ended here all the same.
        children = subprocess.run(["pgrep", "-P", str(launcher.pid)], capture_output=True,
                                  text=True).stdout.split() if launcher else []
        for proc in reversed(started):
            if proc.poll() is None:
                proc.terminate()
                xsession.end_process(proc, 10)
        for pid in children:
            try:
                os.kill(int(pid), 15)
            except OSError:
                pass
        shutil.rmtree(folder, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
