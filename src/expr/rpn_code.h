// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reverse Polish program decoded once into instructions, so that the many
// evaluations of a surface do not read numbers and look names up again at
// every point. Each field of the text becomes one instruction; a field that
// cannot be evaluated becomes a Fail instruction at its place, so that the
// decoded program does the same things in the same order as the text.

#include <cstddef>
#include <cstdint>

#include "expr/operator_table.h"
#include "expr/rpn_conversion.h"
#include "expr/rpn_program.h"

namespace expr {

enum class RpnStep : uint8_t {
  PushNumber,
  PushScaledNumber,  // a number with a unit suffix, scaled when it is pushed
  PushX,
  PushY,
  PushParameter,
  Apply,  // an operator or function
  Fail,   // an unreadable number, an unknown name, an empty or over-long field
};

struct RpnInstruction {
  RpnStep step{RpnStep::Fail};
  Operation operation{Operation::Add};  // for Apply
  uint8_t detail{0};                    // PushParameter: the entry; PushScaledNumber: the suffix
  double number{0.0};
};

// A program text has at most this many fields before its first empty one.
constexpr size_t kMaxRpnInstructions = (kSurfaceRpnSize + 1) / 2;

// The quick form of a straight program: one kind of step for each thing a
// field does, and a whole constant exponent folded into its "^".
enum class QuickOp : uint8_t {
  PushNumber,
  PushScaledNumber,
  PushX,
  PushY,
  PushParameter,
  Sin,
  Cos,
  Tan,
  Acos,
  Asin,
  Atan,
  Log,
  Ln,
  Exp,
  Sqrt,
  Sinh,
  Cosh,
  Tanh,
  Erf,
  Add,
  Subtract,
  Multiply,
  Divide,
  Power,
  PowerBy,  // the value on top to the whole power `exponent`
  End,      // after the last step
};

struct QuickStep {
  QuickOp op{QuickOp::PushNumber};
  uint8_t detail{0};  // PushParameter: the entry; PushScaledNumber: the suffix
  int32_t exponent{0};
  double number{0.0};
  // A function's last argument (its bits) and value. Along a grid line one
  // of X and Y stays the same, and so do the functions of it. Valid only
  // once an evaluation that computed it raised no reported exception.
  mutable bool memoValid{false};
  mutable uint64_t memoArgument{0};
  mutable double memoValue{0.0};
};

struct RpnCode {
  RpnInstruction instructions[kMaxRpnInstructions];
  uint8_t count{0};
  bool empty{true};  // no program: the evaluation fails at once
  // The stack never runs empty or over and there is no Fail: the
  // evaluation may skip its checks while nothing unusual happens, and
  // `quick` holds the program for that.
  bool straight{false};
  QuickStep quick[kMaxRpnInstructions + 1];
  uint8_t quickCount{0};  // not counting the End step
};

// The exponent b of "^" must be a whole number in the range of a 16-bit
// integer. One that misses a whole number by more than 0.01 gets a message.
enum class Exponent { Whole, NearlyWhole, NotWhole, OutOfRange };
Exponent ReadExponent(double b, int& exponent);

// Decodes the program (up to its NUL or `rpnSize` bytes) against the
// parameters' names as they are now. A text longer than any program
// (101 bytes) decodes to a program that fails.
void DecodeRpn(const char* rpn, size_t rpnSize, const ParameterTable& parameters, RpnCode& code);

}  // namespace expr
