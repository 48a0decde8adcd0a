#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's renderer in a virtual X display, whose only OpenGL draws in
# software: the program shows its window with SDL's software renderer and
# never loads a GL driver (one thread, not one a processor); a renderer the
# user names in SDL_RENDER_DRIVER still wins. (The window tests compare the
# pixels it shows.) Exit 77 (skipped) when the X tools are not installed.
set -u
morvat=$1
out=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out"

. "$(dirname "$0")/virtual_display.sh"
trap '[ -n "${app:-}" ] && kill "$app" 2>/dev/null; kill "$xvfb" 2>/dev/null' EXIT
start_virtual_display 1400x1100 "$out/xvfb.log"

# Starts the window with VARIABLE=VALUE ..., waits for it and keeps its
# libraries in $out/NAME.maps.
#   run_window NAME [VARIABLE=VALUE ...]
run_window() {
  local name=$1
  shift
  env -u SDL_RENDER_DRIVER SDL_AUDIODRIVER=dummy "$@" "$morvat" --scale 2 >"$out/$name.stdout" 2>"$out/$name.stderr" &
  app=$!
  await_window "$out/$name.stderr"
  cp "/proc/$app/maps" "$out/$name.maps"
  grep '^Threads:' "/proc/$app/status" >"$out/$name.threads"
  kill "$app"
  wait "$app" 2>/dev/null
  app=""
}
gl_driver='_dri\.so|libGLX_mesa|libgallium|swrast'

status=0
run_window chosen
if grep -qE "$gl_driver" "$out/chosen.maps"; then
  echo "the program's own choice loaded a GL driver: $(grep -oE "[^ /]*($gl_driver)[^ ]*" "$out/chosen.maps" | sort -u)"
  status=1
fi
run_window asked SDL_RENDER_DRIVER=opengl
# Without Mesa there is no OpenGL to choose.
if ! grep -qE "$gl_driver" "$out/asked.maps" && /sbin/ldconfig -p | grep -q libGLX_mesa; then
  echo "SDL_RENDER_DRIVER=opengl was not used: no GL driver was loaded"
  status=1
fi
exit $status
