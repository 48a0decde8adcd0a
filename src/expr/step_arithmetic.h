#pragma once
// The arithmetic of the steps of a program, shared by every way of
// evaluating one (field by field, the quick form at a point, a whole grid
// line at once), so that they all compute the same values bit for bit.

#include <cmath>
#include <cstdint>

#include "expr/operator_table.h"
#include "expr/rpn_program.h"

namespace expr::step_arithmetic {

// A number with a unit suffix.
inline double Scale(double value, uint8_t suffix) {
  switch (suffix) {
    case 'u': return value / 1000000.0;
    case 'm': return value / 1000.0;
    case 'k': return value * 1000.0;
    default: return value * 1000.0 * 1000.0;  // M
  }
}

inline double SquareRoot(double a, ErrorSet& errors) {
  if (a < 0.0) {
    errors = static_cast<ErrorSet>(errors | NegativeSqrt);
    return 0.0;
  }
  return std::sqrt(a);
}

// False for 0, which fails the evaluation.
inline bool Logarithm(Operation operation, double a, double& value, ErrorSet& errors) {
  if (a == 0.0) return false;
  if (a < 0.0) {
    errors = static_cast<ErrorSet>(errors | NegativeLog);
    value = 0.0;
  } else {
    value = operation == Operation::Ln ? std::log(a) : std::log10(a);
  }
  return true;
}

inline double HyperbolicSine(double a) { return (std::exp(a) - std::exp(-a)) / 2.0; }
inline double HyperbolicCosine(double a) { return (std::exp(-a) + std::exp(a)) / 2.0; }
// (e^a - e^-a) / (e^a + e^-a), without overflow for large |a|.
inline double HyperbolicTangent(double a) { return std::tanh(a); }

inline double Quotient(double a, double b) { return a * (1.0 / b); }

}  // namespace expr::step_arithmetic
