// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program's quick form evaluated at all the points of a grid line at
// once: each step over all the points before the next, and a step whose
// value is the same at every point of the line (one that depends on no
// parameter and not on the coordinate that changes along the line) only
// once. It computes what the quick form gives at each point, with the same
// operations on the same values; where anything unusual comes up at any
// point (a division by zero, an exponent that is not whole, a logarithm of
// 0, ERF before its table is built or of a negative number, a power known
// to bring dialogues) it gives up, and the points are evaluated one by one
// as before.

#include <cstdint>
#include <memory>

#include "expr/rpn_code.h"
#include "expr/rpn_conversion.h"
#include "expr/rpn_program.h"

namespace expr {

constexpr int kMostLinePoints = 280;

// What the points of the line share and what changes along it.
struct LineInputs {
  int count{0};       // points, 1..kMostLinePoints
  bool alongX{true};  // X changes along the line, Y stays
  const double* along{nullptr};  // the changing coordinate at each point
  double across{0.0};            // the other one, the same at every point
  // Each parameter entry's value at each point, or null where it is the
  // same at every point (the entry's `value`).
  const double* parameterValues[definition::kParameterCount]{};
};

// What stays the same from line to line of one family: the values of the
// parts of one program that depend on the changing coordinate alone (and
// on numbers), from the first line that computed them without any problem.
// The lines of a family have the same points along them, so these values
// are the same on every line; forgotten when the program or the points
// change.
class FamilyMemory {
 public:
  FamilyMemory();
  ~FamilyMemory();
  FamilyMemory(const FamilyMemory&) = delete;
  FamilyMemory& operator=(const FamilyMemory&) = delete;

  void Forget();
  // The values kept by the last evaluation count from now on (the whole
  // line went well), or they do not.
  void Keep();
  void Drop();

  struct State;

 private:
  std::unique_ptr<State> state_;
  friend bool EvaluateLine(const RpnCode&, const ParameterTable&, const LineInputs&, double*, ErrorSet&,
                           FamilyMemory*);
};

// The values of `code` (a straight program) at every point into `results`.
// False, with nothing added to `errors`, where the points must be
// evaluated one by one; true with the square roots and logarithms of
// negative numbers added to `errors`. The floating-point flags collect
// what the operations raised: the caller looks at them.
bool EvaluateLine(const RpnCode& code, const ParameterTable& parameters, const LineInputs& inputs, double* results,
                  ErrorSet& errors, FamilyMemory* memory);

}  // namespace expr
