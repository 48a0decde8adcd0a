#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program against gnuplot drawing the same surface with hidden lines
# removed into a 640 x 480 PNG (its pngcairo terminal and its libgd "png"
# one), all in one alternated run: a batch picture (--render --grid 40 of
# the built-in definition) and a headless run whose key script sets 40 grid
# lines and chooses Draw. Prints each run's median, min, max and peak
# memory, the ratios the goals are about, then the same runs counted in
# instructions by callgrind (steadier than times on a busy machine), and
# an enlarged picture (--png-scale 16): its time, memory and size.
# Usage: bench/draw_vs_gnuplot.sh [BUILD_DIR]   (RUNS=41 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
morvat=$build/morvat
alternate=$build/bench/alternate_runs
runs=${RUNS:-41}
gnuplot_script=$(realpath "${GNUPLOT_SCRIPT:-$here/../../shared/bench/gnuplot_default.gp}")
[ -x "$alternate" ] || { echo "draw_vs_gnuplot: build $alternate first (cmake --build $build)" >&2; exit 1; }

need=()
command -v gnuplot >/dev/null || need+=(gnuplot-nox)
command -v valgrind >/dev/null || need+=(valgrind)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Name, 40 grid lines in "Grid & Prin", then Draw.
downs() { local i; for ((i = 0; i < $1; i++)); do printf '{Down}'; done; }
keys="{Enter}bench{Enter}$(downs 19){Enter}{Enter}40{Enter}$(downs 4){Enter}{Up}{Up}{Up}{Enter}"

batch=("$morvat" --render ours.png --grid 40)
keyscript=("$morvat" --headless --keys "$keys" --screenshot keys.png)
cairo=(gnuplot -e "OUT='cairo.png'; TERMINAL='pngcairo'" "$gnuplot_script")
gd=(gnuplot -e "OUT='gd.png'; TERMINAL='png'" "$gnuplot_script")

"$alternate" --runs "$runs" -- batch "${batch[@]}" -- keyscript "${keyscript[@]}" -- pngcairo "${cairo[@]}" \
  -- libgd "${gd[@]}" | tee times.txt
median() { awk -v label="$1" '$1 == label { print $2 }' times.txt; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
echo
echo "pngcairo / batch picture:  $(ratio "$(median pngcairo)" "$(median batch)")x   (goal: at least 16x)"
echo "libgd / batch picture:     $(ratio "$(median libgd)" "$(median batch)")x   (goal: at least 11x)"
echo "pngcairo / key-script run: $(ratio "$(median pngcairo)" "$(median keyscript)")x   (goal: at least 12x)"

echo
echo "instructions (callgrind), a measure the machine's load does not move:"
count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | awk '/refs:/ { gsub(",", "", $NF); print $NF }'; }
i_batch=$(count "${batch[@]}")
i_keys=$(count "${keyscript[@]}")
i_cairo=$(count "${cairo[@]}")
i_gd=$(count "${gd[@]}")
printf '  %-12s %12s\n' batch "$i_batch" keyscript "$i_keys" pngcairo "$i_cairo" libgd "$i_gd"
echo "  pngcairo / batch $(ratio "$i_cairo" "$i_batch")x, libgd / batch $(ratio "$i_gd" "$i_batch")x, pngcairo / key-script $(ratio "$i_cairo" "$i_keys")x"

echo
echo "an enlarged batch picture, --png-scale 16 (10240 x 7680):"
"$alternate" --runs "$(( runs / 4 > 3 ? runs / 4 : 3 ))" -- scale16 "$morvat" --render big.png --grid 40 --png-scale 16 \
  -- scale1 "${batch[@]}"
echo "  file: $(stat -c %s big.png) bytes (scale 1: $(stat -c %s ours.png) bytes)"
