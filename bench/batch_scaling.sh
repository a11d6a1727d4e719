#!/usr/bin/env bash
# Many buttons at once: `ostrel write --all FILE --verify` on N = 1, 8, 16 and 32 simulated
# buttons paced at 9600 baud (`ostrel-sim --baud 9600`), each N in a registry folder of its own
# (a hub tower holds 16 to 32). The lines run in parallel and the PC is never the bottleneck, so N
# buttons should take about as long as one. Printed per N as min / median / max over the rounds:
# time(N) / time(1), each ratio from the same round (aim: at most 1.10 for 32), the seconds of one
# run, the CPU seconds of the ostrel process (user + system) as a share of its wall time (aim:
# under 5 % at 32), and its peak resident memory in MiB (aim: under 1 MiB more per button).
#
# Usage: bench/batch_scaling.sh [BUILD_DIR] [ROUNDS] [COUNTS]   (defaults: build/bench, 5, "1 8 16 32")
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/common.sh
build=${1:-build/bench}
rounds=${2:-5}
read -r -a counts <<<"${3:-1 8 16 32}"
baud=9600
bin="$build/bin"
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian: apt-get install time)" >&2; exit 2; }
require_programs ostrel ostrel-sim

scratch=$(mktemp -d /tmp/ostrel-batch-bench.XXXXXX)
export XDG_STATE_HOME="$scratch/state"
export OSTREL_LOG_DIR="$scratch/logs"
sims=()
cleanup() { stop_buttons; rm -rf "$scratch"; }
trap cleanup EXIT
for n in "${counts[@]}"; do
  mkdir -p -m 700 "$scratch/registry-$n"  # the registry takes only a private folder
  for i in $(seq "$n"); do
    OSTREL_DEVICE_DIR="$scratch/registry-$n" "$bin/ostrel-sim" --baud "$baud" \
      --state "$scratch/button-$n-$i.txt" >/dev/null 2>&1 &
    sims+=($!)
  done
  wait_registered "$scratch/registry-$n" "$n"
done
OSTREL_DEVICE_DIR="$scratch/registry-1" "$bin/ostrel" read -q -o "$scratch/settings.txt" >/dev/null

run() {  # "seconds cpu-share peak-MiB" of one batch write on the n buttons of registry-n
  OSTREL_DEVICE_DIR="$scratch/registry-$1" /usr/bin/time -o "$scratch/time" -f "%e %U %S %M" \
    "$bin/ostrel" write --all "$scratch/settings.txt" --verify -q >/dev/null
  awk '{printf "%s %s %s", $1, ($2 + $3) / $1, $4 / 1024}' "$scratch/time"
}

declare -A ratio seconds share memory
for round in $(seq "$rounds"); do
  # Alternate the order, so that a machine warming up or loading up favours no N.
  order=("${counts[@]}")
  (( round % 2 == 0 )) && order=($(printf '%s\n' "${counts[@]}" | sort -rn))
  declare -A took=() cpu=() peak=()
  for n in "${order[@]}"; do read -r took[$n] cpu[$n] peak[$n] <<<"$(run "$n")"; done
  for n in "${counts[@]}"; do
    seconds[$n]+="${took[$n]} "
    share[$n]+="${cpu[$n]} "
    memory[$n]+="${peak[$n]} "
    ratio[$n]+="$(awk -v t="${took[$n]}" -v o="${took[${counts[0]}]}" 'BEGIN {print t / o}') "
  done
done

echo "ostrel write --all --verify against N x ostrel-sim --baud $baud, $rounds rounds" \
  "(aims at 32: time(N)/time(1) <= 1.10, CPU under 5 % of the wall time, under 1 MiB more per button)"
printf "%-4s %-16s %8s %8s %8s\n" N figure min median max
for n in "${counts[@]}"; do
  printf "%-4s %-16s %s\n" "$n" "time(N)/time(${counts[0]})" "$(list_stats "${ratio[$n]}")"
  printf "%-4s %-16s %s\n" "$n" "seconds" "$(list_stats "${seconds[$n]}")"
  printf "%-4s %-16s %s\n" "$n" "CPU / wall" "$(list_stats "${share[$n]}")"
  printf "%-4s %-16s %s\n" "$n" "peak RSS MiB" "$(list_stats "${memory[$n]}")"
done
