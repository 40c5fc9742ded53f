"""The game's web site of the demo: the login page the launcher opens, the login itself with its
three ways of going on to the game page, and the game page with its side frame and news pages.
Static files (styles, scripts, pictures) come from www/, page templates from pages/.

Accounts (password "demo" for all) and how a successful login goes on to the game address:
  demo        the answer page changes the top document's location
  demo_frame  the answer page holds a frame that navigates itself
  demo_302    the answer is a 302 redirect
  demo_case   like demo, but the address carries the marker only in capitals
The game address is /game/3422/play_gamecode?server=<id>&via=<top|frame|redirect>.
The game page opens small windows of its own site (recharge; a third-party login that answers
through window.opener), a customer service link to another origin (localhost instead of
127.0.0.1) in a new window, and tries an advertisement popup without a click, which must stay
blocked. It sends each key it hears to /game/3422/input?key=<code>, which answers with no
content."""
import html
import http.cookies
import http.server
import json
import pathlib
import secrets
import string
import sys
import threading
import time
import urllib.parse

HERE = pathlib.Path(__file__).resolve().parent
WWW = HERE / "www"
PAGES = HERE / "pages"

CHANNEL = "telvo_0"
LOGIN_PATH = "/embed/3422/"
LOGIN_ADDRESS = f"{LOGIN_PATH}?channel={CHANNEL}"
POST_PATH = "/embed/3422/login"
FRAME_PATH = "/embed/3422/enter"
GAME_PATH = "/game/3422/play_gamecode"
CLOSED_PATH = "/game/3422/PLAY_GAMECODE"
SIDE_PATH = "/game/3422/side"
NEWS_PATH = "/game/3422/news"
RECHARGE_PATH = "/game/3422/recharge"
BIND_PATH = "/game/3422/bind"
INPUT_PATH = "/game/3422/input"
GUIDE_PATH = "/game/3422/guide"
MAPS_PATH = "/game/3422/maps"
# The guide the game page offers for download; the map pack's download always breaks off.
GUIDE_NAME = "沃伦德攻略.txt"
GUIDE = ("沃伦德新手攻略\n\n1. 史莱姆会跳走：点得越快，它跳得越快。\n"
         "2. 每局三十秒，最高分保存在本机。\n3. 换区请点页面上方的“换区”。\n").encode("utf-8")
MAPS_NAME = "maps.zip"
MAPS_PROMISED = 1 << 20
COOKIE = "vorlund_sid"
DEMO_PASSWORD = "demo"

# account -> (road, game page path)
ACCOUNTS = {
    "demo": ("top", GAME_PATH),
    "demo_frame": ("frame", GAME_PATH),
    "demo_302": ("redirect", GAME_PATH),
    "demo_case": ("top", CLOSED_PATH),
}
# id -> (name, state); a server in maintenance refuses logins
SERVERS = {
    "1": ("1区 青龙", "流畅"),
    "2": ("2区 白虎", "火爆"),
    "3": ("3区 朱雀", "新服"),
    "4": ("4区 玄武", "维护"),
}
DEFAULT_SERVER = "2"
NEWS = {
    "1": ("版本公告", "新版本“霜烬之城”已上线：新增两张地图与一位传说英雄。"),
    "2": ("限时活动", "本周末所有副本掉落翻倍，登录即送坐骑碎片×5。"),
    "3": ("充值说明", "演示站点不收取任何费用，充值按钮仅供展示。"),
    "4": ("战力排行", "1. 霜刃　2. 夜枭　3. 青岚　4. 墨羽　5. 北辰"),
    "5": ("客服中心", "遇到问题？请在游戏内提交工单，客服会在二十四小时内回复。"),
}
MAX_FORM = 16384
# The login page's own script for --auto-login: the demo account and password filled in and the
# form sent through its button, shortly after the page shows, as a player would.
AUTO_LOGIN = f"""<script>
  setTimeout(function () {{
    document.getElementById('account').value = 'demo';
    document.getElementById('password').value = '{DEMO_PASSWORD}';
    document.querySelector('button.go').click();
  }}, 1500);
</script>
"""


class Sessions:
    """Logged-in players by cookie token; kept for the life of the server process."""

    def __init__(self):
        self.lock = threading.Lock()
        self.by_token = {}
        self.loads = 0

    def open(self, account, server):
        token = secrets.token_hex(16)
        with self.lock:
            self.by_token[token] = {"account": account, "server": server,
                                    "since": time.strftime("%H:%M:%S")}
        return token

    def find(self, token):
        with self.lock:
            return self.by_token.get(token)

    def count_load(self):
        with self.lock:
            self.loads += 1
            return self.loads


