// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The floating-point operations of an evaluation and the exception flags
// they raise, which the floating-point dialogue reports (fp_dialogue.h).
//
// Natively each operation here is the plain one (the processor's, or the C
// library's function) and the flags are the processor's own.
//
// WebAssembly keeps no exception flags. There, and natively in a build with
// ZERLIN_FP_FLAGS_FROM_OPERANDS=1 (for tests), each operation also finds
// from its operands and its result what an x86-64 processor with the GNU C
// library would have raised, and adds that to a register of its own:
// - an invalid operation: a NaN from operands that are no NaN, and a NaN
//   in a comparison by <, <=, > or >=;
// - a division by zero: a finite number other than 0 divided by 0, the
//   logarithm of 0;
// - an overflow: an infinity from finite operands otherwise;
// - an underflow: of an operation, a result that is tiny (below the
//   smallest normal number once rounded to 53 bits with an unbounded
//   exponent, as the processor sees it) and not exact (found with a fused
//   multiply-add on the operands brought into the normal range); of a
//   library function, a result below the smallest normal number where the
//   exact value is not 0 (EXP, and SIN, TAN, ASIN, ATAN, TANH of a tiny
//   argument).
// Only these four are reported; inexact results and denormal operands are
// not.

#include <cfloat>
#include <cmath>
#include <cstdint>

#if !defined(ZERLIN_FP_FLAGS_FROM_OPERANDS)
#if defined(__wasm__)
#define ZERLIN_FP_FLAGS_FROM_OPERANDS 1
#else
#define ZERLIN_FP_FLAGS_FROM_OPERANDS 0
#endif
#endif

namespace expr::fp {

inline constexpr bool kFlagsFromOperands = ZERLIN_FP_FLAGS_FROM_OPERANDS != 0;

// The reported flags, with the bits of the x86-64 status register (and of
// the FE_ names there).
inline constexpr int kInvalid = 0x01;
inline constexpr int kZeroDivide = 0x04;
inline constexpr int kOverflow = 0x08;
inline constexpr int kUnderflow = 0x10;

// What the processor raises for a + b (a - b is a + -b), a * b and a / b
// with the correctly rounded result, and for an ordered comparison.
int SumFlags(double a, double b, double sum);
int ProductFlags(double a, double b, double product);
int QuotientFlags(double a, double b, double quotient);
inline int ComparisonFlags(double a, double b) { return std::isnan(a) || std::isnan(b) ? kInvalid : 0; }

// What the C library raises for its function of `a` giving `value`.
enum class Library : uint8_t { Sin, Cos, Tan, Asin, Acos, Atan, Exp, Log, Log10, Sqrt, Tanh };
int LibraryFlags(Library function, double a, double value);

// The flags found from operands since they were last cleared.
struct OperandFlags {
  int raised{0};
};
inline OperandFlags operandFlags;

inline int RaisedFromOperands() { return operandFlags.raised; }
inline void ClearOperandFlags() { operandFlags.raised = 0; }

namespace detail {

// Results that may come with a flag: anything but a normal number above
// the smallest (which an exact value just below it may round to).
inline bool Unusual(double value) {
  const double magnitude = std::fabs(value);
  return !(magnitude > DBL_MIN && magnitude <= DBL_MAX);
}

}  // namespace detail

// The operands are taken by reference: so the compiler makes of each the
// machine code of the plain operation (by value it may swap the operands of
// a sum or a product, which changes the NaN a sum or product of two NaNs
// carries).
inline double Add(const double& a, const double& b) {
  const double sum = a + b;
  if constexpr (kFlagsFromOperands) {
    if (!(std::fabs(sum) <= DBL_MAX)) operandFlags.raised |= SumFlags(a, b, sum);
  }
  return sum;
}

inline double Subtract(const double& a, const double& b) {
  const double difference = a - b;
  if constexpr (kFlagsFromOperands) {
    if (!(std::fabs(difference) <= DBL_MAX)) operandFlags.raised |= SumFlags(a, -b, difference);
  }
  return difference;
}

inline double Multiply(const double& a, const double& b) {
  const double product = a * b;
  if constexpr (kFlagsFromOperands) {
    if (detail::Unusual(product)) operandFlags.raised |= ProductFlags(a, b, product);
  }
  return product;
}

inline double Divide(const double& a, const double& b) {
  const double quotient = a / b;
  if constexpr (kFlagsFromOperands) {
    if (detail::Unusual(quotient)) operandFlags.raised |= QuotientFlags(a, b, quotient);
  }
  return quotient;
}

// a < b, a <= b, a > b, a >= b.
inline bool Less(double a, double b) {
  if constexpr (kFlagsFromOperands) operandFlags.raised |= ComparisonFlags(a, b);
  return a < b;
}
inline bool LessOrEqual(double a, double b) {
  if constexpr (kFlagsFromOperands) operandFlags.raised |= ComparisonFlags(a, b);
  return a <= b;
}
inline bool Greater(double a, double b) {
  if constexpr (kFlagsFromOperands) operandFlags.raised |= ComparisonFlags(a, b);
  return a > b;
}
inline bool GreaterOrEqual(double a, double b) {
  if constexpr (kFlagsFromOperands) operandFlags.raised |= ComparisonFlags(a, b);
  return a >= b;
}

// A chain of products by one factor (the steps of a power) starts at 1 and
// only grows or only shrinks, so a flag raised by any of its products, or
// by the factor 1 / a, shows in its last value: an infinity, a NaN, 0 or a
// number not above the smallest normal one. Its products are done plainly
// and its last value alone looked at; an unusual one counts as a flag of
// its own, which only ever sends the chain to be done again one product at
// a time, each with its flags (whole_power.cpp).
inline constexpr int kUnusualChain = 0x40;

inline void NoteChainEnd(double last) {
  if constexpr (kFlagsFromOperands) {
    if (detail::Unusual(last)) operandFlags.raised |= kUnusualChain;
  }
}

inline void NoteChainEnds(const double* last, int count) {
  if constexpr (kFlagsFromOperands) {
    for (int j = 0; j < count; ++j) NoteChainEnd(last[j]);
  }
}

namespace detail {

inline double Noted(Library function, double a, double value) {
  if constexpr (kFlagsFromOperands) {
    if (Unusual(value)) operandFlags.raised |= LibraryFlags(function, a, value);
  }
  return value;
}

}  // namespace detail

inline double Sin(double a) { return detail::Noted(Library::Sin, a, std::sin(a)); }
inline double Cos(double a) { return detail::Noted(Library::Cos, a, std::cos(a)); }
inline double Tan(double a) { return detail::Noted(Library::Tan, a, std::tan(a)); }
inline double Asin(double a) { return detail::Noted(Library::Asin, a, std::asin(a)); }
inline double Acos(double a) { return detail::Noted(Library::Acos, a, std::acos(a)); }
inline double Atan(double a) { return detail::Noted(Library::Atan, a, std::atan(a)); }
inline double Exp(double a) { return detail::Noted(Library::Exp, a, std::exp(a)); }
inline double Log(double a) { return detail::Noted(Library::Log, a, std::log(a)); }
inline double Log10(double a) { return detail::Noted(Library::Log10, a, std::log10(a)); }
inline double Sqrt(double a) { return detail::Noted(Library::Sqrt, a, std::sqrt(a)); }
inline double Tanh(double a) { return detail::Noted(Library::Tanh, a, std::tanh(a)); }

}  // namespace expr::fp
