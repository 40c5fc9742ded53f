#!/usr/bin/env python3
"""Black-box test of the web views: runs web_view_demo under the X display against a small web
site served here, clicks with xdotool and checks the events the demo prints (stdout) and the
click traces (stderr), and what the site was asked for.
usage: web_view_test.py linux|windows DEMO OUT_DIR
Prints one line per check, ends with 'N passed, M failed'."""
import http.server
import os
import pathlib
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[1]))
from checks import check, finish, wait_until, skip_without_display  # noqa: E402
from web_processes import web_processes  # noqa: E402
ROOT = HERE.parents[2]
EDITION, DEMO, OUT = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
OUT.mkdir(parents=True, exist_ok=True)
for old in OUT.glob("web-*"):
    old.unlink()
skip_without_display()



# The site. Everything sits at fixed places so that clicks land where the test means them.
PICTURE = ("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='160' height='80'%3E"
           "%3Crect width='160' height='80' fill='%23c33'/%3E%3C/svg%3E")
STYLE = "<style>body{margin:0;font:40px sans-serif} .at{position:absolute;display:block}</style>"
PAGES = {
    "/page.html": STYLE + """
<a class="at" href="/img-target.html" style="left:40px;top:40px"><img src="%s" width="160" height="80"></a>
<div class="at" style="left:40px;top:300px;width:240px;height:80px;background:#ccc">plain</div>
<iframe class="at" src="/frame.html" style="left:400px;top:40px;width:360px;height:240px;border:0"></iframe>
""" % PICTURE,
    "/frame.html": STYLE + """
<a class="at" href="/frame-next.html" style="left:20px;top:20px;width:300px;height:80px;background:#9c9">
<span><b>frame link</b></span></a>""",
    "/frame-next.html": STYLE + "<p>frame moved on</p>",
    "/img-target.html": STYLE + """
<a class="at" href="/next.html?from=img" style="left:40px;top:40px;width:400px;height:80px;background:#99c">
<span><b>nested text</b></span></a>""",
    "/next.html": STYLE + "<p>next</p>",
    # Navigates itself, and its frame navigates itself, to marked addresses once loaded.
    "/marked.html": STYLE + """<p>marked</p>
<iframe src="/frame-marked.html" style="width:300px;height:100px"></iframe>
<script>window.onload = function () { setTimeout(function () { location.href = '/cancel-me/top.html'; }, 200); };</script>""",
    "/frame-marked.html": """<p>frame</p>
<script>window.onload = function () { location.href = '/cancel-me/frame.html'; };</script>""",
    # Typing "xy" in the first field, and the focus reaching the second, navigate to marked addresses.
    "/form.html": STYLE + """
<input class="at" style="left:40px;top:40px;width:300px;height:50px"
       oninput="if (this.value == 'xy') location.href = '/cancel-me/typed.html';">
<input class="at" style="left:40px;top:140px;width:300px;height:50px"
       onfocus="location.href = '/cancel-me/focused.html';">""",
    "/blank.html": "<p>blank</p>",
    # Goes back in its history once loaded, then (if still there) on to a page that says how long
    # that history was.
    "/goes-back.html": """<p>going back</p>
<script>window.onload = function () { var n = history.length; history.back();
  setTimeout(function () { location.href = '/stayed.html?history=' + n; }, 1500); };</script>""",
    "/stayed.html": "<p>stayed</p>",
    "/show-cookie.html": "<p>cookie shown</p>",
}


class Site(http.server.ThreadingHTTPServer):
    def __init__(self, port=0):
        super().__init__(("127.0.0.1", port), Handler)
        self.requests = []  # (path, Cookie header)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def url(self, path):
        return f"http://127.0.0.1:{self.server_address[1]}{path}"

    def asked(self, prefix):
        return [r for r in self.requests if r[0].startswith(prefix)]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.server.requests.append((self.path, self.headers.get("Cookie", "")))
        path = self.path.split("?")[0]
        if path == "/redirect":  # the server sends the browser on to a marked address
            self.send_response(302)
            self.send_header("Location", "/cancel-me/redirected.html")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = PAGES.get(path)
        if path == "/set-cookie.html":
            body = "<p>cookie set</p>"
        if body is None:
            self.send_error(404)
            return
        data = ("<!DOCTYPE html><html><body>" + body + "</body></html>").encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        if path == "/set-cookie.html":
            self.send_header("Set-Cookie", "session=kept-across-runs; Max-Age=86400; Path=/")
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20).stdout


