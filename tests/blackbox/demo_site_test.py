#!/usr/bin/env python3
"""The demo site over HTTP: each account's way from the login form to the game address, the
refusals, the capitals-only marker, the session cookie the game page shows, and the game page with
its frame and pictures. Starts its own server on free ports.

usage: demo_site_test.py"""
import http.client
import pathlib
import re
import subprocess
import sys
import tempfile
import urllib.error
import urllib.parse
import urllib.request

REPO = pathlib.Path(__file__).resolve().parents[2]
SERVER = REPO / "tools" / "demo-site" / "server.py"
GAME = "/game/3422/play_gamecode"
NAVIGATION = re.compile(r'<script>window\.location\.href = "([^"]+)";</script>')
results = []


def check(name, ok, detail=""):
    results.append(bool(ok))
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f"\n     {detail}"), flush=True)


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


OPENER = urllib.request.build_opener(NoRedirect)


def fetch(base, path, form=None, cookie=None):
    """(status, headers, body text) of one request, redirects not followed."""
    data = urllib.parse.urlencode(form).encode() if form is not None else None
    request = urllib.request.Request(base + path, data=data, headers={"Cookie": cookie} if cookie else {})
    try:
        with OPENER.open(request, timeout=10) as answer:
            return answer.status, answer.headers, answer.read().decode()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, error.read().decode()


def session_cookie(headers):
    value = headers.get("Set-Cookie") or ""
    return value.split(";")[0] if value.startswith("vorlund_sid=") else None


def login(base, account, password="demo", server="1"):
    return fetch(base, "/embed/3422/login",
                 {"channel": "telvo_0", "account": account, "password": password, "server": server})


def check_roads(base):
    """Which page or answer carries the navigation to the game address, per account."""
    cookies = {}
    for account, road in (("demo", "top"), ("demo_frame", "frame"), ("demo_302", "redirect")):
        target = f"{GAME}?server=1&via={road}"
        status, headers, body = login(base, account)
        cookies[account] = session_cookie(headers)
        if road == "redirect":
            ok = status == 302 and headers.get("Location") == target and not body
        elif road == "top":
            ok = status == 200 and NAVIGATION.findall(body) == [target] and "<iframe" not in body
        else:
            frame = re.search(r'<iframe src="([^"]+)"', body)
            inner = fetch(base, frame.group(1), cookie=cookies[account])[2] if frame else ""
            ok = (status == 200 and "play_gamecode" not in body
                  and NAVIGATION.findall(inner) == [target])
            without = fetch(base, frame.group(1))[2] if frame else "play_gamecode"
            check("the frame does not move on without a session", "play_gamecode" not in without, without)
        check(f"{account}: the {road} road leads to {target}", ok, f"{status} {headers} {body[:400]}")
        check(f"{account}: the login sets a session cookie", cookies[account], str(headers))

    status, headers, body = login(base, "demo_case")
    check("demo_case: the address carries the marker only in capitals",
          status == 200 and NAVIGATION.findall(body) == ["/game/3422/PLAY_GAMECODE?server=1&via=top"]
          and "play_gamecode" not in body, body[:400])
    status, _, body = fetch(base, "/game/3422/PLAY_GAMECODE?server=1&via=top")
    check("the capitals address is a page of its own, not the game", status == 200 and "入口已停用" in body
          and 'id="board"' not in body, body[:300])
    return cookies["demo"]


def check_refusals(base):
    cases = [  # account, password, server, refusal text
        ("", "demo", "1", "请输入账号。"),
        ("   ", "demo", "1", "请输入账号。"),
        ("demo", "wrong", "1", "账号或密码错误"),
        ("demo", "", "1", "账号或密码错误"),
        ("<b>nobody</b>", "demo", "1", "账号或密码错误"),
        ("demo", "demo", "4", "4区 玄武 正在维护"),
        ("demo", "demo", "9", "请选择服务器。"),
    ]
    for account, password, server, text in cases:
        status, headers, body = login(base, account, password, server)
        ok = (status == 200 and f'<p class="error" id="error">{text}' in body
              and not headers.get("Set-Cookie") and "play_gamecode" not in body.lower()
              and 'name="password"' in body)
        check(f"refused: account {account!r}, password {password!r}, server {server}", ok,
              f"{status} {headers.get('Set-Cookie')} {body[:600]}")
    body = login(base, "<b>nobody</b>", "x")[2]
    check("a refused account is shown back as text, not markup",
          'value="&lt;b&gt;nobody&lt;/b&gt;"' in body and "<b>nobody" not in body, body[:800])


