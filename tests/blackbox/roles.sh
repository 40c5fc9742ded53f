#!/usr/bin/env bash
# Black-box run of the launcher's command-line roles: each command line reaches its role, and
# a role this build does not have yet says so in one line and ends with a failure code.
# usage: roles.sh linux BINARY | roles.sh windows VORLUND_EXE SPAWN_EXE
set -u
edition=$1 exe=$2 spawn=${3:-}
here=$(cd "$(dirname "$0")/../.." && pwd)
pass=0 fail=0

run() {  # run COMMAND-LINE: prints the diagnostics, returns the exit code
  if [ "$edition" = linux ]; then
    # The arguments are joined by single spaces into the command line the launcher reads.
    # shellcheck disable=SC2086
    env -u DISPLAY "$exe" $1 2>&1 >/dev/null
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

expect "-d" "launcher"
expect "-d /x/vorlund" "launcher"  # not the install path: refused, the start goes on
expect "-u" "uninstall confirm stage (-u at the end)"
expect "1 -u" "uninstall confirm stage (-u at the end)"
expect "-u /x/vorlund" "uninstall run stage (-u at the start)"
expect "-frameWnd=123 -gameurl=http://127.0.0.1/g" "game host (-frameWnd=)"
expect "-frameWnd=abc -gameurl=http://127.0.0.1/g" "launcher"
expect "1" "launcher"

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
