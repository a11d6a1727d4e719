#!/usr/bin/env bash
# check-man-page.sh OSTREL MANPAGE: the man page describes every command that `OSTREL --help`
# lists under "Commands:" (the program is the authority on what commands exist).
set -euo pipefail
ostrel=$1 page=$2
commands=$("$ostrel" --help | awk '/^Commands:/ {on = 1; next} on && /^$/ {exit} on && /^  [a-z]/ {print $1}')
[ -n "$commands" ] || { echo "no commands found in $ostrel --help"; exit 1; }
text=$(case $page in *.gz) zcat "$page" ;; *) cat "$page" ;; esac)
missing=()
for command in $commands; do
  # A command is described where it starts a tagged paragraph of COMMANDS: ".B name", ".BR name",
  # or a tag line written with font escapes, "\fBname\fR [...]".
  grep -Eq "^(\.(B|BR) ${command}( |$)|\\\\fB${command}\\\\fR)" <<<"$text" || missing+=("$command")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "$page does not describe: ${missing[*]}"
  exit 1
fi
echo "$page describes: $(echo $commands)"
