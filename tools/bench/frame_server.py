#!/usr/bin/env python3
"""The frame benchmark's web server, on loopback: the game scene at its game address, pixi.js
from the engine folder, and at every other address a login page that goes straight on to the
game address (so a launcher whose login page address points here opens the scene as its game
page). When the scene opens and closes its counting window (POST /mark), the server reads the
processor time of the program under measurement (its pid is in the --measured file) with all its
descendants, and of the X server, and appends one line to --results:
  <fps> <CPU ms per frame> <frames> <seconds> <CPU s> <processes> <X server CPU ms per frame> <renderer> <view>
or "error <message>" when the page reported one.

usage: frame_server.py --engine DIR --game-address PATH?QUERY --measured FILE --results FILE
                       --port-file FILE [--port N] [--x-server PID]"""
import argparse
import html
import http.server
import json
import pathlib
import re
import sys
import threading
import time

from tree_cpu import TICKS_PER_SECOND, process_ticks, tree_ticks

HERE = pathlib.Path(__file__).resolve().parent
SCENE = HERE / "frame-game" / "scene.html"
MAX_REPORT = 4096


def plain(value, longest=80):
    """A value from the page as one short word-like field for the results line."""
    return re.sub(r"[^A-Za-z0-9_.:x-]+", "_", str(value))[:longest] or "-"


class Window:
    """The counting window under way: when it opened and the processor ticks then."""

    def __init__(self, measured, x_server):
        self.measured, self.x_server = measured, x_server
        self.lock = threading.Lock()
        self.opened = None

    def sample(self):
        try:
            pid = int(pathlib.Path(self.measured).read_text().split()[0])
        except (OSError, ValueError, IndexError):
            return None
        ticks, count = tree_ticks(pid)
        x_ticks = process_ticks(self.x_server) if self.x_server else 0
        return time.monotonic(), ticks, count, x_ticks

    def open(self):
        with self.lock:
            self.opened = self.sample()

    def close(self, frames, seconds):
        """The results line for a window of `frames` frames, or None when none was open."""
        with self.lock:
            opened, self.opened = self.opened, None
        closed = self.sample()
        if not opened or not closed or frames <= 0:
            return None
        cpu = (closed[1] - opened[1]) / TICKS_PER_SECOND
        x_cpu = (closed[3] - opened[3]) / TICKS_PER_SECOND
        return (f"{frames / seconds:.2f} {1000 * cpu / frames:.2f} {frames} {seconds:.3f} {cpu:.2f} "
                f"{closed[2]} {1000 * x_cpu / frames:.2f}")


def handler(engine, game_address, window, results):
    game_path = game_address.split("?", 1)[0]
    login_page = ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>login</title></head>"
                  "<body style='background:#1b2a3a'><script>addEventListener('load', () => "
                  f"setTimeout(() => {{ location.href = {json.dumps(game_address)}; }}, 200));</script>"
                  f"<p>{html.escape(game_address)}</p></body></html>").encode()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            path = self.path.split("?", 1)[0]
            if path == game_path:
                self.send(200, "text/html; charset=utf-8", SCENE.read_bytes())
            elif path == "/pixi.min.js":
                self.send(200, "text/javascript", (pathlib.Path(engine) / "pixi.min.js").read_bytes())
            elif path == "/favicon.ico":
                self.send(404, "text/plain", b"")
            else:
                self.send(200, "text/html; charset=utf-8", login_page)

        def do_POST(self):
            if self.path != "/mark":
                self.send(404, "text/plain", b"")
                return
            try:
                length = int(self.headers.get("Content-Length", "0"))
            except ValueError:
                length = -1
            if not 0 <= length <= MAX_REPORT:
                self.send(413, "text/plain", b"")
                return
            try:
                report = json.loads(self.rfile.read(length))
                if not isinstance(report, dict):
                    raise ValueError("not an object")
            except ValueError:
                self.send(400, "text/plain", b"")
                return
            self.send(204, "text/plain", b"")
            self.take(report)

        def take(self, report):
            phase = report.get("phase")
            if phase == "start":
                window.open()
                return
            if phase == "error":
                line = "error " + plain(report.get("message"), 200)
            elif phase == "end":
                try:
                    frames = int(report.get("frames", 0))
                    seconds = float(report.get("seconds", 0))
                except (TypeError, ValueError):
                    return
                if not (0 < frames < 10**7 and 0 < seconds < 3600):
                    return
                figures = window.close(frames, seconds)
                if not figures:
                    return
                view = f"{plain(report.get('width'))}x{plain(report.get('height'))}"
                line = f"{figures} {plain(report.get('renderer'))} {view}"
            else:
                return
            with open(results, "a", encoding="utf-8") as out:
                out.write(line + "\n")

        def send(self, code, kind, body):
            self.send_response(code)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, fmt, *args):
            pass

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", required=True, help="folder holding pixi.min.js")
    parser.add_argument("--game-address", required=True, help="path and query of the game page")
    parser.add_argument("--measured", required=True, help="file holding the measured program's pid")
    parser.add_argument("--results", required=True)
    parser.add_argument("--port-file", required=True, help="where the bound port goes")
    parser.add_argument("--port", type=int, default=0, help="0: the system chooses")
    parser.add_argument("--x-server", type=int, default=0, help="pid of the X server, whose time is shown apart")
    args = parser.parse_args()
    window = Window(args.measured, args.x_server)
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", args.port), handler(args.engine, args.game_address, window, args.results))
    port_file = pathlib.Path(args.port_file)
    port_file.with_suffix(".new").write_text(f"{server.server_address[1]}\n")
    port_file.with_suffix(".new").replace(port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
