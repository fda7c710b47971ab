#!/usr/bin/env bash
# Takes the picture of the window under Wine at 96 DPI, with Windows frames
# (Wine's own desktop window draws them), a folder chosen and its list shown.
# usage: take-screenshot.sh WINDOW-GRAB.exe BMP-TO-PNG.py OUT.png PREFIX
set -euo pipefail
grab=$1 to_png=$2 out=$3
export WINEPREFIX=$4 WINEARCH=win64 WINEDEBUG=-all LANG=ja_JP.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset LC_ALL
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
wineserver -p
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
# The title bar's glyphs (Marlett, from fonts-wine): see scripts/test-windows.
marlett=/usr/share/wine/fonts/marlett.ttf
if [ -f "$marlett" ] && [ ! -e "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
  cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
fi
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
wine explorer /desktop=kolvane,720x330 "$grab" "$(winepath -w "$work/window.bmp")" </dev/null >/dev/null 2>&1
python3 "$to_png" "$work/window.bmp" "$out"
