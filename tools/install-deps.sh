#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing both editions need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchains and build
  cmake ninja-build g++ make pkg-config python3 googletest
  # Windows edition: MinGW-w64 cross compiler and Wine to run it
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64
  # Linux edition
  libgtk-3-dev libwebkit2gtk-4.1-dev libcurl4-openssl-dev libminizip-dev zlib1g-dev
  # tests: a display, input, screenshots, fonts and peers
  xvfb xauth x11-utils xdotool xcompmgr imagemagick fonts-liberation fonts-wqy-microhei
  desktop-file-utils liblnk-utils time python3-pil locales osslsigncode openssl
  # a desktop for the tests: a window manager (minimise, maximise, restore as on a desktop) and a
  # panel that takes screen space
  openbox trayer
  # a Wayland session for the tests: weston (nested in Xvfb through its x11 back end) with Xwayland
  weston xwayland
  # signatures of the Linux edition: Ed25519 from libsodium, and its Python binding for the signing tool
  libsodium-dev python3-nacl
  # fetching Debian's zlib sources, whose minizip the Windows edition compiles
  dpkg-dev
  # fuzz targets: clang with libFuzzer and the sanitizers' run time
  clang libclang-rt-14-dev
  # the download's MD5 on the Linux edition: OpenSSL's libcrypto (libcurl loads it anyway)
  libssl-dev
  # the road benchmark's screen probe: Xlib with its shared-memory extension
  libx11-dev libxext-dev
  # the tray icon's menu as a StatusNotifierItem (com.canonical.dbusmenu)
  libdbusmenu-glib-dev
  # tests of the StatusNotifierItem and the GlobalShortcuts portal: a private session bus, gdbus,
  # and peers written with GIO's Python binding; xmessage and xprop for windows and their class
  dbus dbus-daemon libglib2.0-bin python3-gi gir1.2-glib-2.0
  # a desktop's own portal, whose D-Bus service files are on the machine, so that the tests show
  # that their private session buses start none of it
  xdg-desktop-portal xdg-desktop-portal-gtk
  # KDE's own global shortcut service (kglobalaccel5, X11 back end), which the hotkey tests start
  # on their private session bus
  libkf5globalaccel-bin
  # GUI tests run in a network namespace of their own (unshare from util-linux), loopback up by ip
  iproute2
  # tests against real desktop parts: XFCE's panel (its systray plugin hosts StatusNotifierItems)
  # on openbox; sway on its headless back end with waybar as its bar and tray, grim for its
  # screenshots, xhost to let the test's user into the Xwayland of a sway run as another user;
  # setpriv (util-linux) runs sway as that user, as sway refuses root
  xfce4-panel sway waybar grim x11-xserver-utils util-linux
)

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

# The Windows edition runs under Wine in a Chinese locale (its ANSI code page is GBK); Wine needs
# the locale generated to name files in UTF-8 under it.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

# The Windows edition compiles minizip's unzip reader from Debian's own zlib source package
# (contrib/minizip), against the MinGW zlib of libz-mingw-w64-dev.
here=$(cd "$(dirname "$0")/.." && pwd)
zlib_source="$here/build/deps/zlib"
if [ ! -f "$zlib_source/contrib/minizip/unzip.c" ]; then
  if ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    cat > /etc/apt/sources.list.d/vorlund-deb-src.sources <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get update -qq
  fi
  rm -rf "$here/build/deps/fetch"
  mkdir -p "$here/build/deps/fetch"
  (cd "$here/build/deps/fetch" && apt-get source -qq zlib >/dev/null 2>&1) || {
    apt-get update -qq && (cd "$here/build/deps/fetch" && apt-get source -qq zlib >/dev/null)
  }
  rm -rf "$zlib_source"
  mv "$(find "$here/build/deps/fetch" -mindepth 1 -maxdepth 1 -type d -name 'zlib-*' | head -n 1)" "$zlib_source"
  rm -rf "$here/build/deps/fetch"
fi
