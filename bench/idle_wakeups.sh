#!/usr/bin/env bash
# Wake-ups of an idle program: kelmet and drosvel (offscreen) connected to an idle simulated button,
# counted from the kernel's voluntary context switches of all their threads (/proc/PID/task/*/status)
# over a quiet span, after they have found the button and finished their start-up exchange. The
# simulator itself is counted too, for comparison. Aim: at most 0.2 wake-ups per second.
#
# Usage: bench/idle_wakeups.sh [BUILD_DIR] [SECONDS] [ROUNDS]
#   BUILD_DIR defaults to build/bench (a Release build with -DOSTREL_BENCH=ON), SECONDS to 30,
#   ROUNDS to 3 (min / median / max are printed over the rounds).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/common.sh
build=${1:-build/bench}
span=${2:-30}
rounds=${3:-3}
settle=${OSTREL_IDLE_SETTLE_S:-8}   # start-up: discovery (3.5 s after an arrival), probe, reads
bin="$(cd "$build/bin" && pwd)"
require_programs ostrel-sim kelmet drosvel

scratch=$(mktemp -d /tmp/ostrel-idle.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

declare -A results
for round in $(seq "$rounds"); do
  for program in kelmet drosvel; do
    export OSTREL_DEVICE_DIR="$scratch/registry-$program-$round"
    mkdir -p "$OSTREL_DEVICE_DIR"
    "$bin/ostrel-sim" >/dev/null 2>&1 &
    sim=$!
    pids+=("$sim")
    for _ in $(seq 50); do ls "$OSTREL_DEVICE_DIR"/*.device >/dev/null 2>&1 && break; sleep 0.1; done
    (cd "$scratch" && QT_QPA_PLATFORM=offscreen exec "$bin/$program" >/dev/null 2>&1) &
    app=$!
    pids+=("$app")
    sleep "$settle"
    a0=$(switches "$app"); s0=$(switches "$sim")
    sleep "$span"
    a1=$(switches "$app"); s1=$(switches "$sim")
    if ! kill -0 "$app" 2>/dev/null || ! kill -0 "$sim" 2>/dev/null; then
      echo "$program or its simulator ended before the count was done" >&2
      exit 1
    fi
    kill "$app" "$sim" 2>/dev/null || true
    wait "$app" "$sim" 2>/dev/null || true
    results[$program]+="$(awk -v d=$((a1 - a0)) -v s="$span" 'BEGIN {print d / s}') "
    results[sim-$program]+="$(awk -v d=$((s1 - s0)) -v s="$span" 'BEGIN {print d / s}') "
    echo "round $round, $program: $((a1 - a0)) wake-ups in ${span} s; its simulator $((s1 - s0))" >&2
  done
done

echo "wake-ups per second over ${span} s, ${rounds} rounds (aim: <= 0.2)"
printf "%-30s %8s %8s %8s\n" program min median max
for key in kelmet drosvel sim-kelmet sim-drosvel; do
  name=$key
  [ "$key" = sim-kelmet ] && name="ostrel-sim (beside kelmet)"
  [ "$key" = sim-drosvel ] && name="ostrel-sim (beside drosvel)"
  printf "%-30s %s" "$name" "$(list_stats "${results[$key]}")"
  echo
done
