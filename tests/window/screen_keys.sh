#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's own keys and sizes in a virtual X display, first without a
# window manager, then with one (evilwm):
# - F12 and Print Screen save the screen as the program drew it (the same
#   pixels as a headless screenshot) in the current folder and say so in the
#   title bar for a few seconds; the window keeps showing the unchanged screen.
#   Shift+F12 saves it as an SVG picture beside them, which must show the
#   same screen.
# - Alt+Enter covers the display and a second one brings the window back;
#   after each, and after every resize, the window shows the whole screen,
#   centred, at the largest whole scale it holds. The window is never smaller
#   than 640 x 480, and says so to the window manager.
# - A --scale too large for the display is reported on stderr.
# - A beep is heard (SDL's disk sound driver writes what it plays) and the
#   sound library says nothing on the terminal when it finds no sound card.
# Exit 77 (skipped) when the X tools are not installed.
set -u
morvat=$1
compare=$2
out=$3
compare_vector=${4:-}
for tool in Xvfb xdotool xwd xwininfo xprop evilwm; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out/run"
clock="2026-12-19 06:08"
display_width=1400
display_height=1100
# Without a file the built-in surface: the start screen of a run in the same folder.
(cd "$out/run" && "$morvat" --headless --clock "$clock" --screenshot "$out/headless_start.png" >/dev/null) ||
  { echo "headless run failed"; exit 1; }

# The program first, while its display is still there: SDL turns SIGTERM
# into a quit event, so it gets a moment, then SIGKILL.
stop_app() {
  [ -n "${app:-}" ] || return 0
  kill "$app" 2>/dev/null
  for ((i = 0; i < 20; i++)); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  app=""
}
cleanup() {
  stop_app
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT

# A helper program that is gone would make every later check fail for the
# wrong reason, or pass without testing what it should.
still_running() {
  local pid=$1 name=$2 log=$3
  kill -0 "$pid" 2>/dev/null && return 0
  echo "$name is not running; what it wrote:"
  cat "$log"
  exit 1
}

. "$(dirname "$0")/virtual_display.sh"
start_virtual_display "${display_width}x${display_height}" "$out/xvfb.log"

fail=0
# Starts the program in the run folder with these options; sets $window.
start_app() {
  local name=$1
  shift
  (cd "$out/run" && exec "$morvat" --clock "$clock" "$@" >"$out/$name.stdout" 2>"$out/$name.stderr") &
  app=$!
  await_window "$out/$name.stderr"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  sleep 0.5
}

size_of_window() { xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }

# Waits for the window to take the size, then checks that it shows the start
# screen whole, centred and scaled.
expect_window() {
  local label=$1 wanted=$2 size
  for ((i = 0; i < 30; i++)); do
    size=$(size_of_window)
    [ "$size" = "$wanted" ] && break
    sleep 0.1
  done
  [ "$size" = "$wanted" ] || { echo "$label: window $size, not $wanted"; fail=1; return; }
  sleep 0.5
  shots=$((shots + 1))
  xwd -silent -id "$window" >"$out/window-$shots.xwd"
  "$compare" "$out/headless_start.png" "$out/window-$shots.xwd" >/dev/null ||
    { echo "$label: the window ($size) does not show the whole screen centred"; fail=1; }
}
shots=0

# Full screen on and off, and resizes: below the least size (without a
# window manager; one is told the least size and keeps to it itself), and
# one the picture does not fill.
check_sizes() {
  local label=$1 windowed=$2
  expect_window "$label: at start" "$windowed"
  xprop -id "$window" WM_NORMAL_HINTS | grep -q "minimum size: 640 by 480" ||
    { echo "$label: the window manager is not told the least size:"; xprop -id "$window" WM_NORMAL_HINTS; fail=1; }
  xdotool key alt+Return
  expect_window "$label: Alt+Enter" "${display_width}x${display_height}"
  xdotool key alt+Return
  expect_window "$label: Alt+Enter again" "$windowed"
  if [ -z "${wm:-}" ]; then
    xdotool windowsize "$window" 300 200
    expect_window "$label: made smaller than 640 x 480" 640x480
  fi
  xdotool windowsize "$window" 900 700
  expect_window "$label: resized to 900 x 700" 900x700
  xdotool key alt+Return
  expect_window "$label: Alt+Enter after a resize" "${display_width}x${display_height}"
  xdotool key alt+Return
  expect_window "$label: Alt+Enter again after a resize" 900x700
}

# Draw without a Name: the reminder and a beep. Typed at once, twice, so
# that the second beep comes while the first still sounds.
beep_twice() {
  for ((i = 0; i < 16; i++)); do xdotool key Down; done
  xdotool key Return Return
  sleep 1
}

title() { xdotool getwindowname "$window"; }

saved_title() {
  local now
  for ((i = 0; i < 50; i++)); do
    now=$(title)
    case "$now" in "Zerlin - screen saved as "*) [ "$now" != "${1:-}" ] && { echo "$now"; return 0; } ;; esac
    sleep 0.1
  done
  echo "title: $now" >&2
  return 1
}

