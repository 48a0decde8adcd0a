// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/fp_operations.h"

namespace expr::fp {
namespace {

// An infinity or a NaN from operands that were all finite or all no NaN.
int NonFiniteFlags(bool anyNaN, bool anyInfinite, double result, int infiniteFlag) {
  if (std::isnan(result)) return anyNaN ? 0 : kInvalid;
  if (std::isinf(result)) return anyInfinite ? 0 : infiniteFlag;
  return 0;
}

// The exact value is m * 2^scale (not 0), `rounded` that value's mantissa
// part rounded to 53 bits (m itself, when it needs no more). Tiny: below
// the smallest normal number once rounded so.
bool Tiny(double rounded, int scale) {
  int exponent = 0;
  std::frexp(rounded, &exponent);  // |rounded| in [2^(exponent-1), 2^exponent)
  return exponent + scale <= DBL_MIN_EXP - 1;
}

}  // namespace

int SumFlags(double a, double b, double sum) {
  // A sum below the smallest normal number is always exact: both operands
  // are multiples of the smallest denormal.
  return NonFiniteFlags(std::isnan(a) || std::isnan(b), std::isinf(a) || std::isinf(b), sum, kOverflow);
}

int ProductFlags(double a, double b, double product) {
  if (!std::isfinite(product)) {
    return NonFiniteFlags(std::isnan(a) || std::isnan(b), std::isinf(a) || std::isinf(b), product, kOverflow);
  }
  if (std::fabs(product) > DBL_MIN || a == 0.0 || b == 0.0) return 0;
  // Finite operands other than 0, whose product may be tiny: their
  // mantissas multiplied in the normal range.
  int exponentA = 0;
  int exponentB = 0;
  const double mantissaA = std::frexp(a, &exponentA);
  const double mantissaB = std::frexp(b, &exponentB);
  const int scale = exponentA + exponentB;
  if (!Tiny(mantissaA * mantissaB, scale)) return 0;
  // Exact when the result brought back up leaves nothing of the product.
  const bool exact = product != 0.0 && std::fma(mantissaA, mantissaB, -std::ldexp(product, -scale)) == 0.0;
  return exact ? 0 : kUnderflow;
}

int QuotientFlags(double a, double b, double quotient) {
  if (!std::isfinite(quotient)) {
    if (std::isnan(quotient)) return std::isnan(a) || std::isnan(b) ? 0 : kInvalid;
    if (std::isinf(a)) return 0;
    return b == 0.0 ? kZeroDivide : kOverflow;
  }
  if (std::fabs(quotient) > DBL_MIN || a == 0.0 || std::isinf(b)) return 0;
  int exponentA = 0;
  int exponentB = 0;
  const double mantissaA = std::frexp(a, &exponentA);
  const double mantissaB = std::frexp(b, &exponentB);
  const int scale = exponentA - exponentB;
  if (!Tiny(mantissaA / mantissaB, scale)) return 0;
  // Exact when the result times the divisor leaves no remainder.
  const bool exact = quotient != 0.0 && std::fma(-std::ldexp(quotient, -scale), mantissaB, mantissaA) == 0.0;
  return exact ? 0 : kUnderflow;
}

int LibraryFlags(Library function, double a, double value) {
  if (std::isnan(value)) return std::isnan(a) ? 0 : kInvalid;
  if (std::isinf(value)) {
    if (std::isinf(a)) return 0;
    return function == Library::Log || function == Library::Log10 ? kZeroDivide : kOverflow;
  }
  if (std::fabs(value) >= DBL_MIN) return 0;
  switch (function) {
    case Library::Exp: return std::isinf(a) ? 0 : kUnderflow;
    case Library::Sin:
    case Library::Tan:
    case Library::Asin:
    case Library::Atan:
    case Library::Tanh: return a == 0.0 ? 0 : kUnderflow;
    default: return 0;
  }
}

}  // namespace expr::fp
