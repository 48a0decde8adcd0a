#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The live view's speed, headless: the key script's drags and wheel notches
# reach the program as a window's mouse events do and take the same way
# through the menu loop to the redraw.
#  1. Redraws per second while the built-in definition at 40 grid lines is
#     dragged across: each motion of a {Drag} turns angleX by half a degree
#     and draws the picture again (Erase and Draw, from the cached surface).
#  2. The time from a wheel notch to the finished picture: parameter A of
#     examples/example.fx at 40 grid lines stepped notch by notch; each notch
#     computes the whole surface again (2 x 41 x 281 points) and draws it.
# Each figure is the wall time of a run with the drags or notches less that
# of the same run without them, the best of several runs.
# Usage: bench/live_view.sh [build/morvat]
set -euo pipefail
morvat=${1:-build/morvat}
runs=${RUNS:-5}
example=$(dirname "$0")/../examples/example.fx

repeat() { local i; for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }

# Name, "Grid & Prin": 40 grid lines, back, Draw.
draw40="{Enter}live{Enter}$(repeat '{Down}' 19){Enter}{Enter}40{Enter}$(repeat '{Down}' 4){Enter}$(repeat '{Up}' 3){Enter}"

# The best wall time of a headless run, in microseconds.
best_us() {
  local best="" start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$morvat" "$@" --headless >/dev/null 2>&1
    end=$(date +%s%N)
    local us=$(((end - start) / 1000))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  echo "$best"
}

# From angleX -60 to 90 and back, 300 motions each way, and a redraw at
# each release: 602 redraws a pair.
pairs=${PAIRS:-10}
drags=$(repeat '{Drag:500,300,200,300}{Drag:200,300,500,300}' "$pairs")
redraws=$((pairs * 602))
base=$(best_us --keys "$draw40")
dragged=$(best_us --keys "$draw40$drags")
awk -v n="$redraws" -v us=$((dragged - base)) 'BEGIN {
  printf "drag, built-in definition, 40 grid lines: %d redraws in %.1f ms: %.3f ms a redraw, %.0f redraws/s\n",
         n, us / 1000, us / 1000 / n, n / (us / 1e6) }'

notches=${NOTCHES:-100}
wheel=$(repeat '{Wheel:60,88,1}' "$notches")
base=$(best_us "$example" --keys "$draw40")
stepped=$(best_us "$example" --keys "$draw40$wheel")
awk -v n="$notches" -v us=$((stepped - base)) 'BEGIN {
  printf "wheel, parameter A of example.fx, 40 grid lines: %d notches in %.1f ms: %.3f ms from a notch to the picture\n",
         n, us / 1000, us / 1000 / n }'
