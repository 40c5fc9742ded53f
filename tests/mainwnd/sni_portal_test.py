#!/usr/bin/env python3
"""Black-box test of the Linux edition's tray icon as a StatusNotifierItem and its hotkeys from
the GlobalShortcuts portal, on a session bus and a display of its own.
usage: sni_portal_test.py SCREENS_DIR GAME_URL PROGRAM [ARGUMENTS...]
PROGRAM is the launcher whose login gives GAME_URL (on 127.0.0.1) at once; the test serves a page
there. The peers on the bus are session_bus_fakes.py: a watcher with a host, a portal that binds
as asked, binds other keys or refuses.
Cases: in a Wayland session without a tray the boss key hides the window only once the portal
bound the hotkeys, and minimises it otherwise. With a watcher the launcher registers one item, whose Activate shows the hidden window and
whose menu (read over D-Bus) has the three texts; a flood of ContextMenu calls opens one menu and a
flood of clicks on its exit entry asks the exit question once; no XEmbed icon then. Another
program that holds the item's usual bus name first does not keep it off the tray. With the portal: one session, the three shortcuts bound with the configured
triggers; Activated for the boss key hides and shows the window, for F5 reloads only while the
window is active; the same signal from another connection does nothing; the X grab of a bound key
is gone. Without a watcher the XEmbed icon docks in trayer; with no tray at all a debug line says
so. A portal that refuses or binds other keys is logged, and a refusal leaves the X grabs.
The portal is asked once per set of hotkey settings: the launcher lists the session's shortcuts
first and binds only when they are not all there and this set was not asked for before (kept in
the player's data); a portal that lists them all is not asked. With no way to bind a hotkey for
other programs (a Wayland session, no kglobalaccel, no portal) the band shows a notice, once per set
of settings, that goes away by itself.
Prints one line per check, ends with 'N passed, M failed'."""
import json
import pathlib
import re
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[1]))
sys.path.insert(0, str(HERE.parents[1] / "blackbox"))
from private_session_bus import run_on_private_bus  # noqa: E402

# A session bus of the test's own, which no desktop's watcher or portal is on or can be started on.
run_on_private_bus(pathlib.Path(sys.argv[1]) / "session-bus", HERE, sys.argv[1:])
from checks import check, finish, wait_until  # noqa: E402
from xsession import answer, geometry, private_display, question_box, shot, viewable, xdo  # noqa: E402
from page_server import serve  # noqa: E402
from launcher_runs import TITLE, Fake, Launcher, activate, gdbus, end_all, helpers, other_window  # noqa: E402

MENU_TEXTS = ["隐藏/显示(F10)", "清理缓存", "退出"]
SCREENS = pathlib.Path(sys.argv[1])
GAME_URL = urllib.parse.urlsplit(sys.argv[2])
SCREENS.mkdir(parents=True, exist_ok=True)
Launcher.screens, Launcher.program, Launcher.prefix = SCREENS, sys.argv[3:], "sni-portal-run"
page_requests = []


def game_page(request):
    page_requests.append(request.path)
    return b"<!doctype html><html><body style='margin:0;background:#289646'>game</body></html>", []


def tray_icons():
    panels = xdo("search", "--classname", "^panel$").split()
    if not panels:
        return []
    out = subprocess.run(["xwininfo", "-children", "-id", panels[0]], capture_output=True, text=True).stdout
    return [l.split()[0] for l in out.splitlines() if l.strip().startswith("0x") and viewable(l.split()[0])]


def flood(count, dest, path, method, arguments):
    """COUNT calls at once from another program of the bus: how many were answered."""
    out = subprocess.run(["/usr/bin/python3", str(HERE.parent / "session_bus_fakes.py"), "flood", str(count), dest, path,
                          method, arguments], capture_output=True, text=True, timeout=120).stdout
    answered = re.search(r"answered (\d+)", out)
    return int(answered.group(1)) if answered else out


def shown_top_levels():
    """The viewable windows straight below the root that show something (popup menus are among
    them; GTK's input-only helper window of a menu is not)."""
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    ids = [l.split()[0] for l in out.splitlines() if l.strip().startswith("0x")]
    shown = set()
    for wid in ids:
        info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True, timeout=20).stdout
        if "IsViewable" in info and "InputOutput" in info:
            shown.add(wid)
    return shown