class Demo:
    runs = 0

    def __init__(self, home, *args, env_extra=None):
        Demo.runs += 1
        self.out = OUT / f"web-{Demo.runs}-{args[0]}.txt"
        self.err = OUT / f"web-{Demo.runs}-{args[0]}.err"
        command = [str(DEMO), *map(str, args)]
        env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"),
                   XDG_CONFIG_HOME=str(home / "config"), XDG_CACHE_HOME=str(home / "cache"),
                   **(env_extra or {}))
        if EDITION == "windows":
            command = [str(ROOT / "cmake" / "wine-run"), *command]
            env.pop("HOME")  # the prefix belongs to the user who made it
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=open(self.out, "w"),
                                     stderr=open(self.err, "w"), env=env, text=True)

    def lines(self):
        return [l.strip() for l in self.out.read_text(errors="replace").splitlines() if l.strip()]

    def traces(self):
        text = self.err.read_bytes().decode("utf-8", errors="replace")  # line ends as written
        return [l for l in text.splitlines(keepends=True) if l.startswith("单击事件:")]

    def wait_line(self, line, timeout=20):
        return wait_until(lambda: line in self.lines(), timeout)

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def finish(self, timeout=20, command="quit"):
        try:
            self.proc.stdin.write(command + "\n")
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        return self.lines()


