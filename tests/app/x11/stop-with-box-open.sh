#!/usr/bin/env bash
# Starts the window program on a private X server, opens a modal box in it by
# the keyboard, sends it a stop signal and expects it to end at once with
# 128 + the signal's number, the output as the pack left it.
#
# usage: stop-with-box-open.sh PROGRAM BOX SIGNAL
# BOX: packed (a folder chosen in the real browser, packed, and 「パック完了」
# open), refused (the pack refused for want of a folder, its message open) or
# browser (the folder browser open). SIGNAL: INT, TERM, HUP or QUIT.
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail
export LC_ALL=C.UTF-8 # window names are matched as UTF-8

program=$1 box=$2 signal=$3
title=こるばーね

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed"; exit 1; }

work=$(mktemp -d)
xvfb_pid= program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/program.log" ] && cat "$work/program.log"
  exit 1
}

Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# The browser starts at the desktop: a home of our own with one file there.
mkdir -p "$work/home/Desktop"
printf 'a\r\n' >"$work/home/Desktop/a.txt"
HOME=$work/home XDG_CONFIG_HOME=$work/home/config "$program" >"$work/program.log" 2>&1 &
program_pid=$!

# The visible windows named name, one a line.
windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
# Waits until count windows are named name, and prints the last.
await() {
  local name=$1 count=$2 found
  for _ in $(seq 100); do
    found=$(windows "$name")
    if [ "$(grep -c . <<<"$found")" -ge "$count" ]; then
      tail -n1 <<<"$found"
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended early"
    sleep 0.1
  done
  fail "no $count windows named $name"
}
# Keys to a window, which needs the focus given first without a window manager.
keys() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  sleep 0.2
  xdotool key "$@"
}

window=$(await "$title" 1)
case $box in
  browser)
    keys "$window" Return # the focus starts on the browse button
    await フォルダの参照 1 >/dev/null
    ;;
  refused)
    keys "$window" alt+p
    await "$title" 2 >/dev/null # the message box has the window's title
    ;;
  packed)
    keys "$window" Return
    browser=$(await フォルダの参照 1)
    keys "$browser" Return # OK on the desktop, where the browser starts
    for _ in $(seq 50); do [ -z "$(windows フォルダの参照)" ] && break; sleep 0.1; done
    keys "$window" alt+p
    await "$title" 2 >/dev/null
    ;;
  *) fail "unknown box $box" ;;
esac

kill -s "$signal" "$program_pid"
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end within 5 s of SIG$signal with the $box box open"
wait "$program_pid"
status=$?
program_pid=
expected=$((128 + $(kill -l "$signal")))
[ "$status" -eq "$expected" ] || fail "the program ended with status $status, not $expected"

output=$work/home/Desktop/alldata.txt
if [ "$box" = packed ]; then
  # The pack had finished: its output stays.
  [ "$(od -An -c "$output" 2>/dev/null | tr -s ' ')" = " a \r \n" ] || fail "alldata.txt is not the packed a.txt"
else
  [ -e "$output" ] && fail "alldata.txt was written"
fi
[ -z "$(ls "$work/home/Desktop" | grep journal)" ] || fail "a journal was left behind"
echo "PASS"
