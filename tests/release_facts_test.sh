#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The release's version, declared in project() of CMakeLists.txt and handed
# here, is the one --version says, the first of the AppStream release list,
# the first release of NEWS.md and the man page's; --version, the man page
# and the AppStream data say the licence.
# Usage: release_facts_test.sh VERSION SOURCE_DIR MORVAT
set -euo pipefail
version=$1
source=$2
morvat=$3
failures=()
fail() { failures+=("$*"); }

said=$("$morvat" --version)
[ "$(head -n 1 <<<"$said")" = "morvat (Zerlin) $version" ] ||
  fail "--version does not begin with 'morvat (Zerlin) $version': $(head -n 1 <<<"$said")"
grep -q '^License GPL-3.0-or-later: GNU GPL version 3 or later' <<<"$said" || fail "--version does not say the licence"
grep -q 'NO WARRANTY' <<<"$said" || fail "--version does not say there is no warranty"

metainfo="$source/desktop/io.github.zerlin.Zerlin.metainfo.xml"
first=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$first" = "$version" ] || fail "the AppStream release list begins with '$first', not $version"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "AppStream names no project licence"

first=$(grep -m 1 '^## ' "$source/NEWS.md" | sed 's/^## \([^ ]*\).*/\1/')
[ "$first" = "$version" ] || fail "NEWS.md's first release is '$first', not $version"

for manual in "$source"/doc/*.1; do
  grep -q "^\.TH [A-Z0-9]* 1 .*\"Zerlin $version\"" "$manual" ||
    fail "the title line of the man page $(basename "$manual") is not of Zerlin $version"
done
sed -n '/^\.SH COPYRIGHT/,/^\.SH/p' "$source/doc/morvat.1" | grep -q 'GPL-3.0-or-later' ||
  fail "the man page has no COPYRIGHT section naming GPL-3.0-or-later"

if [ ${#failures[@]} -gt 0 ]; then
  printf 'release facts: %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "release facts: $version everywhere, the licence said"
