#!/usr/bin/env bash
# Many buttons updated at once: `ostrel update --all --yes` on N = 1, 8, 16 and 32 simulated buttons
# paced at 9600 baud, in two forms: two-step (the images' boot loader is the one the simulator
# already runs, 2.1.1.0, so only the main program is written) and six-step (the default images of
# `ostrel-sim make-images`: the boot-loader updater, a new boot loader, then the main program).
# An update changes a simulator's program version (kept in memory only), so every run gets fresh
# simulators in a registry folder of its own. Printed per kind and N as min / median / max over the
# rounds: time(N) / time(1), each ratio from the same round (aim: at most 1.10 at 32), the seconds
# of one run, the CPU seconds of the ostrel process (user + system) as a share of its wall time
# (aim: under 5 % at 32) and its peak resident memory in MiB (aim: under 1 MiB more per button).
# One update takes about two minutes (two-step) or four (six-step) at 9600 baud: keep rounds few.
#
# Usage: bench/update_scaling.sh [BUILD_DIR] [ROUNDS] [COUNTS] [KINDS]
#   defaults: build/bench, 1, "1 8 16 32", "two-step six-step"
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/common.sh
build=${1:-build/bench}
rounds=${2:-1}
read -r -a counts <<<"${3:-1 8 16 32}"
read -r -a kinds <<<"${4:-two-step six-step}"
baud=9600
simulator_boot_version=2.1.1.0   # the boot loader a fresh ostrel-sim runs (docs: DEVICE.md)
bin="$build/bin"
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian: apt-get install time)" >&2; exit 2; }
require_programs ostrel ostrel-sim

scratch=$(mktemp -d /tmp/ostrel-update-bench.XXXXXX)
export XDG_STATE_HOME="$scratch/state"   # the backups before each update go here
export OSTREL_LOG_DIR="$scratch/logs"
sims=()
cleanup() { stop_buttons; rm -rf "$scratch"; }
trap cleanup EXIT
"$bin/ostrel-sim" make-images "$scratch/images-two-step" --boot-version "$simulator_boot_version" \
  >/dev/null
"$bin/ostrel-sim" make-images "$scratch/images-six-step" >/dev/null

run() {  # KIND N ROUND: "seconds cpu-share peak-MiB" of one update of N fresh buttons
  local registry="$scratch/registry-$1-$3-$2" status=0
  start_buttons "$registry" "$2" --baud "$baud"
  wait_registered "$registry" "$2"
  OSTREL_DEVICE_DIR="$registry" /usr/bin/time -o "$scratch/time" -f "%e %U %S %M" \
    "$bin/ostrel" update --all --yes --no-record --images "$scratch/images-$1" --json \
    >"$scratch/result.json" || status=$?
  stop_buttons
  local updated
  updated=$( (grep -o '"result":"ok"' "$scratch/result.json" || true) | wc -l)
  if [ "$status" -ne 0 ] || [ "$updated" -ne "$2" ]; then
    echo "$1 update of $2 buttons: exit code $status, $updated updated:" >&2
    cat "$scratch/result.json" >&2
    exit 1
  fi
  awk '{printf "%s %s %s\n", $1, ($2 + $3) / $1, $4 / 1024}' "$scratch/time"
}

load_before=$(load_average)
declare -A ratio seconds share memory
for round in $(seq "$rounds"); do
  # Alternate the order, so that a machine warming up or loading up favours no N.
  order=("${counts[@]}")
  (( round % 2 == 0 )) && order=($(printf '%s\n' "${counts[@]}" | sort -rn))
  for kind in "${kinds[@]}"; do
    declare -A took=() cpu=() peak=()
    for n in "${order[@]}"; do
      run "$kind" "$n" "$round" >"$scratch/figures"   # not in $(...), so that a failure ends it all
      read -r took[$n] cpu[$n] peak[$n] <"$scratch/figures"
      echo "round $round, $kind, N = $n: ${took[$n]} s" >&2
    done
    for n in "${counts[@]}"; do
      seconds[$kind-$n]+="${took[$n]} "
      share[$kind-$n]+="${cpu[$n]} "
      memory[$kind-$n]+="${peak[$n]} "
      ratio[$kind-$n]+="$(awk -v t="${took[$n]}" -v o="${took[${counts[0]}]}" 'BEGIN {print t / o}') "
    done
  done
done

echo "ostrel update --all --yes against N x ostrel-sim --baud $baud, $rounds round(s)," \
  "load average $load_before before, $(load_average) after"
printf "%-9s %-4s %-16s %8s %8s %8s  %s\n" kind N figure min median max aim
for kind in "${kinds[@]}"; do
  for n in "${counts[@]}"; do
    printf "%-9s %-4s %-16s %s  %s\n" "$kind" "$n" "time(N)/time(${counts[0]})" \
      "$(list_stats "${ratio[$kind-$n]}")" "<= 1.10 at 32"
    printf "%-9s %-4s %-16s %s\n" "$kind" "$n" "seconds" "$(list_stats "${seconds[$kind-$n]}")"
    printf "%-9s %-4s %-16s %s  %s\n" "$kind" "$n" "CPU / wall" "$(list_stats "${share[$kind-$n]}")" \
      "< 0.05 at 32"
    printf "%-9s %-4s %-16s %s  %s\n" "$kind" "$n" "peak RSS MiB" "$(list_stats "${memory[$kind-$n]}")" \
      "< 1 MiB more per button"
  done
done
