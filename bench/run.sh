#!/usr/bin/env bash
# Times kolvane-pack against cat and against the reference packer of its own design
# (bench/floor, build/kolvane_floor) on generated text in a memory-backed folder,
# and measures each program's peak memory.
#
#   bench/run.sh                          every set, 5 rounds each, build/
#   BUILD_DIR=build-x RUNS=7 bench/run.sh
#   SETS="crlf acr" bench/run.sh          only some sets: crlf mixed small acr big1 big2 big4
#   SHRINK=16 RUNS=1 bench/run.sh         every size and count divided by 16: a quick check
#   WINDOW=1 bench/run.sh                 also the window bench (a Qt build)
#   WINDOW=1 WM=openbox bench/run.sh      the window on a private Xvfb with that window manager
#   LIST=0 bench/run.sh                   without the listing of 300,000 files
#   CPU=7 bench/run.sh                    every program on that one CPU (taskset)
#   FLOOR_PROOF=0 FLOOR_CLASSIFY=0 bench/run.sh   the floor without the pack's own proof
#                                         of its bytes and its test for UTF-16/32 text
#
# Each round runs the three programs once, in an order that turns round by round;
# a time is the median over the rounds, a ratio the median of the rounds' ratios.
set -euo pipefail

# On one CPU the programs compared meet the same cache and the same neighbours: on a
# shared machine that holds a ratio steadier than letting each run wherever it lands.
if [ -n "${CPU:-}" ] && [ -z "${KOLVANE_BENCH_PINNED:-}" ]; then
  command -v taskset >/dev/null || { echo "CPU= needs taskset (Debian package util-linux)" >&2; exit 2; }
  KOLVANE_BENCH_PINNED=1 exec taskset -c "$CPU" "$0" "$@"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-5}
shrink=${SHRINK:-1}
sets=${SETS:-crlf mixed small acr big1 big2 big4}
pack=$build/kolvane-pack
floor=$build/kolvane_floor

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
nice cmake --build "$build" --target kolvane-pack --target kolvane_floor -j2 >/dev/null
if [ "${WINDOW:-0}" = 1 ] && ! nice cmake --build "$build" --target kolvane_window_bench -j2 >/dev/null 2>&1; then
  echo "WINDOW=1 needs a build with the window (KOLVANE_WITH_QT=ON) in $build" >&2; exit 2
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")

# Peak memory: GNU time if installed, else the same figure from getrusage.
if [ -x /usr/bin/time ] && /usr/bin/time -f %M -o /dev/null true 2>/dev/null; then
  measure() { local out=$1; shift; /usr/bin/time -f %M -o "$out" "$@"; }
else
  measure() {
    local out=$1; shift
    python3 -c 'import os, resource, sys
pid = os.fork()
if pid == 0:
    os.execvp(sys.argv[2], sys.argv[2:])
_, status = os.waitpid(pid, 0)
open(sys.argv[1], "w").write("%d\n" % resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.exit(os.waitstatus_to_exitcode(status))' "$out" "$@"
  }
fi

# The data lives in RAM so that the disk does not set the pace; each set checks
# there is room for it before it is made.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  data=$(mktemp -d /dev/shm/kolvane-bench.XXXXXX)
else
  data=$(mktemp -d /tmp/kolvane-bench.XXXXXX)
  echo "warning: /dev/shm is missing or not writable; using $data (figures include the disk)" >&2
fi
trap 'rm -rf "$data"' EXIT
free_mib() { df -Pk "$data" | awk 'NR==2 { printf "%d", $4 / 1024 }'; }
avail_mib() { awk '/^MemAvailable:/ { printf "%d", $2 / 1024 }' /proc/meminfo; }

# An independent statement of the line rule, run once per set to check the others.
peer='binmode STDOUT; local $/; for (@ARGV) { open my $h, "<:raw", $_ or die "$_: $!\n"; my $t = <$h>; $t =~ s/\r\n?/\r\n/g; $t .= "\r\n" if length $t and $t !~ /\r\n\z/; print $t }'

now_us() { echo "${EPOCHREALTIME/./}"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }

# One timed run of a program on the folder; sets elapsed (µs) and peak (KiB).
# Every output is removed first; cat writes with > so that it keeps its in-kernel copy.
run_one() {
  local program=$1 folder=$2
  rm -f "$folder/alldata.txt" "$data/cat.out"
  local start; start=$(now_us)
  case $program in
    pack) measure "$data/peak" "$pack" "$folder" txt >/dev/null 2>"$data/err" \
            || { echo "kolvane-pack failed:" >&2; cat "$data/err" >&2; exit 1; } ;;
    floor) KOLVANE_FLOOR_PROOF=${FLOOR_PROOF:-1} KOLVANE_FLOOR_CLASSIFY=${FLOOR_CLASSIFY:-1} \
             measure "$data/peak" "$floor" "$folder" txt 2>"$data/err" \
            || { echo "kolvane_floor failed:" >&2; cat "$data/err" >&2; exit 1; } ;;
    cat) (cd "$folder" && measure "$data/peak" cat -- "${files[@]}" >"$data/cat.out") ;;
  esac
  elapsed=$(( $(now_us) - start )); peak=$(cat "$data/peak")
}

