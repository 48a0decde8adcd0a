#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# F11 in the window, in a virtual X display: the title bar says that it
# records; keys typed then are recorded as the window shows them; F11 again
# writes zerlin-YYYY-MM-DD-HHMMSS.gif in the current folder (where F12's
# pictures go) and the title bar says where. Read back with Pillow's
# decoder, its frames are the screens a headless run of the same keys shows
# (the start, then one a key). Closing the window while it records saves the
# recording too.
# Exit 77 (skipped) when the X tools are not installed.
set -u
morvat=$1
out=$2
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done
/usr/bin/python3 -c "import PIL" 2>/dev/null || { echo "skipped: python3-pil not installed"; exit 77; }
read_gif="$(dirname "$0")/../support/read_gif.py"
rm -rf "$out"
mkdir -p "$out/run"
cd "$out/run"
clock="2026-12-19 06:08"
for keys in "" "{Down}" "{Down}{Down}"; do
  "$morvat" --headless --clock "$clock" --keys "$keys" --screenshot "$out/headless-${#keys}.png" >/dev/null ||
    { echo "headless run of \"$keys\" failed"; exit 1; }
done

. "$(dirname "$0")/virtual_display.sh"
start_virtual_display 1400x1100 "$out/xvfb.log"
cleanup() {
  if [ -n "${app:-}" ]; then
    kill "$app" 2>/dev/null
    for ((i = 0; i < 20; i++)); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$app" 2>/dev/null
  fi
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT

SDL_AUDIODRIVER=dummy "$morvat" --clock "$clock" --scale 1 >"$out/window.stdout" 2>"$out/window.stderr" &
app=$!
await_window "$out/window.stderr"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.5

# The window's title as the window manager reads it.
title() { xprop -id "$window" WM_NAME | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p'; }
# Waits up to 5 s for a title starting with $1 and prints it.
await_title() {
  local now=""
  for ((i = 0; i < 50; i++)); do
    now=$(title)
    case "$now" in "$1"*) echo "$now"; return 0 ;; esac
    sleep 0.1
  done
  echo "title: \"$now\", not \"$1...\"" >&2
  return 1
}

fail=0
xdotool key F11
await_title "Zerlin - recording (F11 ends it)" >/dev/null || exit 1
xdotool key Down
sleep 0.3
xdotool key Down
sleep 0.3
# A note shown meanwhile goes, and the title says again that it records.
xdotool key F12
await_title "Zerlin - screen saved as " >/dev/null || fail=1
for ((i = 0; i < 100; i++)); do [ "$(title)" = "Zerlin - recording (F11 ends it)" ] && break; sleep 0.1; done
[ "$(title)" = "Zerlin - recording (F11 ends it)" ] || { echo "after F12's note the title says \"$(title)\""; fail=1; }
xdotool key F11
saved=$(await_title "Zerlin - recording saved as ") || exit 1
gif=${saved#Zerlin - recording saved as }
case "$gif" in "$PWD"/zerlin-[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9].gif) ;;
  *) echo "F11: not a GIF named by the time in the current folder: $gif"; fail=1 ;;
esac
[ -s "$gif" ] || { echo "F11: $gif was not written"; exit 1; }

/usr/bin/python3 "$read_gif" "$gif" "$out/frames.raw" >"$out/frames.txt" || { echo "the GIF cannot be read"; exit 1; }
/usr/bin/python3 - "$out/frames.raw" "$out/headless-0.png" "$out/headless-6.png" "$out/headless-12.png" <<'EOF' || fail=1
import sys
from PIL import Image
size = 640 * 480
raw = open(sys.argv[1], "rb").read()
frames = [raw[k:k + size] for k in range(0, len(raw), size)]
screens = [Image.open(path).tobytes() for path in sys.argv[2:]]
if frames != screens:
    print("the recording's %d frames are not the start and the screen after each key: they match %s"
          % (len(frames), [[n for n, screen in enumerate(screens) if screen == frame] for frame in frames]))
    sys.exit(1)
EOF

# One recording, and the program still runs.
[ "$(ls "$PWD"/zerlin-*.gif | wc -l)" -eq 1 ] || { echo "F11: more than one recording:"; ls; fail=1; }
kill -0 "$app" 2>/dev/null || { echo "the program ended:"; cat "$out/window.stderr"; exit 1; }

# A recording under way when the window closes is saved, and standard
# error says where (SDL turns SIGTERM into the window's closing).
xdotool key F11
await_title "Zerlin - recording (F11 ends it)" >/dev/null || exit 1
xdotool key Down
sleep 0.3
kill "$app"
for ((i = 0; i < 50; i++)); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
closing=$(sed -n 's/^morvat: recording saved as //p' "$out/window.stderr")
[ -n "$closing" ] && [ -s "$closing" ] && [ "$(ls "$PWD"/zerlin-*.gif | wc -l)" -eq 2 ] ||
  { echo "closing the window while it records saves no recording:"; cat "$out/window.stderr"; ls; fail=1; }
exit $fail
