#!/usr/bin/env bash
# Takes the picture of the window at 96 DPI with a folder chosen and its file
# list shown, on a private X server (no window manager, so no frame).
# usage: take-screenshot.sh KOLVANE WINDOW-GRAB OUT.png
set -euo pipefail
# Windows are found by their WM_NAME, which Qt writes as compound text only under a
# UTF-8 locale (under C it is raw bytes typed as Latin-1, and a Japanese title never
# matches). C.UTF-8 is built into the C library, so it is there even with no LANG.
export LC_ALL=C.UTF-8

kolvane=$1 grab=$2 out=$3
work=$(mktemp -d)
# The folder field shows the path, so prefer a short one that reads like a home.
home=$work/user demo=
if mkdir /tmp/home 2>/dev/null; then
  demo=/tmp/home
  home=$demo/user
fi
xvfb_pid= program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work" ${demo:+"$demo"}
}
trap cleanup EXIT

# A home with a few text files and others on the desktop.
mkdir -p "$home/Desktop/notes"
printf '買い物\r\n牛乳\r\n' >"$home/Desktop/notes/memo.txt"
printf 'a\n' >"$home/Desktop/notes/a.txt"
printf 'b\n' >"$home/Desktop/notes/b.txt"
printf 'todo\n' >"$home/Desktop/notes/todo.txt"
printf 'x' >"$home/Desktop/notes/picture.png"
printf '# notes\n' >"$home/Desktop/notes/readme.md"

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

wait_for() { # title pattern -> window id
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window matching $1" >&2
  return 1
}

HOME=$home XDG_CONFIG_HOME=$home/.config "$kolvane" &
program_pid=$!
window=$(wait_for '^こるばーね$')
xdotool windowfocus --sync "$window"
sleep 0.3
# The focus starts on the browse button.
xdotool key Return
browser=$(wait_for '^フォルダの参照')
xdotool windowfocus --sync "$browser"
sleep 0.3
# The tree starts on the desktop: its home, computer, then its folders.
xdotool key Down Down Down Return
sleep 0.5
xdotool windowfocus --sync "$window"
sleep 0.3
"$grab" "$window" "$out"
xdotool key Escape
wait "$program_pid"
program_pid=
