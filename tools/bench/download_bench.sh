#!/usr/bin/env bash
# Benchmark: a 256 MiB download on loopback by the updater (body streamed to the cache folder,
# then its MD5 taken from the file) beside `curl -o` of the same file in the same run: wall time,
# peak memory and their ratios. Asserts nothing.
# usage: tools/bench/download_bench.sh [BUILD_DIR] [SIZE_MIB]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build/linux}
size=${2:-256}
work=$(mktemp -d /var/tmp/vorlund-download-bench.XXXXXX)
trap 'python3 "$here/tools/demo-site/server.py" --stop "$work/pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/files" "$work/home/data/telvo_0/telvo_0/res"
head -c "$((size * 1024 * 1024))" /dev/urandom >"$work/files/big.bin"
python3 "$here/tools/demo-site/server.py" --free-ports --background --pid-file "$work/pid" \
  --port-file "$work/ports" --files-dir "$work/files"
port=$(awk '$1 == "version-linux" { print $2 }' "$work/ports")
url="http://127.0.0.1:$port/files/big.bin"

measure() {  # prints "<seconds> <peak KiB>"
  { /usr/bin/time -f '%e %M' "$@" >/dev/null; } 2>&1 | tail -1
}

read -r ours_s ours_kib < <(HOME="$work/home" XDG_DATA_HOME="$work/home/data" measure "$build/tools/bench/download_update" "$url")
ours_file="$work/home/data/cache/ktrwmtmp.exe"
read -r curl_s curl_kib < <(measure curl -s -o "$work/curl.bin" "$url")
read -r sum_s sum_kib < <(measure md5sum "$work/curl.bin")
cmp -s "$ours_file" "$work/files/big.bin" || { echo "the updater's download differs from the file served"; exit 1; }
# The updater's process before any byte moves (a refused connection; it removes the download):
# its libraries alone.
read -r _ base_kib < <(HOME="$work/home" XDG_DATA_HOME="$work/home/data" measure "$build/tools/bench/download_update" "http://127.0.0.1:1/none")
printf 'Download of %d MiB from 127.0.0.1\n' "$size"
printf '  updater (download + digest): %6.2f s  %8d KiB peak  %7.1f MiB/s\n' "$ours_s" "$ours_kib" \
  "$(awk -v s="$ours_s" -v n="$size" 'BEGIN { print (s > 0 ? n / s : 0) }')"
printf '  curl -o (download only):     %6.2f s  %8d KiB peak  %7.1f MiB/s\n' "$curl_s" "$curl_kib" \
  "$(awk -v s="$curl_s" -v n="$size" 'BEGIN { print (s > 0 ? n / s : 0) }')"
printf '  md5sum of that file:         %6.2f s  %8d KiB peak\n' "$sum_s" "$sum_kib"
printf '  updater with no download:              %8d KiB peak (so the download adds %d KiB)\n' "$base_kib" "$((ours_kib - base_kib))"
awk -v a="$ours_s" -v b="$curl_s" -v c="$ours_kib" -v d="$curl_kib" -v m="$sum_s" \
  'BEGIN { printf "  ratio updater/curl: time %.2f (%.2f against curl + md5sum), peak memory %.2f\n", a / b, a / (b + m), c / d }'
