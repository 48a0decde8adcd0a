#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# F2 in the window, in a virtual X display: the definition goes to a new
# file named after it in the current folder, the title bar says where, and
# the file there before stays as it was. The folder's zerlin.fx is a file
# saved by a headless run; started from it at the same clock, the window
# saves the same bytes again as zerlin-2.fx.
# Exit 77 (skipped) when the X tools are not installed.
set -u
morvat=$1
out=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out/run"
cd "$out/run"
clock="2026-12-19 06:08"
"$morvat" --headless --clock "$clock" --keys '{SaveDef}' >/dev/null 2>&1 && [ -f zerlin.fx ] ||
  { echo "headless {SaveDef} wrote no zerlin.fx"; exit 1; }
cp zerlin.fx "$out/before.fx"

. "$(dirname "$0")/virtual_display.sh"
start_virtual_display 1400x1100 "$out/xvfb.log"
# The program first, while its display is still there (SDL turns SIGTERM
# into a quit event), then the display.
cleanup() {
  if [ -n "${app:-}" ]; then
    kill "$app" 2>/dev/null
    for ((i = 0; i < 20; i++)); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$app" 2>/dev/null
  fi
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT

# Without a file name the program reads the folder's zerlin.fx.
SDL_AUDIODRIVER=dummy "$morvat" --clock "$clock" --scale 1 >"$out/window.stdout" 2>"$out/window.stderr" &
app=$!
await_window "$out/window.stderr"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.5

xdotool key F2
title=""
for ((i = 0; i < 50; i++)); do
  title=$(xdotool getwindowname "$window")
  [ "$title" != Zerlin ] && break
  sleep 0.1
done
fail=0
[ "$title" = "Zerlin - definition saved as $PWD/zerlin-2.fx" ] || { echo "F2: title \"$title\""; fail=1; }
cmp -s zerlin.fx "$out/before.fx" || { echo "F2: zerlin.fx changed"; fail=1; }
cmp -s zerlin-2.fx "$out/before.fx" || { echo "F2: zerlin-2.fx is not the definition read"; fail=1; }
[ "$(ls -A | wc -l)" -eq 2 ] || { echo "F2: more files than expected:"; ls -A; fail=1; }
exit $fail