def window_origin(timeout=20):
    """The demo window's top-left corner on the screen (the window is 800x600)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for wid in xdo("search", "--onlyvisible", "--classname", "web_view_demo").split():
            geo = dict(l.split("=", 1) for l in xdo("getwindowgeometry", "--shell", wid).split())
            if (int(geo["WIDTH"]), int(geo["HEIGHT"])) == (800, 600):
                return int(geo["X"]), int(geo["Y"])
        time.sleep(0.1)
    return 0, 0


def click(x, y):
    ox, oy = window_origin()
    xdo("mousemove", "--sync", ox + x, oy + y)
    time.sleep(0.2)
    xdo("click", "1")


# The launcher's colours on the offline page: its background and its 重试 button.
OFFLINE_BACKGROUND = (13, 18, 33)
OFFLINE_BUTTON = (186, 146, 66)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def window_shot(name):
    """The demo window as a person sees it, saved as OUT/web-NAME.png: the share of the offline
    page's background and of its button's colour in it."""
    from PIL import ImageGrab
    ox, oy = window_origin()
    shot = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB").crop((ox, oy, ox + 800, oy + 600))
    shot.save(OUT / f"web-{name}.png")
    colours = dict((c, n) for n, c in shot.getcolors(800 * 600))
    total = 800 * 600
    return colours.get(OFFLINE_BACKGROUND, 0) / total, colours.get(OFFLINE_BUTTON, 0) / total, shot


def shows_offline_page(name, timeout=20):
    """True once the window is our offline page: mostly its dark background, with the gold button,
    and no white anywhere (the engine's error page is black text on white)."""
    def seen():
        background, button, shot = window_shot(name)
        white = dict((c, n) for n, c in shot.getcolors(800 * 600)).get((255, 255, 255), 0)
        return background > 0.8 and button > 0.003 and white == 0
    return wait_until(seen, timeout)


def kill_web_process(demo):
    pids = web_processes(demo.proc.pid)
    for pid in pids:
        os.kill(pid, signal.SIGKILL)
    return bool(pids)


site = Site()
homes = pathlib.Path(tempfile.mkdtemp(prefix="web-view-test-", dir=os.environ.get("TMPDIR", "/tmp")))


def linux_tests():
    home = homes / "one"
    # Events of the browser site: navigation start and completed document for the top document
    # and for its frame; cancelled navigations (from the host, the page and a frame) go nowhere.
    demo = Demo(home, "site", site.url("/page.html"), "cancel-me")
    top_loaded = demo.wait_line("loaded " + site.url("/page.html"))
    lines = demo.lines()
    check(lines[:3] == ["control 1", "document window 0", "activated 1 1"],
          "site: control made, no document window before a page, a second Activate changes nothing", lines[:3])
    check(top_loaded, "site: the top document completes", lines)
    check("navigating " + site.url("/page.html") in lines, "site: navigation start of the top document", lines)
    check("navigating " + site.url("/frame.html") in lines, "site: navigation start of the frame", lines)
    check("loaded " + site.url("/frame.html") in lines
          and lines.index("loaded " + site.url("/frame.html")) < lines.index("loaded " + site.url("/page.html")),
          "site: the frame's document completes before the top document's", lines)
    demo.send("docwindow")
    check(demo.wait_line("document window 1"), "site: the document window exists once a page is there")
    demo.send("navigate " + site.url("/marked.html"))
    check(demo.wait_line("cancelled " + site.url("/cancel-me/top.html")),
          "site: a navigation of the top document to a marked address is cancelled", demo.lines())
    check("cancelled " + site.url("/cancel-me/frame.html") in demo.lines(),
          "site: a navigation of a frame to a marked address is cancelled", demo.lines())
    demo.send("navigate " + site.url("/cancel-me/direct.html"))
    check(demo.wait_line("cancelled " + site.url("/cancel-me/direct.html")),
          "site: the host's own Navigate to a marked address is cancelled")
    demo.send("navigate " + site.url("/redirect"))
    check(demo.wait_line("cancelled " + site.url("/cancel-me/redirected.html")),
          "site: a server redirect to a marked address starts a navigation that is cancelled", demo.lines())
    demo.send("place 0 0 0 0")
    demo.send("place 0 0 400 300")
    check(demo.wait_line("placed 1") and demo.lines().count("placed 1") >= 1, "site: placement to nothing and back")
    time.sleep(1)
    lines = demo.finish()
    check(not site.asked("/cancel-me/"), "site: no marked address was ever asked of the server", site.asked("/cancel-me/"))
    check(not [l for l in lines if l.startswith("loaded") and "cancel-me" in l],
          "site: no marked document ever completed (the view stays on its page)")
    check(lines.count("loaded " + site.url("/marked.html")) == 1,
          "site: a cancelled navigation completes no document", lines)
    check(lines[-1:] == ["closed"], "site: the program closes cleanly", lines[-3:])

    # Keyboard: typing reaches the page in the window; a key handed to the document moves on.
    demo = Demo(home, "site", site.url("/form.html"), "cancel-me")
    demo.wait_line("loaded " + site.url("/form.html"))
    click(190, 65)
    xdo("type", "xy")
    check(demo.wait_line("cancelled " + site.url("/cancel-me/typed.html")), "site: typed keys reach the page",
          demo.lines())
    demo.send("key 9")
    check(demo.wait_line("key 1"), "site: a Tab handed to the document is taken", demo.lines())
    check(demo.wait_line("cancelled " + site.url("/cancel-me/focused.html")),
          "site: the handed Tab moved the focus to the next field", demo.lines())
    lines = demo.finish(command="end")
    check(lines[-1:] == ["closed"] and demo.proc.returncode == 0,
          "site: deleted cleanly after its window was destroyed", (lines[-3:], demo.proc.returncode))

    # The game page view: link clicks of the top document traced, others not.
    demo = Demo(home, "view", site.url("/page.html"))
    check(demo.wait_line("view loaded " + site.url("/page.html")), "view: the page completes", demo.lines())
    check("view loaded " + site.url("/frame.html") in demo.lines(), "view: completed document of the frame too")
    check("view id 10000 clip 1" in demo.lines(), "view: control id 10000, children clipped", demo.lines())
    time.sleep(0.5)
    click(100, 340)  # the plain block, outside any link
    click(500, 100)  # the link inside the frame
    check(demo.wait_line("view loaded " + site.url("/frame-next.html")), "view: the frame's link was followed")
    time.sleep(0.5)
    check(demo.traces() == [], "view: no trace for a click outside a link or on a link in a frame", demo.traces())
    click(120, 80)  # the picture inside the first link
    check(demo.wait_line("view loaded " + site.url("/img-target.html")), "view: the picture's link was followed")
    check(demo.traces() == ["单击事件:" + site.url("/img-target.html") + "\r\n"],
          "view: a click on a picture inside a link traces its address (CR LF ended)", demo.traces())
    time.sleep(0.5)
    click(120, 80)  # the nested text of the link in the new document
    check(demo.wait_line("view loaded " + site.url("/next.html?from=img")), "view: the new document's link was followed")
    check(demo.traces()[1:] == ["单击事件:" + site.url("/next.html?from=img") + "\r\n"],
          "view: after a new document, a click on text nested in a link is traced", demo.traces())
    demo.send("location")
    check(demo.wait_line("location " + site.url("/next.html?from=img")), "view: LocationUrl is the page shown")
    # A right click shows the page's own menu (one more window of the program on the screen).
    windows = len(xdo("search", "--onlyvisible", "--classname", "web_view_demo").split())
    ox, oy = window_origin()
    xdo("mousemove", "--sync", ox + 300, oy + 400)
    xdo("click", "3")
    check(wait_until(lambda: len(xdo("search", "--onlyvisible", "--classname", "web_view_demo").split()) > windows, 10),
          "view: a right click shows the page's own menu")
    xdo("key", "Escape")
    asked = len(site.asked("/next.html"))
    demo.send("refresh")
    time.sleep(1.5)
    check(len(site.asked("/next.html")) == asked + 1, "view: Refresh loads the page again")
    lines = demo.finish()
    check(lines[-1:] == ["closed"], "view: the program closes cleanly", lines[-3:])

    # The game page view takes over the web view of a site that lends it (the login form), with
    # that site's history; going back from the first page must not bring the site's page into it.
    demo = Demo(home, "lend", site.url("/blank.html"), site.url("/goes-back.html"))
    demo.wait_line("loaded " + site.url("/blank.html"))
    demo.send("end")
    check(demo.wait_line("site window closed"), "lent view: the site's window goes, the site stays", demo.lines())
    stayed = demo.wait_line("view loaded " + site.url("/stayed.html?history=2"))
    lines = demo.finish()
    check(stayed, "lent view: the view took over the site's page and its history (2 entries)", lines)
    check("view loaded " + site.url("/blank.html") not in lines,
          "lent view: history.back() on its first page does not go back to the site's page", lines)
    check(lines[-1:] == ["closed"], "lent view: the program closes cleanly", lines[-3:])

    # One login for the whole process, kept in the data folder across runs.
    demo = Demo(home, "both", site.url("/set-cookie.html"), site.url("/blank.html"))
    demo.wait_line("loaded " + site.url("/set-cookie.html"))
    demo.send("view " + site.url("/show-cookie.html"))
    demo.wait_line("view loaded " + site.url("/show-cookie.html"))
    demo.finish()
    check(site.asked("/show-cookie.html")[-1:] and "session=kept-across-runs" in site.asked("/show-cookie.html")[-1][1],
          "cookies: the view sends the cookie the site's page was given", site.asked("/show-cookie.html"))
    stores = list(home.glob("data/**/webdata/cookies.sqlite"))
    check(len(stores) == 1, "cookies: kept in webdata/cookies.sqlite under the data folder", stores)
    demo = Demo(home, "view", site.url("/show-cookie.html"))
    check(demo.wait_line("view loaded " + site.url("/show-cookie.html")), "cookies: second run loads the page")
    demo.finish()
    check("session=kept-across-runs" in site.asked("/show-cookie.html")[-1][1],
          "cookies: a second run with the same data folder still sends the cookie", site.asked("/show-cookie.html"))
    demo = Demo(homes / "two", "view", site.url("/show-cookie.html"))
    check(demo.wait_line("view loaded " + site.url("/show-cookie.html")), "cookies: run in another folder loads the page")
    demo.finish()
    check("session" not in site.asked("/show-cookie.html")[-1][1],
          "cookies: a run with another data folder has none", site.asked("/show-cookie.html"))


def offline_tests():
    """The site cannot be reached: our own page shows, tries again by itself and gives way to the
    real page once the site answers; the engine's page never shows and our page completes no
    document of the site's."""
    home = homes / "offline"
    port = free_port()
    address = f"http://127.0.0.1:{port}/page.html"
    demo = Demo(home, "site", address)
    shown = shows_offline_page("offline-unreachable")
    check(shown, "offline: with the site stopped the view shows our page (launcher colours, 重试, no white "
          "engine page)", OUT / "web-offline-unreachable.png")
    check(not [l for l in demo.lines() if l.startswith("loaded")], "offline: our page completes no document",
          demo.lines())
    check("offline page: unreachable" in demo.err.read_text(errors="replace"),
          "offline: it says the site cannot be reached", demo.err.read_text(errors="replace")[-400:])
    time.sleep(3)  # at least one try of its own meanwhile
    tries = demo.lines().count("navigating " + address)
    check(tries >= 2, "offline: the view tries the address again by itself", demo.lines())
    back = Site(port)
    try:
        came = demo.wait_line("loaded " + address, timeout=40)
        check(came, "offline: once the site answers, the page comes back by itself", demo.lines())
        check(wait_until(lambda: window_shot("offline-back")[0] < 0.1, 10), "offline: our page has given way to the "
              "site's on the screen", OUT / "web-offline-back.png")
        lines = demo.finish()
        check([l for l in lines if l.startswith("loaded ")] == ["loaded " + site_frame(back), "loaded " + address],
              "offline: only the site's own documents completed", lines)
    finally:
        back.shutdown()
        back.server_close()

    # The game page's 刷新 on our page tries the address at once and completes no document.
    demo = Demo(home, "view", address)
    shows_offline_page("offline-view")
    tries = lambda: demo.err.read_text(errors="replace").count("offline page: unreachable")
    seen = tries()
    demo.send("refresh")
    check(wait_until(lambda: tries() > seen, 10), "offline: 刷新 on our page tries the address again")
    demo.send("refresh")
    time.sleep(2)
    lines = demo.finish()
    check(not [l for l in lines if l.startswith("view loaded")], "offline: and completes no document", lines)

    # A site whose certificate nobody vouches for: the page says the secure connection failed.
    key = homes / "tls.pem"
    made = subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                           "/CN=127.0.0.1", "-keyout", key, "-out", key], capture_output=True).returncode == 0
    check(made, "secure: a self-signed certificate for the test site")
    if made:
        tls = Site()
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(key)
        tls.socket = context.wrap_socket(tls.socket, server_side=True)
        try:
            demo = Demo(home, "site", f"https://127.0.0.1:{tls.server_address[1]}/page.html")
            shown = shows_offline_page("offline-secure")
            err = demo.err.read_text(errors="replace")
            check(shown and "offline page: secure" in err, "secure: our page says the secure connection failed",
                  err[-400:])
            demo.finish()
        finally:
            tls.shutdown()

    # A proxy that cannot be reached: the page says it is the proxy.
    dead = free_port()
    demo = Demo(home, "site", "http://vorlund.invalid/page.html",
                env_extra={"http_proxy": f"http://127.0.0.1:{dead}", "https_proxy": f"http://127.0.0.1:{dead}",
                           "no_proxy": ""})
    shown = shows_offline_page("offline-proxy")
    err = demo.err.read_text(errors="replace")
    check(shown and "offline page: proxy" in err, "offline: with a bad proxy our page shows the proxy sentence",
          err[-400:])
    demo.finish()

    # The web process dies: the page comes back by itself; again within a minute, our page.
    for mode, loaded in (("site", "loaded "), ("view", "view loaded ")):
        demo = Demo(home, mode, site.url("/page.html"))
        line = loaded + site.url("/page.html")
        demo.wait_line(line)
        check(kill_web_process(demo), f"crash ({mode}): the web process was found and killed")
        check(wait_until(lambda: demo.lines().count(line) == 2, 30),
              f"crash ({mode}): the page is loaded again in a new web process", demo.lines())
        time.sleep(1)
        kill_web_process(demo)
        shown = shows_offline_page(f"crashed-{mode}")
        err = demo.err.read_text(errors="replace")
        check(shown and demo.lines().count(line) == 2,
              f"crash ({mode}): a second crash within a minute shows our page, with no reload", err[-300:])
        click(400, 316)  # its 重试 button
        check(wait_until(lambda: demo.lines().count(line) == 3, 20) and
              wait_until(lambda: window_shot(f"crashed-{mode}-retried")[0] < 0.1, 10),
              f"crash ({mode}): 重试 brings the page back", demo.lines())
        lines = demo.finish()
        check(lines[-1:] == ["closed"], f"crash ({mode}): the program closes cleanly", lines[-3:])


