#!/usr/bin/env bash
# Benchmark: the login road on the demo site under Xvfb, for WebKitGTK's MiniBrowser and the
# launcher in the same run: process start -> login page shown, Enter on the filled form -> game
# page shown, and the memory of the program's processes with its web, network and GPU processes
# (RSS and PSS, on the login page and on the game page). Prints figures, asserts nothing.
#
# "Shown" is the first screenshot of the display (polled every ~20 ms by the screen_wait program
# built beside the launcher, which reads the screen through shared memory; screen_wait.py, which
# does the same, is the fallback but takes half a core from what it measures) that
# holds a patch of the page's flat colour: the login button #c9973f (201,151,63) on the login
# page, the game board #1b3a2e (27,58,46) on the game page. Each run starts with an empty profile
# (HOME and XDG folders of its own) and no web cache; only the caches a desktop session keeps
# between starts (GStreamer registry, shader cache, fontconfig, dconf) are kept, made by one
# uncounted warm-up run of each program.
# usage: tools/bench/road_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bench=$here/tools/bench
build=${1:-$here/build/linux}
runs=${2:-3}
timeout=60
python=/usr/bin/python3  # Debian's, with PIL
probe=("$build/tools/bench/screen_wait")
[ -x "${probe[0]}" ] || probe=("$python" "$bench/screen_wait.py")
minibrowser=$(ls /usr/lib/*/webkit2gtk-4.1/MiniBrowser 2>/dev/null | head -1)  # libwebkit2gtk-4.1-0
[ -x "$minibrowser" ] || { echo "MiniBrowser not found (package libwebkit2gtk-4.1-0)"; exit 1; }
work=$(mktemp -d /var/tmp/vorlund-road-bench.XXXXXX)
started=()
cleanup() {
  python3 "$here/tools/demo-site/server.py" --stop "$work/pid" 2>/dev/null || true
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The launcher opens the addresses it was configured with, so the site listens there when a
# launcher is built; MiniBrowser opens the same page.
launcher=$build/vorlund
site_args=(--free-ports)
login_url=
if [ -x "$launcher" ] && [ -f "$build/CMakeCache.txt" ]; then
  login_url=$(sed -n 's/^VORLUND_LOGIN_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
  service=$(sed -n 's/^VORLUND_VERSION_SERVICE:[A-Z]*=//p' "$build/CMakeCache.txt")
  site_args=(--site-port "$(sed -E 's|^https?://[^:/]+:([0-9]+).*|\1|' <<<"$login_url")"
             --version-port-linux "$(sed -E 's|^https?://[^:/]+:([0-9]+).*|\1|' <<<"$service")"
             --version-port-windows 0)
fi
python3 "$here/tools/demo-site/server.py" "${site_args[@]}" --background --pid-file "$work/pid" \
  --port-file "$work/ports" || { echo "the demo site could not start (ports ${site_args[*]} busy?)"; exit 1; }
site_port=$(awk '$1 == "site" { print $2 }' "$work/ports")
login_url=${login_url:-http://127.0.0.1:$site_port/embed/3422/?channel=telvo_0}

# A display of our own, with a compositor as on a desktop (the launcher's windows use alpha).
exec 5< <(Xvfb -displayfd 6 -screen 0 1600x900x24 -nolisten tcp 6>&1 >/dev/null 2>&1 & echo "pid $!")
read -r _ xvfb <&5
started+=("$xvfb")
read -r number <&5 || { echo "Xvfb did not start"; exit 1; }
display=:$number
DISPLAY=$display xcompmgr >/dev/null 2>&1 &
started+=($!)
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

# The launcher shows the login page in a 705x386 view (the form's place in its 705x470 popup) and
# the game page in a 1600x870 one (its maximised window on this screen, less the 30-pixel band).
# MiniBrowser's own window is 1024x768, a 1024x730 view under its toolbar: less to draw on the
# game page, more on the login page. So MiniBrowser runs twice: in its own window, and as
# "MiniBrowser@" in a window whose view has the launcher's sizes: 705x386 from the start (the
# window manager gives it that size as it maps it), 1600x870 from the moment Enter is pressed.
login_view=(705 386)
game_view=(1600 870)
sized_class=MiniBrowserSized

# openbox_rules TOOLBAR: the window manager's rule for MiniBrowser@, its window at the top-left
# corner and sized for the launcher's login view under a toolbar TOOLBAR pixels high.
openbox_rules() {
  cat >"$work/openbox.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="$sized_class">
      <position force="yes"><x>0</x><y>0</y></position>
      <size><width>${login_view[0]}</width><height>$((login_view[1] + $1))</height></size>
    </application>
  </applications>
</openbox_config>
XML
}

# And a window manager, as on a desktop: it gives the focused window the keyboard.
openbox_rules 0
DISPLAY=$display openbox --config-file "$work/openbox.xml" >/dev/null 2>&1 &
started+=($!)
sleep 0.5

# MiniBrowser's toolbar height, from a page of one colour: where the colour starts below the top
# of the window. Taken once, before anything is measured.
printf '<html><body style="margin:0;background:#1b3a2e"></body></html>' >"$work/solid.html"
DISPLAY=$display "$minibrowser" "file://$work/solid.html" >/dev/null 2>&1 &
calibration=$!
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
# Now the window manager gives MiniBrowser@ its login-page view of 705x386.
openbox_rules "$toolbar"
DISPLAY=$display openbox --reconfigure

# road LABEL RUN COMMAND...: one start of COMMAND through the login road; prints
# "<start->login s> <login->game s> <login RSS> <login PSS> <game RSS> <game PSS> <processes>",
# or "-" when the login page never showed.
road() {
  local label=$1 run=$2
  shift 2
  local home=$work/home-$label-$run cache=$work/cache-$label
  mkdir -p "$home/data" "$home/config" "$cache"
  find "$cache" -mindepth 1 -maxdepth 1 ! -name gstreamer-1.0 ! -name mesa_shader_cache \
    ! -name fontconfig ! -name dconf -exec rm -rf {} +
  local start
  start=$(date +%s.%N)
  HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$cache XDG_CONFIG_HOME=$home/config \
    DISPLAY=$display "$@" >"$work/$label-$run.log" 2>&1 &
  local pid=$!
  local login_s bx by game_s _x _y
  if ! read -r login_s bx by < <("${probe[@]}" "$display" 201,151,63 5000 "$start" "$timeout" "$pid"); then
    stop_tree "$pid"
    echo "-"
    return
  fi
  sleep 1  # let the page settle before its memory is taken
  read -r login_rss login_pss _ < <(python3 "$bench/tree_memory.py" "$pid")
  # The account field's centre is 106 px above the login button's on the page.
  DISPLAY=$display xdotool mousemove "$bx" $((by - 106)) click 1 sleep 0.2 type demo
  DISPLAY=$display xdotool key Tab type demo
  local entered resize=()
  if [ "$label" = MiniBrowser@ ]; then
    local window
    window=$(DISPLAY=$display xdotool search --onlyvisible --class "$sized_class" | head -1)
    resize=(windowsize "$window" "${game_view[0]}" $((game_view[1] + toolbar)))
  fi
  entered=$(date +%s.%N)
  DISPLAY=$display xdotool key Return "${resize[@]}"
  if ! read -r game_s _x _y < <("${probe[@]}" "$display" 27,58,46 20000 "$entered" "$timeout" "$pid"); then
    game_s=-
  fi
  sleep 2
  read -r game_rss game_pss count < <(python3 "$bench/tree_memory.py" "$pid")
  stop_tree "$pid"
  echo "$login_s $game_s $login_rss $login_pss $game_rss $game_pss $count"
}

median() {  # the median of the numbers on standard input, "-" when there are none
  sort -g | awk '$1 != "-" { v[n++] = $1 } END { if (!n) print "-"; else print (n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2) }'
}

# one LABEL RUN COMMAND...: one road of one program; prints its line and keeps it for the
# medians. False when the login page never showed.
one() {
  local label=$1 run=$2
  shift 2
  local line
  line=$(road "$label" "$run" "$@")
  [ "$line" = "-" ] && return 1
  [ "$run" = 0 ] && return 0  # the warm-up road is not counted
  echo "$line" >>"$work/$label.txt"
  read -r a b c d e f g <<<"$line"
  printf '  %-12s run %d  %6s s  %6s s   %7s / %7s KiB   %7s / %7s KiB   %s\n' "$label" "$run" "$a" "$b" "$c" "$d" "$e" "$f" "$g"
}

# medians LABEL: the medians of a program's counted roads.
medians() {
  local label=$1 m=()
  for column in 1 2 3 4 5 6; do m+=("$(awk -v c=$column '{ print $c }' "$work/$label.txt" | median)"); done
  printf '  %-12s median %6s s  %6s s   %7s / %7s KiB   %7s / %7s KiB\n' "$label" "${m[@]}"
  echo "${m[*]}" >"$work/$label.median"
}

echo "Login road on $login_url under Xvfb 1600x900 with xcompmgr and openbox, $runs runs each"
echo "MiniBrowser@: MiniBrowser with the launcher's view sizes (toolbar $toolbar px)"
echo "                      start->login  login->game   login page RSS / PSS      game page RSS / PSS     processes"
: >"$work/MiniBrowser.txt"
: >"$work/MiniBrowser@.txt"
: >"$work/launcher.txt"

# ---- the launcher, measured the same way once it shows its windows ----
# It starts as the desktop shortcut starts it (argument "1"); the same road, colours and memory
# probes. Until build/linux/vorlund exists and shows the login page, no figure is printed for it.
# The programs take turns, road by road, so that all meet the machine in the same state (other
# work on it comes and goes); each has one uncounted warm-up road first.
ours=true
if [ ! -x "$launcher" ]; then
  echo "  launcher: not measured yet ($launcher is not built)"
  ours=false
fi
for run in $(seq 0 "$runs"); do
  one MiniBrowser "$run" "$minibrowser" "$login_url" || { echo "  MiniBrowser showed no login page"; exit 1; }
  one MiniBrowser@ "$run" "$minibrowser" --class="$sized_class" "$login_url" ||
    { echo "  MiniBrowser@ showed no login page"; exit 1; }
  if $ours && ! one launcher "$run" "$launcher" 1; then
    echo "  launcher: run $run showed no login page (it ended, or took over $timeout s); its output:"
    tail -5 "$work/launcher-$run.log" 2>/dev/null | sed 's/^/    /'
    ours=false
  fi
done
medians MiniBrowser
medians MiniBrowser@
if $ours; then
  medians launcher
  read -r -a la <"$work/launcher.median"
  for other in MiniBrowser MiniBrowser@; do
    read -r -a mb <"$work/$other.median"
    awk -v o="$other" -v a="${la[0]}" -v b="${mb[0]}" -v c="${la[1]}" -v d="${mb[1]}" -v e="${la[4]}" -v f="${mb[4]}" \
        -v g="${la[5]}" -v h="${mb[5]}" 'function r(x, y) { return (x + 0 > 0 && y + 0 > 0) ? sprintf("%.2f", x / y) : "-" }
        BEGIN { printf "  ratio launcher/%-12s (medians): start->login %s, login->game %s, game page RSS %s, PSS %s\n",
                o, r(a, b), r(c, d), r(e, f), r(g, h) }'
  done
fi
