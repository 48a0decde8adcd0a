#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The release tarball that `cmake --build BUILD --target package_source`
# makes holds one folder zerlin-VERSION/ with what building and testing
# need (the examples, the reference pictures, the fuzz corpus, the web
# page's files, the tests, benchmarks, documents, desktop and packaging
# files, setup.sh and CI's script, its scripts still executable) and
# nothing of a build tree or of version control.
# Usage: source_tarball_test.sh BUILD_DIR VERSION WORK_DIR
set -euo pipefail
build=$1
version=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
fail() { echo "source_tarball_test: $*" >&2; exit 1; }

cpack --config "$build/CPackSourceConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
tarball="$work/zerlin-$version.tar.gz"
[ -f "$tarball" ] || fail "no $tarball made: $(ls "$work")"
tar -tvzf "$tarball" >"$work/listing.txt"
tar -tzf "$tarball" >"$work/names.txt"

top="zerlin-$version"
outside=$(grep -v "^$top/" "$work/names.txt" | head -n 5 || true)
[ -z "$outside" ] || fail "entries outside $top/: $outside"

problems=()
for needed in CMakeLists.txt LICENSE NEWS.md README.md setup.sh .ci/run packaging/copyright \
              src/shell/main.cpp tools/make_font_data.cpp examples/gauss.fx tests/CMakeLists.txt \
              tests/golden/reference/ fuzz/corpus/formula/ web/site/index.html web/build.sh bench/CMakeLists.txt \
              doc/morvat.1 doc/screenshot.png desktop/io.github.zerlin.Zerlin.metainfo.xml; do
  grep -q "^$top/$needed" "$work/names.txt" || problems+=("lacks $needed")
done
[ "$(grep -c "^$top/tests/golden/reference/.*\.png$" "$work/names.txt")" -ge 10 ] || problems+=("lacks the reference pictures")
[ "$(grep -c "^$top/fuzz/corpus/" "$work/names.txt")" -ge 100 ] || problems+=("lacks the fuzz corpus")
for script in setup.sh .ci/run tests/install/source_tarball_test.sh web/build.sh; do
  grep -q "^-rwx.* $top/$script$" "$work/listing.txt" || problems+=("$script is not executable")
done
built=$(grep -E "^$top/(build|build-[^/]*|cmake-build[^/]*|_CPack_Packages)/|/CMakeCache\.txt$|/CMakeFiles/|\.o$|/\.git(/|$)" \
          "$work/names.txt" | head -n 5 || true)
[ -z "$built" ] || problems+=("holds build or version control files: $built")

if [ ${#problems[@]} -gt 0 ]; then
  printf 'source_tarball_test: %s: %s\n' "$tarball" "${problems[@]}" >&2
  exit 1
fi
echo "source_tarball_test: $(wc -l <"$work/names.txt") entries in $tarball"
