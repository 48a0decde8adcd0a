#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A start-up failure of a run started from the desktop, in a virtual X
# display: the program is started by its desktop entry's Exec line as a file
# manager starts it (a session of its own without a controlling terminal,
# standard input /dev/null, standard error to a file). What ended it shows
# in a message window, standard error still gets its message, and the run
# ends with status 1 once the message window is closed. Headless runs, runs
# with a terminal and runs without any display end without one.
# Exit 77 (skipped) when the X tools are not installed.
set -u
morvat=$1
entry=$2
out=$3
for tool in Xvfb xdotool xprop xwininfo setsid script; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool not installed"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out"
cd "$out" || exit 1

. "$(dirname "$0")/virtual_display.sh"
trap 'for p in ${apps:-}; do kill "$p" 2>/dev/null; done; kill "$xvfb" 2>/dev/null' EXIT
start_virtual_display 1280x1024 "$out/xvfb.log"
export SDL_AUDIODRIVER=dummy

# The entry's command with the program built here and %f the file given.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -r -a words <<<"$exec_line"
[ "${words[0]}" = morvat ] || { echo "the desktop entry does not start morvat: $exec_line"; exit 1; }
desktop_command() {
  local word command=("$morvat")
  for word in "${words[@]:1}"; do
    if [ "$word" = %f ]; then
      # A menu gives no file: %f is left out.
      [ -n "$1" ] && command+=("$1")
    else
      command+=("$word")
    fi
  done
  printf '%s\n' "${command[@]}"
}

# Starts the program as the desktop does; $app is its process.
#   start_from_desktop NAME FILE [VARIABLE=VALUE ...]
start_from_desktop() {
  local name=$1 file=$2
  shift 2
  mapfile -t command < <(desktop_command "$file")
  env "$@" setsid "${command[@]}" </dev/null >"$name.stdout" 2>"$name.stderr" &
  app=$!
  apps+=" $app"
}

# The windows and their titles. The titles are UTF-8 (_NET_WM_NAME):
# xwininfo shows them as they are only in a UTF-8 locale, which a bare
# environment (a fresh machine's) does not give.
windows() { LC_ALL=C.UTF-8 xwininfo -root -tree; }

# Waits up to 10 s for a message window whose title holds TEXT; sets $box.
await_box() {
  local text=$1
  box=""
  for ((i = 0; i < 100; i++)); do
    box=$(windows | grep -F -- "$text" | awk '{print $1}' | head -n 1)
    [ -n "$box" ] && break
    sleep 0.1
  done
}

# Waits up to 10 s for $app to end and sets $status (255: it did not end).
await_end() {
  status=255
  for ((i = 0; i < 100; i++)); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && { kill "$app"; return; }
  wait "$app"
  status=$?
}

failed=0
fail() { echo "$1"; failed=1; }

# What shows the message window, what its title holds, what standard error
# says, and the key that closes it.
cases=(
  "unreadable|$out/nosuch.fx||指定ファイル:$out/nosuch.fx  オープンエラー|nosuch.fx: No such file or directory|Return"
  "no_video||SDL_VIDEODRIVER=nonesuch|VideoMode 18 が使えない|no window can be opened|Escape"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name file variable title error key <<<"$case"
  start_from_desktop "$name" "$file" ${variable:+"$variable"}
  await_box "$title"
  if [ -z "$box" ]; then
    fail "$name: no message window titled \"$title\"; windows: $(windows | grep -c 0x)"
    cat "$name.stderr"
    kill "$app" 2>/dev/null
    continue
  fi
  xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q DIALOG || fail "$name: the message window is no dialog"
  kill -0 "$app" 2>/dev/null || fail "$name: the program ended before its message window was closed"
  xdotool key --window "$box" "$key"
  await_end
  [ "$status" -eq 1 ] || fail "$name: ended with status $status after its message window was closed, not 1"
  grep -qF -- "$error" "$name.stderr" || fail "$name: standard error lacks \"$error\": $(cat "$name.stderr")"
done

# No message window: the run ends by itself with status 1.
quiet_case() {
  local name=$1
  await_end
  [ "$status" -eq 1 ] || fail "$name: ended with status $status, not 1 by itself"
  [ -z "$(windows | grep -F nosuch.fx)" ] || fail "$name: a message window was shown"
}
setsid "$morvat" --headless "$out/nosuch.fx" </dev/null >headless.stdout 2>headless.stderr &
app=$!
quiet_case headless
# A terminal (script gives the run one) sees the message itself.
script -qec "\"$morvat\" \"$out/nosuch.fx\" 2>terminal.stderr" /dev/null </dev/null >terminal.stdout &
app=$!
quiet_case terminal
grep -q 'No such file' terminal.stderr || fail "terminal: standard error lacks the reason"
# Where no display can be reached the message window fails quietly.
start_from_desktop no_display "" -u DISPLAY
quiet_case no_display
grep -q 'no window can be opened' no_display.stderr || fail "no_display: standard error lacks why: $(cat no_display.stderr)"
# Once the menu is up, the end of a run is the window's: ended by SIGTERM
# (as when the session ends) it shows no message window.
start_from_desktop up ""
await_window up.stderr
sleep 0.5
kill -TERM "$app"
await_end
[ "$status" -ne 255 ] || fail "up: the run did not end at SIGTERM (a message window?)"
exit $failed
