#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every picture an installed README links (![...](path) or <img src="path">)
# is installed where the link leads, so the README shows it.
# Usage: readme_pictures.sh DOC_DIR   (the folder holding README*.md)
set -u
doc=$1
status=0
shopt -s nullglob
readmes=("$doc"/README*.md)
[ ${#readmes[@]} -gt 0 ] || { echo "no README in $doc"; exit 1; }
for readme in "${readmes[@]}"; do
  count=0
  while IFS= read -r link; do
    link=${link%% *}
    case "$link" in http://* | https://*) continue ;; esac
    count=$((count + 1))
    [ -f "$doc/$link" ] || { echo "$(basename "$readme") links $link, which is not installed"; status=1; }
  done < <(grep -oE '!\[[^]]*\]\([^)]+\)' "$readme" | sed -E 's/.*\]\(([^)]+)\)/\1/'
           grep -oE '<img [^>]*src="[^"]+"' "$readme" | sed -E 's/.*src="([^"]+)"/\1/')
  [ "$count" -gt 0 ] || { echo "$(basename "$readme") links no picture (is the pattern right?)"; status=1; }
done
exit $status
