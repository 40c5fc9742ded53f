#!/usr/bin/env bash
# Black-box run of the launcher's command-line roles: each command line reaches its role, and
# no role says it is not built. A game host whose frame handle names no window ends at once with
# 0 and says nothing. The uninstall stages are built: the confirm stage asks (answered with Escape where there is a
# display; without one it says it could not ask) and the run stage, given a path outside the data
# folder, says it removes only the shortcuts. The launcher role is seen by its main window: MARKED
# is the test build whose login ends at once.
# usage: roles.sh linux BINARY MARKED | roles.sh windows VORLUND_EXE SPAWN_EXE MARKED
set -u
edition=$1 exe=$2
if [ "$edition" = linux ]; then spawn='' marked=${3:-}; else spawn=${3:-} marked=${4:-}; fi
here=$(cd "$(dirname "$0")/../.." && pwd)
pass=0 fail=0
# The run stage removes shortcuts: give the Linux runs a home of their own.
home=$(mktemp -d /var/tmp/vorlund-roles-XXXXXX)
# The launcher installs itself on every start: a home (Linux) or a Wine prefix (Windows) of its own.
launcher_home=$(mktemp -d /var/tmp/vorlund-launcher-XXXXXX)
if [ "$edition" = windows ]; then
  export VORLUND_WINEPREFIX=$launcher_home/prefix
  bash "$here/tools/wine-prefix.sh" >/dev/null 2>&1
  trap 'WINEPREFIX=$VORLUND_WINEPREFIX wineserver -k 2>/dev/null; rm -rf "$home" "$launcher_home"' EXIT
else
  trap 'rm -rf "$home" "$launcher_home"' EXIT
fi

run() {  # run COMMAND-LINE: prints the diagnostics, returns the exit code
  if [ "$edition" = linux ]; then
    # The arguments are joined by single spaces into the command line the launcher reads.
    # shellcheck disable=SC2086
    env -u DISPLAY HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
      "$exe" $1 2>&1 >/dev/null
  else
    # 126 is the spawn helper's own: Wine could not start the program at all (seen once in many
    # runs, with the other edition's tests running beside). That start is made once more; what
    # the launcher does is checked either way.
    local code
    for _ in 1 2; do
      # shellcheck disable=SC2086
      "$here/cmake/wine-run" "$spawn" "$(winepath -w "$exe" 2>/dev/null)" $1 2>&1 >/dev/null | tr -d '\r'
      code=${PIPESTATUS[0]}
      [ "$code" -ne 126 ] && break
    done
    return "$code"
  fi
}

expect_quiet_end() {  # expect_quiet_end COMMAND-LINE ROLE-TEXT: exit 0, no line of the launcher's
  local out code
  out=$(run "$1"); code=$?
  if [ "$code" -eq 0 ] && ! printf '%s' "$out" | grep -q 'vorlund:'; then
    pass=$((pass + 1)); echo "ok   [$1] -> $2 (ended quietly)"
  else
    fail=$((fail + 1)); echo "FAIL [$1] -> expected $2 to end quietly with 0, exit $code, output: $out"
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

expect_launcher() {  # expect_launcher COMMAND-LINE: the main window of the launcher shows
  local out=$launcher_home/out.txt pid seen=no
  if [ "$edition" = linux ]; then
    # shellcheck disable=SC2086
    HOME=$launcher_home XDG_DATA_HOME=$launcher_home/data XDG_CONFIG_HOME=$launcher_home/config \
      XDG_CONFIG_DIRS=$launcher_home/etc XDG_CACHE_HOME=$launcher_home/cache "$marked" $1 >"$out" 2>&1 &
  else
    # The path first: a job killed while it still runs the shell's own code would run its traps.
    local program
    program=$(WINEPREFIX=$VORLUND_WINEPREFIX winepath -w "$marked" 2>/dev/null)
    # shellcheck disable=SC2086
    HOME=$launcher_home "$here/cmake/wine-run" "$spawn" "$program" $1 >"$out" 2>&1 &
  fi
  pid=$!
  for _ in $(seq 150); do
    # Titled as the login window is, but not the login picture's size (1114 x 723).
    for wid in $(xdotool search --onlyvisible --name '^Vorlund登录器$' 2>/dev/null); do
      if ! xdotool getwindowgeometry "$wid" 2>/dev/null | grep -q 'Geometry: 1114x723'; then seen=yes; fi
    done
    [ "$seen" = yes ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  # The next start must not see this one's window.
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Vorlund登录器$' >/dev/null 2>&1 || break
    sleep 0.2
  done
  if [ "$seen" = yes ] && ! grep -q 'not built yet' "$out"; then
    pass=$((pass + 1)); echo "ok   [$1] -> launcher (main window shown)"
  else
    fail=$((fail + 1)); echo "FAIL [$1] -> expected the launcher's main window, output: $(cat "$out")"
  fi
}

expect_launcher "-d"
expect_launcher "-d /x/vorlund"  # not the install path: refused, the start goes on
expect_question "-u"
expect_question "1 -u"
expect_said "-u /x/vorlund" "uninstall run stage" "not the installed copy, only the shortcuts are removed: /x/vorlund"
# 0x7FFF0123: a handle no window has (a short one such as 123 may name a window by its index).
expect_quiet_end "-frameWnd=2147418403 -gameurl=http://127.0.0.1/g" "game host (-frameWnd=)"
expect_launcher "-frameWnd=abc -gameurl=http://127.0.0.1/g"
expect_launcher "1"

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