printf '%-36s %8s %8s %8s %7s %7s %9s %9s %9s %8s\n' \
  set pack_s cat_s floor_s xcat xfloor pack_peak floor_peak limit memory
# Times one folder; limit_kib is the pack's memory limit (16 MiB for every set: the pack streams).
time_set() {
  local name=$1 folder=$2 limit_kib=$3
  files=(); while IFS= read -r f; do files+=("$f"); done < <("$pack" --list "$folder" txt)
  local -A times=() peaks=([pack]=0 [floor]=0 [cat]=0)
  local order=(pack cat floor) xcat=() xfloor=()
  # One untimed round first: in a virtual machine the first program to touch memory
  # that no one has used yet pays for it, whichever program that is.
  for p in "${order[@]}"; do run_one "$p" "$folder"; done
  for ((i = 0; i < runs; i++)); do
    local -A round=()
    for ((k = 0; k < 3; k++)); do
      local p=${order[(i + k) % 3]}
      run_one "$p" "$folder"
      round[$p]=$elapsed; times[$p]+="$elapsed "
      ((peak > peaks[$p])) && peaks[$p]=$peak
      [ "$p" = floor ] && mv "$folder/alldata.txt" "$data/floor.out"
    done
    xcat+=("$(ratio "${round[pack]}" "${round[cat]}")")
    xfloor+=("$(ratio "${round[pack]}" "${round[floor]}")")
  done
  # The timed pack is a correct one: the same bytes as the floor, and as the peer
  # where the set is small enough for it.
  run_one pack "$folder"
  cmp -s "$folder/alldata.txt" "$data/floor.out" || { echo "$name: kolvane-pack and kolvane_floor disagree" >&2; exit 1; }
  if (( $(stat -c %s "$data/floor.out") <= 512 * 1024 * 1024 )); then
    (cd "$folder" && perl -e "$peer" -- "${files[@]}" >"$data/peer.out")
    cmp -s "$folder/alldata.txt" "$data/peer.out" || { echo "$name: kolvane-pack and the perl peer disagree" >&2; exit 1; }
  fi
  local verdict=ok; ((peaks[pack] > limit_kib)) && verdict=MISSED
  printf '%-36s %8s %8s %8s %6sx %6sx %5s MiB %5s MiB %5s MiB %8s\n' "$name" \
    "$(seconds "$(median ${times[pack]})")" "$(seconds "$(median ${times[cat]})")" \
    "$(seconds "$(median ${times[floor]})")" "$(median "${xcat[@]}")" "$(median "${xfloor[@]}")" \
    "$(mib "${peaks[pack]}")" "$(mib "${peaks[floor]}")" "$(mib "$limit_kib")" "$verdict"
  rm -rf "$folder" "$data/cat.out" "$data/floor.out" "$data/peer.out"
}

# Makes a set only when /dev/shm (or /tmp) and memory have room for it: the inputs,
# two outputs (the floor's is kept to check the pack's against) and the pack's buffer.
room_for() {
  local name=$1 input_mib=$2 output_mib=$3
  local need=$((input_mib + 2 * output_mib)) free; free=$(free_mib)
  if ((free < need)); then
    echo "$name: skipped, $need MiB needed in $(dirname "$data"), $free MiB free" >&2; return 1
  fi
  if (($(avail_mib) < need + output_mib)); then
    echo "$name: skipped, $((need + output_mib)) MiB of memory needed, $(avail_mib) MiB available" >&2; return 1
  fi
}

gen=$root/bench/make_data.py
piece=$((32 / shrink)); ((piece >= 1)) || piece=1 # MiB per file of the large sets

