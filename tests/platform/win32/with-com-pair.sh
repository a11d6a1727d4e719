#!/usr/bin/env bash
# Runs a Windows test program with two COM ports joined by a real line: socat connects two
# pseudo-terminals, and the links com20 and com21 in a Wine prefix of this test's own map them to
# COM20 and COM21. The program learns their names from OSTREL_TEST_COM_PAIR.
#   with-com-pair.sh PREFIX PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
prefix=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
runner=$here/../../../scripts/wine-run

work=$(mktemp -d)
socat_pid=
cleanup() {
  [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

socat pty,raw,echo=0,link="$work/a" pty,raw,echo=0,link="$work/b" &
socat_pid=$!
for _ in $(seq 100); do
  [ -e "$work/a" ] && [ -e "$work/b" ] && break
  sleep 0.05
done
[ -e "$work/a" ] && [ -e "$work/b" ] || { echo "socat made no pseudo-terminals" >&2; exit 1; }

# The prefix is made by the first run; the links then go into it.
"$runner" "$prefix" cmd /c exit 0 >/dev/null 2>&1 || true
ln -sfn "$(readlink -f "$work/a")" "$prefix/dosdevices/com20"
ln -sfn "$(readlink -f "$work/b")" "$prefix/dosdevices/com21"

OSTREL_TEST_COM_PAIR=COM20,COM21 "$runner" "$prefix" "$@"
