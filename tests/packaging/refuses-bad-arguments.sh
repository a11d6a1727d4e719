#!/usr/bin/env bash
# refuses-bad-arguments.sh PROGRAM VALUE_OPTION [COMMAND]: PROGRAM refuses an unknown option, a stray
# word and VALUE_OPTION without its value alike: exit code 2, nothing on standard output, and on
# standard error one line "NAME: ..." naming the mistake, then "Try 'NAME --help' for more
# information.". With COMMAND, each mistake follows it (a program of commands: "ostrel info -Z").
set -u
program=$1 value_option=$2
command=("${@:3}")
name=$(basename "$program")
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0
check() {  # expected-words arguments...
  local expected=$1
  shift
  # A program that took the arguments would go on running: it is stopped and that is a failure.
  timeout 30 "$program" "${command[@]}" "$@" >"$out" 2>"$err"
  local rc=$? problem=""
  # Qt's own notes (qt.*, QStandardPaths) may come first; the program's lines are the last two.
  local said hint
  said=$(tail -n 2 "$err" | head -n 1) hint=$(tail -n 1 "$err")
  [ $rc -eq 2 ] || problem="exit code $rc"
  [ -s "$out" ] && problem="$problem; standard output: $(head -c 300 "$out")"
  [[ $said == "$name: "*"$expected"* ]] || problem="$problem; said '$said'"
  [ "$hint" = "Try '$name --help' for more information." ] || problem="$problem; hint '$hint'"
  if [ -n "$problem" ]; then
    echo "$name ${command[*]} $*: $problem"
    failed=1
  fi
}
check "unknown option '--no-such-option'" --no-such-option
check "unknown option '--no-such-option'" --no-such-option=1
check "unknown option '-Z'" -Z
check "unexpected argument 'stray'" stray
check "$value_option needs a value" "$value_option"
exit $failed
