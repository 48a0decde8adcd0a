#!/usr/bin/env bash
# Formulas that make the computation costly: long powers, exceptions at
# every point, dialogues at every step of a power. Each is drawn as a batch
# picture (--render) at 40 grid lines with the built-in axes; prints the
# milliseconds of each run and the longest. Every formula here has at most
# 80 characters. The last one is the floor of what powers cost: four powers
# of 32767 steps whose base is new at every point cannot be remembered or
# cut short, so they are 4 x 23,042 x 32,767 rounded multiplications, one
# after the other (about 1.3 ns each).
# Usage: bench/hostile_formulas.sh [build/morvat]
set -euo pipefail
morvat=$(realpath "${1:-build/morvat}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
formulas=(
  'X^32767'
  'X^4000'
  'X^16000'
  'Sqrt(X)/sqrt(X)^010k'
  'X^(0-32767)'
  '0^(0-32767)+0^(0-32767)+0^(0-32767)+0^(0-32767)+0^(0-32767)+0^(0-32767)'
  '(0.9786+X*0)^32767'
  '(0.9786+X*0)^32767+(0.9787+X*0)^32767+(0.9788+X*0)^32767'
  '(1+X/200)^32767'
  '(1+X/200)^32767+(1+X/201)^32767+(1+X/202)^32767+(1+X/203)^32767'
  '(1+X*Y/999)^32767+(1+X/201)^32767+(1+Y/202)^32767'
  '(0-1+X/140)^32767*(1+Y/300)^(0-32767)'
  '(X+Y*X/7)^32767+(X*Y+1)^(Y*999)+X^(Y*5k)'
  'ASin(2)+ASin(2)+ASin(2)+ASin(2)+ASin(2)+ASin(2)+ASin(2)+ASin(2)+ASin(2)+ASin(2)'
  'ASin(2)*X^32767+(1+X/200)^32767'
  'Exp(X*999)*Exp(X*999)*Exp(X*999)*Exp(X*999)*Exp(X*999)*Exp(X*999)*Exp(X*999)'
  '1/X'
  'X^0.5'
  'Erf(0-X)+Erf(0-Y)'
  '(1+X*Y/999)^32767+(1+X*Y/998)^32767+(1+X*Y/997)^32767+(1+X*Y/996)^32767'
)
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
