#!/usr/bin/env bash
# Wake-ups of an idle station: `ostrel station --write FILE --verify --json` with no button, and with
# N simulated buttons (default 32) that it has served and that stay plugged in, counted from the
# kernel's voluntary context switches of all its threads (as bench/idle_wakeups.sh counts them)
# over a quiet span after a settling time. Aim: at most 0.2 wake-ups per second.
#
# Usage: bench/station_idle.sh [BUILD_DIR] [SECONDS] [ROUNDS] [N]   (defaults: build/bench, 30, 3, 32)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/common.sh
build=${1:-build/bench}
span=${2:-30}
rounds=${3:-3}
buttons=${4:-32}
settle=${OSTREL_IDLE_SETTLE_S:-5}   # after start-up or the last button served
bin="$build/bin"
require_programs ostrel ostrel-sim

scratch=$(mktemp -d /tmp/ostrel-station-idle.XXXXXX)
export XDG_STATE_HOME="$scratch/state"
export OSTREL_LOG_DIR="$scratch/logs"
sims=()
station_pid=
cleanup() { stop_station; stop_buttons; rm -rf "$scratch"; }
trap cleanup EXIT
read_settings_file "$scratch/settings.txt" "$scratch"

wakeups_per_second() {  # the station's wake-ups per second over the span, from now
  local before after
  sleep "$settle"
  before=$(switches "$station_pid")
  sleep "$span"
  after=$(switches "$station_pid")
  kill -0 "$station_pid" 2>/dev/null || { echo "the station ended before the count was done" >&2; exit 1; }
  awk -v d=$((after - before)) -v s="$span" 'BEGIN {print d / s}'
}

load_before=$(load_average)
declare -A results
for round in $(seq "$rounds"); do
  registry="$scratch/registry-$round"
  start_station "$registry" "$scratch/settings.txt" "$scratch/station.json"
  empty=$(wakeups_per_second)
  start_buttons "$registry" "$buttons" --baud 9600
  wait_registered "$registry" "$buttons"
  wait_served "$scratch/station.json" "$buttons"
  plugged=$(wakeups_per_second)
  results[empty]+="$empty "
  results[served]+="$plugged "
  echo "round $round: $empty wake-ups per second with no button, $plugged with $buttons" >&2
  stop_station
  stop_buttons
done

echo "wake-ups per second of ostrel station over ${span} s, ${rounds} round(s)," \
  "load average $load_before before, $(load_average) after"
printf "%-40s %8s %8s %8s  %s\n" station min median max aim
printf "%-40s %s  %s\n" "no button" "$(list_stats "${results[empty]}")" "<= 0.2"
printf "%-40s %s  %s\n" "$buttons buttons served, still plugged in" "$(list_stats "${results[served]}")" "<= 0.2"
