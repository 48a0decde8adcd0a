// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the formula pieces share: the sizes of reverse Polish programs and
// the set of calculation problems gathered while a surface is computed.
//
// A reverse Polish program is a text of fields separated by single commas,
// in postfix order: numbers as written (with a unit suffix), X, Y, PAI,
// parameter names, + - * / ^ and function names in capitals. Example:
// "2*Sin(x)*Cos(y)^2" is 2,X,SIN,*,Y,COS,2,^,*.

#include <cstddef>
#include <cstdint>

namespace expr {

// The surface formula's program; a parameter's program lives in the
// 81-byte `rpn` field of its entry.
constexpr size_t kSurfaceRpnSize = 101;
// Characters a field of a program may have.
constexpr size_t kFieldChars = 40;
// Depth of the evaluation stack and of the conversion's operator stack.
constexpr size_t kStackDepth = 31;

// Calculation problems, one bit each. The caller of an evaluation owns the
// set and clears it when it wants; evaluations only add bits.
using ErrorSet = uint8_t;
enum ErrorBit : uint8_t {
  NegativeSqrt = 1,
  NegativeLog = 2,
  FpOverflow = 4,
  FpDenormal = 8,
  FpZeroDivide = 16,
  FpUnderflow = 32,
  FpInexact = 64,
  FpInvalid = 128,
};

// The constant PAI: ten decimals, the value the whole program uses for pi.
constexpr double kPai = 3.1415926536;

}  // namespace expr
