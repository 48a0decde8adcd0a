#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A batch animation against gnuplot's GIF terminal making the same turn (72
# views of the built-in example at 40 grid lines, gnuplot at 41 iso-lines),
# in one alternated run: the time of each (median, min, max) and their
# ratio, the files' sizes (ours as GIF and as WebP against gnuplot's GIF),
# a 100-frame parameter sweep of examples/example.fx per frame, and the
# peak memory of a 3,600-frame turn against the 72-frame one (a writer that
# kept its frames would grow with their number).
# Usage: bench/animate_vs_gnuplot.sh [BUILD_DIR]   (RUNS=11 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
morvat=$build/morvat
alternate=$build/bench/alternate_runs
runs=${RUNS:-11}
gnuplot_script=$(realpath "${GNUPLOT_SCRIPT:-$here/../../shared/bench/gnuplot_turn.gp}")
example=$(realpath "$here/../examples/example.fx")
[ -x "$alternate" ] || { echo "animate_vs_gnuplot: build $alternate first (cmake --build $build)" >&2; exit 1; }
command -v gnuplot >/dev/null || { echo "animate_vs_gnuplot: gnuplot is missing (Debian package gnuplot-nox)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

turn=("$morvat" --animate angleX=-90:87.5:2.5 --grid 40)
"$alternate" --runs "$runs" -- gif "${turn[@]}" --render turn.gif \
  -- gnuplot gnuplot -e "OUT='gnuplot.gif'" "$gnuplot_script" \
  -- webp "${turn[@]}" --render turn.webp \
  -- sweep100 "$morvat" "$example" --animate A=0.1:10:0.1 --render sweep.gif | tee times.txt
median() { awk -v label="$1" '$1 == label { print $2 }' times.txt; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
frames() { /usr/bin/python3 -c 'import sys; from PIL import Image; print(Image.open(sys.argv[1]).n_frames)' "$1"; }
size() { stat -c %s "$1"; }

echo
echo "time, gnuplot / ours (GIF):   $(ratio "$(median gnuplot)" "$(median gif)")x   (goal: at least 12x)"
echo "sizes: ours GIF $(size turn.gif) bytes ($(frames turn.gif) frames), gnuplot's GIF $(size gnuplot.gif) bytes ($(frames gnuplot.gif) frames), ours WebP $(size turn.webp) bytes"
echo "  ours GIF / gnuplot's:  $(ratio "$(size turn.gif)" "$(size gnuplot.gif)")   (goal: at most 1)"
echo "  ours WebP / ours GIF:  $(ratio "$(size turn.webp)" "$(size turn.gif)")   (goal: at most 0.5)"
echo "parameter sweep, 100 frames of example.fx: $(ratio "$(median sweep100)" 100) ms a frame   (goal: under 10 ms)"

echo
echo "peak memory, 3,600 frames against 72:"
"$alternate" --runs 3 -- turn3600 "$morvat" --animate angleX=-90:89.95:0.05 --grid 40 --render long.gif \
  -- turn72 "${turn[@]}" --render turn.gif \
  -- webp3600 "$morvat" --animate angleX=-90:89.95:0.05 --grid 40 --render long.webp \
  -- webp72 "${turn[@]}" --render turn.webp | tee memory.txt
peak() { awk -v label="$1" '$1 == label { print $5 }' memory.txt; }
echo "  GIF:  $(ratio "$(peak turn3600)" "$(peak turn72)")x the 72-frame run's peak   (goal: within 1.5x); file $(size long.gif) bytes"
echo "  WebP: $(ratio "$(peak webp3600)" "$(peak webp72)")x (libwebp keeps the encoded frames until the end); file $(size long.webp) bytes"