def boss_key_tests():
    """The boss key's hiding mutes the view while the window is hidden; showing it gives the sound
    back, but a view muted before stays muted. The state is WebKit's own, asked of the view."""
    demo = Demo(homes / "boss", "view", site.url("/page.html"))
    demo.wait_line("view loaded " + site.url("/page.html"))
    states = []

    def muted():
        before = [l for l in demo.lines() if l.startswith("muted ")]
        demo.send("muted")
        wait_until(lambda: len([l for l in demo.lines() if l.startswith("muted ")]) > len(before), 10)
        states.append(([l for l in demo.lines() if l.startswith("muted ")] or ["?"])[-1])
        return states[-1]

    def visible():
        return bool(xdo("search", "--onlyvisible", "--classname", "web_view_demo").split())

    check(muted() == "muted 0", "boss key: the view plays its sound at first", states)
    demo.send("hide")
    check(wait_until(lambda: not visible(), 10) and muted() == "muted 1",
          "boss key: hidden, the view is muted", states)
    demo.send("show")
    check(wait_until(visible, 10) and muted() == "muted 0", "boss key: shown again, the sound is back", states)
    demo.send("mute")
    demo.send("hide")
    wait_until(lambda: not visible(), 10)
    demo.send("show")
    wait_until(visible, 10)
    check(muted() == "muted 1", "boss key: a view muted before the hiding stays muted once shown", states)
    lines = demo.finish()
    check(lines[-1:] == ["closed"], "boss key: the program closes cleanly", lines[-3:])


