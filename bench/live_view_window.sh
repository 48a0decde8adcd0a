#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whether the window's picture follows a drag without a backlog: the
# built-in definition at 40 grid lines in the window (scale 2, in a virtual
# X display when no display is set), dragged by xdotool along a path of 658
# one-pixel motions that each turn the view (300 to the left, angleX -60 to
# 90, 300 back, then 58 down, angleZ 60 to 89), once as fast as xdotool
# sends them and once paced at one motion a millisecond (a 1000 Hz mouse).
# After the button comes up the window is captured again and again (each
# capture some 60 ms) until it shows the final view that a headless run of
# the same drag shows: the picture was done between the start of the last
# capture that did not show it and the start of the first that did. The program's
# processor time during the drag says how much it drew: with every motion
# queued it would draw 658 times.
# Usage: bench/live_view_window.sh [build/morvat] [build/tests/compare_capture]
set -uo pipefail
morvat=${1:-build/morvat}
compare=${2:-build/tests/compare_capture}
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 0; }
done
out=$(mktemp -d)
repeat() { local i; for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }
draw40="{Enter}live{Enter}$(repeat '{Down}' 19){Enter}{Enter}40{Enter}$(repeat '{Down}' 4){Enter}$(repeat '{Up}' 3){Enter}"
clock="2026-12-19 06:08"
"$morvat" --headless --clock "$clock" --keys "$draw40{Drag:400,150,400,208}" --screenshot "$out/final.png" >/dev/null 2>&1

xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:$((200 + RANDOM % 50))
  Xvfb "$DISPLAY" -screen 0 1400x1100x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
fi
SDL_AUDIODRIVER=dummy "$morvat" --clock "$clock" >/dev/null 2>&1 &
app=$!
trap 'kill $app 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$out"' EXIT
window=""
for ((i = 0; i < 100; i++)); do
  window=$(xdotool search --name '^Zerlin$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window"; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null || true
type_keys() {
  local key
  for key in "$@"; do xdotool key --window "$window" "$key"; sleep 0.05; done
}
type_keys Return l i v e Return $(repeat 'Down ' 19) Return Return 4 0 Return $(repeat 'Down ' 4) Return \
  $(repeat 'Up ' 3) Return
sleep 1

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$app/stat"; }
at() { echo "mousemove --window $window $((2 * $1 + 1)) $((2 * $2 + 1))"; }

path() {
  local pause=$1 x y
  at 400 150
  echo "mousedown 1"
  for ((x = 399; x >= 100; x--)); do at "$x" 150; [ -n "$pause" ] && echo "sleep $pause"; done
  for ((x = 101; x <= 400; x++)); do at "$x" 150; [ -n "$pause" ] && echo "sleep $pause"; done
  for ((y = 151; y <= 208; y++)); do at 400 "$y"; [ -n "$pause" ] && echo "sleep $pause"; done
  echo "mouseup 1"
}

drag() {
  local label=$1 pause=$2 motions before released capture missed shown
  motions=$(($(path "$pause" | grep -c mousemove) - 1))
  before=$(cpu)
  local start=$(date +%s%N)
  xdotool $(path "$pause")
  released=$(date +%s%N)
  missed=$released
  shown=""
  for ((i = 0; i < 200; i++)); do
    capture=$(date +%s%N)
    xwd -id "$window" -silent >"$out/window.xwd"
    if "$compare" "$out/final.png" "$out/window.xwd" >/dev/null 2>&1; then shown=$capture; break; fi
    missed=$capture
  done
  local used=$(($(cpu) - before))
  [ -n "$shown" ] || { echo "$label: the window never showed the final view"; return; }
  awk -v label="$label" -v m="$motions" -v send=$(((released - start) / 1000)) \
      -v from=$(((missed - released) / 1000)) -v to=$(((shown - released) / 1000)) \
      -v cpu="$used" -v hz="$ticks" 'BEGIN {
    printf "%s: %d motions in %.0f ms; the final view was shown %.0f to %.0f ms after the release; program CPU %.0f ms\n",
           label, m, send / 1000, from / 1000, to / 1000, 1000 * cpu / hz }'
  # Back to angleZ 60 for the next drag.
  xdotool $(at 400 208) mousedown 1 $(at 400 150) mouseup 1
  sleep 1
}
start=$(date +%s%N)
xwd -id "$window" -silent >"$out/window.xwd"
"$compare" "$out/final.png" "$out/window.xwd" >/dev/null 2>&1
echo "one capture of the window and its comparison: $((($(date +%s%N) - start) / 1000000)) ms"
drag "as fast as xdotool sends" ""
drag "one motion a millisecond" 0.001