for set in $sets; do
  case $set in
  crlf)
    room_for "$set" $((16 * piece)) $((16 * piece)) || continue
    mkdir "$data/crlf"
    python3 "$gen" crlf "$data/crlf/f00.txt" "$piece"
    for n in $(seq -w 1 15); do cp "$data/crlf/f00.txt" "$data/crlf/f$n.txt"; done
    time_set "16 x $piece MiB, CR LF" "$data/crlf" $((16 * 1024)) ;;
  mixed)
    room_for "$set" $((8 * piece)) $((12 * piece)) || continue
    mkdir "$data/mixed"
    python3 "$gen" mixed "$data/mixed/f0.txt" "$piece"
    for n in $(seq 1 7); do cp "$data/mixed/f0.txt" "$data/mixed/f$n.txt"; done
    time_set "8 x $piece MiB, lone CR / CR LF / LF" "$data/mixed" $((16 * 1024)) ;;
  small)
    count=$((20000 / shrink))
    room_for "$set" 80 80 || continue
    python3 "$gen" small "$data/small" "$count"
    time_set "$count x ~2 KiB, CR LF" "$data/small" $((16 * 1024)) ;;
  acr)
    size=$((256 / shrink))
    room_for "$set" "$size" $((size * 3 / 2)) || continue
    mkdir "$data/acr"
    python3 "$gen" acr "$data/acr/a.txt" "$size"
    time_set "$size MiB of \"a\" CR lines" "$data/acr" $((16 * 1024)) ;;
  big1 | big2)
    size=$(( (${set#big} * 1024) / shrink ))
    room_for "$set" "$size" "$size" || continue
    mkdir "$data/$set"
    python3 "$gen" crlf "$data/block" "$piece"
    for _ in $(seq $((size / piece))); do cat "$data/block"; done >"$data/$set/big.txt"
    rm -f "$data/block"
    # Memory bounded by the chunk, not the file: packed under an address-space
    # limit of half the file (1 GiB for the 2 GiB file).
    if [ "$set" = big2 ]; then
      if (ulimit -v $((size * 1024 / 2)) && exec "$pack" "$data/$set" txt) >/dev/null 2>"$data/err"; then
        echo "one $size MiB file under ulimit -v $((size / 2)) MiB: packed"
      else
        echo "one $size MiB file under ulimit -v $((size / 2)) MiB: FAILED: $(cat "$data/err")"
      fi
      rm -f "$data/$set/alldata.txt"
    fi
    time_set "one $size MiB file, CR LF" "$data/$set" $((16 * 1024)) ;;
  big4)
    # Sparse: its bytes (all NUL, one line) take no room where it lies; the outputs do.
    size=$((4096 / shrink))
    room_for "$set" 0 "$size" || continue
    mkdir "$data/$set"
    truncate -s "${size}M" "$data/$set/big.txt"
    time_set "one $size MiB sparse file, NUL bytes" "$data/$set" $((16 * 1024)) ;;
  *)
    echo "unknown set $set (sets: crlf mixed small acr big1 big2 big4)" >&2; exit 2 ;;
  esac
done

# The listing alone: kolvane-pack --list against ls -f | wc -l (no sort, no stat)
# on a folder of empty files, alternating, median of the rounds' ratios.
if [ "${LIST:-1}" = 1 ]; then
  count=$((300000 / shrink))
  mkdir "$data/list"
  python3 -c 'import os, sys
for i in range(int(sys.argv[2])): open(os.path.join(sys.argv[1], "file%06d.txt" % i), "wb").close()' "$data/list" "$count"
  xls=(); list_times=(); ls_times=()
  "$pack" --list "$data/list" txt >/dev/null; ls -f "$data/list" | wc -l >/dev/null
  for ((i = 0; i < runs; i++)); do
    start=$(now_us); "$pack" --list "$data/list" txt >/dev/null; t_list=$(( $(now_us) - start ))
    start=$(now_us); ls -f "$data/list" | wc -l >/dev/null; t_ls=$(( $(now_us) - start ))
    list_times+=("$t_list"); ls_times+=("$t_ls"); xls+=("$(ratio "$t_list" "$t_ls")")
  done
  printf '%-36s %8s %8s %8s %6sx   (ls -f | wc -l in the cat column; target <= 1.4x)\n' "--list of $count files" \
    "$(seconds "$(median "${list_times[@]}")")" "$(seconds "$(median "${ls_times[@]}")")" "" "$(median "${xls[@]}")"
  rm -rf "$data/list"
fi

echo "($build_type build, $(nproc --all) CPUs${CPU:+, every program on CPU $CPU}, $(free -g | awk '/^Mem:/ {print $2}') GiB RAM, data in $(dirname "$data"), median of $runs)"

if [ "${WINDOW:-0}" = 1 ]; then
  echo
  if [ -n "${WM:-}" ]; then
    BUILD_DIR=$build "$root/bench/window/x11.sh" $((100000 / shrink)) $((300000 / shrink))
  else
    "$build/kolvane_window_bench" $((100000 / shrink)) $((300000 / shrink))
  fi
fi
