#!/usr/bin/env bash
# Benchmark: emptying a cache tree of small files with the launcher's folder walk (CleanFolder,
# through tools/bench/clean_folder, its diagnostic lines going to a file as the launcher's
# standard error would) beside `rm -r` of an identical tree, in the same run, twice in swapped
# order; then, unless --no-gui, the launcher itself cleaning such a tree from its button under
# Xvfb, with how long the overlay stayed and how often its spinner was seen to turn meanwhile.
# usage: tools/bench/cache_bench.sh [BUILD_DIR] [FILES] [--no-gui]     (Linux edition)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build/linux}
files=${2:-100000}
gui=${3:-}
work=$(mktemp -d /var/tmp/vorlund-cache-bench.XXXXXX)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT

make_tree() {  # $1: folder; files of 100 bytes in folders of 1000, as a cache keeps them
  python3 - "$1" "$files" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
data = b"c" * 100
for i in range(count):
    if i % 1000 == 0:
        sub = os.path.join(root, f"{i // 1000:03X}")
        os.makedirs(sub)
    with open(os.path.join(sub, f"{i:08X}.cache"), "wb") as f:
        f.write(data)
PY
  sync
}

seconds() {  # runs the command, prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

ours_total=0 rm_total=0
printf 'Emptying a tree of %d files of 100 bytes in %d folders\n' "$files" $(((files + 999) / 1000))
for round in 1 2; do
  make_tree "$work/ours"
  make_tree "$work/theirs"
  if [ "$round" = 1 ]; then
    ours=$(seconds "$build/tools/bench/clean_folder" "$work/ours" 2>"$work/lines.txt")
    theirs=$(seconds rm -r "$work/theirs")
  else
    theirs=$(seconds rm -r "$work/theirs")
    ours=$(seconds "$build/tools/bench/clean_folder" "$work/ours" 2>"$work/lines.txt")
  fi
  left=$(find "$work/ours" -mindepth 1 | wc -l)
  printf '  round %d: CleanFolder %6.3f s (%d diagnostic lines, %d entries left)   rm -r %6.3f s\n' \
    "$round" "$ours" "$(wc -l <"$work/lines.txt")" "$left" "$theirs"
  ours_total=$(awk -v a="$ours_total" -v b="$ours" 'BEGIN { print a + b }')
  rm_total=$(awk -v a="$rm_total" -v b="$theirs" 'BEGIN { print a + b }')
  rm -rf "$work/ours" "$work/theirs"
done
awk -v a="$ours_total" -v b="$rm_total" 'BEGIN { printf "  ratio CleanFolder / rm -r over both rounds: %.2f\n", a / b }'

if [ "$gui" != "--no-gui" ]; then
  port=$(sed -n 's/^VORLUND_MARKED_PORT:STRING=//p' "$build/CMakeCache.txt")
  echo "The launcher cleaning $files files from its button (Xvfb, openbox):"
  VORLUND_CACHE_FILES=$files /usr/bin/python3 "$here/tests/mainwnd/cache_cleaning_test.py" linux "$work/screens" \
    "http://127.0.0.1:$port/play_gamecode/game.html?from=launcher" "$build/vorlund_marked" 1 |
    grep -E '^figures:|overlay' | sed 's/^/  /' || true
fi
