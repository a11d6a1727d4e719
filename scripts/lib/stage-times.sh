# Sourced by scripts/test: runs the steps of a long run as named stages and prints how long each
# took when the run ends, also when a stage failed or the run was cut short.
#   stage NAME COMMAND [ARGUMENTS...]   runs the command, notes its wall time; returns its exit code
#   stage_beside NAME LOG COMMAND [ARGUMENTS...]
#                                       starts the command in the background at idle priority (it
#                                       gets a processor only when no other process wants one), its
#                                       output into LOG
#   stage_join NAME                     waits for it, prints its output, notes its wall time from its
#                                       start and the time spent waiting for it; returns its exit code

stage_names=()
stage_seconds=()
stage_results=()
stage_running=""
stage_started=0
declare -A beside_pid beside_log beside_started

stage() {
  local name=$1
  shift
  stage_running=$name
  stage_started=$SECONDS
  local rc=0
  "$@" || rc=$?
  stage_names+=("$name")
  stage_seconds+=($((SECONDS - stage_started)))
  if [ "$rc" -eq 0 ]; then stage_results+=(""); else stage_results+=("FAILED (exit $rc)"); fi
  stage_running=""
  return "$rc"
}

stage_beside() {
  local name=$1 log=$2
  shift 2
  mkdir -p "$(dirname "$log")"
  beside_started[$name]=$SECONDS
  beside_log[$name]=$log
  (
    chrt --idle -p 0 "$BASHPID" >/dev/null && renice -n 19 -p "$BASHPID" >/dev/null
    "$@"
  ) >"$log" 2>&1 </dev/null &
  beside_pid[$name]=$!
}

stage_join() {
  local name=$1 rc=0
  stage "waiting for the $name" wait "${beside_pid[$name]}" || rc=$?
  unset "beside_pid[$name]"
  echo "----- $name (output) -----"
  cat "${beside_log[$name]}"
  echo "----- end of the $name -----"
  stage_names+=("$name (beside the tests)")
  stage_seconds+=($((SECONDS - beside_started[$name])))
  if [ "$rc" -eq 0 ]; then stage_results+=("overlapped"); else stage_results+=("FAILED (exit $rc)"); fi
  return "$rc"
}

# A run cut short stops what runs beside it, with everything that started.
stage_stop_beside() {
  local name
  for name in "${!beside_pid[@]}"; do
    stage_kill_tree "${beside_pid[$name]}"
  done
}
stage_kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do stage_kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}

stage_times_report() {
  local i
  echo
  echo "Stage times (wall clock):"
  for i in "${!stage_names[@]}"; do
    printf '  %-50s %5d s  %2d:%02d  %s\n' "${stage_names[$i]}" "${stage_seconds[$i]}" \
      $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60)) "${stage_results[$i]}"
  done
  if [ -n "$stage_running" ]; then
    local cut=$((SECONDS - stage_started))
    printf '  %-50s %5d s  %2d:%02d  %s\n' "$stage_running" "$cut" $((cut / 60)) $((cut % 60)) "cut short"
  fi
  printf '  %-50s %5d s  %2d:%02d\n' "whole run" "$SECONDS" $((SECONDS / 60)) $((SECONDS % 60))
}
trap 'stage_stop_beside; stage_times_report' EXIT
