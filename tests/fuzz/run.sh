#!/usr/bin/env bash
# Runs fuzz targets for a given time each, starting from the checked-in corpus (seeds and the
# inputs of earlier findings, which must pass first).
# usage: tests/fuzz/run.sh SECONDS BUILD_DIR [TARGET...]   (all targets when none is named)
# New inputs go to BUILD_DIR/corpus/<target>; a finding is saved in BUILD_DIR/findings/<target>.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:?seconds}
build=$(cd "${2:?build dir}" && pwd)
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$here"/fuzz_*.cpp; do t=${t##*/fuzz_}; targets+=("${t%.cpp}"); done
fi
status=0
for t in "${targets[@]}"; do
  work="$build/corpus/$t" findings="$build/findings/$t"
  mkdir -p "$work" "$findings"
  log="$build/fuzz-$t.log"
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "$here/corpus/$t" >"$log" 2>&1
  rc=$?
  runs=$(grep -aEo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -aEo '[0-9]+$' | tail -1)
  if [ $rc -eq 0 ]; then
    echo "fuzz_$t: ${runs:-?} runs in ${seconds} s, nothing found"
  else
    status=1
    echo "fuzz_$t: FOUND after ${runs:-?} runs (log $log, input in $findings):"
    grep -aE 'ERROR|invariant broken|runtime error|SUMMARY' "$log" | head -5
  fi
done
exit $status
