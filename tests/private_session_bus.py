"""A session bus of a test's own: its dbus-daemon reads a configuration written here, whose only
service folder is an empty one of the test's, so no desktop service installed on the machine (a
portal, a tray watcher) can be started on it; the test's peers join the bus themselves."""
import os
import pathlib
import sys

CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir={folder}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <!-- A session bus's limits, not a system bus's: a test may send hundreds of calls at once. -->
  <limit name="max_incoming_bytes">1000000000</limit>
  <limit name="max_outgoing_bytes">1000000000</limit>
  <limit name="max_message_size">1000000000</limit>
  <limit name="max_replies_per_connection">50000</limit>
  <limit name="reply_timeout">300000</limit>
  <limit name="max_match_rules_per_connection">50000</limit>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def run_on_private_bus(folder, script, arguments):
    """Runs `script` again under dbus-run-session with a bus configured in `folder` (which it
    creates), unless this process already is that run. Returns only in that run."""
    if os.environ.get("VORLUND_PRIVATE_BUS") == "1":
        return
    folder = pathlib.Path(folder).resolve()
    services = folder / "services"
    services.mkdir(parents=True, exist_ok=True)
    for stale in services.iterdir():
        stale.unlink()
    config = folder / "session.conf"
    config.write_text(CONFIG.format(folder=folder, services=services))
    os.environ["VORLUND_PRIVATE_BUS"] = "1"
    os.execvp("dbus-run-session", ["dbus-run-session", f"--config-file={config}", "--", sys.executable,
                                   str(script), *arguments])
