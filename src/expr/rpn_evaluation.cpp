// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/rpn_evaluation.h"

#include <cmath>
#include <cstring>

#include "expr/error_function.h"
#include "expr/evaluation_waits.h"
#include "expr/fp_dialogue.h"
#include "expr/fp_operations.h"
#include "expr/step_arithmetic.h"
#include "expr/whole_power.h"
#include "text/fixed_text.h"

namespace expr {
namespace {

constexpr size_t kDivisionMessageBlanks = 21;

using step_arithmetic::HyperbolicCosine;
using step_arithmetic::HyperbolicSine;
using step_arithmetic::HyperbolicTangent;
using step_arithmetic::Logarithm;
using step_arithmetic::Quotient;
using step_arithmetic::Scale;
using step_arithmetic::SquareRoot;

// A one-argument function other than ERF. False when it fails the
// evaluation (the logarithms of 0).
bool ApplyFunction(Operation operation, double a, double& value, ErrorSet& errors) {
  switch (operation) {
    case Operation::Sin: value = fp::Sin(a); break;
    case Operation::Cos: value = fp::Cos(a); break;
    case Operation::Tan: value = fp::Tan(a); break;
    case Operation::Asin: value = fp::Asin(a); break;
    case Operation::Acos: value = fp::Acos(a); break;
    case Operation::Atan: value = fp::Atan(a); break;
    case Operation::Exp: value = fp::Exp(a); break;
    case Operation::Sqrt: value = SquareRoot(a, errors); break;
    case Operation::Ln:
    case Operation::Log: return Logarithm(operation, a, value, errors);
    case Operation::Sinh: value = HyperbolicSine(a); break;
    case Operation::Cosh: value = HyperbolicCosine(a); break;
    case Operation::Tanh: value = HyperbolicTangent(a); break;
    default: value = 0.0; break;
  }
  return true;
}

// The function of a step, or its remembered value for the same argument.
// `computed` collects the steps whose value was computed anew.
template <typename Function>
double Remembered(const QuickStep& step, size_t index, double a, uint64_t& computed, Function function) {
  uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  if (step.memoValid && step.memoArgument == bits) return step.memoValue;
  const double value = function(a);
  step.memoValid = false;
  step.memoArgument = bits;
  step.memoValue = value;
  computed |= uint64_t{1} << index;
  return value;
}

// Without any check, the value on top of the stack kept apart: true with
// the value when nothing unusual happened, false when the evaluation has to
// be done step by step. Each kind of step goes on to the next by a jump of
// its own (labels as values, which GCC and Clang have), which the processor
// predicts far better than the one jump of a switch.
bool RunQuick(const RpnCode& code, const ParameterTable& parameters, double x, double y, double& result,
              ErrorSet& errors, uint64_t& computed) {
  static void* const kHandlers[] = {
      &&pushNumber, &&pushScaledNumber, &&pushX, &&pushY, &&pushParameter, &&sine, &&cosine, &&tangent,
      &&arcCosine, &&arcSine, &&arcTangent, &&log, &&ln, &&exp, &&sqrt, &&sinh, &&cosh, &&tanh, &&erf,
      &&add, &&subtract, &&multiply, &&divide, &&power, &&powerBy, &&end,
  };
  static_assert(sizeof kHandlers / sizeof kHandlers[0] == static_cast<size_t>(QuickOp::End) + 1);
  double stack[kStackDepth];
  size_t below = 0;  // values under the top
  double top = 0.0;
  const QuickStep* step = code.quick;
  const QuickStep* const first = code.quick;
  auto index = [&] { return static_cast<size_t>(step - first); };
#define NEXT_STEP goto* kHandlers[static_cast<size_t>((++step)->op)]
  goto* kHandlers[static_cast<size_t>(step->op)];
pushNumber:
  stack[below++] = top;
  top = step->number;
  NEXT_STEP;
pushScaledNumber:
  stack[below++] = top;
  top = Scale(step->number, step->detail);
  NEXT_STEP;
pushX:
  stack[below++] = top;
  top = x;
  NEXT_STEP;
pushY:
  stack[below++] = top;
  top = y;
  NEXT_STEP;
pushParameter:
  stack[below++] = top;
  top = parameters[step->detail].value;
  NEXT_STEP;
sine:
  top = Remembered(*step, index(), top, computed, [](double a) { return fp::Sin(a); });
  NEXT_STEP;
cosine:
  top = Remembered(*step, index(), top, computed, [](double a) { return fp::Cos(a); });
  NEXT_STEP;
tangent:
  top = Remembered(*step, index(), top, computed, [](double a) { return fp::Tan(a); });
  NEXT_STEP;
arcCosine:
  top = Remembered(*step, index(), top, computed, [](double a) { return fp::Acos(a); });
  NEXT_STEP;
arcSine:
  top = Remembered(*step, index(), top, computed, [](double a) { return fp::Asin(a); });
  NEXT_STEP;
arcTangent:
  top = Remembered(*step, index(), top, computed, [](double a) { return fp::Atan(a); });
  NEXT_STEP;
exp:
  top = Remembered(*step, index(), top, computed, [](double a) { return fp::Exp(a); });
  NEXT_STEP;
sinh:
  top = Remembered(*step, index(), top, computed, HyperbolicSine);
  NEXT_STEP;
cosh:
  top = Remembered(*step, index(), top, computed, HyperbolicCosine);
  NEXT_STEP;
tanh:
  top = Remembered(*step, index(), top, computed, HyperbolicTangent);
  NEXT_STEP;
sqrt:
  top = SquareRoot(top, errors);
  NEXT_STEP;
ln:
  if (!Logarithm(Operation::Ln, top, top, errors)) return false;
  NEXT_STEP;
log:
  if (!Logarithm(Operation::Log, top, top, errors)) return false;
  NEXT_STEP;
erf:
  if (!ErfTableBuilt() || fp::Less(top, 0.0)) return false;
  top = ErfFromTable(top);
  NEXT_STEP;
add:
  top = fp::Add(stack[--below], top);
  NEXT_STEP;
subtract:
  top = fp::Subtract(stack[--below], top);
  NEXT_STEP;
multiply:
  top = fp::Multiply(stack[--below], top);
  NEXT_STEP;
divide:
  if (top == 0.0) return false;
  top = Quotient(stack[--below], top);
  NEXT_STEP;
power: {
  int exponent = 0;
  if (ReadExponent(top, exponent) != Exponent::Whole) return false;
  if (!WholePower(stack[--below], exponent, top)) return false;
  NEXT_STEP;
}
powerBy:
  if (!WholePower(top, step->exponent, top)) return false;
  NEXT_STEP;
#undef NEXT_STEP
end:
  result = top;
  // Every value computed counts, also those left below the result.
  asm volatile("" : : "r"(stack) : "memory");
  return true;
}

// The values computed by an evaluation that raised no reported exception
// may stand for the same computation later: it would raise none either.
void KeepRemembered(const RpnCode& code, uint64_t computed) {
  for (; computed != 0; computed &= computed - 1) code.quick[__builtin_ctzll(computed)].memoValid = true;
}

// An operation whose floating-point exceptions are reported: flags cleared
// before, tested after.
void BeginOperation(double& a, double& b) {
  RearmFpDialogue();
  FpFence(a);
  FpFence(b);
}

void EndOperation(double& value) {
  FpFence(value);
  if (FpExceptionsRaised()) ReportFpExceptions();
}

enum class Outcome { Value, Failed };

Outcome ApplyBinaryStepByStep(Operation operation, double a, double b, double& value) {
  switch (operation) {
    case Operation::Add:
    case Operation::Subtract:
      BeginOperation(a, b);
      value = operation == Operation::Add ? fp::Add(a, b) : fp::Subtract(a, b);
      EndOperation(value);
      return Outcome::Value;
    case Operation::Multiply:
      BeginOperation(a, b);
      value = fp::Multiply(a, b);
      EndOperation(value);
      // A dialogue since the last multiplication replaces the product, and
      // the answer N ends the evaluation here.
      return ConsumeFpDialogue(value) ? Outcome::Failed : Outcome::Value;
    case Operation::Divide: {
      BeginOperation(a, b);
      const bool byZero = b == 0.0;
      value = byZero ? 0.0 : Quotient(a, b);
      EndOperation(value);
      if (!byZero) return Outcome::Value;
      ShowRowMessage(Sj("0 で割ろうとした"), kDivisionMessageBlanks);
      return Outcome::Failed;
    }
    default: {
      BeginOperation(a, b);
      int exponent = 0;
      const Exponent kind = ReadExponent(b, exponent);
      // The comparisons are work of this operation too.
      double checked = static_cast<double>(kind);
      EndOperation(checked);
      if (kind == Exponent::NotWhole) {
        const char* message = Sj(" ^ は整数のべき乗であること");
        ShowRowMessage(message, std::strlen(message));
      }
      if (kind != Exponent::Whole || StopAtWaitRequested()) return Outcome::Failed;
      // Each step an operation of its own.
      return WholePowerStepByStep(a, exponent, value) ? Outcome::Value : Outcome::Failed;
    }
  }
}

Outcome ApplyFunctionStepByStep(Operation operation, double a, double& value, ErrorSet& errors) {
  double unused = 0.0;
  BeginOperation(a, unused);
  bool ok = true;
  if (operation == Operation::Erf) {
    value = ErfLookup(a);
  } else {
    value = 0.0;
    ok = ApplyFunction(operation, a, value, errors);
  }
  EndOperation(value);
  return ok ? Outcome::Value : Outcome::Failed;
}

}  // namespace

bool EvaluateRpnStepByStep(const RpnCode& code, const ParameterTable& parameters, double x, double y,
                           double& result, ErrorSet& errors) {
  ClearDialogueErrors();
  auto finish = [&](bool ok, double value) {
    errors = static_cast<ErrorSet>(errors | DialogueErrors());
    result = ok ? value : 0.0;
    return ok;
  };
  if (code.empty) return finish(false, 0.0);
  ArmFpDialogue();
  double stack[kStackDepth];
  size_t count = 0;
  for (size_t i = 0; i < code.count; ++i) {
    const RpnInstruction& instruction = code.instructions[i];
    double value = 0.0;
    switch (instruction.step) {
      case RpnStep::Fail: return finish(false, 0.0);
      case RpnStep::PushNumber: value = instruction.number; break;
      case RpnStep::PushScaledNumber: {
        double number = instruction.number;
        double unused = 0.0;
        BeginOperation(number, unused);
        value = Scale(number, instruction.detail);
        EndOperation(value);
        break;
      }
      case RpnStep::PushX: value = x; break;
      case RpnStep::PushY: value = y; break;
      case RpnStep::PushParameter: value = parameters[instruction.detail].value; break;
      case RpnStep::Apply: {
        const Operation operation = instruction.operation;
        Outcome outcome = Outcome::Failed;
        if (IsBinaryOperation(operation)) {
          if (count < 2) return finish(false, 0.0);
          const double b = stack[--count];
          const double a = stack[--count];
          outcome = ApplyBinaryStepByStep(operation, a, b, value);
        } else {
          if (count < 1) return finish(false, 0.0);
          const double a = stack[--count];
          outcome = ApplyFunctionStepByStep(operation, a, value, errors);
        }
        if (outcome == Outcome::Failed) return finish(false, 0.0);
        break;
      }
    }
    // E or Esc at a wait of this evaluation stops the drawing: nothing
    // more of it counts.
    if (StopAtWaitRequested()) return finish(false, 0.0);
    if (count >= kStackDepth) return finish(false, 0.0);
    stack[count++] = value;
  }
  if (count == 0) return finish(false, 0.0);
  return finish(true, stack[count - 1]);
}

bool EvaluateRpnCode(const RpnCode& code, const ParameterTable& parameters, double x, double y, double& result,
                     ErrorSet& errors) {
  // A dialogue not yet consumed changes the next product: step by step.
  if (code.straight && !FpExceptionPending()) {
    double value = 0.0;
    ErrorSet domainErrors = 0;
    uint64_t computed = 0;
    if (RunQuick(code, parameters, x, y, value, domainErrors, computed)) {
      FpFence(value);
      // Any flag, also one left by work before this evaluation, sends it
      // the careful way, which clears the flags before each operation.
      if (!FpExceptionsRaised()) {
        KeepRemembered(code, computed);
        result = value;
        errors = static_cast<ErrorSet>(errors | domainErrors);
        return true;
      }
    }
  }
  return EvaluateRpnStepByStep(code, parameters, x, y, result, errors);
}

bool EvaluateRpn(const char* rpn, size_t rpnSize, const ParameterTable& parameters, double x, double y,
                 double& result, ErrorSet& errors) {
  RpnCode code;
  DecodeRpn(rpn, rpnSize, parameters, code);
  return EvaluateRpnCode(code, parameters, x, y, result, errors);
}

}  // namespace expr
