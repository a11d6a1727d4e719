#!/usr/bin/env bash
# answers-help-and-version.sh PROGRAM VERSION: PROGRAM answers -h, --help, -V and --version on
# standard output, with nothing on standard error, and exits 0; the version lines read
# "NAME VERSION".
set -u
program=$1 version=$2
name=$(basename "$program")
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0
for option in -h --help -V --version; do
  "$program" "$option" >"$out" 2>"$err"
  rc=$?
  problem=""
  [ $rc -eq 0 ] || problem="exit code $rc"
  [ -s "$err" ] && problem="$problem; standard error: $(head -c 300 "$err")"
  case $option in
    -V|--version) [ "$(cat "$out")" = "$name $version" ] || problem="$problem; printed '$(head -c 300 "$out")'" ;;
    *) grep -qi "usage" "$out" || problem="$problem; no usage line" ;;
  esac
  if [ -n "$problem" ]; then
    echo "$name $option: $problem"
    failed=1
  fi
done
exit $failed