def question_boxes(app):
    """The launcher's own question boxes on the screen (the window manager's frames left out)."""
    found = []
    for wid in xdo("search", "--onlyvisible", "--pid", app.proc.pid).split():
        try:
            if geometry(wid)[2:] == (253, 106) and viewable(wid):
                found.append(wid)
        except (KeyError, ValueError):
            continue
    return found


def item_with_menu(watcher):
    """The one item the launcher registered, checked, and its menu's entries: [(id, label)]."""
    wait_until(lambda: watcher.said("item"), 10)
    items = watcher.said("item")
    check(len(items) == 1, "the launcher registers one StatusNotifierItem with the watcher", items)
    if not items:
        return None, []
    name = items[0].split()[0]
    tip = gdbus(name, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem",
                "ToolTip")
    check(f"'{TITLE}'" in tip, "the item's tooltip is string 107", tip)
    menu_path = re.search(r"objectpath '([^']+)'", gdbus(name, "/StatusNotifierItem",
                                                         "org.freedesktop.DBus.Properties.Get",
                                                         "org.kde.StatusNotifierItem", "Menu"))
    layout = gdbus(name, menu_path.group(1) if menu_path else "/", "com.canonical.dbusmenu.GetLayout", "--", "0", "-1",
                   "[]")
    entries = [(int(i), label) for i, label in re.findall(r"\((\d+), \{[^}]*'label': <'([^']*)'>", layout)]
    check([label for _, label in entries] == MENU_TEXTS, "the item's menu, read over D-Bus, has menu 151's texts",
          layout[:400])
    return (name, menu_path.group(1) if menu_path else "/"), entries


def icon_pixmaps(name):
    """The item's IconPixmap, read over the bus: [(width, height, ARGB bytes)]."""
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    reply = bus.call_sync(name, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "IconPixmap")), GLib.VariantType("(v)"),
                          Gio.DBusCallFlags.NONE, 10000, None)
    return [(w, h, bytes(data)) for w, h, data in reply.unpack()[0]]


def icon_file_picture(side):
    """The program icon's own picture of `side` pixels, as ARGB bytes in network order."""
    from PIL import Image
    icon = Image.open(HERE.parents[2] / "res" / "icons" / "vorlund.ico")
    picture = icon.ico.getimage((side, side)).convert("RGBA")
    return b"".join(bytes((a, r, g, b)) for r, g, b, a in picture.getdata())


def item_icon_sizes(name):
    """The item carries the icon at the usual tray sizes and at twice them, each the icon file's
    own drawing of that size, so that a host at scale factor 2 need not enlarge a small one."""
    pixmaps = icon_pixmaps(name)
    sides = sorted(w for w, h, _ in pixmaps)
    check(all(w == h and len(data) == w * h * 4 for w, h, data in pixmaps) and {16, 22, 24, 32, 48, 64} <= set(sides),
          "the item's IconPixmap holds square pictures of 16 to 64 pixels", sides)
    for side in (32, 64):
        data = next((d for w, _, d in pixmaps if w == side), b"")
        check(data == icon_file_picture(side), f"its {side} x {side} picture is the icon file's own", len(data))


