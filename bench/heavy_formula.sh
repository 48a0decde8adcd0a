#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A heavy formula against the same formula compiled as C: fourteen
# parameters that depend on X and Y, each with nested Erf, Exp and Sinh,
# drawn as a batch picture at 40 grid lines (23,042 samples, each with the
# fourteen parameters and the surface), and a C program, built here with
# cc -O2, that computes the same samples the same way (the program's error
# function table, Sinh from two exponentials, a quotient as the product
# with the reciprocal), so that both compute the same values; the C
# program prints their sum. Alternated runs, then instructions (callgrind).
# Usage: bench/heavy_formula.sh [BUILD_DIR]   (RUNS=21 by default)
set -euo pipefail
build=$(realpath "${1:-build}")
morvat=$build/morvat
alternate=$build/bench/alternate_runs
runs=${RUNS:-21}
[ -x "$alternate" ] || { echo "heavy_formula: build $alternate first (cmake --build $build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >heavy.fx <<'DEFINITION'
; fourteen parameters that depend on X and Y, nested Erf, Exp and Sinh
Erf(Exp(Sinh(Q/7)+X/9))*Sinh(N/3)+Exp(M*Y/29)/4-1
2.8, 0.0, 1.0  "X"
4.0, -2.0, 1.0 "Y"
2.2, -1.1, 1.0 "Z"
-60 60
A=Erf(Exp(Sinh(Y/7)+X/5))*Sinh(Erf(Exp((Y-X)/9))+Y/9)+Exp(X*Y/29)
B=Erf(Exp(Sinh(A/8)+X/6))*Sinh(Erf(Exp((Y-X)/8))+A/9)+Exp(X*Y/28)
C=Erf(Exp(Sinh(B/9)+X/7))*Sinh(Erf(Exp((Y-X)/7))+B/9)+Exp(X*Y/27)
D=Erf(Exp(Sinh(C/7)+X/8))*Sinh(Erf(Exp((Y-X)/9))+C/9)+Exp(X*Y/26)
F=Erf(Exp(Sinh(D/8)+X/5))*Sinh(Erf(Exp((Y-X)/8))+D/9)+Exp(X*Y/25)
G=Erf(Exp(Sinh(F/9)+X/6))*Sinh(Erf(Exp((Y-X)/7))+F/9)+Exp(X*Y/29)
H=Erf(Exp(Sinh(G/7)+X/7))*Sinh(Erf(Exp((Y-X)/9))+G/9)+Exp(X*Y/28)
I=Erf(Exp(Sinh(H/8)+X/8))*Sinh(Erf(Exp((Y-X)/8))+H/9)+Exp(X*Y/27)
J=Erf(Exp(Sinh(I/9)+X/5))*Sinh(Erf(Exp((Y-X)/7))+I/9)+Exp(X*Y/26)
K=Erf(Exp(Sinh(J/7)+X/6))*Sinh(Erf(Exp((Y-X)/9))+J/9)+Exp(X*Y/25)
L=Erf(Exp(Sinh(K/8)+X/7))*Sinh(Erf(Exp((Y-X)/8))+K/9)+Exp(X*Y/29)
M=Erf(Exp(Sinh(L/9)+X/8))*Sinh(Erf(Exp((Y-X)/7))+L/9)+Exp(X*Y/28)
N=Erf(Exp(Sinh(M/7)+X/5))*Sinh(Erf(Exp((Y-X)/9))+M/9)+Exp(X*Y/27)
Q=Erf(Exp(Sinh(N/8)+X/6))*Sinh(Erf(Exp((Y-X)/8))+N/9)+Exp(X*Y/26)
DEFINITION

cat >heavy.c <<'PROGRAM'
#include <math.h>
#include <stdio.h>
/* The program's functions: the error function from its table of 2001 values,
   Sinh from two exponentials, a quotient as the product with the reciprocal. */
static double table[2001];
static double Integrand(double t) { return exp(-t * t); }
static void BuildTable(void) {
  const double sqrtPai = sqrt(3.1415926536);
  int subSteps = 40;
  table[0] = 0.0;
  for (int k = 1; k <= 2000; ++k) {
    if (k > 1000) subSteps = 20;
    if (k > 1500) subSteps = 13;
    const double previous = table[k - 1] / (2.0 / sqrtPai);
    const double low = (k - 1) / 400.0, high = k / 400.0, h = (high - low) / subSteps;
    double x = low, sum = 0.0;
    for (int i = 0; i < subSteps / 2; ++i) {
      const double part = (4.0 * Integrand(x + h) + Integrand(x) + Integrand(2.0 * h + x)) * (h / 3.0);
      sum = part + sum;
      x = 2.0 * h + x;
    }
    table[k] = 2.0 * (previous + sum) / sqrtPai;
  }
}
static double Erf(double a) {
  if (a == 0.0) return 0.0;
  if (a >= 5.0) return 0.9999999999;
  const int k = (int)floor(400.0 * a + 0.5);
  if (k >= 1999) return table[2000];
  return table[k] + (table[k + 1] - table[k]) * (k / 400.0 - a) / 400.0;
}
static double Sinh(double a) { return (exp(a) - exp(-a)) / 2.0; }
static double Q(double a, double b) { return a * (1.0 / b); }
#define P(prev, a, b, c, d) \
  (Erf(exp(Sinh(Q(prev, a)) + Q(X, b))) * Sinh(Erf(exp(Q(Y - X, c))) + Q(prev, 9)) + exp(Q(X * Y, d)))
static double Surface(double X, double Y) {
  const double A = P(Y, 7, 5, 9, 29), B = P(A, 8, 6, 8, 28), C = P(B, 9, 7, 7, 27), D = P(C, 7, 8, 9, 26);
  const double F = P(D, 8, 5, 8, 25), G = P(F, 9, 6, 7, 29), H = P(G, 7, 7, 9, 28), I = P(H, 8, 8, 8, 27);
  const double J = P(I, 9, 5, 7, 26), K = P(J, 7, 6, 9, 25), L = P(K, 8, 7, 8, 29), M = P(L, 9, 8, 7, 28);
  const double N = P(M, 7, 5, 9, 27), R = P(N, 8, 6, 8, 26);
  return Erf(exp(Sinh(Q(R, 7)) + Q(X, 9))) * Sinh(Q(N, 3)) + Q(exp(Q(M * Y, 29)), 4) - 1;
}
int main(void) {
  BuildTable();
  const double x280 = (2.8 - 0.0) / 280, y280 = (4.0 - -2.0) / 280, x40 = (2.8 - 0.0) / 40, y40 = (4.0 - -2.0) / 40;
  double sum = 0.0;
  for (int family = 0; family < 2; ++family)
    for (int i = 0; i <= 40; ++i)
      for (int j = 0; j <= 280; ++j) {
        const double x = family == 0 ? j * x280 + 0.0 : i * x40 + 0.0;
        const double y = family == 0 ? i * y40 + -2.0 : j * y280 + -2.0;
        sum += Surface(x, y);
      }
  printf("%.17g\n", sum);
  return 0;
}
PROGRAM
cc -O2 -o heavy heavy.c -lm
echo "sum of the C program's samples: $(./heavy)"
"$morvat" heavy.fx --grid 40 --render heavy.png 2>messages.txt
if grep -q "morvat: " messages.txt; then echo "heavy_formula: the program reported: $(grep 'morvat: ' messages.txt)" >&2; exit 1; fi

"$alternate" --runs "$runs" -- ours "$morvat" heavy.fx --grid 40 --render heavy.png -- compiled-C ./heavy | tee times.txt
median() { awk -v label="$1" '$1 == label { print $2 }' times.txt; }
echo "ours / compiled C: $(awk -v a="$(median ours)" -v b="$(median compiled-C)" 'BEGIN { printf "%.2f", a / b }')   (goal: at most 1.5)"
if command -v valgrind >/dev/null; then
  count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | awk '/refs:/ { gsub(",", "", $NF); print $NF }'; }
  ours=$(count "$morvat" heavy.fx --grid 40 --render heavy.png)
  c=$(count ./heavy)
  echo "instructions: ours $ours, compiled C $c: $(awk -v a="$ours" -v b="$c" 'BEGIN { printf "%.2f", a / b }')"
fi
