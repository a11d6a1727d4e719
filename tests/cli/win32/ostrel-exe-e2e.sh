#!/usr/bin/env bash
# ostrel.exe end to end under Wine: the Linux ostrel-sim plays the button on a pseudo-terminal,
# which a link in this test's own Wine prefix maps to COM7. info, read -o, write --verify and
# update --images DIR --yes must each exit 0; the simulator's state file must then hold the written
# settings, the button must run the new software, and the images it received must be the ones sent.
#   ostrel-exe-e2e.sh OSTREL-SIM OSTREL.EXE WORK-FOLDER
set -euo pipefail
sim=$1
exe=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
runner=$here/../../../scripts/wine-run
prefix=$work/prefix  # kept between runs: making it costs about 20 s

rm -rf "$work/run"
mkdir -p "$work/run/received"
run=$work/run

sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  echo "--- ostrel-sim:" >&2
  cat "$run/sim.out" >&2 || true
  exit 1
}

# A button with a newer version in waiting: three images the simulator makes, 2.1.6.0.
"$sim" make-images "$run/images" --version 2.1.6.0 >/dev/null

"$sim" --no-register --state "$run/button.state" --keep-images "$run/received" >"$run/sim.out" 2>&1 &
sim_pid=$!
pty=
for _ in $(seq 100); do
  pty=$(grep -o '/dev/pts/[0-9]*' "$run/sim.out" | head -1 || true)
  [ -n "$pty" ] && break
  sleep 0.05
done
[ -n "$pty" ] || fail "ostrel-sim printed no pseudo-terminal"

"$runner" "$prefix" cmd /c exit 0 >/dev/null 2>&1 || true  # makes the prefix on the first run
ln -sfn "$pty" "$prefix/dosdevices/com7"

ostrel() {
  local name=$1
  shift
  "$runner" "$prefix" "$exe" "$@" --port COM7 >"$run/$name.out" 2>"$run/$name.err" ||
    { cat "$run/$name.out" "$run/$name.err" >&2; fail "ostrel.exe $* exited $?"; }
}

ostrel info info
grep -q '^model: ' "$run/info.out" || fail "info printed no model"
grep -q '^software version: 2.1.5.7' "$run/info.out" || fail "info: $(cat "$run/info.out")"

# Absolute Linux paths reach the program as paths on Wine's drive Z:, the drive of the folder it
# starts in.
ostrel read read -q -o "$run/settings.conf"
grep -q '^APNN1=' "$run/settings.conf" || fail "read -o wrote no settings"

sed 's/^APNN1=.*/APNN1=wine.example/; s/^PORT1=.*/PORT1=6061/' "$run/settings.conf" >"$run/changed.conf"
ostrel write write "$run/changed.conf" --verify -q
grep -qx 'APNN1=wine.example' "$run/button.state" || fail "the button did not store APNN1"
grep -qx 'PORT1=6061' "$run/button.state" || fail "the button did not store PORT1"

ostrel update update --images "$run/images" --yes -q
ostrel info-after info
grep -q '^software version: 2.1.6.0' "$run/info-after.out" || fail "after the update: $(cat "$run/info-after.out")"
cmp -s "$run/images/Base.bin" "$(ls "$run"/received/*-program.bin | tail -1)" || fail "the button got another Base.bin"

echo "ostrel.exe under Wine: info, read -o, write --verify and update --images --yes passed"
