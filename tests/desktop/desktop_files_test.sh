#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop files as a desktop reads them: the menu entry passes
# desktop-file-validate with neither error nor warning, the AppStream
# metadata passes appstreamcli validate (offline), a MIME database made
# from the MIME package maps *.fx (in any case) to the definition type, and
# the files name each other rightly: the entry's MIME type and icon, the
# metadata's launchable and media type, an icon PNG of each size.
# Exit 77 (skipped) without the validators or update-mime-database.
# Usage: desktop_files_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
desktop=$source_dir/desktop
for tool in desktop-file-validate appstreamcli update-mime-database; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
failed=0
fail() { echo "desktop_files_test: $*" >&2; failed=1; }

entry=$desktop/zerlin.desktop
metainfo=$(ls "$desktop"/*.metainfo.xml)
[ "$(wc -l <<<"$metainfo")" -eq 1 ] || fail "not one metainfo file: $metainfo"

report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed: $report"
if grep -E "error:|warning:" <<<"$report"; then fail "desktop-file-validate complains"; fi
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate failed: $report"

# The MIME database a desktop builds from the package file.
mkdir -p "$work/mime/packages"
cp "$desktop/zerlin-mime.xml" "$work/mime/packages/zerlin.xml"
update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database refused the MIME package"
grep -qx "50:text/x-zerlin-definition:\*\.fx" "$work/mime/globs2" ||
  fail "*.fx is not text/x-zerlin-definition: $(grep zerlin "$work/mime/globs2" || echo none)"
if grep -q "zerlin-definition:.*:cs" "$work/mime/globs2"; then fail "*.fx is case-sensitive"; fi
grep -q "^text/x-zerlin-definition text/plain$" "$work/mime/subclasses" ||
  fail "a definition file is not shown as text"

key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key MimeType)" = "text/x-zerlin-definition;" ] || fail "the entry opens $(key MimeType)"
[ "$(key Exec)" = "morvat %f" ] || fail "the entry runs $(key Exec)"
grep -q "<launchable type=\"desktop-id\">zerlin.desktop</launchable>" "$metainfo" || fail "metainfo launches another entry"
grep -q "<mediatype>text/x-zerlin-definition</mediatype>" "$metainfo" || fail "metainfo lacks the media type"
grep -q "<binary>morvat</binary>" "$metainfo" || fail "metainfo lacks the program"
icon=$(key Icon)
[ -f "$desktop/$icon.svg" ] || fail "no scalable icon $icon.svg"
for size in 16 22 24 32 48 64 128 256; do
  png=$desktop/icons/${size}x$size/apps/$icon.png
  if [ ! -f "$png" ]; then fail "no icon $png"; continue; fi
  # IHDR: width and height are the big-endian words at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "$width x $height" = "$size x $size" ] || fail "$png is $width x $height"
done
[ "$failed" -eq 0 ] && echo "desktop_files_test: ok"
exit "$failed"
