// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operators and one-argument functions of formulas: their names, how
// strongly an operator binds, and which is which. The conversion and the
// evaluation look fields up here.

#include <cstddef>
#include <cstdint>

namespace expr {

enum class Operation : uint8_t {
  Add,
  Subtract,
  Multiply,
  Divide,
  Power,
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
};

struct OperatorEntry {
  const char* name;
  uint16_t priority;  // functions bind strongest
  bool isBinary;      // false: a function of one argument
  Operation operation;
};

// + - * / ^ come first among the operations.
inline bool IsBinaryOperation(Operation operation) { return operation <= Operation::Power; }

// The entry whose name is exactly the text (capitals only), or null.
const OperatorEntry* FindOperator(const char* text, size_t length);

}  // namespace expr
