#!/usr/bin/env bash
# Times kolvane-pack --check against the pack itself on the same 16 files of
# 32 MiB of CR LF text (bench/make_data.py crlf), in turn, round by round, after
# one untimed warm-up round; the output is removed before every pack. Prints each
# one's median and the median of the rounds' own ratios (check / pack).
#
#   bench/check.sh                      build/, 7 rounds
#   BUILD_DIR=build-x RUNS=9 CPU=5 bench/check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-7}
pack=$build/kolvane-pack
[ -x "$pack" ] || { echo "no $pack: build it first" >&2; exit 2; }
pin=()
[ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")

base=/dev/shm
[ -w "$base" ] || base=/tmp
data=$(mktemp -d "$base/kolvane-check-bench.XXXXXX")
trap 'rm -rf "$data"' EXIT
python3 bench/make_data.py crlf "$data/f00.txt" 32
for n in $(seq -w 1 15); do cp "$data/f00.txt" "$data/f$n.txt"; done

seconds() { date +%s.%N; }
timed_check() {
  local start status=0
  start=$(seconds)
  "${pin[@]}" "$pack" --check "$data" txt >/dev/null || status=$?
  [ "$status" -eq 0 ] || { echo "--check exited $status" >&2; exit 1; }
  echo "$(seconds) - $start" | bc
}
timed_pack() {
  rm -f "$data/alldata.txt"
  local start
  start=$(seconds)
  "${pin[@]}" "$pack" -q "$data" txt
  local took
  took=$(echo "$(seconds) - $start" | bc)
  rm -f "$data/alldata.txt"
  echo "$took"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

timed_check >/dev/null
timed_pack >/dev/null
checks=() packs=() ratios=()
for round in $(seq 1 "$runs"); do
  if [ $((round % 2)) -eq 1 ]; then c=$(timed_check); p=$(timed_pack); else p=$(timed_pack); c=$(timed_check); fi
  checks+=("$c") packs+=("$p") ratios+=("$(echo "$c / $p" | bc -l)")
done
printf 'check %.3f s, pack %.3f s, check/pack %.2f (medians of %d rounds, 16 x 32 MiB)\n' \
  "$(printf '%s\n' "${checks[@]}" | median)" "$(printf '%s\n' "${packs[@]}" | median)" \
  "$(printf '%s\n' "${ratios[@]}" | median)" "$runs"
