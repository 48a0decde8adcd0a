#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The live view in the window: in a virtual X display, xdotool drags the
# picture with the left button, turns the wheel over a parameter line (once
# with Shift) and types the view's keys (Ctrl+arrow, PgUp, Ctrl+PgDn); after
# each, the window must show what a headless run of the same key script
# shows, its drags and wheel notches written {Drag:...} and {Wheel:...}.
# Exit 77 (skipped) when the X tools are not installed.
set -u
morvat=$1
compare=$2
out=$3
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out"
clock="2026-12-19 06:08"
definition=$(dirname "$0")/../../examples/example.fx  # parameters A=2.0 and B=A*X/10

repeat() { local i; for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }

# The same steps, headless. Drag from (400, 300) to (450, 330); the wheel
# over parameter A (screen pixel 60, 88): three notches up, one with Shift.
# The window's menu loop runs on by itself between the steps; it changes
# nothing on the screen, so the shots need no step of their own.
draw="{Enter}live{Enter}$(repeat '{Down}' 16){Enter}"
keys="$draw{Drag:400,300,450,330}{Shot:$out/headless_drag.png}"
keys+="{Wheel:60,88,3}{Wheel:60,88,1,Shift}{Shot:$out/headless_wheel.png}"
keys+="{Ctrl-Left}{Ctrl-Up}$(repeat '{Up}' 14){PgUp}{Ctrl-PgDn}$(repeat '{Down}' 14){Shot:$out/headless_keys.png}"
"$morvat" "$definition" --headless --clock "$clock" --keys "$keys" >/dev/null 2>"$out/headless.stderr" ||
  { echo "headless run failed"; cat "$out/headless.stderr"; exit 1; }

. "$(dirname "$0")/virtual_display.sh"
trap 'kill ${xvfb:-} 2>/dev/null; [ -n "${app:-}" ] && kill $app 2>/dev/null' EXIT
start_virtual_display 1400x1100 "$out/xvfb.log"

SDL_AUDIODRIVER=dummy "$morvat" "$definition" --clock "$clock" >"$out/window.stdout" 2>"$out/window.stderr" &
app=$!
window=""
for ((i = 0; i < 100; i++)); do
  window=$(xdotool search --name '^Zerlin$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared"; cat "$out/window.stderr"; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null || true

key() { xdotool key --window "$window" "$@"; sleep 0.1; }
# The window shows the screen at scale 2: screen pixel p is window pixel 2p + 1.
move() { xdotool mousemove --window "$window" $((2 * $1 + 1)) $((2 * $2 + 1)); }

failed=0
# Waits until the window shows the headless screenshot (a redraw may still
# be on its way), at most five seconds.
expect() {
  local label=$1 expected=$2
  for ((i = 0; i < 25; i++)); do
    xwd -id "$window" -silent >"$out/window_$label.xwd"
    "$compare" "$expected" "$out/window_$label.xwd" >/dev/null 2>&1 && { echo "$label: the window matches"; return; }
    sleep 0.2
  done
  echo "$label: the window differs from the headless run:"
  "$compare" "$expected" "$out/window_$label.xwd"
  failed=1
}

key Return
xdotool type --window "$window" live
key Return
for ((n = 0; n < 16; n++)); do key Down; done
key Return
sleep 1

# The button held over the picture, the pointer moved the way a hand does,
# in many small motions, and let go.
move 400 300
xdotool mousedown 1
for ((n = 1; n <= 50; n++)); do move $((400 + n)) $((300 + 30 * n / 50)); done
xdotool mouseup 1
expect drag "$out/headless_drag.png"

move 60 88
xdotool click 4 click 4 click 4
sleep 0.2
xdotool keydown shift click 4 keyup shift
expect wheel "$out/headless_wheel.png"

key ctrl+Left
key ctrl+Up
for ((n = 0; n < 14; n++)); do key Up; done
key Prior
key ctrl+Next
for ((n = 0; n < 14; n++)); do key Down; done
expect keys "$out/headless_keys.png"

kill -0 $app 2>/dev/null || { echo "the program ended early:"; cat "$out/window.stderr"; exit 1; }
exit $failed