echo "without a window manager:"
# The sound library is pointed at a configuration it cannot read: on any
# machine it then complains as it does where there is no sound card.
ALSA_CONFIG_PATH=/nonexistent SDL_AUDIODRIVER=alsa start_app bare --scale 8
grep -q "opens at scale 2 (1280 x 960), since scale 8" "$out/bare.stderr" ||
  { echo "--scale 8: no word on stderr of the scale used:"; cat "$out/bare.stderr"; fail=1; }

xdotool key F12
first=$(saved_title) || { echo "F12: no screen saved"; exit 1; }
path=${first#Zerlin - screen saved as }
case "$path" in "$out/run"/zerlin-*.png) ;; *) echo "F12: saved outside the current folder: $path"; fail=1 ;; esac
"$compare" "$out/headless_start.png" "$path" || { echo "F12: saved screen differs from the program's"; fail=1; }
xwd -silent -id "$window" >"$out/after_save.xwd"
"$compare" "$out/headless_start.png" "$out/after_save.xwd" || { echo "F12: the window's screen changed"; fail=1; }

xdotool key Print
second=$(saved_title "$first") || { echo "Print Screen: no second screen saved"; exit 1; }
[ "$(ls "$out/run"/zerlin-*.png | wc -l)" -eq 2 ] || { echo "Print Screen: expected two files"; ls "$out/run"; fail=1; }

xdotool key shift+F12
third=$(saved_title "$second") || { echo "Shift+F12: no picture saved"; exit 1; }
svg=${third#Zerlin - screen saved as }
case "$svg" in "$out/run"/zerlin-*.svg) ;; *) echo "Shift+F12: not an SVG in the current folder: $svg"; fail=1 ;; esac
if [ -n "$compare_vector" ] && command -v rsvg-convert >/dev/null 2>&1; then
  "$compare_vector" "$out/headless_start.png" "$svg" black || { echo "Shift+F12: the SVG differs from the screen"; fail=1; }
else
  grep -q "<svg" "$svg" || { echo "Shift+F12: no SVG in $svg"; fail=1; }
fi
for ((i = 0; i < 100; i++)); do [ "$(title)" = Zerlin ] && break; sleep 0.1; done
[ "$(title)" = Zerlin ] || { echo "the title still says \"$(title)\" 10 s after the screen was saved"; fail=1; }

check_sizes "no window manager" 1280x960
beep_twice
still_running "$app" "the program" "$out/bare.stderr"
if grep -q "ALSA" "$out/bare.stderr"; then
  echo "the sound library wrote on the terminal:"
  cat "$out/bare.stderr"
  fail=1
fi
stop_app

echo "with a window manager:"
# evilwm's own font is in no font package the tests install; "fixed" is.
evilwm --fn fixed >"$out/evilwm.log" 2>&1 &
wm=$!
sleep 0.5
still_running "$wm" "the window manager (evilwm)" "$out/evilwm.log"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/sound.raw" start_app managed --scale 1
check_sizes "evilwm" 640x480
still_running "$wm" "the window manager (evilwm)" "$out/evilwm.log"
beep_twice
stop_app
# Two tones of 200 ms at 1000 Hz, one after the other: 16-bit samples at the
# device's rate, nothing but their faded ends silent between the first sound
# and the last.
od -An -v -td2 -w2 "$out/sound.raw" | awk -v rate=44100 '
  $1 != 0 { if (first == "") first = NR; last = NR; ++sounding }
  END {
    span = last - first + 1
    if (sounding < 0.39 * rate || span > 0.401 * rate || span - sounding > 0.001 * rate) {
      printf "the beeps: %d samples sound over %d, not two tones of 200 ms one after the other\n", sounding, span
      exit 1
    }
  }' || fail=1
exit $fail
