# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the window tests: starts Xvfb on a free display of the given
# size (Xvfb itself picks the display and says which, so two tests started
# at once never share one) and exports DISPLAY; sets $xvfb to its process.
# Fails the test with what Xvfb wrote when it does not come up, since every
# later check would otherwise fail for the wrong reason.
#   start_virtual_display WIDTHxHEIGHT LOG
start_virtual_display() {
  local size=$1 log=$2 number="" chosen
  chosen=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$chosen" >"$log" 2>&1 &
  xvfb=$!
  for ((i = 0; i < 100; i++)); do
    kill -0 "$xvfb" 2>/dev/null || break
    number=$(head -n 1 "$chosen")
    [ -n "$number" ] && break
    sleep 0.1
  done
  rm -f "$chosen"
  if [ -z "$number" ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb is not running; what it wrote:"
    cat "$log"
    exit 1
  fi
  export DISPLAY=:$number
  for ((i = 0; i < 50; i++)); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool getmouselocation >/dev/null 2>&1 || { echo "Xvfb does not answer on :$number"; cat "$log"; exit 1; }
}

# Waits up to 10 s for the program's window (title "Zerlin") and sets
# $window to it; fails the test with the program's stderr when none comes.
#   await_window STDERR_LOG
await_window() {
  local log=$1
  window=""
  for ((i = 0; i < 100; i++)); do
    window=$(xdotool search --name '^Zerlin$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window appeared"; cat "$log"; exit 1; }
}
