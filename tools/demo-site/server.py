#!/usr/bin/env python3
"""The demo site the launcher runs against by default: the game's web pages on one port (login
page, game page; accounts and the ways a login goes on are listed in game_site.py) and the
version service of each edition on its own port (the Linux edition asks one, the Windows edition
the other, so each is offered builds of its own kind). Listens on loopback only.

The version services also serve downloads and answer in scripted ways for tests. A scenario is
picked per request with the path /s/<scenario>/... (so a base address of
http://127.0.0.1:<port>/s/<scenario> makes the version request answer that way), or for the whole
service with --scenario or GET /control/scenario?name=<scenario>.

Scenarios (n is a byte count):
  zero, minus-one, negative-long, empty, short   "no update" answers: 0, -1, -123456, "", abcde
  update, update-newline       the address of a download on this service, bare or with a line break
  answer-<text>                exactly <text> (percent-decoded)
  status-<code>                that status code with a short body
  redirect-<scenario>          302 to /s/<scenario>
  goto-<address>               302 to <address> (percent-decoded), wherever that is
  bytes-<n>                    n bytes of a fixed pattern with their Content-Length
  text-<n>                     n letters with their Content-Length
  chunked-<n>, close-<n>       the n bytes without a Content-Length: chunked, or ended by closing
  cut-<n>                      announces n bytes, sends half of them and closes the connection
  long-<n>                     announces n bytes and sends 100 more
  file-<name>                  a file from --files-dir with its length
  echo-version                 (whole service only) "-1 v=" and the running version as read
bytes-<n> and file-<name> (and /files/<name>) carry an ETag and a Last-Modified and answer a
"Range: bytes=a-b" or "bytes=a-" request with 206 and its Content-Range; an If-Range that no
longer names them gets the whole body with 200. Controls of the version services:
  /control/cut?at=<n>&times=<k>  the next k such downloads stop at byte n of the file (counted
                                 from its start, whatever range was asked) and close the connection
  /control/validator?salt=<text> changes every ETag and Last-Modified, as a new file would
  /control/pace?rate=<n>&delay=<ms>  such downloads send n bytes a second (0: as fast as they
                                 can), and version answers wait ms milliseconds first, as a slow
                                 line would
  /control/requests              the downloads asked since the last look, one line each:
                                 "<path> range=<Range or -> if-range=<If-Range or -> -> <status>"
--free-ports binds every port the system chooses, and --port-file writes "<name> <port>" lines
(site, version-linux, version-windows, tls, blackhole); the tls port is the version service
over TLS with a certificate nobody trusts. The blackhole port listens but its queue is
full, so a connection attempt to it never completes. --background returns once the ports are
bound; --stop PIDFILE ends such a server. --auto-login makes the login page fill in the demo account
and send it by itself 1.5 s after it shows (not after a refused try), for sessions where typing
into the login window is not at hand, such as tools/nested-desktop.sh."""
import argparse
import email.utils
import hashlib
import http.server
import os
import pathlib
import re
import signal
import socket
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

from game_site import LOGIN_ADDRESS, SiteHandler

NO_UPDATE = {"zero": b"0", "minus-one": b"-1", "negative-long": b"-123456", "empty": b"",
             "short": b"abcde"}