def check_pages(base, cookie):
    status, _, body = fetch(base, "/embed/3422/?channel=telvo_0")
    check("the login page has account, password, the server list and the demo account",
          status == 200 and 'name="account"' in body and 'type="password"' in body
          and body.count('name="server"') == 4 and "<b>demo</b>" in body and 'value="telvo_0"' in body,
          body[:400])
    body = fetch(base, "/embed/3422/?channel=telvo_0", cookie=cookie)[2]
    check("with the session cookie the login page greets the player", "欢迎回来，demo" in body, body[:600])

    game = f"{GAME}?server=1&via=top"
    status, _, first = fetch(base, game, cookie=cookie)
    second = fetch(base, game, cookie=cookie)[2]
    loads = [re.search(r'id="loads">(\d+)<', page) for page in (first, second)]
    check("the game page shows the player, the chosen server and a load count that changes",
          status == 200 and 'id="player">demo<' in first and 'id="server">1区 青龙<' in first
          and all(loads) and int(loads[1].group(1)) == int(loads[0].group(1)) + 1, first[:800])
    check("the game page has links with text and pictures inside, a frame and its game script",
          re.search(r'<a href="[^"]+"><span>[^<]*<em>[^<]*</em></span><img src="/static/\w+\.svg"', first)
          and re.search(r'<iframe src="(/game/3422/side[^"]*)"', first) and 'src="/static/game.js"' in first,
          first)
    check("without the cookie the game page shows a guest", 'id="player">游客（未登录）<' in
          fetch(base, game)[2])
    board = first.split('id="board"', 1)[-1].split("</div>", 1)[0]
    check("the game page has a 全屏 button on its board and a key counter in its HUD",
          '<button id="full"' in board and 'id="keys">0<' in first, board)
    status, _, body = fetch(base, "/game/3422/input?key=KeyA")
    check("the game's input address takes a key and answers with no content", status == 204 and not body,
          (status, body[:200]))

    side = re.search(r'<iframe src="([^"]+)"', first).group(1).replace("&amp;", "&")
    status, _, body = fetch(base, side)
    links = re.findall(r'<a href="([^"]+)">', body)
    check("the side frame has links of its own", status == 200 and len(links) >= 3, body)
    status, _, body = fetch(base, links[0].replace("&amp;", "&")) if links else (0, None, "")
    check("a news link opens a page with a way back to the game",
          status == 200 and f'{GAME}?server=1&amp;via=news' in body, body)
    recharge = re.search(r'<a id="recharge" href="([^"]+)"', first)
    status, _, body = fetch(base, recharge.group(1).replace("&amp;", "&")) if recharge else (0, None, "")
    check("the recharge entry leads to the recharge page of the chosen server",
          status == 200 and "<title>充值中心</title>" in body and "1区 青龙" in body
          and '<a id="terms" href="/game/3422/news?id=3&amp;server=1" target="_blank">' in body, body[:800])
    status, _, body = fetch(base, "/game/3422/bind", cookie=cookie)
    check("the third-party login answers its opener with the player's account",
          status == 200 and "window.opener.postMessage({kind: 'bound', account: \"demo@qq\"}" in body, body)
    port = base.rsplit(":", 1)[1]
    check("customer service opens in a new window on another origin of this server",
          f'<a id="service" href="http://localhost:{port}/game/3422/news?id=5&amp;server=1" target="_blank">'
          in first, first[:1500])
    edge = '<meta http-equiv="X-UA-Compatible" content="IE=edge">'
    pages = {"login": fetch(base, "/embed/3422/?channel=telvo_0")[2], "game": first, "side frame": fetch(base, side)[2],
             "news": fetch(base, links[0].replace("&amp;", "&"))[2] if links else ""}
    for name, page in pages.items():
        head = page.split("</head>")[0]
        check(f"the {name} page declares the edge document mode in its head (the Windows control renders it "
              "in its modern mode)", edge in head and head.index(edge) < head.find("<link") if "<link" in head
              else edge in head, head[:300])
    check_downloads(base, first)
    for path in ("/static/game.js", "/static/game.css", "/static/panel.css", "/static/slime.svg",
                 "/static/gift.svg", "/static/scroll.svg", "/static/coin.svg"):
        check(f"{path} is served", fetch(base, path)[0] == 200)


