#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file the project wrote in a programming language (C++, CMake, shell,
# Python, JavaScript, CSS, HTML) says its licence at the top: the SPDX line
# is the first line, or the second after a #! line or <!doctype html>.
# The files are found in the source tree given (a checkout or an unpacked
# release tarball), leaving out build folders (any folder holding a
# CMakeCache.txt), the fuzz corpus and the reference pictures. Each file
# without the line is named.
set -euo pipefail
source=${1:?usage: licence_lines_test.sh SOURCE_DIR}
cd "$source"
line='SPDX-License-Identifier: GPL-3.0-or-later'

checked=0
missing=()
while IFS= read -r -d '' file; do
  # A file with no ending is checked when it is a script (#!).
  case "$file" in
    */CMakeLists.txt | *.cpp | *.h | *.cmake | *.sh | *.bash | *.py | *.js | *.js.in | *.css | *.html) ;;
    *)
      case "${file##*/}" in
        *.*) continue ;;
      esac
      head -c 2 "$file" | grep -q '^#!' || continue ;;
  esac
  checked=$((checked + 1))
  if ! awk -v line="$line" '
      NR == 1 && index($0, line) { found = 1; exit }
      NR == 1 && ($0 ~ /^#!/ || tolower($0) ~ /^<!doctype html>/) { next }
      NR == 2 && index($0, line) { found = 1 }
      { exit }
      END { exit !found }' "$file"; then
    missing+=("${file#./}")
  fi
done < <(find . \( -type d \( -name .git -o -path ./fuzz/corpus -o -path ./tests/golden/reference \
                              -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \) -o -type f -print0 | sort -z)

if [ "$checked" -lt 100 ]; then
  echo "licence lines: only $checked files found in $source; is it the source tree?" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "licence lines: these ${#missing[@]} files do not begin with \"$line\"" \
       "(the first line, or the second after #! or <!doctype html>):" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "licence lines: all $checked files say their licence"
