#!/usr/bin/env bash
# check-package.sh DEB: the Debian package as a user gets it. lintian finds no error; unpacked into
# a scratch root (dpkg -x) it holds what the README's "Installing" promises, its programs are
# stripped (the debug information is in the -dbgsym package beside it), depend on what the
# programs link, and run from there: `ostrel --version` and the man page against `ostrel --help`.
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

echo "== lintian"
# Errors fail; warnings and notes are shown.
lintian --tag-display-limit 0 "$deb" | tee "$root.lintian" || true
grep -q '^E: ' "$root.lintian" && fail "lintian reports errors"
rm -f "$root.lintian"

echo "== contents"
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
expected=(
  usr/bin/kelmet usr/bin/drosvel usr/bin/ostrel usr/bin/ostrel-sim
  usr/lib/udev/rules.d/60-ostrel.rules
  usr/share/applications/kelmet.desktop usr/share/applications/drosvel.desktop
  usr/share/metainfo/ru.ostrel.Kelmet.metainfo.xml usr/share/metainfo/ru.ostrel.Drosvel.metainfo.xml
  usr/share/mime/packages/ostrel.xml
  usr/share/bash-completion/completions/ostrel usr/share/zsh/vendor-completions/_ostrel
  usr/share/man/man1/ostrel.1.gz usr/share/man/man1/kelmet.1.gz usr/share/man/man1/drosvel.1.gz
  usr/share/man/man1/ostrel-sim.1.gz
  usr/share/doc/ostrel/copyright usr/share/doc/ostrel/changelog.gz
)
for icon in kelmet drosvel; do
  expected+=(usr/share/icons/hicolor/scalable/apps/$icon.svg)
  for size in 16 22 24 32 48 64 128 256; do expected+=(usr/share/icons/hicolor/${size}x${size}/apps/$icon.png); done
done
for path in "${expected[@]}"; do [ -f "$root/$path" ] || fail "missing /$path"; done
for size in 16 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/kelmet.png" | grep -q "PNG image data, $size x $size" ||
    fail "kelmet.png of ${size}x${size} is not that size"
done
grep -q '^MimeType=application/x-ostrel-tkconf;' "$root/usr/share/applications/kelmet.desktop" || fail "kelmet.desktop opens no *.tkconf"
grep -q '^Exec=kelmet %f' "$root/usr/share/applications/kelmet.desktop" || fail "kelmet.desktop does not pass the file"
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop entries"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.xml >/dev/null || fail "AppStream metadata"

echo "== programs"
for program in kelmet drosvel ostrel ostrel-sim; do
  file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
dbgsym=$(dirname "$deb")/ostrel-dbgsym_${version}_$(dpkg-deb -f "$deb" Architecture).ddeb
[ -f "$dbgsym" ] || fail "no debug symbols package $dbgsym"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libqt6widgets6 libqt6serialport6 libudev1 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
out=$("$root/usr/bin/ostrel" --version) || fail "ostrel --version exits $?"
[[ $out == "ostrel "* ]] || fail "ostrel --version printed: $out"
echo "$out"
"$here/check-man-page.sh" "$root/usr/bin/ostrel" "$root/usr/share/man/man1/ostrel.1.gz" || failed=1

exit $failed
