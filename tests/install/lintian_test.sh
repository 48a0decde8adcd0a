#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package that CPack makes passes lintian with no error and no
# tag about its copyright file; the other warnings and notes lintian has are
# printed for the record. Exit 77
# (skipped) without lintian.
# Usage: lintian_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
command -v lintian >/dev/null 2>&1 || { echo "skipped: lintian not installed"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
fail() { echo "lintian_test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/package/zerlin_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package made"
set +e
lintian --fail-on error --display-info "$deb" >"$work/lintian.txt" 2>"$work/lintian-errors.txt"
status=$?
set -e
grep -E "^[EWI]: " "$work/lintian.txt" || true
[ "$status" -eq 0 ] || fail "lintian found errors (status $status): $(grep '^E: ' "$work/lintian.txt"; cat "$work/lintian-errors.txt")"
# Nor any tag, of any level, about the copyright file or the licence.
licence_tags=$(grep -E "^[EWIXP]: .*(copyright|licen[cs]e|dep5)" "$work/lintian.txt" || true)
[ -z "$licence_tags" ] || fail "lintian has tags about the copyright or licence: $licence_tags"
echo "lintian_test: ok"
