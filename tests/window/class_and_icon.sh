#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a desktop learns of the window, in a virtual X display: its class is
# morvat (the desktop entry's StartupWMClass), also when the program was
# started by another name, and it carries the program's icon.
# Exit 77 (skipped) when the X tools are not installed.
set -u
morvat=$1
out=$2
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out/renamed"
# The program under another name, with its window module beside it.
cp "$morvat" "$out/renamed/plotter"
ln -s "$(dirname "$morvat")/zerlin-window.so" "$out/renamed/zerlin-window.so"

. "$(dirname "$0")/virtual_display.sh"
start_virtual_display 1400x1100 "$out/xvfb.log"
# The program first, while its display is still there (SDL turns SIGTERM
# into a quit event), then the display.
stop_program() {
  if [ -n "${app:-}" ]; then
    kill "$app" 2>/dev/null
    for ((i = 0; i < 20; i++)); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$app" 2>/dev/null
    app=""
  fi
}
trap 'stop_program; kill "$xvfb" 2>/dev/null' EXIT

status=0
for program in "$morvat" "$out/renamed/plotter"; do
  name=$(basename "$program")
  SDL_AUDIODRIVER=dummy "$program" --scale 1 >"$out/$name.stdout" 2>"$out/$name.stderr" &
  app=$!
  await_window "$out/$name.stderr"
  xprop -id "$window" WM_CLASS >"$out/$name.class.txt" 2>&1
  # The icon comes a moment after the window's title.
  for ((i = 0; i < 50; i++)); do
    xprop -id "$window" _NET_WM_ICON >"$out/$name.icon.txt" 2>&1
    grep -q 'Icon (' "$out/$name.icon.txt" && break
    sleep 0.1
  done
  stop_program
  grep -qx 'WM_CLASS(STRING) = "morvat", "morvat"' "$out/$name.class.txt" ||
    { echo "$name: the window's class is not morvat: $(cat "$out/$name.class.txt")"; status=1; }
  grep -q 'Icon (64 x 64)' "$out/$name.icon.txt" ||
    { echo "$name: the window has no icon of 64 x 64 pixels: $(head -n 2 "$out/$name.icon.txt")"; status=1; }
done
exit $status