def sni_and_portal():
    """A desktop with a StatusNotifier host and the portal, on X11 with an XEmbed tray beside."""
    watcher, portal = Fake("watcher"), Fake("portal", "as-asked")
    icons_before = tray_icons()
    app = Launcher(["screentoggle=Ctrl+Shift+B", "fullscreen=Alt+F11"])
    try:
        check(app.wid is not None, "the main window appears", app.log()[-300:])
        if app.wid is None:
            return
        item, entries = item_with_menu(watcher)
        if item:
            item_icon_sizes(item[0])
        time.sleep(1)
        check(tray_icons() == icons_before, "no XEmbed icon beside the item", tray_icons())

        wait_until(lambda: portal.said("bind"), 10)
        sessions, binds = portal.said("session"), [json.loads(b) for b in portal.said("bind")]
        check(len(sessions) == 1 and len(binds) == 1, "one portal session, its shortcuts bound once", portal.lines)
        if binds:
            triggers = {sid: props.get("preferred_trigger") for sid, props in binds[0]["shortcuts"]}
            check(triggers == {"hotkey-2": "CTRL+SHIFT+b", "hotkey-3": "ALT+F11", "hotkey-1": "F5"},
                  "three shortcuts with the configured keys as preferred triggers", triggers)
            check(binds[0]["session"] == sessions[0] and binds[0]["parent"].startswith("x11:"),
                  "bound in the session made, for the main window", binds[0])

        # The boss key from the portal: hides (a host shows the item) and shows; Activate shows.
        activate(app.wid)
        portal.send("activate hotkey-2")
        check(wait_until(lambda: not app.shown(), 5), "Activated for the boss key hides the window")
        if item:
            gdbus(item[0], "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "0", "0")
        check(wait_until(app.shown, 5), "the item's Activate shows the hidden window")
        other = other_window()
        if other:
            activate(other)
        portal.send("activate hotkey-2")
        check(wait_until(lambda: not app.shown(), 5), "the boss key hides it while another program is active")
        portal.send("activate hotkey-2")
        check(wait_until(app.shown, 5), "... and brings it back")
        portal.send("impostor hotkey-2")
        check(app.shown(), "the same signal from another connection of the bus does nothing")
        activate(app.wid)
        xdo("key", "ctrl+shift+b")
        time.sleep(0.8)
        check(app.shown(), "the key the portal bound has no X grab left (it would act twice)")

        # F5 reloads only while the main window is active.
        for active, reloads in ((app.wid, True), (other, False)):
            if not active:
                continue
            activate(active)
            before = len(page_requests)
            portal.send("activate hotkey-1")
            time.sleep(1.5)
            check((len(page_requests) > before) == reloads,
                  "Activated for F5 " + ("reloads the page while the window is active" if reloads else
                                         "does nothing while another program is active"), page_requests[before:])

        # Another program floods the item: one menu, and none left behind once it is closed.
        if item:
            before = shown_top_levels()
            answered = flood(300, item[0], "/StatusNotifierItem", "org.kde.StatusNotifierItem.ContextMenu", "(0, 0)")
            time.sleep(1.5)
            menus = shown_top_levels() - before
            check(answered == 300 and len(menus) == 1, "300 ContextMenu calls are all answered and open one menu",
                  f"{answered} answered, {len(menus)} menus")
            xdo("key", "Escape")
            time.sleep(1.5)
            left = shown_top_levels() - before
            check(app.proc.poll() is None and not left, "... and once it is closed no other menu follows",
                  f"{len(left)} menus")

        exit_entry = next((i for i, label in entries if label == "退出"), None)
        if item and exit_entry is not None:
            answered = flood(300, item[0], item[1], "com.canonical.dbusmenu.Event",
                             f"({exit_entry}, 'clicked', <int32 0>, uint32 0)")
            box = question_box()
            time.sleep(1)
            check(box is not None and len(question_boxes(app)) == 1,
                  "300 clicks on the menu's 退出 ask the exit question once",
                  f"{answered} answered, {len(question_boxes(app))} boxes")
            if box:
                answer(box, False)
                time.sleep(1.5)
                check(app.proc.poll() is None and not question_boxes(app), "Cancel keeps the launcher and asks no more",
                      f"{len(question_boxes(app))} boxes")
    finally:
        app.finish()
        watcher.stop()
        portal.stop()


def item_name_taken():
    """Another program holds the item's usual bus name first: the item registers all the same,
    under the launcher's own connection name, and the log says so."""
    watcher, squatters = Fake("watcher"), []
    app = Launcher(["screentoggle=F10"],
                   started=lambda pid: squatters.append(Fake("own", f"org.kde.StatusNotifierItem-{pid}-1")))
    try:
        check(app.wid is not None and squatters and "ready" in squatters[0].lines,
              "the main window appears while another program holds the item's name")
        item, entries = item_with_menu(watcher)
        check(item is not None and item[0].startswith(":") and len(entries) == 3,
              "the item registers under the launcher's unique connection name, its menu readable there", item)
        time.sleep(3.5)
        check("is another program's; the item registers as :" in app.log() and "tray: no" not in app.log(),
              "the log says whose the name is and nothing about a missing tray", app.log()[-500:])
    finally:
        app.finish()
        watcher.stop()
        for squatter in squatters:
            squatter.stop()


def no_tray():
    """No watcher and no XEmbed tray: nothing shows the icon, and a debug line says so."""
    app = Launcher(["screentoggle=F10"])
    try:
        check(app.wid is not None, "the main window appears (no tray)")
        check(wait_until(lambda: "tray: no tray shows the icon" in app.log(), 8),
              "with no tray at all a debug line says that no tray shows the icon", app.log()[-300:])
    finally:
        app.finish()


def wayland_boss_key():
    """A Wayland session (the launcher on Xwayland) with no tray: the boss key hides the window
    only once the portal bound every hotkey; after a refusal its X grab minimises it instead and a
    debug line says why."""
    wayland = {"XDG_SESSION_TYPE": "wayland", "GDK_BACKEND": "x11"}
    for mode, hides in (("as-asked", True), ("refuse", False)):
        portal = Fake("portal", mode)
        app = Launcher(["screentoggle=F10", "fullscreen=F11"], **wayland)
        try:
            check(app.wid is not None, f"the main window appears (Wayland session, portal: {mode})")
            if app.wid is None:
                continue
            activate(app.wid)
            if hides:
                portal.send("activate hotkey-2")
            else:
                xdo("key", "F10")
            gone = wait_until(lambda: not app.shown(), 5)
            minimised = "boss key: no tray shows the icon" in app.log()
            check(gone and minimised != hides,
                  f"portal {mode}: the boss key " + ("hides the window" if hides else "minimises it and says why"),
                  app.log()[-300:])
            if hides:
                portal.send("activate hotkey-2")
                check(wait_until(app.shown, 5), "... and the portal's boss key brings it back")
        finally:
            app.finish()
            portal.stop()


def xembed_without_watcher():
    """A session bus without a watcher: the XEmbed icon docks in trayer, as before."""
    before = tray_icons()
    app = Launcher(["screentoggle=F10"])
    try:
        new = []
        wait_until(lambda: new.extend(i for i in tray_icons() if i not in before) or new, 10)
        check(len(new) == 1, "without a watcher the XEmbed icon docks in trayer", new)
        time.sleep(3)
        check("tray: no" not in app.log(), "... and no debug line says otherwise", app.log()[-300:])
    finally:
        app.finish()


def portal_answers():
    """A portal that binds the boss key to another key and leaves F5 out, or refuses: logged with
    what was bound; after a refusal the X grab still hides the window."""
    for mode, lines in (("other-boss", ['to "Ctrl+Alt+B", not to F10', "did not bind", "(F5)"]),
                        ("refuse", ["the desktop refused the global shortcuts (response 1)"])):
        portal = Fake("portal", mode)
        app = Launcher(["screentoggle=F10", "fullscreen=F11"])
        try:
            check(app.wid is not None, f"the main window appears (portal: {mode})")
            ok = wait_until(lambda: all(l in app.log() for l in lines), 8)
            check(ok, f"portal {mode}: logged with what was bound", app.log()[-500:])
            if mode == "refuse" and app.wid:
                activate(app.wid)
                xdo("key", "F10")
                check(wait_until(lambda: not app.shown(), 5), "after a refusal the X grab of the boss key still acts")
        finally:
            app.finish()
            portal.stop()


WAYLAND = {"XDG_SESSION_TYPE": "wayland", "GDK_BACKEND": "x11"}


def portal_asked_once():
    """A portal that lists nothing (a desktop that forgets programs without an application id) is
    asked to bind at the first start only, again once the hotkeys change; one that lists every
    shortcut is not asked at all, and its keys act."""
    portal = Fake("portal", "as-asked")
    home = tempfile.mkdtemp(prefix="vorlund-sni-", dir="/var/tmp")
    try:
        runs = (("first start", ["screentoggle=F10", "fullscreen=F11"], 1),
                ("second start, same settings", ["screentoggle=F10", "fullscreen=F11"], 1),
                ("third start, same settings", ["screentoggle=F10", "fullscreen=F11"], 1),
                ("the boss key changed", ["screentoggle=F9", "fullscreen=F11"], 2))
        for number, (what, settings, binds) in enumerate(runs, 1):
            app = Launcher(settings, home=home)
            try:
                listed = wait_until(lambda: len(portal.said("list")) >= number, 10)
                time.sleep(1)
                check(app.wid is not None and listed and len(portal.said("list")) == number and
                      len(portal.said("bind")) == binds,
                      f"{what}: the session's shortcuts listed, BindShortcuts asked {binds} time(s) in all",
                      portal.lines)
                if number == 2:
                    check("asked for these shortcuts before" in app.log(), "... and the log says why it is not asked",
                          app.log()[-300:])
            finally:
                app.finish()
    finally:
        portal.stop()

    portal = Fake("portal", "remembers")
    try:
        first = Launcher(["screentoggle=F10", "fullscreen=F11"], **WAYLAND)
        wait_until(lambda: portal.said("bind"), 10)
        first.finish()
        check(len(portal.said("bind")) == 1, "a portal that keeps bindings is asked at the first start",
              portal.lines)
        app = Launcher(["screentoggle=F10", "fullscreen=F11"], **WAYLAND)  # a new player's data
        try:
            wait_until(lambda: len(portal.said("list")) >= 2, 10)
            time.sleep(1)
            check(len(portal.said("list")) == 2 and len(portal.said("bind")) == 1,
                  "... and not again when its list holds every shortcut, even for new player data", portal.lines)
            if app.wid:
                activate(app.wid)
                portal.send("activate hotkey-2")
                check(wait_until(lambda: not app.shown(), 5) and "boss key: no tray" not in app.log(),
                      "the listed boss key hides the window in a Wayland session", app.log()[-300:])
        finally:
            app.finish()
    finally:
        portal.stop()


def notice_pixels(app):
    """How many pixels in the middle of the caption band, between the logo and the buttons, have
    the notice's text colour."""
    x, y, width, _ = geometry(app.wid)
    band = shot(SCREENS / f"sni-portal-band-{Launcher.runs}.png").crop((x + width * 3 // 10, y, x + width * 6 // 10,
                                                                       y + 30))
    return sum(1 for p in band.getdata() if abs(p[0] - 255) < 20 and abs(p[1] - 219) < 30 and abs(p[2] - 102) < 40)


def unreachable_notice():
    """A Wayland session with neither kglobalaccel nor a portal: the band tells the player once,
    and the notice goes away by itself; the next start with the same settings only logs it, a
    start with other settings tells again."""
    home = tempfile.mkdtemp(prefix="vorlund-sni-", dir="/var/tmp")
    for what, settings, told in (("first start", ["screentoggle=F10"], True),
                                 ("next start", ["screentoggle=F10"], False),
                                 ("other settings", ["screentoggle=F9"], True)):
        app = Launcher(settings, home=home, **WAYLAND)
        try:
            check(wait_until(lambda: "hotkeys: no hotkey reaches the window" in app.log(), 8),
                  f"{what}: a debug line says no hotkey reaches the window from other programs", app.log()[-300:])
            said = "the window says so" in app.log()
            pixels = notice_pixels(app) if app.wid else 0
            check(said == told and (pixels > 50) == told,
                  f"{what}: " + ("the band shows the notice" if told else "no notice on the band"),
                  f"{pixels} notice pixels; {app.log()[-300:]}")
            if told and what == "first start":
                time.sleep(12)
                check(notice_pixels(app) == 0, "... and it goes away by itself", notice_pixels(app))
        finally:
            app.finish()


try:
    private_display(helpers)
    serve(game_page, GAME_URL.port)
    for case in (no_tray, wayland_boss_key, unreachable_notice, portal_asked_once):
        try:
            case()
        except Exception as e:  # one broken case must not hide the others
            check(False, case.__name__, repr(e))
    helpers.append(subprocess.Popen(["trayer", "--edge", "bottom", "--height", "40", "--widthtype", "request",
                                     "--SetDockType", "true", "--SetPartialStrut", "true", "--align", "center",
                                     "--transparent", "false", "--tint", "0x405060"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    wait_until(lambda: xdo("search", "--classname", "^panel$").split(), 10)
    for case in (xembed_without_watcher, sni_and_portal, item_name_taken, portal_answers):
        try:
            case()
        except Exception as e:  # one broken case must not hide the others
            check(False, case.__name__, repr(e))
finally:
    end_all()
finish()
