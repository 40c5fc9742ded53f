#!/usr/bin/env bash
# Prepares the Wine prefix the Windows edition runs and is tested in, and keeps a wineserver
# running so that each program starts in a fraction of a second. Safe to run again.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${VORLUND_WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=d;winemenubuilder.exe=d"

if [ ! -f "$WINEPREFIX/.vorlund-ready" ]; then
  echo "preparing the Wine prefix in $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver -w
  # No window manager in tests: unmanaged windows close without a 2 s wait.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  # GDI+ draws "arial" only when Arial maps to an installed font; Chinese falls back to WenQuanYi.
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v 'Liberation Sans' /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.vorlund-ready"
fi
# Bold text: GDI+ looks up the bold face's own name in the font links.
if [ ! -f "$WINEPREFIX/.vorlund-bold-link" ]; then
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v 'Liberation Sans Bold' /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
  touch "$WINEPREFIX/.vorlund-bold-link"
fi
wineserver -p >/dev/null 2>&1 || true
wine cmd /c exit >/dev/null 2>&1 || true
