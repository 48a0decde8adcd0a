// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The value of a reverse Polish program at a point (x, y). Square roots and
// logarithms of negative numbers count in the error set and give 0.0; a
// division by zero or a power that is not whole stops for a message at row
// 22; floating-point exceptions show their dialogue (fp_dialogue.h); the
// error function may build its table (error_function.h).
//
// Every evaluation fails with result 0.0 when the program is empty or
// malformed (a field that is no number, name, operator or function; an
// empty field or one of more than 40 characters; the stack running empty
// or beyond 31 values).

#include <cstddef>

#include "expr/rpn_code.h"
#include "expr/rpn_conversion.h"
#include "expr/rpn_program.h"

namespace expr {

// The program text is decoded and evaluated. Parameters are found by name
// (case-insensitive) and give their `value`. True with the value in
// `result`; false with 0.0. Bits are only added to `errors`.
bool EvaluateRpn(const char* rpn, size_t rpnSize, const ParameterTable& parameters, double x, double y,
                 double& result, ErrorSet& errors);

template <size_t RpnSize>
bool EvaluateRpn(const char (&rpn)[RpnSize], const ParameterTable& parameters, double x, double y, double& result,
                 ErrorSet& errors) {
  return EvaluateRpn(rpn, RpnSize, parameters, x, y, result, errors);
}

// The same for a program decoded before (against the same parameter
// names). This is what a surface computation calls at every point. It first
// runs the program's quick form without checks or messages; when anything
// unusual comes up (a division by zero, an exponent that is not whole, a
// logarithm of 0, ERF before its table is built or of a negative number,
// a dialogue not yet consumed, a raised exception flag, a power known to
// bring dialogues) it starts again step by step. The results, bits and messages are always those of
// EvaluateRpnStepByStep.
bool EvaluateRpnCode(const RpnCode& code, const ParameterTable& parameters, double x, double y, double& result,
                     ErrorSet& errors);

// Field by field with every check, the floating-point flags tested after
// each operation (each step of a power, whole_power.h). E or Esc at one of
// its waits while a surface is drawn fails it at once (evaluation_waits.h).
bool EvaluateRpnStepByStep(const RpnCode& code, const ParameterTable& parameters, double x, double y,
                           double& result, ErrorSet& errors);

}  // namespace expr
