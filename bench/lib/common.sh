# Shell helpers shared by the scripts in bench/ (sourced, not run). The caller sets `bin` (the
# folder of ostrel and ostrel-sim) and keeps the simulators it starts in the array `sims`.

register_wait_s=10   # how long simulators may take to appear in their registry folder

require_programs() {  # PROGRAM...: each must be built in $bin, else the script ends (exit 2)
  local program
  for program in "$@"; do
    [ -x "$bin/$program" ] || { echo "missing $bin/$program (build it first)" >&2; exit 2; }
  done
}

stats() {  # min median max of the numbers on stdin
  sort -g | awk '{v[NR]=$1} END {m = (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2;
                                   printf "%8.3f %8.3f %8.3f", v[1], m, v[NR]}'
}

load_average() { cut -d' ' -f1-3 /proc/loadavg; }  # of the last 1, 5 and 15 minutes

list_stats() { tr ' ' '\n' <<<"$1" | grep . | stats; }  # the same, of a space-separated list

switches() {  # voluntary context switches of every thread of process $1 (its wake-ups)
  local total=0 n status
  for status in /proc/"$1"/task/*/status; do
    n=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$status" 2>/dev/null || echo 0)
    total=$((total + ${n:-0}))
  done
  echo "$total"
}

start_buttons() {  # REGISTRY N [ostrel-sim options]: N simulated buttons plugged into REGISTRY
  local registry=$1 n=$2 i
  shift 2
  mkdir -p -m 700 "$registry"  # the registry takes only a private folder
  for i in $(seq "$n"); do
    OSTREL_DEVICE_DIR="$registry" "$bin/ostrel-sim" "$@" >/dev/null 2>&1 &
    sims+=($!)
  done
}

registered() { find "$1" -maxdepth 1 -name '*.device' 2>/dev/null | wc -l; }  # buttons in REGISTRY

wait_registered() {  # REGISTRY N: until N buttons are registered; fails after register_wait_s
  local tries=$((register_wait_s * 10))
  while (( tries-- > 0 )); do
    [ "$(registered "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  echo "only $(registered "$1") of $2 simulators registered in $1" >&2
  return 1
}

stop_buttons() {  # ends every simulator started so far
  local pid
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${sims[@]}"; do wait "$pid" 2>/dev/null || true; done
  sims=()
}

read_settings_file() {  # FILE SCRATCH: a settings file read from a simulated button of its own
  local registry="$2/registry-settings"
  start_buttons "$registry" 1
  wait_registered "$registry" 1
  OSTREL_DEVICE_DIR="$registry" "$bin/ostrel" read -q -o "$1" >/dev/null
  stop_buttons
}

# The station: `ostrel station --write FILE --verify --json --no-record` on a registry folder, its
# JSON lines (one per button served, then the summary) in a file; its process id in station_pid.
served_wait_s=120   # how long the buttons plugged in together may take to be served (at 9600 baud)

start_station() {  # REGISTRY SETTINGS OUTPUT [LOG_DIR]
  mkdir -p -m 700 "$1"
  OSTREL_DEVICE_DIR="$1" OSTREL_LOG_DIR="${4:-$OSTREL_LOG_DIR}" "$bin/ostrel" station \
    --write "$2" --verify --json --no-record >"$3" 2>"$3.err" &
  station_pid=$!
}

served() { grep -c '"button":' "$1" 2>/dev/null || true; }  # buttons served, from the JSON lines

wait_served() {  # OUTPUT N: until the station has served N buttons; fails after served_wait_s
  local tries=$((served_wait_s * 10))
  while (( tries-- > 0 )); do
    [ "$(served "$1")" -ge "$2" ] && return 0
    kill -0 "$station_pid" 2>/dev/null || { echo "the station ended early:" >&2; cat "$1.err" >&2; return 1; }
    sleep 0.1
  done
  echo "the station served $(served "$1") of $2 buttons in ${served_wait_s} s" >&2
  return 1
}

stop_station() {  # Ctrl-C, as at the end of a shift; then waits for it
  [ -n "${station_pid:-}" ] || return 0
  kill -INT "$station_pid" 2>/dev/null || true
  wait "$station_pid" 2>/dev/null || true
  station_pid=
}
