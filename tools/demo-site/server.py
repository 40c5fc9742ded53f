#!/usr/bin/env python3
"""The demo site the launcher runs against by default: the game's web pages on one port and the
version service of each edition on its own port (the Linux edition asks one, the Windows edition
the other, so each is offered builds of its own kind). Listens on loopback only."""
import argparse
import http.server
import pathlib
import socketserver
import sys
import threading
import urllib.parse

WWW = pathlib.Path(__file__).resolve().parent / "www"


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """Static pages of the game's site from www/."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=str(WWW), **kwargs)

    def log_message(self, fmt, *args):
        sys.stderr.write("site: " + (fmt % args) + "\n")


def version_handler(edition):
    class VersionHandler(http.server.BaseHTTPRequestHandler):
        """getClientVersion.php?p=..&g=..&v=<running version>: a short text answer. "0" says
        there is no newer build."""

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            if url.path != "/getClientVersion.php":
                self.send_error(404)
                return
            body = b"0"
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, fmt, *args):
            sys.stderr.write(f"version service ({edition}): " + (fmt % args) + "\n")

    return VersionHandler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--site-port", type=int, default=18780)
    parser.add_argument("--version-port-linux", type=int, default=18781)
    parser.add_argument("--version-port-windows", type=int, default=18782)
    args = parser.parse_args()
    if not args.host.startswith("127.") and args.host not in ("localhost", "::1"):
        parser.error("the demo site listens on loopback addresses only")
    servers = [
        Server((args.host, args.site_port), SiteHandler),
        Server((args.host, args.version_port_linux), version_handler("linux")),
        Server((args.host, args.version_port_windows), version_handler("windows")),
    ]
    for s in servers[1:]:
        threading.Thread(target=s.serve_forever, daemon=True).start()
    print(f"demo site on http://{args.host}:{args.site_port}/login.html", flush=True)
    try:
        servers[0].serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
