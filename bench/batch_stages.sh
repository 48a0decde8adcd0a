#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the time of a batch picture goes: bench/batch_stages (the program's
# own stages, in a fresh process each time: start-up screens, menus and
# definition; the surface's samples; frame and hidden lines; the PNG, with
# libpng's time and size for the same screen beside it, also enlarged 16
# times) run RUNS times, medians in microseconds; then what starting and
# ending a process costs: `morvat --version` against /bin/true.
# Usage: bench/batch_stages.sh [BUILD_DIR]   (RUNS=21 by default)
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${RUNS:-21}
stages=$build/bench/batch_stages
[ -x "$stages" ] || { echo "batch_stages: build $stages first (cmake --build $build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < runs; i++)); do "$stages" "$work" 2>/dev/null; done >"$work/stages.txt"
echo "stage (median of $runs runs)            microseconds    bytes"
awk '{ n[$1]++; t[$1, n[$1]] = $2; b[$1] = $3; if (!($1 in seen)) { seen[$1] = 1; order[++k] = $1 } }
     END {
       for (s = 1; s <= k; s++) {
         name = order[s]; m = n[name]
         for (i = 1; i <= m; i++) v[i] = t[name, i]
         for (i = 2; i <= m; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
         printf "%-38s %12d %8s\n", name, v[int((m + 1) / 2)], b[name]
       }
     }' "$work/stages.txt"
echo
"$build/bench/alternate_runs" --runs "$runs" -- version "$build/morvat" --version -- true /bin/true
