// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic of the steps of a program, shared by every way of
// evaluating one (field by field, the quick form at a point, a whole grid
// line at once), so that they all compute the same values bit for bit and
// raise the same exception flags (fp_operations.h).

#include <cmath>
#include <cstdint>

#include "expr/fp_operations.h"
#include "expr/operator_table.h"
#include "expr/rpn_program.h"

namespace expr::step_arithmetic {

// A number with a unit suffix.
inline double Scale(double value, uint8_t suffix) {
  switch (suffix) {
    case 'u': return fp::Divide(value, 1000000.0);
    case 'm': return fp::Divide(value, 1000.0);
    case 'k': return fp::Multiply(value, 1000.0);
    default: return fp::Multiply(fp::Multiply(value, 1000.0), 1000.0);  // M
  }
}

inline double SquareRoot(double a, ErrorSet& errors) {
  if (fp::Less(a, 0.0)) {
    errors = static_cast<ErrorSet>(errors | NegativeSqrt);
    return 0.0;
  }
  return fp::Sqrt(a);
}

// False for 0, which fails the evaluation.
inline bool Logarithm(Operation operation, double a, double& value, ErrorSet& errors) {
  if (a == 0.0) return false;
  if (fp::Less(a, 0.0)) {
    errors = static_cast<ErrorSet>(errors | NegativeLog);
    value = 0.0;
  } else {
    value = operation == Operation::Ln ? fp::Log(a) : fp::Log10(a);
  }
  return true;
}

inline double HyperbolicSine(double a) {
  const double up = fp::Exp(a);
  const double down = fp::Exp(-a);
  return fp::Divide(fp::Subtract(up, down), 2.0);
}
inline double HyperbolicCosine(double a) {
  const double down = fp::Exp(-a);
  const double up = fp::Exp(a);
  return fp::Divide(fp::Add(down, up), 2.0);
}
// (e^a - e^-a) / (e^a + e^-a), without overflow for large |a|.
inline double HyperbolicTangent(double a) { return fp::Tanh(a); }

inline double Quotient(double a, double b) { return fp::Multiply(a, fp::Divide(1.0, b)); }

}  // namespace expr::step_arithmetic
