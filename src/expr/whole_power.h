// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "^" with a whole exponent n: the value 1.0 multiplied n times by a (for
// n < 0, -n times by 1 / a), each product rounded as it comes. n may be as
// large as 32767 and every step is an operation of its own for the
// floating-point dialogue, so two things keep the cost near that of the
// multiplications that matter:
// - Once a step gives the value it started from (0, an infinity, a value
//   that rounding keeps where it is) or the value of the step before (the
//   same with the sign changing), every later step is an operation already
//   done, with the same result and the same exceptions: the steps are
//   counted, not carried out again.
// - A power is remembered by its base and exponent, with the dialogues its
//   steps bring, so the many points of a surface with the same base (all
//   the lines of one family have the same samples) compute it once.

#include <cstdint>

namespace expr {

// Without looking at the exception flags: they collect what the steps
// raise, as if every step had been carried out. False (no value) when the
// power is remembered to show a dialogue: it has to be done step by step.
bool WholePower(double a, int exponent, double& value);

// The same power of `count` bases at once (a line of points), without
// remembering: each base's chain of products is the one WholePower makes,
// the chains run side by side, so the cost is the multiplications'
// throughput, not their latency. False as soon as an exception flag is
// raised (then, or before): such powers are for the points one by one.
// `values` may be `bases`.
bool WholePowers(const double* bases, double* values, int count, int exponent);

// Below this many steps a power is cheap one point at a time.
constexpr int kSideBySideFromSteps = 64;

// Every step that raises a reported exception shows the dialogue for it;
// the flags are clear afterwards. False when the user stopped the drawing
// at one of the dialogues (the value is then of no use).
bool WholePowerStepByStep(double a, int exponent, double& value);

// Forgets every remembered power (a new start in tests and benchmarks).
void ForgetWholePowers();

}  // namespace expr
