#!/usr/bin/env bash
# Benchmark: a real web game engine's scene (pixi.js, pinned by tools/bench/frame-game/
# package-lock.json: a few thousand sprites bouncing) in the launcher's main window beside
# WebKitGTK's MiniBrowser with the same 1600x870 view, under Xvfb with xcompmgr and openbox. Per
# run it prints the frames per second the page drew (requestAnimationFrame, counted over a fixed
# window after a warm-up) and the processor time per frame of the program with all its
# processes (web, network, any GPU process: user + system time from /proc over the same window);
# the X server's time per frame stands apart, as it is shared. Prints figures, asserts nothing.
#
# How the launcher comes to the scene: its login page address (set when the build is configured;
# the demo site's by default) is served by this benchmark's own server (frame_server.py), whose
# login page goes straight on to the scene's address. That address carries the game marker, so the
# launcher ends the login with it and opens it in its main window as it opens the real game. The
# demo site's version service answers the launcher's update check ("no update") as in
# road_bench.sh. MiniBrowser opens the scene's address directly.
#
# The engine is installed with `npm ci` from the lock file into build/frame-game of this tree;
# node and npm come from Debian (nodejs, npm) when the machine has no npm.
# usage: tools/bench/frame_bench.sh [BUILD_DIR] [ROUNDS] [SPRITES]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bench=$here/tools/bench
build=${1:-$here/build/linux}
rounds=${2:-3}
sprites=${3:-3000}
warmup=3
counted=10
timeout=$((90 + warmup + counted))
python=/usr/bin/python3  # Debian's, with PIL
minibrowser=$(ls /usr/lib/*/webkit2gtk-4.1/MiniBrowser 2>/dev/null | head -1)  # libwebkit2gtk-4.1-0
[ -x "$minibrowser" ] || { echo "MiniBrowser not found (package libwebkit2gtk-4.1-0)"; exit 1; }
[[ $sprites =~ ^[1-9][0-9]{0,5}$ ]] || { echo "SPRITES: a count of sprites, 1 to 999999"; exit 1; }

# ---- the engine, from the npm registry by its lock file ----
if ! command -v npm >/dev/null; then
  echo "installing node and npm (Debian packages nodejs, npm)"
  apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
fi
game_src=$bench/frame-game
game=$here/build/frame-game
if ! cmp -s "$game_src/package-lock.json" "$game/package-lock.json" || [ ! -d "$game/node_modules" ]; then
  mkdir -p "$game"
  cp "$game_src/package.json" "$game_src/package-lock.json" "$game/"
  (cd "$game" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
engine=$game/node_modules/pixi.js/dist
[ -f "$engine/pixi.min.js" ] || { echo "pixi.js is not installed in $game"; exit 1; }
pixi_version=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["version"])' \
  "$game/node_modules/pixi.js/package.json")

work=$(mktemp -d /var/tmp/vorlund-frame-bench.XXXXXX)
started=()
cleanup() {
  python3 "$here/tools/demo-site/server.py" --stop "$work/site-pid" 2>/dev/null || true
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

source "$bench/x_session.sh"
start_x_session

# ---- the servers: the scene where the launcher looks for its login page, the version service ----
launcher=$build/vorlund
scene_port=0
ours=false
login_url=
[ -f "$build/CMakeCache.txt" ] && login_url=$(sed -n 's/^VORLUND_LOGIN_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ -x "$launcher" ] && [[ $login_url =~ ^http://127\.0\.0\.1:[0-9]+/ ]]; then
  ours=true
  service=$(sed -n 's/^VORLUND_VERSION_SERVICE:[A-Z]*=//p' "$build/CMakeCache.txt")
  scene_port=$(sed -E 's|^https?://[^:/]+:([0-9]+).*|\1|' <<<"$login_url")
  python3 "$here/tools/demo-site/server.py" --site-port 0 --version-port-windows 0 \
    --version-port-linux "$(sed -E 's|^https?://[^:/]+:([0-9]+).*|\1|' <<<"$service")" \
    --background --pid-file "$work/site-pid" ||
    { echo "the demo site's version service could not start (port of $service busy?)"; exit 1; }
fi
game_address="/game/play_gamecode?sprites=$sprites&warmup=$warmup&window=$counted"
: >"$work/results"
python3 "$bench/frame_server.py" --engine "$engine" --game-address "$game_address" \
  --measured "$work/measured" --results "$work/results" --port-file "$work/scene-port" \
  --port "$scene_port" --x-server "$xvfb_pid" 2>"$work/server.log" &
started+=($!)
for _ in $(seq 50); do [ -s "$work/scene-port" ] && break; sleep 0.1; done
[ -s "$work/scene-port" ] || { echo "the scene's server could not start on port $scene_port:"; tail -3 "$work/server.log"; exit 1; }
scene_url=http://127.0.0.1:$(cat "$work/scene-port")$game_address

# MiniBrowser's window gets the view of the launcher's maximised main window: 1600x870 (the
# screen less the launcher's 30-pixel band) under MiniBrowser's toolbar. The window manager keeps
# a new window within the screen, so it is placed by the rule and sized once it shows; its
# bottom few rows then lie below the screen's edge, drawn all the same.
game_view=(1600 870)
sized_class=MiniBrowserSized
measure_toolbar
size_minibrowser "$sized_class" "${game_view[0]}" "${game_view[1]}"

# scene LABEL RUN COMMAND...: one start of COMMAND until the scene reports its counted window;
# prints the server's results line, or "-" when none came.
scene() {
  local label=$1 run=$2
  shift 2
  local before
  before=$(wc -l <"$work/results")
  start_empty "$label" "$run" "$@"
  local pid=$program_pid line=- window
  echo "$pid" >"$work/measured"
  if [ "$label" = MiniBrowser ]; then
    window=$(DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --class "$sized_class" | head -1 || true)
    [ -n "$window" ] && DISPLAY=$display xdotool windowsize "$window" "${game_view[0]}" $((game_view[1] + toolbar))
  fi
  for _ in $(seq $((timeout * 5))); do
    if [ "$(wc -l <"$work/results")" -gt "$before" ]; then
      line=$(sed -n "$((before + 1))p" "$work/results")
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  stop_tree "$pid"
  echo "$line"
}

# one LABEL RUN COMMAND...: one run of one program; prints its line and keeps it for the medians
# (run 0 is the uncounted warm-up). False when the scene reported nothing or an error.
one() {
  local label=$1 run=$2
  shift 2
  local line
  line=$(scene "$label" "$run" "$@")
  case $line in
    -|error*) echo "  $label run $run: ${line/#-/no report from the scene}"; return 1 ;;
  esac
  [ "$run" = 0 ] && return 0
  echo "$line" >>"$work/$label.txt"
  read -r fps cpu frames seconds total count xcpu renderer view <<<"$line"
  printf '  %-11s run %d  %7s  %8s  %6s  %7s  %6s  %5s  %8s   %s %s\n' \
    "$label" "$run" "$fps" "$cpu" "$frames" "$seconds" "$total" "$count" "$xcpu" "$renderer" "$view"
}

# medians LABEL: the medians of fps, CPU ms per frame and X server ms per frame.
medians() {
  local label=$1 m=()
  for column in 1 2 7; do m+=("$(awk -v c=$column '{ print $c }' "$work/$label.txt" | median)"); done
  printf '  %-11s median %7s  %8s  %38s\n' "$label" "${m[0]}" "${m[1]}" "${m[2]}"
  echo "${m[*]}" >"$work/$label.median"
}

echo "Frame benchmark: pixi.js $pixi_version, $sprites sprites, ${warmup} s warm-up then ${counted} s counted,"
echo "view ${game_view[0]}x${game_view[1]}, Xvfb 1600x900 with xcompmgr and openbox; $rounds rounds, programs taking turns"
echo "                          fps  CPU ms/f  frames  seconds   CPU s  procs  X ms/f   renderer view"
: >"$work/MiniBrowser.txt"
: >"$work/launcher.txt"
[ -x "$launcher" ] || echo "  launcher: not measured ($launcher is not built)"
[ ! -x "$launcher" ] || $ours || echo "  launcher: not measured (its login page, ${login_url:-unknown}, is not on this machine's loopback)"
for run in $(seq 0 "$rounds"); do
  one MiniBrowser "$run" "$minibrowser" --class="$sized_class" "$scene_url" || exit 1
  if $ours && ! one launcher "$run" "$launcher" 1; then
    tail -5 "$work/launcher-$run.log" 2>/dev/null | sed 's/^/    /'
    ours=false
  fi
done
medians MiniBrowser
if $ours; then
  medians launcher
  read -r -a la <"$work/launcher.median"
  read -r -a mb <"$work/MiniBrowser.median"
  awk -v a="${la[0]}" -v b="${mb[0]}" -v c="${la[1]}" -v d="${mb[1]}" '
    function r(x, y) { return (x + 0 > 0 && y + 0 > 0) ? x / y : -1 }
    function say(v, good) { return v < 0 ? "-" : sprintf("%.2f (%s)", v, good ? "met" : "not met") }
    BEGIN {
      f = r(a, b); c = r(c, d)
      printf "  launcher/MiniBrowser (medians): frame rate %s, target at least 1.00; CPU per frame %s, target at most 1.00\n",
             say(f, f >= 1), say(c, c <= 1)
    }'
fi
