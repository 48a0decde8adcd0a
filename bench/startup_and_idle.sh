#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two figures of the program:
#  1. start-up to the first drawn screen: a headless run with no keys ends
#     when the menu first waits for a key, so its wall time is the start-up
#     (median of several runs);
#  2. CPU used by the window while the program idles in its menu for five
#     seconds (in a virtual X display when no display is set).
# Usage: bench/startup_and_idle.sh [build/morvat]
set -euo pipefail
morvat=${1:-build/morvat}
runs=${RUNS:-21}

times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  "$morvat" --headless >/dev/null
  end=$(date +%s%N)
  times+=($(((end - start) / 1000)))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$((runs / 2 + 1))p")
echo "start-up to first screen (headless, median of $runs): $((median / 1000)).$(((median % 1000) / 100)) ms"

xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "idle CPU: skipped (no display and no Xvfb)"; exit 0; }
  export DISPLAY=:$((200 + RANDOM % 50))
  Xvfb "$DISPLAY" -screen 0 1400x1100x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
fi
SDL_AUDIODRIVER=dummy "$morvat" >/dev/null 2>&1 &
app=$!
trap 'kill $app 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null' EXIT
sleep 2  # let the window open and settle
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$app/stat"; }
before=$(cpu)
sleep 5
after=$(cpu)
used=$((after - before))
echo "idle window CPU over 5 s: $(awk -v t="$used" -v hz="$ticks" 'BEGIN { printf "%.2f %%", 100 * t / hz / 5 }') ($used ticks of 1/$ticks s)"
