#!/usr/bin/env bash
# A whole headless run that draws the built-in surface at 40 grid lines
# (start-up, computing, drawing, PNG, exit) against gnuplot drawing the same
# surface with hidden lines removed into a 640 x 480 PNG, the two alternated;
# prints both medians, their ratio, and the peak memory of our run.
# Usage: bench/draw_vs_gnuplot.sh [build/morvat]   (RUNS=21 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
morvat=$(realpath "${1:-build/morvat}")
runs=${RUNS:-21}
gnuplot_script=${GNUPLOT_SCRIPT:-$here/../../shared/bench/gnuplot_default.gp}

need=()
command -v gnuplot >/dev/null || need+=(gnuplot-nox)
[ -x /usr/bin/time ] || need+=(time)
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

now_us() { echo $(($(date +%s%N) / 1000)); }
ours=()
theirs=()
for ((i = 0; i < runs; i++)); do
  start=$(now_us)
  "$morvat" --headless --keys "$keys" --screenshot ours.png >/dev/null
  ours+=($(($(now_us) - start)))
  start=$(now_us)
  gnuplot -e "OUT='gnuplot.png'; TERMINAL='png'" "$gnuplot_script" 2>/dev/null
  theirs+=($(($(now_us) - start)))
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(($# / 2 + 1))p"; }
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
echo "our headless run, built-in surface at 40 lines: $(awk -v t="$m_ours" 'BEGIN { printf "%.1f", t / 1000 }') ms (median of $runs)"
echo "gnuplot, same surface, hidden lines, 640x480 PNG: $(awk -v t="$m_theirs" 'BEGIN { printf "%.1f", t / 1000 }') ms"
echo "ratio gnuplot / ours: $(awk -v a="$m_theirs" -v b="$m_ours" 'BEGIN { printf "%.1f", a / b }')"
peak=$(/usr/bin/time -f %M "$morvat" --headless --keys "$keys" --screenshot ours.png 2>&1 >/dev/null | tail -n 1)
echo "peak memory of our run: $((peak / 1024)).$(((peak % 1024) * 10 / 1024)) MB"
