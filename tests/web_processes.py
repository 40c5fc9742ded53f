"""The web processes WebKit started for a program of the tests, for killing one as a crash would."""
import pathlib
import subprocess


def web_processes(pid):
    """The web processes WebKit started for the program `pid`."""
    found = []
    for child in subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout.split():
        try:
            if pathlib.Path(f"/proc/{child}/comm").read_text().startswith("WebKitWebProces"):
                found.append(int(child))
        except OSError:
            pass
    return found
