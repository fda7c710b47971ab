#!/usr/bin/env bash
# Compares builds of kolvane-pack that differ in how the pack buffer takes its
# pages, on one large file at a time, against the same program with transparent
# huge pages disabled for the process (the 4 KiB reference).
#
#   bench/page_policy.sh NAME=PROGRAM ...
#   SIZES="64 256 1024 2048 4096"   MiB; above SPARSE_FROM the input is a sparse file
#   SPARSE_FROM=4096                (its bytes are all NUL: one line, read like any other)
#   PLACES="/dev/shm /var/tmp"      folders to make the inputs in (tmpfs, a disk)
#   RUNS=5 CPU=3                    rounds, and the CPU every program runs on
#   COLD=3 COLD_MIB=4096            rounds of the cold run: each program right after
#                                   another process touched COLD_MIB and ended
#
# The first program named is also run as NAME-4k, under PR_SET_THP_DISABLE. Each
# round runs every program once, in an order that turns round by round; a time is
# the median of the rounds, a ratio the median of the rounds' ratios to NAME-4k,
# with the lowest and highest in brackets.
set -euo pipefail

[ $# -ge 1 ] || { sed -n '2,18p' "$0" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
sizes=${SIZES:-64 256 1024 2048 4096}
sparse_from=${SPARSE_FROM:-4096}
places=${PLACES:-/dev/shm /var/tmp}
runs=${RUNS:-5}
cpu=${CPU:-3}
cold=${COLD:-3}
cold_mib=${COLD_MIB:-4096}

names=(); declare -A program=()
for arg in "$@"; do
  names+=("${arg%%=*}"); program[${arg%%=*}]=${arg#*=}
done
reference=${names[0]}-4k

tools=$(mktemp -d)
work=()
trap 'rm -rf "$tools" "${work[@]}"' EXIT
# Runs a program with transparent huge pages off for it (inherited across exec).
cc -O2 -o "$tools/nothp" -x c - <<'EOF'
#include <stdio.h>
#include <sys/prctl.h>
#include <unistd.h>
int main(int argc, char** argv)
{
    (void)argc;
    if (prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) { perror("prctl"); return 127; }
    execv(argv[1], argv + 1);
    perror(argv[1]);
    return 127;
}
EOF
# Touches MiB of fresh memory, one byte a page, and ends: what another program
# leaves the kernel with just before the pack.
cc -O2 -o "$tools/touch" -x c - <<'EOF'
#include <stdlib.h>
#include <sys/mman.h>
int main(int argc, char** argv)
{
    size_t bytes = (size_t)atol(argv[1]) << 20;
    volatile char* p = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return 1;
    for (size_t i = 0; i < bytes; i += 4096) p[i] = 1;
    return 0;
}
EOF

now_us() { echo "${EPOCHREALTIME/./}"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
lowest() { printf '%s\n' "$@" | sort -g | head -n1; }
highest() { printf '%s\n' "$@" | sort -g | tail -n1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'; }

# One timed pack of folder by program name; sets elapsed (µs).
run_one() {
  local name=$1 folder=$2
  rm -f "$folder/alldata.txt"
  local start; start=$(now_us)
  if [ "$name" = "$reference" ]; then
    taskset -c "$cpu" "$tools/nothp" "${program[${names[0]}]}" "$folder" txt >/dev/null
  else
    taskset -c "$cpu" "${program[$name]}" "$folder" txt >/dev/null
  fi
  elapsed=$(( $(now_us) - start ))
}

all=("${names[@]}" "$reference")
printf '%-10s %6s %-5s %-10s %8s %22s\n' place MiB kind program median_s "x4k [lowest-highest]"
for place in $places; do
  fs=$(df -PT "$place" | awk 'NR==2 { print $2 }')
  for size in $sizes; do
    need=$((2 * size + 64))
    [ "$size" -ge "$sparse_from" ] && need=$((size + 64))
    free=$(df -Pk "$place" | awk 'NR==2 { printf "%d", $4 / 1024 }')
    if ((free < need)); then echo "$place $size MiB: skipped, $need MiB needed, $free free" >&2; continue; fi
    folder=$(mktemp -d "$place/kolvane-pages.XXXXXX"); work+=("$folder")
    if [ "$size" -ge "$sparse_from" ]; then
      truncate -s "${size}M" "$folder/big.txt"
    else
      python3 "$root/bench/make_data.py" crlf "$folder/block" 32
      for _ in $(seq $((size / 32))); do cat "$folder/block"; done >"$folder/big.txt"
      rm -f "$folder/block"
    fi
    for kind in warm cold; do
      rounds=$runs; [ "$kind" = cold ] && rounds=$cold
      ((rounds > 0)) || continue
      declare -A times=() ratios=()
      for p in "${all[@]}"; do run_one "$p" "$folder"; done # untimed
      for ((i = 0; i < rounds; i++)); do
        declare -A round=()
        for ((k = 0; k < ${#all[@]}; k++)); do
          p=${all[(i + k) % ${#all[@]}]}
          rm -f "$folder/alldata.txt"
          [ "$kind" = cold ] && taskset -c "$cpu" "$tools/touch" "$cold_mib"
          run_one "$p" "$folder"
          round[$p]=$elapsed; times[$p]+="$elapsed "
        done
        for p in "${all[@]}"; do ratios[$p]+="$(ratio "${round[$p]}" "${round[$reference]}") "; done
      done
      for p in "${all[@]}"; do
        # shellcheck disable=SC2086
        printf '%-10s %6s %-5s %-10s %8s %8sx [%s-%s]\n' "$fs" "$size" "$kind" "$p" \
          "$(seconds "$(median ${times[$p]})")" "$(median ${ratios[$p]})" \
          "$(lowest ${ratios[$p]})" "$(highest ${ratios[$p]})"
      done
      unset times ratios round
    done
    rm -rf "$folder"
  done
done
echo "($(nproc --all) CPUs, every program on CPU $cpu, THP $(sed 's/.*\[\(.*\)\].*/\1/' /sys/kernel/mm/transparent_hugepage/enabled), defrag $(sed 's/.*\[\(.*\)\].*/\1/' /sys/kernel/mm/transparent_hugepage/defrag), median of $runs warm and $cold cold rounds)"
