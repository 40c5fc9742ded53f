#!/usr/bin/env bash
# Benchmark: the install tasks of a later start (everything already in place) beside the
# existence checks such a start needs, in a throwaway home on the disk.
# usage: tools/bench/install_bench.sh [BUILD_DIR] [RUNS]     (Linux edition)
set -euo pipefail
build=${1:-build/linux}
runs=${2:-200}
home=$(mktemp -d /var/tmp/vorlund-install-bench.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Desktop" "$home/etc-xdg"
env -u DISPLAY HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CONFIG_DIRS="$home/etc-xdg" XDG_CACHE_HOME="$home/.cache" \
  "$build/tools/bench/install_repeat" "$runs"
