#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the reference pictures in tests/golden/reference/ again from the
# program as it is now, after a change of the pictures was reviewed: builds
# the golden tests, runs them with ZERLIN_REMAKE_GOLDEN=1 (each reference
# that differs is written anew; a picture that breaks a rule check is not),
# removes references that no case makes any more, and lists what changed.
# Look at every changed picture before committing it.
#   Usage: tests/golden/remake.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" -j8 --target golden_tests
tests=$build/tests/golden_tests
ZERLIN_REMAKE_GOLDEN=1 "$tests" --gtest_brief=1
# The cases, as the test lists them: the tests of "Golden.", one a line.
cases=$("$tests" --gtest_list_tests | awk '/^Golden\.$/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $1 }')
[ -n "$cases" ] || { echo "remake.sh: the test lists no cases" >&2; exit 1; }
for reference in tests/golden/reference/*.png; do
  [ -e "$reference" ] || continue
  name=$(basename "$reference" .png)
  grep -qx "$name" <<<"$cases" || { rm "$reference"; echo "removed $reference (no case makes it)"; }
done
git status --short -- tests/golden/reference
