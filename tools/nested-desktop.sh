#!/usr/bin/env bash
# Brings up a nested GNOME Shell (with the AppIndicator extension, so tray items show) or a nested
# KDE Plasma session in a window on the current X display, for checks of the launcher by hand; an
# Xvfb display of its own when there is none. Installs what the session needs with apt-get.
# usage: tools/nested-desktop.sh gnome|kde [PROGRAM [ARGUMENTS...]]
#   PROGRAM (e.g. build/linux/vorlund 1) is started inside the session once it is up.
#   Against the demo site started with --auto-login (tools/demo-site/server.py --auto-login) the
#   login needs no typing; keys sent to the script's own Xvfb go to the window under the pointer.
# The session has a session bus and a runtime folder of its own, and ends with this script
# (Ctrl+C). Meant for a root shell on a Debian 12 machine, as the tests run.
set -euo pipefail

desktop=${1:-}
shift || true
case "$desktop" in
  gnome) packages=(gnome-shell gnome-shell-extension-appindicator xwayland dbus dbus-x11 xvfb) ;;
  kde) packages=(kwin-wayland plasma-workspace plasma-desktop kded5 qml-module-org-kde-kcm libglib2.0-bin xwayland dbus dbus-x11 xvfb) ;;
  *) echo "usage: $0 gnome|kde [PROGRAM [ARGUMENTS...]]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

work=$(mktemp -d /tmp/vorlund-nested-XXXXXX)
chmod 700 "$work"
# X servers that end killed leave their lock files and sockets behind; those of the session's go.
touch "$work/started"
cleanup() {
  jobs -p | xargs -r kill 2>/dev/null || true
  wait 2>/dev/null || true
  local gone=()
  for lock in /tmp/.X*-lock; do
    [ "$lock" -nt "$work/started" ] || continue
    pid=$(tr -d ' \0' < "$lock")
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done  # the shell ending too
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      number=${lock#/tmp/.X}
      gone+=("/tmp/.X11-unix/X${number%-lock}")
      rm -f "$lock" "${gone[@]}"
    fi
  done
  # GNOME Shell's X server may still put its socket back while it ends.
  if [ ${#gone[@]} -gt 0 ]; then sleep 2; rm -f "${gone[@]}"; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A display to nest in: the current one, else an Xvfb of our own (screenshots with
# `import -window root -display $DISPLAY shot.png`).
if [ -z "${DISPLAY:-}" ]; then
  number=90
  while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1680x1000x24 -nolisten tcp >/dev/null 2>&1 &
  export DISPLAY=":$number"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
  echo "nesting in an Xvfb display of its own: DISPLAY=$DISPLAY"
fi

export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" HOME="$work/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"
socket=wayland-nested

# What runs inside the session once its compositor is up: the program asked for, on the
# session's Wayland display and its Xwayland. kwin hands its X display to the session it starts;
# GNOME Shell tells its own only to what it starts itself, so there it is the lowest X display
# whose lock file names the shell, with the authority file the shell writes for it in the runtime
# folder (without it the X connection is refused and GTK programs quietly open on Wayland instead).
inside="$work/inside.sh"
{
  echo '#!/bin/bash'
  echo "export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland"
  echo 'if [ "$XDG_CURRENT_DESKTOP" = GNOME ]; then'
  echo '  unset DISPLAY'
  echo '  for _ in $(seq 60); do'
  echo '    for lock in $(ls /tmp/.X*-lock | sort -V); do'
  echo '      pid=$(tr -d " \0" < "$lock")'
  echo '      if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = gnome-shell ]; then'
  echo '        number=${lock#/tmp/.X}; export DISPLAY=":${number%-lock}"'
  echo '        XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)'
  echo '        [ -n "$XAUTHORITY" ] && export XAUTHORITY && break 2'
  echo '      fi'
  echo '    done'
  echo '    sleep 0.5'
  echo '  done'
  echo 'fi'
  echo 'echo "in the session: DISPLAY=$DISPLAY XAUTHORITY=${XAUTHORITY:-} WAYLAND_DISPLAY=$WAYLAND_DISPLAY"'
  echo 'sleep 3'
  if [ $# -gt 0 ]; then printf 'exec %s\n' "$(printf '%q ' "$@")"; fi
  echo 'exec sleep infinity'
} > "$inside"
chmod +x "$inside"

case "$desktop" in
  gnome)
    # gnome-shell --nested gives up under root where it finds systemd's run-time folder and the
    # machine's system bus (it tries to be a systemd user session and to talk to logind): a
    # private mount namespace hides /run/systemd and brings a system bus of its own.
    # The AppIndicator extension under the name Debian installs it with (upstream's differs).
    indicators=$(basename "$(dirname "$(dpkg -L gnome-shell-extension-appindicator | grep -m 1 '/metadata.json$')")")
    session="$work/gnome-session.sh"
    cat > "$session" <<EOF
#!/bin/sh
set -e
mount -t tmpfs tmpfs /run/systemd
mount -t tmpfs tmpfs /run/dbus
dbus-daemon --system --nofork &  # a child, so that it ends with the session
# The nested window's size, as kwin's below (mutter's own default is 800 x 600).
export MUTTER_DEBUG_DUMMY_MODE_SPECS=1600x900
exec dbus-run-session -- sh -c '
  gsettings set org.gnome.shell disable-extension-version-validation true
  gsettings set org.gnome.shell enabled-extensions "[\"$indicators\"]"
  gsettings set org.gnome.desktop.session idle-delay 0
  gsettings set org.gnome.desktop.screensaver lock-enabled false
  XDG_CURRENT_DESKTOP=GNOME "$inside" &
  exec gnome-shell --nested --wayland --wayland-display=$socket
'
EOF
    chmod +x "$session"
    echo "GNOME Shell nested on $DISPLAY; programs in it: WAYLAND_DISPLAY=$socket XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"
    unshare --mount --propagation private -- "$session"
    ;;
  kde)
    # Started from the installed binary, which carries a file capability (cap_sys_resource) and so
    # runs in the loader's secure-execution mode, kwin_wayland does not come up nested; a copy of
    # the binary has no capability.
    cp /usr/bin/kwin_wayland "$work/kwin_wayland"
    # Plasma's screen locker would lock the session after five idle minutes.
    cat > "$XDG_CONFIG_HOME/kscreenlockerrc" <<'EOF'
[Daemon]
Autolock=false
LockOnResume=false
Timeout=0
EOF
    session="$work/plasma-session.sh"
    # The system tray shows items only where kded's StatusNotifierWatcher runs; kded5 started this
    # way leaves that module unloaded, so it is asked for it once it is on the bus.
    cat > "$session" <<EOF
#!/bin/sh
kded5 &
for _ in \$(seq 100); do
  gdbus call --session -d org.kde.kded5 -o /kded -m org.kde.kded5.loadModule statusnotifierwatcher \\
    >/dev/null 2>&1 && break
  sleep 0.1
done
plasmashell &
XDG_CURRENT_DESKTOP=KDE "$inside" &
wait
EOF
    chmod +x "$session"
    echo "KDE Plasma nested on $DISPLAY; programs in it: WAYLAND_DISPLAY=$socket XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"
    # The x11 (windowed) back end in a window on $DISPLAY, Xwayland for X programs.
    dbus-run-session -- "$work/kwin_wayland" --x11-display "$DISPLAY" --width 1600 --height 900 --xwayland \
      --socket "$socket" --exit-with-session "$session"
    ;;
esac
