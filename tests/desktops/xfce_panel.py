"""XFCE's panel as the desktop's tray, for the desktop tests: xfce4-panel with its notification
area plugin (systray), which hosts StatusNotifierItems and XEmbed icons, along the bottom of the
display; its settings come from xfconfd, started on the test's bus with a settings folder of the
test's own, so the panel starts without asking which layout to take."""
import pathlib
import shutil
import subprocess
import time

HEIGHT = 40

PANEL_SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=10;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="{height}"/>
      <property name="icon-size" type="uint" value="24"/>
      <property name="background-style" type="uint" value="1"/>
      <property name="background-rgba" type="array">
        <value type="double" value="0.25"/>
        <value type="double" value="0.3"/>
        <value type="double" value="0.35"/>
        <value type="double" value="1"/>
      </property>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""


def xfconfd():
    found = list(pathlib.Path("/usr/lib").glob("*/xfce4/xfconf/xfconfd"))
    return str(found[0]) if found else None


def missing_programs():
    return [name for name, path in (("xfce4-panel", shutil.which("xfce4-panel")), ("xfconfd", xfconfd())) if not path]


def start_panel(started, folder, env):
    """xfconfd and the panel on the test's bus and display; returns the panel's process."""
    config = pathlib.Path(folder) / "xfce-config"
    channel = config / "xfce4" / "xfconf" / "xfce-perchannel-xml" / "xfce4-panel.xml"
    channel.parent.mkdir(parents=True, exist_ok=True)
    channel.write_text(PANEL_SETTINGS.format(height=HEIGHT))
    env = dict(env, XDG_CONFIG_HOME=str(config), XDG_CONFIG_DIRS=str(config))
    log = open(pathlib.Path(folder) / "xfce4-panel.log", "w")
    started.append(subprocess.Popen([xfconfd()], env=env, stdout=log, stderr=subprocess.STDOUT))
    time.sleep(0.5)
    panel = subprocess.Popen(["xfce4-panel", "--disable-wm-check"], env=env, stdout=log, stderr=subprocess.STDOUT)
    started.append(panel)
    return panel
