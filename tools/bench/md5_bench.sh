#!/usr/bin/env bash
# Benchmark: MD5 of a 512 MiB file by the launcher's GetFileMd5 (through tools/bench/md5file)
# beside md5sum on the same file in the same run: wall time, peak memory and their ratios.
# usage: tools/bench/md5_bench.sh [BUILD_DIR] [SIZE_MIB]
set -euo pipefail
build=${1:-build/linux}
size=${2:-512}
file=$(mktemp /var/tmp/vorlund-md5-bench.XXXXXX)
trap 'rm -f "$file"' EXIT
head -c "$((size * 1024 * 1024))" /dev/urandom >"$file"
cat "$file" >/dev/null  # both runs read from the page cache

measure() {  # prints "<seconds> <peak KiB> <digest>"
  local out
  out=$( { /usr/bin/time -f '%e %M' "$@" "$file" >/tmp/md5-bench-digest.$$; } 2>&1 | tail -1)
  echo "$out $(cut -d' ' -f1 /tmp/md5-bench-digest.$$)"
  rm -f /tmp/md5-bench-digest.$$
}

read -r ours_s ours_kib ours_digest < <(measure "$build/tools/bench/md5file")
read -r ref_s ref_kib ref_digest < <(measure md5sum)
[ "$ours_digest" = "$ref_digest" ] || { echo "digests differ: $ours_digest vs $ref_digest"; exit 1; }
printf 'MD5 of a %d MiB file (digest %s)\n' "$size" "$ours_digest"
printf '  GetFileMd5: %6.2f s  %8d KiB peak\n' "$ours_s" "$ours_kib"
printf '  md5sum:     %6.2f s  %8d KiB peak\n' "$ref_s" "$ref_kib"
awk -v a="$ours_s" -v b="$ref_s" -v c="$ours_kib" -v d="$ref_kib" \
  'BEGIN { printf "  ratio ours/md5sum: time %.2f, peak memory %.2f\n", (b > 0 ? a / b : 0), c / d }'
