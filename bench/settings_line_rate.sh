#!/usr/bin/env bash
# How close `ostrel info`, `ostrel read` and `ostrel write --verify` come to the line rate of a
# 9600-baud button (`ostrel-sim --baud 9600`, which paces its answers as the line would).
#
# The wire bound of a command is the time its bytes need on the line one after another: every
# line sent (text, CR LF) and every answer (CR LF, text, CR; the answer's last LF crosses the line
# while the next command already goes out, so it is not counted), 10 bits a byte, counted from the
# traffic log the command writes. Printed per command, as min / median / max over the rounds:
#   span / bound    first to last traffic-log line (the conversation itself); aim <= 1.03
#   whole / bound   the whole process, start to exit
#   start-up ms     whole - span: process start, device scans, the port's opening, and the exit
# The log's timestamps have millisecond resolution.
#
# Usage: bench/settings_line_rate.sh [BUILD_DIR] [ROUNDS]   (defaults: build/bench, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/common.sh
build=${1:-build/bench}
rounds=${2:-10}
baud=9600
bin="$build/bin"
require_programs ostrel ostrel-sim

scratch=$(mktemp -d /tmp/ostrel-settings-bench.XXXXXX)
export OSTREL_DEVICE_DIR="$scratch/registry"
export XDG_STATE_HOME="$scratch/state"
export OSTREL_LOG_DIR="$scratch/logs"   # the traffic log is ours alone
mkdir -p -m 700 "$OSTREL_DEVICE_DIR"  # the registry takes only a private folder
"$bin/ostrel-sim" --baud "$baud" --state "$scratch/button.txt" >/dev/null 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 50); do ls "$OSTREL_DEVICE_DIR"/*.device >/dev/null 2>&1 && break; sleep 0.1; done
"$bin/ostrel" read -q -o "$scratch/settings.txt" >/dev/null

# Prints "span_seconds bound_seconds" for the traffic-log lines on stdin.
measure() {
  awk -v baud="$baud" '
    function secs(date, time,   t) { split(time, t, ":"); return t[1] * 3600 + t[2] * 60 + t[3] }
    {
      sub(/\r$/, "")
      t = secs($1, $2)
      if (first == "") first = t
      last = t
      # The text follows the direction (after the time and the tag naming the button).
      if (match($0, / OUT: /)) bytes += length($0) - (RSTART + RLENGTH - 1) + 2
      else if (match($0, / IN:  /)) bytes += length($0) - (RSTART + RLENGTH - 1) + 3
    }
    END { printf "%.6f %.6f\n", last - first, bytes * 10 / baud }'
}

declare -A span whole fixed
commands=("info" "read" "write --verify")
for round in $(seq "$rounds"); do
  for cmd in "${commands[@]}"; do
    rm -f "$OSTREL_LOG_DIR"/*.log
    args=($cmd)
    [ "${args[0]}" = write ] && args=(write "$scratch/settings.txt" --verify)
    [ "${args[0]}" = read ] && args=(read -o "$scratch/out.txt")
    start=$(date +%s.%N)
    "$bin/ostrel" "${args[@]}" -q >/dev/null
    end=$(date +%s.%N)
    read -r s b < <(cat "$OSTREL_LOG_DIR"/Ostrel*.log | measure)
    span[$cmd]+="$(awk -v s="$s" -v b="$b" 'BEGIN {print s / b}') "
    whole[$cmd]+="$(awk -v a="$start" -v e="$end" -v b="$b" 'BEGIN {print (e - a) / b}') "
    fixed[$cmd]+="$(awk -v a="$start" -v e="$end" -v s="$s" 'BEGIN {print (e - a - s) * 1000}') "
    [ "$round" = 1 ] && echo "$cmd: $(grep -c . "$OSTREL_LOG_DIR"/Ostrel*.log) log lines, wire bound $b s" >&2
  done
done

echo "ostrel against ostrel-sim --baud $baud, $rounds rounds (aim: span / bound <= 1.03)"
printf "%-16s %-14s %8s %8s %8s\n" command figure min median max
for cmd in "${commands[@]}"; do
  printf "%-16s %-14s %s\n" "$cmd" "span / bound" "$(tr ' ' '\n' <<<"${span[$cmd]}" | grep . | stats)"
  printf "%-16s %-14s %s\n" "" "whole / bound" "$(tr ' ' '\n' <<<"${whole[$cmd]}" | grep . | stats)"
  printf "%-16s %-14s %s\n" "" "start-up ms" "$(tr ' ' '\n' <<<"${fixed[$cmd]}" | grep . | stats)"
done
