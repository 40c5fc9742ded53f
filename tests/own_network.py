"""A network of a test's own: the test runs again in a new network namespace with only its
loopback up, so the demo site's usual ports are free there whatever listens on them outside.
Where no namespace can be made (no rights), the test runs here as long as the ports are free, and
is skipped with a line saying why when they are not."""
import os
import socket
import subprocess
import sys

SKIPPED = 77


def port_free(port):
    with socket.socket() as probe:
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            probe.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False


def run_in_own_network(script, arguments, ports):
    """Runs `script` again inside a network namespace of its own, unless this process already is
    that run; returns only in that run, or here when no namespace can be made and `ports` are free."""
    if os.environ.get("VORLUND_OWN_NETWORK") == "1":
        return
    os.environ["VORLUND_OWN_NETWORK"] = "1"
    made = subprocess.run(["unshare", "--net", "--", "ip", "link", "set", "lo", "up"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if made.returncode == 0:
        os.execvp("unshare", ["unshare", "--net", "--", "sh", "-c", 'ip link set lo up && exec "$@"', "sh",
                              sys.executable, str(script), *arguments])
    taken = [port for port in ports if not port_free(port)]
    if taken:
        print(f"skipped: no network namespace of the test's own ({made.stderr.strip() or 'unshare failed'}) "
              f"and another program listens on port {', '.join(map(str, taken))}")
        sys.exit(SKIPPED)
