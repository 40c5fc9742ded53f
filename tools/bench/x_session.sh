# Sourced by the web benchmarks: a display of their own under Xvfb as on a desktop (xcompmgr,
# openbox), MiniBrowser's toolbar height, and starting and stopping a program with an empty
# profile. Expects $work (a throwaway folder), $python (with PIL), $minibrowser and the array
# `started` (the pids the caller's clean-up ends); sets $display, $xvfb_pid and $toolbar.

# start_x_session: Xvfb 1600x900 on a free display, with a compositor (the launcher's windows use
# alpha) and a window manager that gives the focused window the keyboard.
start_x_session() {
  exec 5< <(Xvfb -displayfd 6 -screen 0 1600x900x24 -nolisten tcp 6>&1 >/dev/null 2>&1 & echo "pid $!")
  local _ xvfb number
  read -r _ xvfb <&5
  started+=("$xvfb")
  xvfb_pid=$xvfb
  read -r number <&5 || { echo "Xvfb did not start"; exit 1; }
  display=:$number
  DISPLAY=$display xcompmgr >/dev/null 2>&1 &
  started+=($!)
  : >"$work/openbox.xml"
  openbox_rules none 0 0
  DISPLAY=$display openbox --config-file "$work/openbox.xml" >/dev/null 2>&1 &
  started+=($!)
  sleep 0.5
}

# openbox_rules CLASS WIDTH HEIGHT: the window manager places windows of CLASS at the top-left
# corner with that outer size (takes effect on `openbox --reconfigure`).
openbox_rules() {
  cat >"$work/openbox.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="$1">
      <position force="yes"><x>0</x><y>0</y></position>
      <size><width>$2</width><height>$3</height></size>
    </application>
  </applications>
</openbox_config>
XML
}

# size_minibrowser CLASS WIDTH HEIGHT: after measure_toolbar, the window manager places
# MiniBrowser windows of CLASS at the top-left corner, sized for a WIDTH x HEIGHT view.
size_minibrowser() {
  openbox_rules "$1" "$2" $(($3 + toolbar))
  DISPLAY=$display openbox --reconfigure
}

# start_empty LABEL RUN COMMAND...: starts COMMAND on the display with an empty profile (HOME and
# XDG folders of its own) and no web cache; only the caches a desktop session keeps between starts
# (GStreamer registry, shader cache, fontconfig, dconf) stay from LABEL's earlier runs. Its output
# goes to $work/LABEL-RUN.log; sets $program_pid.
start_empty() {
  local label=$1 run=$2
  shift 2
  local home=$work/home-$label-$run cache=$work/cache-$label
  mkdir -p "$home/data" "$home/config" "$cache"
  find "$cache" -mindepth 1 -maxdepth 1 ! -name gstreamer-1.0 ! -name mesa_shader_cache \
    ! -name fontconfig ! -name dconf -exec rm -rf {} +
  HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$cache XDG_CONFIG_HOME=$home/config \
    DISPLAY=$display "$@" >"$work/$label-$run.log" 2>&1 &
  program_pid=$!
}

descendants() {
  local child
  for child in $(pgrep -P "$1" || true); do descendants "$child"; echo "$child"; done
}

stop_tree() {
  local pids
  pids=$(descendants "$1")
  kill "$1" $pids 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  sleep 0.5
}

# measure_toolbar: MiniBrowser's toolbar height, from a page of one colour: where the colour
# starts below the top of the window. Taken once, before anything is measured.
measure_toolbar() {
  printf '<html><body style="margin:0;background:#1b3a2e"></body></html>' >"$work/solid.html"
  DISPLAY=$display "$minibrowser" "file://$work/solid.html" >/dev/null 2>&1 &
  local calibration=$! mb_window window_top
  sleep 3
  mb_window=$(DISPLAY=$display xdotool search --onlyvisible --class MiniBrowser | head -1 || true)
  [ -n "$mb_window" ] || { echo "MiniBrowser showed no window"; exit 1; }
  window_top=$(DISPLAY=$display xwininfo -id "$mb_window" | awk '/Absolute upper-left Y/ { print $NF }')
  toolbar=$("$python" - "$display" "$window_top" <<'PY'
import sys
from PIL import ImageGrab
shot = ImageGrab.grab(xdisplay=sys.argv[1]).convert("RGB")
px, top = shot.load(), int(sys.argv[2])
rows = [y for y in range(shot.size[1]) if px[shot.size[0] // 2, y] == (27, 58, 46)]
print(rows[0] - top if rows else 0)
PY
)
  stop_tree "$calibration"
  [ "$toolbar" -gt 0 ] || { echo "MiniBrowser's toolbar could not be measured"; exit 1; }
}

median() {  # the median of the numbers on standard input, "-" when there are none
  sort -g | awk '$1 != "-" { v[n++] = $1 } END { if (!n) print "-"; else print (n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2) }'
}
