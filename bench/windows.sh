#!/usr/bin/env bash
# Times kolvane-pack.exe against kolvane_floor.exe (bench/floor_windows) under Wine
# on 20,000 files of about 2 KiB in a memory-backed folder, in turn, and counts the
# calls each makes per file from Wine's relay trace.
#
#   bench/windows.sh                  build-windows/ (made by scripts/build-windows), 5 rounds
#   RUNS=3 COUNT=2000 bench/windows.sh
#   CPU=7 bench/windows.sh            the programs and the Wine server on that one CPU
#
# Each round runs both programs once, in an order that turns round by round; a time
# is the median over the rounds, the ratio the median of the rounds' ratios. Output
# goes to files, never to a pipe (a pipe Wine's services inherit can hold a run up).
set -euo pipefail
if [ -n "${CPU:-}" ] && [ -z "${KOLVANE_BENCH_PINNED:-}" ]; then
  KOLVANE_BENCH_PINNED=1 exec taskset -c "$CPU" "$0" "$@"
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-windows}
runs=${RUNS:-5}
count=${COUNT:-20000}
pack=$build/kolvane-pack.exe
floor=$build/bench/floor_windows/kolvane_floor.exe
[ -f "$floor" ] || floor=$build/kolvane_floor.exe
for program in "$pack" "$floor"; do
  [ -f "$program" ] || { echo "missing $program: run scripts/build-windows first" >&2; exit 2; }
done

export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
wineserver -p
wine cmd /c exit >/dev/null 2>&1 || true
trap 'wineserver -k 2>/dev/null || true; rm -rf "$data"' EXIT

data=$(mktemp -d /dev/shm/kolvane-winbench.XXXXXX)
python3 "$root/bench/make_data.py" small "$data/set" "$count"
folder="Z:${data//\//\\}\\set\\"

now_us() { echo "${EPOCHREALTIME/./}"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
run_one() {
  rm -f "$data/set/alldata.txt"
  local start; start=$(now_us)
  wine "$1" "$folder" txt >"$data/out" 2>&1 || { echo "$1 failed:" >&2; cat "$data/out" >&2; exit 1; }
  elapsed=$(( $(now_us) - start ))
}

run_one "$pack"; cp "$data/set/alldata.txt" "$data/pack.out"
run_one "$floor"
cmp -s "$data/set/alldata.txt" "$data/pack.out" || { echo "kolvane-pack.exe and kolvane_floor.exe disagree" >&2; exit 1; }
packs=(); floors=(); ratios=()
for ((i = 0; i < runs; i++)); do
  if ((i % 2 == 0)); then
    run_one "$pack"; p=$elapsed; run_one "$floor"; f=$elapsed
  else
    run_one "$floor"; f=$elapsed; run_one "$pack"; p=$elapsed
  fi
  packs+=("$p"); floors+=("$f"); ratios+=("$(awk -v a="$p" -v b="$f" 'BEGIN { printf "%.3f", a / b }')")
done
printf '%s files of ~2 KiB under Wine: kolvane-pack.exe %.2f s, kolvane_floor.exe %.2f s, ratio %sx (median of %s)\n' \
  "$count" "$(awk -v u="$(median "${packs[@]}")" 'BEGIN { print u / 1e6 }')" \
  "$(awk -v u="$(median "${floors[@]}")" 'BEGIN { print u / 1e6 }')" "$(median "${ratios[@]}")" "$runs"

# Calls per file: relay traces of packs of 40 and 80 files, the difference over 40,
# counting the system's calls made by the program itself (its return addresses;
# the C library's left out).
if [ "${CALLS:-1}" = 1 ]; then
  for n in 40 80; do
    rm -rf "$data/calls$n"; mkdir "$data/calls$n"
    for ((k = 0; k < n; k++)); do printf 'line %d\r\n' "$k" >"$data/calls$n/f$k.txt"; done
  done
  count_calls() {
    local program=$1 n=$2
    rm -f "$data/calls$n/alldata.txt"
    WINEDEBUG=+relay wine "$program" "Z:${data//\//\\}\\calls$n\\" txt >"$data/relay$n" 2>&1 || true
    grep -a 'Call ' "$data/relay$n" | grep -a ' ret=14' | grep -av 'Call msvcrt\.' |
      sed 's/.*Call \([A-Za-z0-9_.]*\)(.*/\1/' | sort | uniq -c
  }
  for program in "$pack" "$floor"; do
    echo "calls per file, $(basename "$program"):"
    join -1 2 -2 2 -a 2 -e 0 -o 0,1.1,2.1 <(count_calls "$program" 40 | awk '{print $1, $2}' | sort -k2) \
      <(count_calls "$program" 80 | awk '{print $1, $2}' | sort -k2) |
      awk '{ d = ($3 - $2) / 40; if (d > 0) { printf "  %-40s %5.2f\n", $1, d; total += d } } END { printf "  %-40s %5.2f\n", "in all", total }'
  done
fi
