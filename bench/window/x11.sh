#!/usr/bin/env bash
# The window bench on a real X server: a private Xvfb, with a window manager
# when WM names one (WM=openbox; WM=none for the bare server), the window on
# Qt's xcb platform instead of the offscreen one.
#
# usage: [WM=openbox] [CPU=7] [BUILD_DIR=build] [WRAP=...] bench/window/x11.sh [FILES [LISTED [RUNS]]]
# The arguments are kolvane_window_bench's. CPU pins the bench, and with it the
# kolvane-pack it starts, to one CPU (taskset); Xvfb and the window manager are
# left free, as a desktop's server is. WRAP runs the bench under a tool, e.g.
# WRAP='perf record -g -o /tmp/window.data --' or WRAP='strace -f -o /tmp/trace'.
set -u
build=${BUILD_DIR:-build} wm=${WM:-openbox}
for tool in Xvfb xprop; do
  command -v "$tool" >/dev/null || { echo "x11.sh: $tool is not installed (scripts/install-deps)" >&2; exit 2; }
done
[ "$wm" = none ] || command -v "$wm" >/dev/null || { echo "x11.sh: $wm is not installed" >&2; exit 2; }
[ -x "$build/kolvane_window_bench" ] || { echo "x11.sh: no $build/kolvane_window_bench (a build with Qt)" >&2; exit 2; }
work=$(mktemp -d)
xvfb_pid='' wm_pid=''
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server and the window manager free of any CPU this script was pinned to
# (bench/run.sh CPU= pins itself), as a desktop's server is.
free=()
command -v taskset >/dev/null && free=(taskset -c "0-$(($(nproc --all) - 1))")
"${free[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "x11.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
if [ "$wm" != none ]; then
  "${free[@]}" "$wm" --sm-disable >/dev/null 2>&1 </dev/null &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "x11.sh: $wm did not take the screen" >&2; exit 1; }
fi
export QT_QPA_PLATFORM=xcb
# A home of our own: no settings or theme of the machine's user reach the window.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
echo "X server $DISPLAY, window manager: $wm${CPU:+, bench on CPU $CPU}"
pin=()
[ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")
# WRAP is split into words on purpose: it is a command with its options.
# shellcheck disable=SC2086
"${pin[@]}" ${WRAP:-} "$build/kolvane_window_bench" "$@"

