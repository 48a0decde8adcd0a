#!/usr/bin/env bash
# The window's own keys in a virtual X display: F12 and Print Screen save
# the screen as the program drew it (the same pixels as a headless
# screenshot) in the current folder and say so in the title bar only; the
# window keeps showing the unchanged screen. Shift+F12 saves it as an SVG
# picture beside them, which must show the same screen. With a window manager on the
# machine (evilwm), Alt+Enter must switch full screen on and off.
# Exit 77 (skipped) when the X tools are not installed.
set -u
morvat=$1
compare=$2
out=$3
compare_vector=${4:-}
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out/run"
clock="2026-12-19 06:08"
# Without a file the built-in surface: the start screen of a run in the same folder.
(cd "$out/run" && "$morvat" --headless --clock "$clock" --screenshot "$out/headless_start.png" >/dev/null) ||
  { echo "headless run failed"; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1400x1100x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
# The program first, while its display is still there: SDL turns SIGTERM
# into a quit event, so it gets a moment, then SIGKILL.
cleanup() {
  if [ -n "${app:-}" ]; then
    kill "$app" 2>/dev/null
    for ((i = 0; i < 20; i++)); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$app" 2>/dev/null
  fi
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=$display
for ((i = 0; i < 50; i++)); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
if command -v evilwm >/dev/null 2>&1; then
  evilwm >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
fi

cd "$out/run"
SDL_AUDIODRIVER=dummy "$morvat" --clock "$clock" --scale 1 >"$out/window.stdout" 2>"$out/window.stderr" &
app=$!
window=""
for ((i = 0; i < 100; i++)); do
  window=$(xdotool search --name '^Zerlin$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window"; cat "$out/window.stderr"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.5

saved_title() {
  local title
  for ((i = 0; i < 50; i++)); do
    title=$(xdotool getwindowname "$window")
    case "$title" in "Zerlin - screen saved as "*) [ "$title" != "${1:-}" ] && { echo "$title"; return 0; } ;; esac
    sleep 0.1
  done
  echo "title: $title" >&2
  return 1
}

fail=0
xdotool key F12
first=$(saved_title) || { echo "F12: no screen saved"; exit 1; }
path=${first#Zerlin - screen saved as }
case "$path" in "$PWD"/zerlin-*.png) ;; *) echo "F12: saved outside the current folder: $path"; fail=1 ;; esac
"$compare" "$out/headless_start.png" "$path" || { echo "F12: saved screen differs from the program's"; fail=1; }
xwd -silent -id "$window" >"$out/after_save.xwd"
"$compare" "$out/headless_start.png" "$out/after_save.xwd" || { echo "F12: the window's screen changed"; fail=1; }

xdotool key Print
second=$(saved_title "$first") || { echo "Print Screen: no second screen saved"; exit 1; }
[ "$(ls zerlin-*.png | wc -l)" -eq 2 ] || { echo "Print Screen: expected two files"; ls; fail=1; }

xdotool key shift+F12
third=$(saved_title "$second") || { echo "Shift+F12: no picture saved"; exit 1; }
svg=${third#Zerlin - screen saved as }
case "$svg" in "$PWD"/zerlin-*.svg) ;; *) echo "Shift+F12: not an SVG in the current folder: $svg"; fail=1 ;; esac
if [ -n "$compare_vector" ] && command -v rsvg-convert >/dev/null 2>&1; then
  "$compare_vector" "$out/headless_start.png" "$svg" black || { echo "Shift+F12: the SVG differs from the screen"; fail=1; }
else
  grep -q "<svg" "$svg" || { echo "Shift+F12: no SVG in $svg"; fail=1; }
fi

if [ -n "${wm:-}" ]; then
  xdotool key alt+Return
  sleep 1
  width=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
  [ "$width" = 1400 ] || { echo "Alt+Enter: window $width wide, not full screen"; fail=1; }
  xdotool key alt+Return
  sleep 1
  width=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
  [ "$width" = 640 ] || { echo "Alt+Enter again: window $width wide, not back"; fail=1; }
else
  echo "Alt+Enter not checked: no window manager (evilwm)"
fi
exit $fail
