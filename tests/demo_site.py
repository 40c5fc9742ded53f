"""The demo site in the foreground on the addresses the launcher was built with, for the black-box
tests that drive the real build: its request log is the test's to read."""
import pathlib
import re
import subprocess
import sys
import urllib.parse

SERVER = pathlib.Path(__file__).resolve().parents[1] / "tools" / "demo-site" / "server.py"


def port_of(url):
    return urllib.parse.urlsplit(url).port


class Site:
    """Listens on LOGIN_URL's port and the Linux version service's; ends the test with a clear line
    when it cannot. The process goes into `started` for the caller to end."""

    def __init__(self, folder, login_url, service, started):
        self.log = folder / "site.log"
        self.file = open(self.log, "w")
        self.proc = subprocess.Popen(
            [sys.executable, str(SERVER), "--site-port", str(port_of(login_url)),
             "--version-port-linux", str(port_of(service)), "--version-port-windows", "0"],
            stdout=subprocess.PIPE, stderr=self.file, text=True)
        started.append(self.proc)
        line = self.proc.stdout.readline()
        if not line.startswith("demo site on"):
            self.proc.wait(timeout=5)
            print(f"the demo site could not listen on the launcher's ports: {self.log.read_text()[-400:]}")
            sys.exit(1)

    def asked(self, path):
        """How often the site was asked for exactly `path` with GET."""
        return len(re.findall(r'"GET ' + re.escape(path) + r' HTTP', self.log.read_text(errors="replace")))

    def version_checks(self):
        """The version service's log lines of requests for the newest version."""
        return [l for l in self.log.read_text(errors="replace").splitlines() if "getClientVersion.php" in l]
