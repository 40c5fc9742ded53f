#!/usr/bin/env bash
# Black-box run of the launcher's command-line roles: each command line reaches its role, and
# a role this build does not have yet says so in one line and ends with a failure code. The
# uninstall stages are built: the confirm stage asks (answered with Escape where there is a
# display; without one it says it could not ask) and the run stage, given a path outside the data
# folder, says it removes only the shortcuts.
# usage: roles.sh linux BINARY | roles.sh windows VORLUND_EXE SPAWN_EXE
set -u
edition=$1 exe=$2 spawn=${3:-}
here=$(cd "$(dirname "$0")/../.." && pwd)
pass=0 fail=0
# The run stage removes shortcuts: give the Linux runs a home of their own.
home=$(mktemp -d /var/tmp/vorlund-roles-XXXXXX)
trap 'rm -rf "$home"' EXIT

run() {  # run COMMAND-LINE: prints the diagnostics, returns the exit code
  if [ "$edition" = linux ]; then
    # The arguments are joined by single spaces into the command line the launcher reads.
    # shellcheck disable=SC2086
    env -u DISPLAY HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
      "$exe" $1 2>&1 >/dev/null
  else
    # shellcheck disable=SC2086
    "$here/cmake/wine-run" "$spawn" "$(winepath -w "$exe" 2>/dev/null)" $1 2>&1 >/dev/null | tr -d '\r'
    return "${PIPESTATUS[0]}"
  fi
}

expect() {  # expect COMMAND-LINE ROLE-TEXT
  local out code
  out=$(run "$1"); code=$?
  if [ "$code" -eq 3 ] && [ "$(printf '%s\n' "$out" | grep -c 'role is not built yet')" -eq 1 ] &&
     printf '%s' "$out" | grep -qF "the $2 role"; then
    pass=$((pass + 1)); echo "ok   [$1] -> $2"
  else
    fail=$((fail + 1)); echo "FAIL [$1] -> expected $2, exit $code, output: $out"
  fi
}

result() {  # result OK COMMAND-LINE ROLE-TEXT DETAIL
  if [ "$1" = yes ]; then pass=$((pass + 1)); echo "ok   [$2] -> $3"
  else fail=$((fail + 1)); echo "FAIL [$2] -> expected $3, $4"; fi
}

expect_said() {  # expect_said COMMAND-LINE ROLE-TEXT LINE: exit 0 and LINE said
  local out code
  out=$(run "$1"); code=$?
  if [ "$code" -eq 0 ] && printf '%s' "$out" | grep -qF "$3" && ! printf '%s' "$out" | grep -q 'not built yet'; then
    result yes "$1" "$2"
  else
    result no "$1" "$2" "exit $code, output: $out"
  fi
}

expect_question() {  # expect_question COMMAND-LINE: the uninstall question shows; Escape ends it
  if [ "$edition" = linux ] || [ -z "${DISPLAY:-}" ]; then
    expect_said "$1" "uninstall confirm stage" "the uninstall question could not be shown; nothing was changed"
    return
  fi
  local out=$home/out.txt seen=no code
  run "$1" >"$out" & local pid=$!
  for _ in $(seq 100); do
    for wid in $(xdotool search --onlyvisible --classname vorlund 2>/dev/null); do
      if xdotool getwindowgeometry --shell "$wid" | grep -q '^WIDTH=253$'; then
        seen=yes; xdotool windowfocus --sync "$wid"; sleep 0.2; xdotool key Escape; break 2
      fi
    done
    sleep 0.2
  done
  wait "$pid"; code=$?
  if [ "$seen" = yes ] && [ "$code" -eq 0 ] && ! grep -q 'not built yet' "$out"; then
    result yes "$1" "uninstall confirm stage (question answered with Escape)"
  else
    [ "$seen" = no ] && kill "$pid" 2>/dev/null
    result no "$1" "uninstall confirm stage" "question seen: $seen, exit $code, output: $(cat "$out")"
  fi
}

expect "-d" "launcher"
expect "-d /x/vorlund" "launcher"  # not the install path: refused, the start goes on
expect_question "-u"
expect_question "1 -u"
expect_said "-u /x/vorlund" "uninstall run stage" "not the installed copy, only the shortcuts are removed: /x/vorlund"
expect "-frameWnd=123 -gameurl=http://127.0.0.1/g" "game host (-frameWnd=)"
expect "-frameWnd=abc -gameurl=http://127.0.0.1/g" "launcher"
expect "1" "launcher"

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