def pattern(n):
    return bytes((i * 7 + i // 251) % 256 for i in range(n))


def letters(n):
    alphabet = b"abcdefghijklmnopqrstuvwxyz"
    return bytes(alphabet[i % 26] for i in range(n))


def count(text):
    value = int(text)
    if value < 0 or value > 1 << 31:
        raise ValueError(text)
    return value


def version_handler(edition):
    class VersionHandler(http.server.BaseHTTPRequestHandler):
        """getClientVersion.php?p=..&g=..&v=<running version>: a short text answer. "0" says
        there is no newer build. Plus the scripted answers and downloads described above."""
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            self.close_connection = True
            url = urllib.parse.urlsplit(self.path)
            parts = url.path.split("/")
            try:
                if url.path == "/getClientVersion.php" and self.server.scenario == "echo-version":
                    # No update, with the running version as the service read it.
                    v = urllib.parse.parse_qs(url.query).get("v", [""])[0]
                    self.send_body(200, b"-1 v=" + v.encode())
                elif url.path == "/getClientVersion.php":
                    time.sleep(self.server.pace_delay / 1000)
                    self.answer(self.server.scenario)
                elif len(parts) >= 3 and parts[1] == "s":
                    self.answer(parts[2])
                elif url.path == "/control/scenario":
                    name = urllib.parse.parse_qs(url.query).get("name", [""])[0]
                    self.server.scenario = name
                    self.send_body(200, b"ok")
                elif url.path == "/control/cut":
                    query = urllib.parse.parse_qs(url.query)
                    self.server.cut_at = count(query.get("at", ["0"])[0])
                    self.server.cut_times = count(query.get("times", ["1"])[0])
                    self.send_body(200, b"ok")
                elif url.path == "/control/pace":
                    query = urllib.parse.parse_qs(url.query)
                    self.server.pace_rate = count(query.get("rate", ["0"])[0])
                    self.server.pace_delay = count(query.get("delay", ["0"])[0])
                    self.send_body(200, b"ok")
                elif url.path == "/control/validator":
                    self.server.validator_salt = urllib.parse.parse_qs(url.query).get("salt", [""])[0]
                    self.send_body(200, b"ok")
                elif url.path == "/control/requests":
                    with self.server.lock:
                        lines, self.server.requests = self.server.requests, []
                    self.send_body(200, "".join(line + "\n" for line in lines).encode())
                elif len(parts) == 3 and parts[1] == "files":
                    self.answer("file-" + parts[2])
                else:
                    self.send_body(404, b"not found")
            except (ValueError, OSError) as error:
                if isinstance(error, (BrokenPipeError, ConnectionResetError)):
                    return
                self.send_body(400, f"bad scenario: {error}".encode())

        def answer(self, scenario):
            kind, _, arg = scenario.partition("-")
            base = f"http://{self.headers.get('Host', '127.0.0.1')}"
            if scenario in NO_UPDATE:
                self.send_body(200, NO_UPDATE[scenario])
            elif scenario in ("update", "update-newline"):
                target = self.server.update_target
                body = (base + target).encode() + (b"\n" if scenario == "update-newline" else b"")
                self.send_body(200, body)
            elif kind == "answer":
                self.send_body(200, urllib.parse.unquote_to_bytes(arg))
            elif kind == "status":
                code = int(arg)
                self.send_body(code, f"status {code}".encode())
            elif kind == "redirect":
                self.send_response(302)
                self.send_header("Location", f"{base}/s/{arg}")
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif kind == "goto":
                self.send_response(302)
                self.send_header("Location", urllib.parse.unquote(arg))
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif kind == "bytes":
                n = count(arg)
                self.send_ranged(n, f"bytes-{n}", 0, lambda start, end: pattern(end)[start:])
            elif kind == "text":
                self.send_body(200, letters(count(arg)))
            elif kind == "file":
                path = pathlib.Path(self.server.files_dir or "/nonexistent") / arg
                if "/" in arg or not path.is_file():
                    self.send_body(404, b"no such file")
                else:
                    stat = path.stat()
                    self.send_ranged(stat.st_size, f"{arg}-{stat.st_size}-{stat.st_mtime_ns}",
                                     stat.st_mtime, None, path)
            elif kind == "chunked":
                body = pattern(count(arg))
                self.start(200, None, {"Transfer-Encoding": "chunked"})
                for i in range(0, len(body), 1000):
                    piece = body[i:i + 1000]
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                self.wfile.write(b"0\r\n\r\n")
            elif kind == "close":
                self.start(200, None)
                self.wfile.write(pattern(count(arg)))
            elif kind == "cut":
                n = count(arg)
                self.start(200, n)
                self.wfile.write(pattern(n)[: n // 2])
                self.wfile.flush()
                self.connection.shutdown(socket.SHUT_RDWR)
            elif kind == "long":
                n = count(arg)
                self.start(200, n)
                self.wfile.write(pattern(n + 100))
            else:
                self.send_body(404, f"unknown scenario {scenario}".encode())

        def start(self, code, length, headers=None):
            self.send_response(code)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Cache-Control", "no-store")
            self.send_header("Connection", "close")
            if length is not None:
                self.send_header("Content-Length", str(length))
            for name, value in (headers or {}).items():
                self.send_header(name, value)
            self.end_headers()

        def send_body(self, code, body):
            self.send_response(code)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Cache-Control", "no-store")
            self.send_header("Connection", "close")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def send_ranged(self, size, identity, mtime, make, path=None):
            """A download of `size` bytes, given by make(start, end) or read from `path`, with its
            validators; a Range request gets its part with 206, unless If-Range names other
            validators. A cut set by /control/cut stops it at that byte of the whole."""
            salt = self.server.validator_salt
            etag = '"' + hashlib.sha1(f"{identity}|{salt}".encode()).hexdigest()[:20] + '"'
            # A changed salt moves the time too, as a replaced file would.
            modified = email.utils.formatdate(int(mtime) + (len(salt) * 86400 + 1 if salt else 0),
                                              usegmt=True)
            start, end, status = 0, size, 200
            asked = self.headers.get("Range")
            if_range = self.headers.get("If-Range")
            match = re.fullmatch(r"bytes=(\d+)-(\d*)", asked or "")
            if match and (if_range is None or if_range in (etag, modified)):
                first = int(match.group(1))
                last = min(int(match.group(2)), size - 1) if match.group(2) else size - 1
                if first >= size or last < first:
                    self.record(asked, if_range, 416)
                    self.start(416, 0, {"Content-Range": f"bytes */{size}"})
                    return
                start, end, status = first, last + 1, 206
            self.record(asked, if_range, status)
            headers = {"ETag": etag, "Last-Modified": modified, "Accept-Ranges": "bytes"}
            if status == 206:
                headers["Content-Range"] = f"bytes {start}-{end - 1}/{size}"
            self.start(status, end - start, headers)
            stop = end
            with self.server.lock:
                if self.server.cut_times > 0:
                    self.server.cut_times -= 1
                    stop = max(start, min(end, self.server.cut_at))
            rate = self.server.pace_rate
            if rate and stop > start:
                body = pathlib.Path(path).read_bytes()[start:stop] if path is not None else make(start, end)[: stop - start]
                # A tenth of a second's bytes at a time.
                step = max(1, rate // 10)
                for at in range(0, len(body), step):
                    self.wfile.write(body[at:at + step])
                    self.wfile.flush()
                    time.sleep(0.1)
            elif path is not None:
                # The kernel moves the bytes (sendfile); over TLS Python falls back to plain sends.
                with open(path, "rb") as f:
                    if stop > start:
                        self.connection.sendfile(f, start, stop - start)
            else:
                self.wfile.write(make(start, end)[: stop - start])
            self.wfile.flush()
            if stop < end:
                self.connection.shutdown(socket.SHUT_RDWR)

        def record(self, asked, if_range, status):
            with self.server.lock:
                self.server.requests.append(
                    f"{urllib.parse.urlsplit(self.path).path} range={asked or '-'} "
                    f"if-range={if_range or '-'} -> {status}")

        def log_message(self, fmt, *args):
            sys.stderr.write(f"version service ({edition}): " + (fmt % args) + "\n")

    return VersionHandler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.lock = threading.Lock()
        self.cut_at = self.cut_times = 0
        self.validator_salt = ""
        self.pace_rate = self.pace_delay = 0
        self.requests = []


def blackhole(host):
    """A listening socket whose accept queue is full and never drained: new connection attempts
    get no answer at all, as from an address that is down."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind((host, 0))
    listener.listen(0)
    port = listener.getsockname()[1]
    fillers = []
    for _ in range(16):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.settimeout(0.3)
        try:
            s.connect((host, port))
        except OSError:
            s.close()
            break
        fillers.append(s)
    return listener, fillers, port


def tls_service(host, handler):
    """The version service once more over TLS, with a certificate made here that nobody trusts:
    a client that checks certificates must refuse it."""
    folder = tempfile.mkdtemp(prefix="vorlund-tls-")
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    server = Server((host, 0), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--site-port", type=int, default=18780)
    parser.add_argument("--version-port-linux", type=int, default=18781)
    parser.add_argument("--version-port-windows", type=int, default=18782)
    parser.add_argument("--scenario", default="zero", help="the version services' answer")
    parser.add_argument("--files-dir", help="folder served below /files/")
    parser.add_argument("--update-file", help="file under --files-dir that 'update' announces")
    parser.add_argument("--free-ports", action="store_true", help="let the system choose every port")
    parser.add_argument("--port-file", help="write the ports bound, one '<name> <port>' a line")
    parser.add_argument("--background", action="store_true", help="return once the ports are bound")
    parser.add_argument("--pid-file", help="with --background: where the server's process id goes")
    parser.add_argument("--stop", metavar="PIDFILE", help="end the server started with this pid file")
    parser.add_argument("--auto-login", action="store_true",
                        help="the login page logs the demo account in by itself after 1.5 s")
    args = parser.parse_args()
    if args.stop:
        try:
            os.kill(int(pathlib.Path(args.stop).read_text()), signal.SIGTERM)
        except (OSError, ValueError) as error:
            print(f"no server to stop: {error}", file=sys.stderr)
        return
    if not args.host.startswith("127.") and args.host not in ("localhost", "::1"):
        parser.error("the demo site listens on loopback addresses only")
    if args.free_ports:
        args.site_port = args.version_port_linux = args.version_port_windows = 0

    ready = None
    if args.background:
        read_end, write_end = os.pipe()
        if os.fork():
            os.close(write_end)
            ok = os.read(read_end, 1) == b"1"
            sys.exit(0 if ok else 1)
        os.close(read_end)
        os.setsid()
        null = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(null, fd)
        ready = write_end

    try:
        servers = [
            Server((args.host, args.site_port), SiteHandler),
            Server((args.host, args.version_port_linux), version_handler("linux")),
            Server((args.host, args.version_port_windows), version_handler("windows")),
        ]
    except OSError:
        if ready is not None:
            os.write(ready, b"0")
        raise
    servers[0].auto_login = args.auto_login
    for s in servers[1:]:
        s.scenario = args.scenario
        s.files_dir = args.files_dir
        s.update_target = f"/files/{args.update_file}" if args.update_file else "/s/bytes-65536"
    hole = blackhole(args.host)
    ports = [("site", servers[0]), ("version-linux", servers[1]), ("version-windows", servers[2])]
    if args.free_ports:
        servers.append(tls_service(args.host, version_handler("tls")))
        servers[-1].scenario, servers[-1].files_dir = args.scenario, args.files_dir
        servers[-1].update_target = servers[1].update_target
        ports.append(("tls", servers[-1]))
    lines = "".join(f"{name} {s.server_address[1]}\n" for name, s in ports) + f"blackhole {hole[2]}\n"
    if args.port_file:
        temporary = args.port_file + ".new"
        pathlib.Path(temporary).write_text(lines)
        os.replace(temporary, args.port_file)
    if args.pid_file:
        pathlib.Path(args.pid_file).write_text(str(os.getpid()))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    for s in servers[1:]:
        threading.Thread(target=s.serve_forever, daemon=True).start()
    print(f"demo site on http://{args.host}:{servers[0].server_address[1]}{LOGIN_ADDRESS}", flush=True)
    if ready is not None:
        os.write(ready, b"1")
        os.close(ready)
    try:
        servers[0].serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
