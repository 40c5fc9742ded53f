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

source "$bench/x_session.sh"
start_x_session

# The launcher shows the login page in a 705x386 view (the form's place in its 705x470 popup) and
# the game page in a 1600x870 one (its maximised window on this screen, less the 30-pixel band).
# MiniBrowser's own window is 1024x768, a 1024x730 view under its toolbar: less to draw on the
# game page, more on the login page. So MiniBrowser runs twice: in its own window, and as
# "MiniBrowser@" in a window whose view has the launcher's sizes: 705x386 from the start (the
# window manager gives it that size as it maps it), 1600x870 from the moment Enter is pressed.
login_view=(705 386)
game_view=(1600 870)
sized_class=MiniBrowserSized

measure_toolbar
# The window manager gives MiniBrowser@ its login-page view of 705x386.
size_minibrowser "$sized_class" "${login_view[0]}" "${login_view[1]}"

# road LABEL RUN COMMAND...: one start of COMMAND through the login road; prints
# "<start->login s> <login->game s> <login RSS> <login PSS> <game RSS> <game PSS> <processes>",
# or "-" when the login page never showed.
road() {
  local label=$1 run=$2
  shift 2
  local start
  start=$(date +%s.%N)
  start_empty "$label" "$run" "$@"
  local pid=$program_pid
  local login_s bx by game_s _x _y
  if ! read -r login_s bx by < <("${probe[@]}" "$display" 201,151,63 5000 "$start" "$timeout" "$pid"); then
    stop_tree "$pid"
    echo "$work/$label-$run.log $start - $start -" >"$work/$label-$run.times"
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
  echo "$work/$label-$run.log $start $login_s $entered $game_s" >"$work/$label-$run.times"
  sleep 2
  read -r game_rss game_pss count < <(python3 "$bench/tree_memory.py" "$pid")
  python3 "$bench/tree_memory.py" --each "$pid" >"$work/$label-$run.each"
  stop_tree "$pid"
  echo "$login_s $game_s $login_rss $login_pss $game_rss $game_pss $count"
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
# It starts as the desktop shortcut starts it (argument "1"), with its timeline marks on its debug
# output (VORLUND_TIMELINE=1), which are printed after the figures; the same road, colours and memory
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
  if $ours && ! one launcher "$run" env VORLUND_TIMELINE=1 "$launcher" 1; then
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
  # Each target beside its figure: the ratio of the medians, and whether it is met.
  read -r -a mb <"$work/MiniBrowser.median"
  read -r -a ms <"$work/MiniBrowser@.median"
  awk -v a="${la[0]}" -v b="${mb[0]}" -v c="${la[1]}" -v d="${ms[1]}" -v g="${la[5]}" -v h="${ms[5]}" '
    function line(name, x, y, target, unit) {
      if (!(x + 0 > 0 && y + 0 > 0)) { printf "  %-40s -\n", name; return }
      printf "  %-40s %8s %s against %8s %s: %.2f, target at most %.2f: %s\n", name, x, unit, y, unit, x / y, target,
             (x / y <= target ? "met" : "not met")
    }
    BEGIN {
      print "  targets:"
      line("start->login, launcher / MiniBrowser", a, b, 0.80, "s")
      line("login->game, launcher / MiniBrowser@", c, d, 0.90, "s")
      line("game page PSS, launcher / MiniBrowser@", g, h, 1.00, "KiB")
    }'
  for label in MiniBrowser@ launcher; do
    python3 "$bench/memory_by_process.py" "$label" $(seq -f "$work/$label-%g.each" 1 "$runs")
  done
  "$python" "$bench/road_timeline.py" $(seq -f "$work/launcher-%g.times" 1 "$runs")
fi