def site_frame(server):
    return f"http://127.0.0.1:{server.server_address[1]}/frame.html"


def windows_tests():
    home = homes / "one"
    # Wine's WebBrowser control renders no page: the control, its activation and the navigation
    # start with its cancel flag are what can be driven.
    demo = Demo(home, "site", site.url("/page.html"), "cancel-me")
    ok = demo.wait_line("navigating " + site.url("/page.html"), timeout=40)
    lines = demo.lines()
    check(lines[:3] == ["control 1", "document window 0", "activated 1 1"],
          "site: control made, no document window before a page, a second Activate changes nothing", lines[:3])
    check(ok, "site: BeforeNavigate2 for the host's Navigate", lines)
    demo.send("navigate " + site.url("/cancel-me/direct.html"))
    check(demo.wait_line("cancelled " + site.url("/cancel-me/direct.html"), timeout=30),
          "site: a navigation to a marked address is cancelled", demo.lines())
    demo.send("key 9")
    check(demo.wait_line("key -1"), "site: without a document a key is left to the dialog", demo.lines())
    time.sleep(1)
    lines = demo.finish(timeout=40)
    check(not site.asked("/cancel-me/"), "site: the cancelled address was never asked of the server",
          site.asked("/cancel-me/"))
    check(lines[-1:] == ["closed"], "site: the program closes cleanly", lines[-3:])
    # A site that cannot be reached: Wine's control reports the failed navigation itself, and the
    # site answers with our page and tries again; our page's navigation is nobody else's.
    address = f"http://127.0.0.1:{free_port()}/page.html"
    demo = Demo(home, "site", address)
    err = lambda: demo.err.read_text(errors="replace")
    check(wait_until(lambda: "offline page: " in err(), 40), "offline: the control's NavigateError reaches the site",
          demo.lines())
    tried = wait_until(lambda: demo.lines().count("navigating " + address) >= 2 and err().count("offline page: ") >= 2,
                       20)
    check(tried, "offline: the address is tried again by itself and fails again", (demo.lines(), err()[-600:]))
    lines = demo.finish(timeout=40)
    check(not [l for l in lines if "offline.html" in l or l.startswith("loaded")],
          "offline: our page's navigation is not passed on, and no document of the site's completed", lines)
    demo = Demo(home, "both", site.url("/page.html"), site.url("/page.html"))
    check(demo.wait_line("view created 1", timeout=40), "view: the game page view's window and control are made")
    check(demo.wait_line("view id 10000 clip 1"), "view: control id 10000, children clipped", demo.lines())
    demo.send("contextmenu")
    check(demo.wait_line("context menu sent") and "parent context menu" not in demo.lines(),
          "view: a context-menu message stops at the view", demo.lines())
    lines = demo.finish(timeout=40, command="end")
    check(lines[-1:] == ["closed"] and demo.proc.returncode == 0,
          "site and view: deleted cleanly after their window was destroyed", (lines[-3:], demo.proc.returncode))


try:
    if EDITION == "linux":
        linux_tests()
        offline_tests()
        boss_key_tests()
    else:
        windows_tests()
finally:
    shutil.rmtree(homes, ignore_errors=True)
    site.shutdown()
finish()
