#!/usr/bin/env bash
# The station as the line's hub tower fills: `ostrel station --write FILE --verify --json` runs
# first, then N simulated buttons (paced at 9600 baud) are plugged in together (all started within
# about a second) into its private registry folder. For each button: the time from its arrival
# (when its registry file was written) to the station's first command to it (the first OUT line
# naming its location in the traffic log, whose times have milliseconds); aims: median under
# 100 ms, maximum under 1 s. And the time from the first arrival until the last button is done
# (its last line in the traffic log), as a ratio to one button alone in the same round. Also the time
# from the last arrival to each first command, which shows whether the station waits for the
# arrivals to stop before it looks.
#
# Usage: bench/station_arrivals.sh [BUILD_DIR] [ROUNDS] [COUNTS]   (defaults: build/bench, 3, "1 32")
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/common.sh
build=${1:-build/bench}
rounds=${2:-3}
read -r -a counts <<<"${3:-1 32}"
baud=9600
station_ready_s=1   # the station's start-up (settings file checked, registry folder watched)
bin="$build/bin"
require_programs ostrel ostrel-sim

scratch=$(mktemp -d /tmp/ostrel-station-bench.XXXXXX)
export TZ=UTC                             # the traffic log's times and `date` read alike
export XDG_STATE_HOME="$scratch/state"
export OSTREL_LOG_DIR="$scratch/logs"
sims=()
station_pid=
cleanup() { stop_station; stop_buttons; rm -rf "$scratch"; }
trap cleanup EXIT
read_settings_file "$scratch/settings.txt" "$scratch"

epoch() { date -d "$1" +%s.%3N; }  # a traffic-log time as seconds since 1970

# N ROUND: serves N buttons plugged in together; writes "location arrival first-command last-line"
# (seconds since 1970) for each button to $scratch/times.
plug_and_serve() {
  local registry="$scratch/registry-$2-$1" logs="$scratch/logs-$2-$1" entry location lines
  mkdir -p -m 700 "$logs"
  start_station "$registry" "$scratch/settings.txt" "$scratch/station.json" "$logs"
  sleep "$station_ready_s"
  start_buttons "$registry" "$1" --baud "$baud"
  wait_registered "$registry" "$1"
  wait_served "$scratch/station.json" "$1"
  : >"$scratch/times"
  for entry in "$registry"/*.device; do
    location=$(sed -n 's/^location=//p' "$entry")
    lines=$(grep -h -F " at $location] " "$logs"/Ostrel*.log)
    printf '%s %s %s %s\n' "$location" "$(stat -c %.3Y "$entry")" \
      "$(epoch "$(grep -m1 ' OUT: ' <<<"$lines" | cut -c1-23)")" \
      "$(epoch "$(tail -n1 <<<"$lines" | cut -c1-23)")" >>"$scratch/times"
  done
  stop_station
  stop_buttons
  [ "$(wc -l <"$scratch/times")" -eq "$1" ] || { echo "not every button of $1 was timed" >&2; exit 1; }
}

load_before=$(load_average)
declare -A first_command after_last whole ratio
for round in $(seq "$rounds"); do
  order=("${counts[@]}")
  (( round % 2 == 0 )) && order=($(printf '%s\n' "${counts[@]}" | sort -rn))
  declare -A took=()
  for n in "${order[@]}"; do
    plug_and_serve "$n" "$round"
    first_command[$n]+="$(awk '{printf "%s ", ($3 - $2) * 1000}' "$scratch/times")"
    after_last[$n]+="$(awk '{first[NR] = $3; if ($2 > last) last = $2}
      END {for (i = 1; i <= NR; i++) printf "%s ", (first[i] - last) * 1000}' "$scratch/times")"
    took[$n]=$(awk 'NR == 1 || $2 < first {first = $2} $4 > last {last = $4} END {print last - first}' \
      "$scratch/times")
    whole[$n]+="${took[$n]} "
    echo "round $round, N = $n: the last one done ${took[$n]} s after the first arrival" >&2
  done
  for n in "${counts[@]}"; do
    ratio[$n]+="$(awk -v t="${took[$n]}" -v o="${took[${counts[0]}]}" 'BEGIN {print t / o}') "
  done
done

echo "ostrel station --write --verify, N x ostrel-sim --baud $baud plugged in together, $rounds round(s)," \
  "load average $load_before before, $(load_average) after"
printf "%-4s %-34s %8s %8s %8s  %s\n" N figure min median max aim
for n in "${counts[@]}"; do
  printf "%-4s %-34s %s  %s\n" "$n" "arrival to first command, ms" "$(list_stats "${first_command[$n]}")" \
    "median < 100, max < 1000 (over all buttons of all rounds)"
  printf "%-4s %-34s %s\n" "$n" "last arrival to first command, ms" "$(list_stats "${after_last[$n]}")"
  printf "%-4s %-34s %s\n" "$n" "first arrival to last done, s" "$(list_stats "${whole[$n]}")"
  printf "%-4s %-34s %s\n" "$n" "that time / time(${counts[0]})" "$(list_stats "${ratio[$n]}")"
done