SESSIONS = Sessions()


def render(name, raw=None, **values):
    """A page from pages/ with its $names filled: values escaped as text, raw ones as they are."""
    text = (PAGES / name).read_text(encoding="utf-8")
    filled = {k: html.escape(str(v)) for k, v in values.items()}
    return string.Template(text).substitute(filled, **(raw or {}))


def game_address(path, server, road):
    return f"{path}?server={server}&via={road}"


def script_text(value):
    """A value as a JavaScript string literal that is safe inside a <script> element."""
    return json.dumps(value).replace("</", "<\\/")


def server_options(chosen):
    rows = []
    for sid, (name, state) in SERVERS.items():
        checked = " checked" if sid == chosen else ""
        rows.append(f'<label class="srv s{sid}"><input type="radio" name="server" value="{sid}"{checked}>'
                    f'<span class="name">{html.escape(name)}</span>'
                    f'<span class="state">{html.escape(state)}</span></label>')
    return "\n".join(rows)


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """The site's pages; anything else is a static file from www/."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=str(WWW), **kwargs)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = {k: v[0] for k, v in urllib.parse.parse_qs(url.query).items()}
        pages = {LOGIN_PATH: self.login_page, FRAME_PATH: self.frame_page, GAME_PATH: self.game_page,
                 CLOSED_PATH: self.closed_page, SIDE_PATH: self.side_page, NEWS_PATH: self.news_page,
                 RECHARGE_PATH: self.recharge_page, BIND_PATH: self.bind_page,
                 INPUT_PATH: self.game_input,
                 GUIDE_PATH: self.guide_file, MAPS_PATH: self.maps_file}
        page = pages.get(url.path)
        if page:
            page(query)
        elif url.path == "/login.html":
            # the login page's address in builds configured before it moved
            self.send_response(301)
            self.send_header("Location", LOGIN_ADDRESS)
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            super().do_GET()

    def do_POST(self):
        if urllib.parse.urlsplit(self.path).path != POST_PATH:
            self.send_error(404)
            return
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_FORM:
            self.send_error(413)
            return
        form = urllib.parse.parse_qs(self.rfile.read(length).decode("utf-8", "replace"))
        self.login({k: v[0] for k, v in form.items()})

    # the login

    def login_page(self, query, error="", account="", server=None):
        session = self.session()
        welcome = f"欢迎回来，{session['account']}（登录于 {session['since']}）" if session else ""
        chosen = server or (session or {}).get("server", DEFAULT_SERVER)
        # With --auto-login the page logs the demo account in by itself, where typing cannot reach
        # it (nested desktops); a refused try stays on screen instead of going round again.
        auto = AUTO_LOGIN if getattr(self.server, "auto_login", False) and not error else ""
        self.send_page(render("login.html", {"servers": server_options(chosen), "auto_login": auto},
                              channel=query.get("channel", ""), account=account, error=error,
                              welcome=welcome, post=POST_PATH))

    def login(self, form):
        account = form.get("account", "").strip()
        password = form.get("password", "")
        server = form.get("server", "")
        refusal = ""
        if not account:
            refusal = "请输入账号。"
        elif account not in ACCOUNTS or password != DEMO_PASSWORD:
            refusal = "账号或密码错误，请重新输入。"
        elif server not in SERVERS:
            refusal = "请选择服务器。"
        elif SERVERS[server][1] == "维护":
            refusal = f"{SERVERS[server][0]} 正在维护，请选择其他服务器。"
        if refusal:
            self.login_page({"channel": form.get("channel", "")}, refusal, account, server)
            return
        road, path = ACCOUNTS[account]
        cookie = (f"{COOKIE}={SESSIONS.open(account, server)}; Path=/; Max-Age=2592000; "
                  "HttpOnly; SameSite=Lax")
        target = game_address(path, server, road)
        if road == "redirect":
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Set-Cookie", cookie)
            self.send_header("Content-Length", "0")
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
        elif road == "frame":
            name = html.escape(SERVERS[server][0])
            inner = f'<p>正在为您连接 {name}</p>\n  <iframe src="{FRAME_PATH}?server={server}" title="连接服务器"></iframe>'
            self.send_page(render("answer.html", {"inner": inner, "script": ""}), cookie)
        else:
            inner = f"<p>正在进入 {html.escape(SERVERS[server][0])} ……</p>"
            script = f"<script>window.location.href = {script_text(target)};</script>"
            self.send_page(render("answer.html", {"inner": inner, "script": script}), cookie)

    def frame_page(self, query):
        """Inside the answer's frame: the frame itself moves on to the game address."""
        session = self.session()
        server = query.get("server", "")
        if not session or server not in SERVERS:
            self.send_page(render("message.html", title="请先登录", text="登录已失效，请返回登录页重新登录。",
                                  link=LOGIN_ADDRESS))
            return
        road, path = ACCOUNTS[session["account"]]
        target = script_text(game_address(path, server, road))
        self.send_page(render("frame_enter.html", {"target": target}, server=SERVERS[server][0]))

    def closed_page(self, query):
        self.send_page(render("message.html", title="入口已停用", text="此游戏入口已停用，请返回登录页。",
                              link=LOGIN_ADDRESS))

    # the game

    def game_page(self, query):
        session = self.session()
        server = query.get("server", "")
        if server not in SERVERS:
            server = session["server"] if session else DEFAULT_SERVER
        player = session["account"] if session else "游客（未登录）"
        since = session["since"] if session else "—"
        # Customer service lives on another site: "localhost" is another origin than 127.0.0.1,
        # and a browser sent there still finds this server.
        service = f"http://localhost:{self.server.server_address[1]}{NEWS_PATH}?id=5&server={server}"
        self.send_page(render("game.html", player=player, since=since, server_id=server,
                              server=SERVERS[server][0], now=time.strftime("%H:%M:%S"),
                              loads=SESSIONS.count_load(), login=LOGIN_ADDRESS, service=service))

    def side_page(self, query):
        server = query.get("server", DEFAULT_SERVER)
        self.send_page(render("side.html", server_id=server if server in SERVERS else DEFAULT_SERVER,
                              now=time.strftime("%H:%M:%S")))

    def news_page(self, query):
        title, text = NEWS.get(query.get("id", ""), ("公告不存在", "这条公告已被删除。"))
        server = query.get("server", DEFAULT_SERVER)
        back = game_address(GAME_PATH, server if server in SERVERS else DEFAULT_SERVER, "news")
        self.send_page(render("news.html", title=title, text=text, back=back))

    def recharge_page(self, query):
        server = query.get("server", DEFAULT_SERVER)
        if server not in SERVERS:
            server = DEFAULT_SERVER
        self.send_page(render("recharge.html", server=SERVERS[server][0], server_id=server))

    def bind_page(self, query):
        """The third-party login: it answers the page that opened it with the account it bound."""
        session = self.session()
        account = f"{session['account']}@qq" if session else "guest@qq"
        self.send_page(render("bind.html", {"account": script_text(account)}))

    # downloads

    def guide_file(self, query):
        self.send_attachment(GUIDE_NAME, "text/plain; charset=utf-8", len(GUIDE))
        self.wfile.write(GUIDE)

    def maps_file(self, query):
        """Promises a megabyte and sends a few bytes before the connection ends."""
        self.send_attachment(MAPS_NAME, "application/zip", MAPS_PROMISED)
        self.wfile.write(b"PK\x03\x04" + bytes(1020))
        self.wfile.flush()
        self.close_connection = True

    def send_attachment(self, name, kind, length):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Disposition", "attachment; filename*=UTF-8''" + urllib.parse.quote(name))
        self.send_header("Content-Length", str(length))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()

    # helpers

    def game_input(self, query):
        """A key the game page heard: the request log is all the site keeps of it."""
        self.send_response(204)
        self.send_header("Cache-Control", "no-store")
        self.end_headers()

    def session(self):
        cookies = http.cookies.SimpleCookie()
        try:
            cookies.load(self.headers.get("Cookie", ""))
        except http.cookies.CookieError:
            return None
        morsel = cookies.get(COOKIE)
        return SESSIONS.find(morsel.value) if morsel else None

    def send_page(self, body, cookie=None):
        data = body.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Cache-Control", "no-store")
        if cookie:
            self.send_header("Set-Cookie", cookie)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, fmt, *args):
        sys.stderr.write("site: " + (fmt % args) + "\n")
