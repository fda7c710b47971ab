#!/usr/bin/env bash
# Starts a program on a private X server and checks its top-level window from
# the server's side: client size, no task-bar entry, fixed-size hints; then
# ends it with Esc and expects it to exit with status 0.
#
# usage: check-window.sh TITLE WIDTH HEIGHT CHECKS PROGRAM [ARGS...]
# A WIDTH of - leaves the size unchecked. CHECKS is a comma list of further
# checks, or -: fixed (size hints, no minimise or maximise), centred, icons
# (16 x 16 and 32 x 32 window icons), minimise (under a real window manager,
# openbox, which minimises on request whatever the hints say: the window must
# come back at once).
# XFT_DPI in the environment sets the screen's DPI setting (default 96).
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail
# Windows are found by their WM_NAME, which Qt writes as compound text only under a
# UTF-8 locale (under C it is raw bytes typed as Latin-1, and a Japanese title never
# matches). C.UTF-8 is built into the C library, so it is there even with no LANG.
export LC_ALL=C.UTF-8

title=$1 width=$2 height=$3 checks=,$4,
shift 4

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
tools=(xdotool xprop xwininfo)
[[ $checks == *,minimise,* ]] && tools+=(openbox)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid= program_pid= wm_pid= spy_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$spy_pid" ] && kill "$spy_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The server picks a free display and writes its number to fd 3; -noreset keeps
# root-window resources when the last client leaves.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# Qt takes the screen's DPI from the Xft.dpi resource.
if [ -n "${XFT_DPI:-}" ]; then
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$XFT_DPI"$'\n'
fi

if [[ $checks == *,minimise,* ]]; then
  HOME=$work XDG_CONFIG_HOME=$work/config openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || { cat "$work/wm.log"; fail "openbox did not start"; }
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not take the screen"
fi

"$@" >"$work/program.log" 2>&1 &
program_pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$work/program.log"; fail "the program ended before showing its window"; }
  sleep 0.1
done
[ -n "$window" ] || { cat "$work/program.log"; fail "no window titled $title"; }
echo "window $window on $DISPLAY"
if [ -n "${XFT_DPI:-}" ]; then
  xprop -root RESOURCE_MANAGER | grep -q "Xft.dpi:.*$XFT_DPI" || fail "the server lost Xft.dpi"
fi

info=$(xwininfo -id "$window")
if [ "$width" != - ]; then
  shown_width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  shown_height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
  [ "$shown_width" = "$width" ] && [ "$shown_height" = "$height" ] ||
    fail "client area is ${shown_width}x${shown_height}, expected ${width}x${height}"
fi

state=$(xprop -id "$window" _NET_WM_STATE)
echo "$state"
grep -q '_NET_WM_STATE_SKIP_TASKBAR' <<<"$state" || fail "no _NET_WM_STATE_SKIP_TASKBAR"

if [[ $checks == *,fixed,* ]]; then
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  echo "$hints"
  grep -q "minimum size: $width by $height" <<<"$hints" || fail "minimum size is not ${width}x${height}"
  grep -q "maximum size: $width by $height" <<<"$hints" || fail "maximum size is not ${width}x${height}"

  # No minimise or maximise: neither as a function nor as a title-bar button.
  motif=$(xprop -id "$window" _MOTIF_WM_HINTS)
  echo "$motif"
  # Fields: flags, functions, decorations; a set first bit of either list means "all but".
  read -r flags functions decorations < <(sed -n 's/.*= *\(0x[0-9a-f]*\), *\(0x[0-9a-f]*\), *\(0x[0-9a-f]*\).*/\1 \2 \3/p' <<<"$motif")
  [ -n "${flags:-}" ] || fail "no _MOTIF_WM_HINTS"
  (( (flags & 0x3) == 0x3 )) || fail "_MOTIF_WM_HINTS leaves functions or decorations to the window manager"
  (( (functions & 0x19) == 0 )) || fail "the window can be minimised or maximised"
  (( (decorations & 0x61) == 0 )) || fail "the title bar offers minimise or maximise"
fi

if [[ $checks == *,centred,* ]]; then
  # Without a window manager the client area stands where the program put it.
  root=$(xwininfo -root)
  root_width=$(awk '/^ *Width:/ {print $2}' <<<"$root")
  root_height=$(awk '/^ *Height:/ {print $2}' <<<"$root")
  x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  echo "at $x,$y on ${root_width}x${root_height}"
  (( ${x} - (root_width - width) / 2 <= 1 && (root_width - width) / 2 - ${x} <= 1 )) || fail "not centred across"
  (( ${y} - (root_height - height) / 2 <= 1 && (root_height - height) / 2 - ${y} <= 1 )) || fail "not centred down"
fi

if [[ $checks == *,icons,* ]]; then
  icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
  echo "icons: $icons"
  [[ $icons == *"Icon (16 x 16)"* ]] || fail "no 16 x 16 window icon"
  [[ $icons == *"Icon (32 x 32)"* ]] || fail "no 32 x 32 window icon"
fi

if [[ $checks == *,minimise,* ]]; then
  # Every change of the window's ICCCM state, as the window manager makes it.
  xprop -spy -id "$window" WM_STATE >"$work/states" 2>&1 &
  spy_pid=$!
  for _ in $(seq 50); do grep -q 'window state: Normal' "$work/states" && break; sleep 0.1; done
  grep -q 'window state: Normal' "$work/states" || fail "the window manager never managed the window"
  # xprop reads the state when told it changed, so a window that comes back at once
  # may be read as Normal both times: two changes after the minimise count as well.
  changes_before=$(grep -c 'window state:' "$work/states")
  minimised() {
    grep -q 'window state: Iconic' "$work/states" ||
      (( $(grep -c 'window state:' "$work/states") - changes_before >= 2 ))
  }
  xdotool windowminimize "$window"
  restored=
  for _ in $(seq 50); do
    if minimised &&
       [ "$(grep 'window state:' "$work/states" | tail -n1 | awk '{print $3}')" = Normal ] &&
       xwininfo -id "$window" | grep -q 'Map State: IsViewable'; then
      restored=yes
      break
    fi
    sleep 0.1
  done
  echo "states: $(grep 'window state:' "$work/states" | awk '{print $3}' | tr '\n' ' ')"
  minimised || fail "the window manager did not minimise the window"
  [ -n "$restored" ] || fail "the minimised window was not restored"
  xprop -id "$window" _NET_WM_STATE | grep -q '_NET_WM_STATE_HIDDEN' && fail "the window is still hidden"
  kill "$spy_pid" 2>/dev/null
  spy_pid=
fi

# Without a window manager the window needs the focus given before typing.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.2
xdotool key Escape

for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  cat "$work/program.log"
  fail "the program did not end within 5 s of Esc"
fi
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] || { cat "$work/program.log"; fail "the program ended with status $status"; }
echo "PASS"
