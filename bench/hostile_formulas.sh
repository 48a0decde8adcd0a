#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Formulas that make the computation costly: long powers, exceptions at
# every point, dialogues at every step of a power. Each is drawn as a batch
# picture (--render) at 40 grid lines with the built-in axes; prints the
# milliseconds of each run and the longest. Every formula here has at most
# 80 characters. The last one is the floor of what powers cost: four powers
# of 32767 steps whose base is new at every point cannot be remembered or
# cut short, so they are 4 x 23,042 x 32,767 rounded multiplications, one
# after the other (about 1.3 ns each). The formulas are those of
# hostile_formulas.txt, one a line.
# Usage: bench/hostile_formulas.sh [build/morvat]
set -euo pipefail
morvat=$(realpath "${1:-build/morvat}")
list=$(realpath "$(dirname "$0")/hostile_formulas.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mapfile -t formulas < "$list"
longest=0
for formula in "${formulas[@]}"; do
  [ ${#formula} -le 80 ] || { echo "longer than 80 characters: $formula" >&2; exit 1; }
  start=$(date +%s%N)
  "$morvat" --formula "$formula" --grid 40 --render out.png 2>/dev/null || true
  ms=$((($(date +%s%N) - start) / 1000000))
  printf '%6d ms  %s\n' "$ms" "$formula"
  [ $ms -gt $longest ] && longest=$ms
done
printf 'longest: %d ms\n' "$longest"
