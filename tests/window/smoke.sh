#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window itself: runs the program in a virtual X display, types keys into
# its window with xdotool, and checks that what the window shows (an X window
# dump) and the screenshot written at Quit match a headless run of the same
# keys: below the title line after the Draw and a pause (the menu loop runs
# on by itself meanwhile, and the picture reaches into the edit row), and
# whole midway and at Quit.  Exit 77 (skipped) when the X tools are not
# installed.
set -u
morvat=$1
compare=$2
out=$3
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.xwd

clock="2026-12-19 06:08"
# Type a name, draw the surface, open the axis sub-menu and move in it; then
# close it and go to Quit.
draw=(Return text:w Return)
for ((i = 0; i < 16; i++)); do draw+=(Down); done
# Keys typed while the surface is drawn would be dropped (only E counts
# then), so the window gets time to finish.
draw+=(Return wait:3)
first=()
for ((i = 0; i < 15; i++)); do first+=(Up); done
first+=(Return Down ctrl+x)
last=(Down Down Down Down Down Down Down Down Down Down Return)
for ((i = 0; i < 22; i++)); do last+=(ctrl+x); done
last+=(Return)

script() {
  local key
  for key in "$@"; do
    case "$key" in
      Return) printf '{Enter}' ;;
      ctrl+x) printf '{Ctrl-X}' ;;
      text:*) printf '%s' "${key#text:}" ;;
      wait:*) ;;
      *) printf '{%s}' "$key" ;;
    esac
  done
}
keys="$(script "${draw[@]}"){Shot:$out/headless_drawn.png}$(script "${first[@]}"){Shot:$out/headless_midway.png}"
keys+="$(script "${last[@]}")"
"$morvat" --headless --clock "$clock" --keys "$keys" --screenshot "$out/headless_end.png" ||
  { echo "headless run failed"; exit 1; }

. "$(dirname "$0")/virtual_display.sh"
trap 'kill ${xvfb:-} 2>/dev/null; [ -n "${app:-}" ] && kill $app 2>/dev/null' EXIT
start_virtual_display 1400x1100 "$out/xvfb.log"

SDL_AUDIODRIVER=dummy "$morvat" --clock "$clock" --screenshot "$out/window_end.png" >"$out/window.stdout" 2>"$out/window.stderr" &
app=$!
await_window "$out/window.stderr"
sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null || true

type_keys() {
  local key
  for key in "$@"; do
    case "$key" in
      text:*) xdotool type --window "$window" -- "${key#text:}" ;;
      wait:*) sleep "${key#wait:}" ;;
      *) xdotool key --window "$window" "$key" ;;
    esac
    sleep 0.15
  done
}
type_keys "${draw[@]}"
xwd -id "$window" -silent >"$out/window_drawn.xwd"
type_keys "${first[@]}"
sleep 0.5
xwd -id "$window" -silent >"$out/window_midway.xwd"
type_keys "${last[@]}"

for ((i = 0; i < 100; i++)); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
if kill -0 $app 2>/dev/null; then echo "the program did not end at Quit"; exit 1; fi
wait $app
status=$?
app=""
[ $status -eq 0 ] || { echo "window run ended with status $status"; cat "$out/window.stderr"; exit 1; }

failed=0
echo "window after the Draw vs headless, below the title line:"
"$compare" --below-title "$out/headless_drawn.png" "$out/window_drawn.xwd" || failed=1
echo "window while running vs headless:"
"$compare" "$out/headless_midway.png" "$out/window_midway.xwd" || failed=1
echo "screenshot at Quit vs headless:"
"$compare" "$out/headless_end.png" "$out/window_end.png" || failed=1
exit $failed