def check_downloads(base, game_page):
    """The game page's download links: the guide comes whole as an attachment; the map pack
    promises more than it sends, so a download of it fails."""
    check("the game page links the guide and the map pack and has the notification and position buttons",
          all(f'id="{i}"' in game_page for i in ("guide", "maps", "notify", "nearby")), game_page[:1200])
    status, headers, body = fetch(base, "/game/3422/guide")
    check("the guide is an attachment with its Chinese name",
          status == 200 and headers.get("Content-Disposition", "").startswith("attachment")
          and urllib.parse.quote("沃伦德攻略.txt") in headers.get("Content-Disposition", "")
          and int(headers["Content-Length"]) == len(body.encode()) and "新手攻略" in body, dict(headers or {}))
    try:
        fetch(base, "/game/3422/maps")
        broken = False
    except (http.client.IncompleteRead, ConnectionError, OSError):
        broken = True
    check("the map pack's download breaks off before its promised length", broken)


def check_auto_login(default_base, state):
    """--auto-login: the login page sends the demo account through its own button, which the site
    accepts; a refused try and the default site's page carry no such script."""
    clicks = re.compile(r"getElementById\('account'\)\.value = '([^']*)';\s*"
                        r"document\.getElementById\('password'\)\.value = '([^']*)';\s*"
                        r"document\.querySelector\('button\.go'\)\.click\(\);")
    plain = fetch(default_base, "/embed/3422/?channel=telvo_0")[2]
    check("without --auto-login the login page sends nothing by itself",
          "<script>" in plain and not clicks.search(plain) and "setTimeout" not in plain, plain[-400:])
    folder = state / "auto"
    folder.mkdir()
    subprocess.run([sys.executable, str(SERVER), "--free-ports", "--background", "--auto-login",
                    "--port-file", str(folder / "ports"), "--pid-file", str(folder / "pid")], check=True)
    try:
        ports = dict(line.split() for line in (folder / "ports").read_text().splitlines())
        base = f"http://127.0.0.1:{ports['site']}"
        page = fetch(base, "/embed/3422/?channel=telvo_0")[2]
        found = clicks.search(page)
        check("with --auto-login the login page fills in an account and clicks its own submit button",
              found and '<button class="go" type="submit">' in page and page.index(found.group(0)) > page.index("</form>"),
              page[-600:])
        if found:
            status, headers, body = fetch(base, "/embed/3422/login",
                                          {"channel": "telvo_0", "account": found.group(1),
                                           "password": found.group(2), "server": "2"})
            check("the account the page fills in logs in", status == 200 and session_cookie(headers)
                  and NAVIGATION.findall(body) == [f"{GAME}?server=2&via=top"], body[:400])
        refused = login(base, "demo", "wrong")[2]
        check("a refused try is not sent again by itself", "账号或密码错误" in refused and not clicks.search(refused)
              and "setTimeout" not in refused, refused[-400:])
    finally:
        subprocess.run([sys.executable, str(SERVER), "--stop", str(folder / "pid")])


def main():
    state = pathlib.Path(tempfile.mkdtemp(prefix="vorlund-demo-site-"))
    subprocess.run([sys.executable, str(SERVER), "--free-ports", "--background",
                    "--port-file", str(state / "ports"), "--pid-file", str(state / "pid")], check=True)
    try:
        ports = dict(line.split() for line in (state / "ports").read_text().splitlines())
        base = f"http://127.0.0.1:{ports['site']}"
        cookie = check_roads(base)
        check_refusals(base)
        check_pages(base, cookie)
        check_auto_login(base, state)
        answer = fetch(f"http://127.0.0.1:{ports['version-linux']}", "/getClientVersion.php?p=telvo_0&g=rwm&v=1")
        check("the version service still answers beside the site", answer[0] == 200 and answer[2] == "0")
    finally:
        subprocess.run([sys.executable, str(SERVER), "--stop", str(state / "pid")])
    print(f"{results.count(True)} of {len(results)} checks passed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
