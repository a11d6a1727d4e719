#!/usr/bin/env bash
# Many buttons at once: `ostrel write --all FILE --verify` on N = 1, 4 and 8 simulated buttons
# paced at 9600 baud (`ostrel-sim --baud 9600`), each N in a registry folder of its own. The lines
# run in parallel and the PC is never the bottleneck, so N buttons should take about as long as
# one. Printed per N as min / median / max over the rounds: time(N) / time(1), each ratio from the
# same round (aim: at most 1.2 for 8), and the seconds of one run.
#
# Usage: bench/batch_scaling.sh [BUILD_DIR] [ROUNDS]   (defaults: build/bench, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
rounds=${2:-5}
baud=9600
counts=(1 4 8)
bin="$build/bin"
for program in ostrel ostrel-sim; do
  [ -x "$bin/$program" ] || { echo "missing $bin/$program (build it first)" >&2; exit 2; }
done

scratch=$(mktemp -d /tmp/ostrel-batch-bench.XXXXXX)
export XDG_STATE_HOME="$scratch/state"
export OSTREL_LOG_DIR="$scratch/logs"
sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${sims[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
for n in "${counts[@]}"; do
  mkdir -p "$scratch/registry-$n"
  for i in $(seq "$n"); do
    OSTREL_DEVICE_DIR="$scratch/registry-$n" "$bin/ostrel-sim" --baud "$baud" \
      --state "$scratch/button-$n-$i.txt" >/dev/null 2>&1 &
    sims+=($!)
  done
  for _ in $(seq 100); do
    [ "$(ls "$scratch/registry-$n"/*.device 2>/dev/null | wc -l)" -ge "$n" ] && break
    sleep 0.1
  done
done
OSTREL_DEVICE_DIR="$scratch/registry-1" "$bin/ostrel" read -q -o "$scratch/settings.txt" >/dev/null

run() {  # seconds of one batch write on the n buttons of registry-n
  local start end
  start=$(date +%s.%N)
  OSTREL_DEVICE_DIR="$scratch/registry-$1" "$bin/ostrel" write --all "$scratch/settings.txt" --verify -q >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v e="$end" 'BEGIN {print e - a}'
}

stats() {  # min median max of the numbers on stdin
  sort -g | awk '{v[NR]=$1} END {m = (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2;
                                   printf "%8.3f %8.3f %8.3f", v[1], m, v[NR]}'
}

declare -A ratio seconds
for round in $(seq "$rounds"); do
  # Alternate the order, so that a machine warming up or loading up favours no N.
  order=("${counts[@]}")
  (( round % 2 == 0 )) && order=(8 4 1)
  declare -A took=()
  for n in "${order[@]}"; do took[$n]=$(run "$n"); done
  for n in "${counts[@]}"; do
    seconds[$n]+="${took[$n]} "
    ratio[$n]+="$(awk -v t="${took[$n]}" -v o="${took[1]}" 'BEGIN {print t / o}') "
  done
done

echo "ostrel write --all --verify against N x ostrel-sim --baud $baud, $rounds rounds (aim: time(8) / time(1) <= 1.2)"
printf "%-4s %-14s %8s %8s %8s\n" N figure min median max
for n in "${counts[@]}"; do
  printf "%-4s %-14s %s\n" "$n" "time(N)/time(1)" "$(tr ' ' '\n' <<<"${ratio[$n]}" | grep . | stats)"
  printf "%-4s %-14s %s\n" "$n" "seconds" "$(tr ' ' '\n' <<<"${seconds[$n]}" | grep . | stats)"
done
