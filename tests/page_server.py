"""A small web server for the tests' own pages, answering from a thread of the test's process.

serve(answer, port) starts it on 127.0.0.1 (port 0: a free one); for every GET, answer(request)
gives (body, headers), where request is the handler (its .path and .headers) and headers is a
list of (name, value) beside the content length; Content-Type defaults to text/html. The server's
port is server.server_address[1]."""
import http.server
import threading


class _Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body, headers = self.server.answer(self)
        self.send_response(200)
        if not any(name.lower() == "content-type" for name, _ in headers):
            self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def serve(answer, port=0):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), _Handler)
    server.answer = answer
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server
