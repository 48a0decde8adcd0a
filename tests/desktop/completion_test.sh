#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of morvat: after "-" it offers exactly the options
# that `morvat --help` lists; after an option that takes a value it offers
# the value (a file, a number from the option's range, or nothing), never
# options; after one that takes none it offers the options again; a word
# of its own is a definition file, *.fx in any case, or a folder.
# Usage: completion_test.sh MORVAT COMPLETION_SCRIPT WORK_DIR
set -euo pipefail
morvat=$1
script=$2
work=$3
rm -rf "$work"
mkdir -p "$work/files/sub"
touch "$work/files/a.fx" "$work/files/B.FX" "$work/files/c.png" "$work/files/d.txt"
failed=0
fail() { echo "completion_test: $*" >&2; failed=1; }

# shellcheck source=/dev/null
source "$script"
function=$(complete -p morvat | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$function" ] || { echo "completion_test: the script completes no morvat" >&2; exit 1; }
# The words offered when the last of the given words is completed, sorted.
offers() {
  COMP_WORDS=(morvat "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  "$function"
  if [ ${#COMPREPLY[@]} -gt 0 ]; then printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort -u; fi
}
expect() {
  local wanted=$1 got
  shift
  got=$(offers "$@")
  [ "$got" = "$wanted" ] || fail "morvat $* <Tab>: offers [$(echo $got)], not [$(echo $wanted)]"
}

help=$("$morvat" --help)
# -M, -Ccc (offered as -C) and every long option, as --help lists them.
listed=$(sed -n 's/^  *\(-[-A-Za-z]*\).*/\1/p' <<<"$help" | sed 's/^-Ccc$/-C/' | LC_ALL=C sort -u)
[ "$(wc -l <<<"$listed")" -ge 10 ] || fail "--help lists too few options: $listed"
expect "$listed" -
expect "$(grep -- '^--' <<<"$listed")" --
expect "--png-scale" --png

cd "$work/files"
all=$'B.FX\na.fx\nc.png\nd.txt\nsub'
definitions=$'B.FX\na.fx\nsub'
# Each long option by the value --help shows after it: a PATH is any file,
# N a number, A|B one of the words, any other value is typed (nothing
# offered); with no value the
# next word is the definition file again.
while read -r option value; do
  after=$(offers "$option" "")
  case $value in
    PATH) [ "$after" = "$all" ] || fail "after $option PATH: offers [$(echo $after)]" ;;
    N) { [ -n "$after" ] && ! grep -qvx '[0-9][0-9]*' <<<"$after"; } || fail "after $option N: offers [$(echo $after)]" ;;
    "") [ "$after" = "$definitions" ] || fail "after $option (no value): offers [$(echo $after)]" ;;
    *"|"*) [ "$after" = "$(tr '|' '\n' <<<"$value")" ] || fail "after $option $value: offers [$(echo $after)]" ;;
    *) [ -z "$after" ] || fail "after $option $value: offers [$(echo $after)]" ;;
  esac
done < <(sed -n 's/^  *\(--[a-z-]*\)\( [A-Za-z"][^ ]*\)\{0,1\} .*/\1\2/p' <<<"$help")

expect $'10\n20\n40' --grid ""
expect $'1\n2\n3\n4\n5\n6\n7\n8' --scale ""
expect $'1\n10\n11\n12\n13\n14\n15\n16' --png-scale 1
expect "$definitions" ""
expect "$definitions" examples.fx --headless ""
expect "c.png" --render c

[ "$failed" -eq 0 ] && echo "completion_test: ok"
exit "$failed"
