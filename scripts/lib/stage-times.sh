# Sourced by scripts/test: runs the steps of a long run as named stages and prints how long each
# took when the run ends, also when a stage failed or the run was cut short.
#   stage NAME COMMAND [ARGUMENTS...]   runs the command, notes its wall time; returns its exit code

stage_names=()
stage_seconds=()
stage_results=()
stage_running=""
stage_started=0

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

stage_times_report() {
  local i
  echo
  echo "Stage times (wall clock):"
  for i in "${!stage_names[@]}"; do
    printf '  %-44s %5d s  %2d:%02d  %s\n' "${stage_names[$i]}" "${stage_seconds[$i]}" \
      $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60)) "${stage_results[$i]}"
  done
  if [ -n "$stage_running" ]; then
    local cut=$((SECONDS - stage_started))
    printf '  %-44s %5d s  %2d:%02d  %s\n' "$stage_running" "$cut" $((cut / 60)) $((cut % 60)) "cut short"
  fi
  printf '  %-44s %5d s  %2d:%02d\n' "whole run" "$SECONDS" $((SECONDS / 60)) $((SECONDS % 60))
}
trap stage_times_report EXIT
