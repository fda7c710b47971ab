#!/usr/bin/env bash
# How long the window takes from a key to the folder's openat: the key's first
# read from the X socket to the openat of the chosen folder, in ms, under strace
# (which slows both a little), on a private X server.
#
# usage: bench/window/key-latency.sh [PROGRAM] [KEY] [ROUNDS]
# PROGRAM defaults to build/kolvane; KEY is alt+r (refresh, the default), alt+p
# (pack) or Return (Enter in the extension field: pack). A pack's message box is
# closed after each round.
set -u
program=${1:-build/kolvane} key=${2:-alt+r} rounds=${3:-7}
for tool in Xvfb xdotool strace python3; do
  command -v "$tool" >/dev/null || { echo "key-latency: $tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid= strace_pid=
cleanup() {
  [ -n "$strace_pid" ] && kill "$strace_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8 # window names are matched as UTF-8

Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM

# The browser starts at the desktop: a home of our own with one file there.
mkdir -p "$work/home/Desktop"
printf 'a\r\n' >"$work/home/Desktop/a.txt"
HOME=$work/home XDG_CONFIG_HOME=$work/home/config \
  strace -f -tt -e trace=openat,recvmsg,read -o "$work/trace" "$program" >/dev/null 2>&1 &
strace_pid=$!
sleep 2
window=$(xdotool search --onlyvisible --name '^こるばーね$' | head -n1)
[ -n "$window" ] || { echo "key-latency: no window" >&2; exit 1; }
xdotool windowfocus --sync "$window"; sleep 0.3
xdotool key Return; sleep 1 # the browse button has the focus
browser=$(xdotool search --onlyvisible --name '^フォルダの参照$')
xdotool windowfocus --sync "$browser"; xdotool key Return; sleep 1 # OK on the desktop
xdotool windowfocus --sync "$window"; sleep 0.3
[ "$key" = Return ] && { xdotool key Tab Tab Tab Tab; sleep 0.3; } # to the extension field
for _ in $(seq "$rounds"); do
  date +%H:%M:%S.%N | cut -c1-15 >>"$work/marks"
  xdotool key --delay 0 "$key"
  sleep 0.6
  if [ "$key" != alt+r ]; then
    # Without a window manager the message box gets the focus only when given it.
    box=$(xdotool search --onlyvisible --name '^こるばーね$' | grep -vx "$window" | head -n1)
    [ -n "$box" ] && { xdotool windowfocus --sync "$box"; xdotool key Return; sleep 0.3; }
    xdotool windowfocus --sync "$window"; sleep 0.2
  fi
done
sleep 0.5
kill -TERM $(pgrep -P "$strace_pid") 2>/dev/null
wait "$strace_pid" 2>/dev/null
strace_pid=

python3 - "$work/trace" "$work/marks" "$work/home/Desktop" <<'PY'
import re, statistics, sys
trace = open(sys.argv[1]).read().splitlines()
marks = open(sys.argv[2]).read().split()
folder = sys.argv[3]
def ms(clock):
    h, m, s = clock.split(':')
    return (int(h) * 3600 + int(m) * 60 + float(s)) * 1000
figures = []
for mark in marks:
    start = ms(mark)
    first = None
    for line in trace:
        parts = line.split(maxsplit=2)
        if len(parts) < 3 or ms(parts[1]) < start:
            continue
        call = parts[2]
        if first is None and call.startswith(('recvmsg(', 'read(')) and not re.search(r'= (-1|0)\b', call):
            first = ms(parts[1])
        elif first is not None and call.startswith('openat(') and folder in call:
            figures.append(ms(parts[1]) - first)
            break
print('key to openat, ms:', ' '.join(f'{f:.1f}' for f in figures))
if figures:
    print(f'median {statistics.median(figures):.1f} ms over {len(figures)} rounds')
PY
