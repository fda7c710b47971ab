#!/usr/bin/env bash
# Times kolvane-pack against cat (and a one-line perl normalise-and-append for
# scale) on generated text in a memory-backed folder, and measures its peak memory.
#
#   bench/run.sh              build/kolvane-pack, 5 runs per case
#   BUILD_DIR=build-x RUNS=7 bench/run.sh
#
# Each case alternates the programs run by run; a figure is the median wall time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-5}
pack=$build/kolvane-pack

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target kolvane-pack -j"$(nproc)" >/dev/null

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

# The data lives in RAM so that the disk does not set the pace: 4 GiB free at most at once.
need_kib=$((4 * 1024 * 1024))
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR==2 {print $4}')" -ge "$need_kib" ]; then
  data=$(mktemp -d /dev/shm/kolvane-bench.XXXXXX)
else
  data=$(mktemp -d /tmp/kolvane-bench.XXXXXX)
  echo "warning: /dev/shm is missing, not writable or too small; using $data (figures include the disk)" >&2
fi
trap 'rm -rf "$data"' EXIT

peer='binmode STDOUT; local $/; for (@ARGV) { open my $h, "<:raw", $_ or die "$_: $!\n"; my $t = <$h>; $t =~ s/\r\n?/\r\n/g; $t .= "\r\n" if length $t and $t !~ /\r\n\z/; print $t }'

now_us() { echo "${EPOCHREALTIME/./}"; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }

# One timed run; sets elapsed (µs) and peak (KiB). The output is removed first.
run_pack() {
  local folder=$1
  rm -f "$folder/alldata.txt"
  local start; start=$(now_us)
  if ! measure "$data/peak" "$pack" "$folder" txt >/dev/null 2>"$data/err"; then
    echo "kolvane-pack failed:" >&2; cat "$data/err" >&2; exit 1
  fi
  elapsed=$(( $(now_us) - start )); peak=$(cat "$data/peak")
}
run_cat() {
  local folder=$1
  rm -f "$data/cat.out"
  local start; start=$(now_us)
  (cd "$folder" && measure "$data/peak" cat -- "${files[@]}" >>"$data/cat.out")
  elapsed=$(( $(now_us) - start )); peak=$(cat "$data/peak")
}
run_peer() {
  local folder=$1
  rm -f "$data/peer.out"
  local start; start=$(now_us)
  (cd "$folder" && measure "$data/peak" perl -e "$peer" -- "${files[@]}" >>"$data/peer.out")
  elapsed=$(( $(now_us) - start )); peak=$(cat "$data/peak")
}

printf '%-34s %9s %9s %7s %7s %9s %11s\n' case pack_s cat_s ratio target perl_s pack_peak
report() { # name target pack_times cat_times perl_times peak_kib
  local name=$1 target=$2 p c l; p=$(median $3); c=$(median $4); l=$(median $5)
  local r; r=$(ratio "$p" "$c")
  local verdict=ok; awk -v r="$r" -v t="$target" 'BEGIN { exit !(r > t) }' && verdict=MISSED
  printf '%-34s %9s %9s %6sx %6sx %9s %7s MiB  %s\n' "$name" "$(seconds "$p")" "$(seconds "$c")" \
    "$r" "$target" "$(seconds "$l")" "$(mib "$6")" "$verdict"
}

# Times one folder: pack, cat and perl alternate, runs times; then checks that
# the pack wrote what the perl peer wrote.
time_case() {
  local name=$1 target=$2 folder=$3
  files=(); while IFS= read -r f; do files+=("$f"); done < <("$pack" --list "$folder" txt)
  local pt=() ct=() lt=() max_peak=0
  # One untimed round first: in a virtual machine the first program to touch memory
  # that no one has used yet pays for it, whichever program that is.
  run_pack "$folder"; run_cat "$folder"; run_peer "$folder"
  for ((i = 0; i < runs; i++)); do
    run_pack "$folder"; pt+=("$elapsed"); ((peak > max_peak)) && max_peak=$peak
    run_cat "$folder"; ct+=("$elapsed")
    run_peer "$folder"; lt+=("$elapsed")
  done
  cmp -s "$folder/alldata.txt" "$data/peer.out" || { echo "$name: kolvane-pack and perl disagree" >&2; exit 1; }
  report "$name" "$target" "${pt[*]}" "${ct[*]}" "${lt[*]}" "$max_peak"
  rm -rf "$folder" "$data/cat.out" "$data/peer.out"
}

gen=$root/bench/make_data.py

mkdir "$data/crlf"
python3 "$gen" crlf "$data/crlf/f00.txt" 32
for n in $(seq -w 1 15); do cp "$data/crlf/f00.txt" "$data/crlf/f$n.txt"; done
time_case "16 x 32 MiB, CR LF" 2.0 "$data/crlf"

mkdir "$data/mixed"
python3 "$gen" mixed "$data/mixed/f0.txt" 32
for n in $(seq 1 7); do cp "$data/mixed/f0.txt" "$data/mixed/f$n.txt"; done
time_case "8 x 32 MiB, lone CR / CR LF / LF" 2.0 "$data/mixed"

python3 "$gen" small "$data/small" 20000
time_case "20,000 x ~2 KiB, CR LF" 1.6 "$data/small"

# One 1 GiB file: peak memory, held against its size + 128 MiB.
mkdir "$data/big"
python3 "$gen" crlf "$data/block" 32
for _ in $(seq 32); do cat "$data/block"; done >"$data/big/big.txt"
rm -f "$data/block"
size_kib=$(( $(stat -c %s "$data/big/big.txt") / 1024 ))
files=(big.txt)
run_cat "$data/big"; rm -f "$data/cat.out" # warm-up, as above
pt=(); ct=(); pack_peak=0; cat_peak=0
for ((i = 0; i < 3; i++)); do
  run_pack "$data/big"; pt+=("$elapsed"); ((peak > pack_peak)) && pack_peak=$peak
  rm -f "$data/big/alldata.txt"
  run_cat "$data/big"; ct+=("$elapsed"); ((peak > cat_peak)) && cat_peak=$peak
  rm -f "$data/cat.out"
done
pack_time=$(median "${pt[@]}"); cat_time=$(median "${ct[@]}")
limit_kib=$((size_kib + 128 * 1024))
verdict=ok; ((pack_peak > limit_kib)) && verdict=MISSED
echo
printf 'one 1 GiB file: kolvane-pack peak %s MiB (limit %s MiB) %s; cat peak %s MiB; median of 3: %s s vs cat %s s\n' \
  "$(mib "$pack_peak")" "$(mib "$limit_kib")" "$verdict" "$(mib "$cat_peak")" \
  "$(seconds "$pack_time")" "$(seconds "$cat_time")"
echo "($(nproc) CPUs, $(free -g | awk '/^Mem:/ {print $2}') GiB RAM, data in $(dirname "$data"), median of $runs)"
