#!/usr/bin/env bash
# The window program on the terminal: --help and --version answered there, in
# the user's language, with no display needed; and with no display to be
# reached, one line on standard error and exit status 1 (not Qt's abort).
# Usage: command-line.sh KOLVANE VERSION
set -u
program=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run LANG DISPLAY|- STATUS OUT-START ERR ARGUMENT...: DISPLAY "-" is unset.
run() {
  local lang=$1 display=$2 status=$3 out_start=$4 err=$5
  shift 5
  local environment=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LC_MESSAGES)
  if [ "$display" = - ]; then environment+=(-u DISPLAY); else environment+=(DISPLAY="$display"); fi
  environment+=(LANG="$lang")
  local code=0
  timeout 20 "${environment[@]}" "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || code=$?
  local got_err widest
  got_err=$(cat "$work/err")
  widest=$(LC_ALL=C.UTF-8 wc -L <"$work/out")
  if [ "$code" -ne "$status" ] || [[ "$(cat "$work/out")" != "$out_start"* ]] ||
     [ "$got_err" != "$err" ] || [ "$widest" -gt 80 ] ||
     { [ -z "$out_start" ] && [ -s "$work/out" ]; }; then
    printf 'LANG=%s DISPLAY=%s %s: status %s (expected %s), widest line %s\n--- out\n%s\n--- err\n%s\n--- expected err\n%s\n' \
      "$lang" "$display" "$*" "$code" "$status" "$widest" "$(cat "$work/out")" "$got_err" "$err"
    failures=$((failures + 1))
  fi
}

run C - 0 "Usage: kolvane [--help | --version | FOLDER]" "" --help
run C :4242 0 "Usage: kolvane [--help | --version | FOLDER]" "" -h
run ja_JP.UTF-8 - 0 "使い方: kolvane [--help | --version | フォルダ]" "" --help
run C - 0 "kolvane $version
Copyright (c) the kolvane developers" "" --version
run ja_JP.UTF-8 - 0 "kolvane $version" "" --version
run C - 1 "" "kolvane: cannot open the window: no display (DISPLAY is not set)"
run C "" 1 "" "kolvane: cannot open the window: no display (DISPLAY is not set)"
run ja_JP.UTF-8 - 1 "" "kolvane: ウィンドウを開けません: ディスプレイがありません (DISPLAY が設定されていません)"
# A display number no server listens on (nor a socket at /tmp/.X11-unix/X4242).
run C :4242 1 "" "kolvane: cannot open the window: cannot connect to display :4242"
run ja_JP.UTF-8 :4242 1 "" "kolvane: ウィンドウを開けません: ディスプレイ :4242 に接続できません"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case as expected"
