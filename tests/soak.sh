#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A long random key script against the sanitizer build: runs of 500 keys
# from a fixed seed (20,000 keys or more in all), biased toward the menu
# keys, Enter, Esc, digits, formula characters and Japanese text, with
# drawings in between. Every run must end by itself when its keys are used
# up (or at Quit), with status 0, no sanitizer report, within its time.
# Usage: tests/soak.sh MORVAT [SEED] [KEYS]
set -euo pipefail
morvat=$(realpath "$1")
RANDOM=${2:-20261220}
total=${3:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

menu_keys=('{Up}' '{Down}' '{Left}' '{Right}' '{Ctrl-E}' '{Ctrl-X}' '{Ctrl-S}' '{Ctrl-D}'
           # the live view: its keys, drags and wheel notches over the picture and the menus
           '{Ctrl-Left}' '{Ctrl-Down}' '{PgUp}' '{Ctrl-PgDn}' '{Drag:400,300,470,260}' '{Drag:60,88,300,300}'
           '{Wheel:60,88,2}' '{Wheel:130,360,-1,Shift}')
edit_keys=('{BS}' '{Del}' '{Esc}' '{Left}' '{Right}' 'r' 'e' 'Y' 'N' 'E' '{Tab}' '{Hex:00}' '{Hex:E0}')
formula_pieces=('X' 'Y' '*' '+' '-' '/' '^' '(' ')' 'Sin(' 'Cos(' 'Sqrt(' 'Ln(' 'Log(' 'Exp(' 'Erf(' 'Tanh('
                'ATan(' 'PAI' '0' '1' '2' '9' '.' 'e' 'k' 'm' ',' ':' ';' ' ' '[' ']' '{{' '}' 'C0' 'A')
japanese=('軸' 'Ｘ' '距離' 'ｱ' '曲面' '℃' '±')
digits=('0' '1' '2' '5' '9' '-' '.' '1e9' '40000' '-1e-300')

# From anywhere in the main menu to Draw: up to the top, down 17.
to_draw='{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}'
for ((i = 0; i < 17; i++)); do to_draw+='{Down}'; done
to_draw+='{Enter}'

pick() { local -n list=$1; printf '%s' "${list[RANDOM % ${#list[@]}]}"; }

typed=0
run=0
while ((typed < total)); do
  script='{Down}{Up}{Enter}soak{Enter}'  # a name, so that Draw draws
  count=0
  while ((count < 500)); do
    roll=$((RANDOM % 100))
    if ((roll < 30)); then script+=$(pick menu_keys)
    elif ((roll < 45)); then script+='{Enter}'
    elif ((roll < 55)); then script+=$(pick edit_keys)
    elif ((roll < 72)); then script+=$(pick formula_pieces)
    elif ((roll < 80)); then script+=$(pick digits)
    elif ((roll < 85)); then script+=$(pick japanese)
    elif ((roll < 90)); then script+="$to_draw{Busy:E:$((RANDOM % 12 + 1))}"
    else script+="$to_draw"
    fi
    count=$((count + 1))
  done
  run=$((run + 1))
  typed=$((typed + count))
  status=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 timeout 120 "$morvat" --headless --printer "$work/printer.prn" \
    --keys "$script" >run.out 2>run.err || status=$?
  if ((status != 0)); then
    echo "soak run $run failed (status $status):"; tail -n 40 run.err
    printf '%s\n' "$script" >"$OLDPWD/soak-failed-script.txt"
    echo "its key script: soak-failed-script.txt"
    exit 1
  fi
done
echo "soak: $run runs, $typed keys, every run ended by itself"
