#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the window costs with each of SDL's renderers where the only OpenGL
# is a software one (as in a virtual X display, where Mesa's llvmpipe draws):
# the window at scale 2 (1280 x 960 showing the 640 x 480 screen), once with
# the renderer the program picks itself and once with each renderer forced
# by SDL_RENDER_DRIVER. Each run moves the menu's bar N times (Down, Up ...,
# 20 ms apart: every key is a new frame of little work for the program) and
# reports the program's threads, its peak and present resident memory
# (VmHWM, VmRSS), its processor time per frame (from /proc/PID/stat, all
# threads), its processor time over 3 idle seconds, and whether a GL driver
# was loaded.
# Usage: bench/window_renderer.sh [build/morvat] [N]
set -uo pipefail
morvat=${1:-build/morvat}
frames=${2:-300}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 0; }
done

xvfb=""
app=""
trap 'kill $app 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null' EXIT
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:$((200 + RANDOM % 50))
  Xvfb "$DISPLAY" -screen 0 1400x1100x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
fi
echo "display $DISPLAY"

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$app/stat"; }
status_field() { awk -v f="$1:" '$1 == f {print $2}' "/proc/$app/status"; }

measure() {
  local label=$1 window="" keys=() i before after idle
  shift
  env -u SDL_RENDER_DRIVER SDL_AUDIODRIVER=dummy "$@" "$morvat" --scale 2 >/dev/null 2>&1 &
  app=$!
  for ((i = 0; i < 100; i++)); do
    window=$(xdotool search --name '^Zerlin$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "$label: no window"; return; }
  sleep 1
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  before=$(cpu)
  sleep 3
  idle=$(($(cpu) - before))
  for ((i = 0; i < frames; i++)); do
    if ((i % 2 == 0)); then keys+=(Down); else keys+=(Up); fi
  done
  before=$(cpu)
  xdotool key --window "$window" --delay 20 "${keys[@]}"
  sleep 0.5
  after=$(cpu)
  local gl=no
  grep -qE '_dri\.so|libGLX_mesa|libgallium|swrast' "/proc/$app/maps" && gl=yes
  awk -v label="$label" -v n="$frames" -v used=$((after - before)) -v idle="$idle" -v hz="$ticks" \
      -v threads="$(status_field Threads)" -v hwm="$(status_field VmHWM)" -v rss="$(status_field VmRSS)" -v gl="$gl" 'BEGIN {
    printf "%-22s threads %3d  VmHWM %4.0f MB  VmRSS %4.0f MB  %5.2f ms a frame (%d frames)  idle %4.0f ms in 3 s  GL driver %s\n",
           label, threads, hwm / 1024, rss / 1024, 1000 * used / hz / n, n, 1000 * idle / hz, gl }'
  kill "$app"
  wait "$app" 2>/dev/null
  app=""
}

measure "the program's choice"
measure "opengl" SDL_RENDER_DRIVER=opengl
measure "software" SDL_RENDER_DRIVER=software
