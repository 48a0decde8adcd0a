// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/line_evaluation.h"

#include <cstring>
#include <vector>

#include "expr/error_function.h"
#include "expr/fp_operations.h"
#include "expr/step_arithmetic.h"
#include "expr/whole_power.h"

namespace expr {
namespace {

using step_arithmetic::HyperbolicCosine;
using step_arithmetic::HyperbolicSine;
using step_arithmetic::HyperbolicTangent;
using step_arithmetic::Logarithm;
using step_arithmetic::Quotient;
using step_arithmetic::Scale;
using step_arithmetic::SquareRoot;

// Evaluates a straight program for all points of a line at once: each step runs over the whole
// line before the next, on a stack whose places hold one number or an array. EvaluateLine returns
// false for what must be done point by point, such as a division by zero. A FamilyMemory carries
// from line to line the parts of the formula that depend on the changing coordinate alone; after
// each line Keep or Drop settles them, and Forget is needed once the coordinates change. The
// stack's arrays are shared, so evaluations must not overlap.
constexpr int kMostSteps = static_cast<int>(kMaxRpnInstructions) + 1;

// What a value depends on, one bit each; none: numbers alone.
enum Depends : uint8_t { kAlong = 1, kAcross = 2, kParameter = 4 };

// A value on the stack: the same at every point (`values` null), or one per
// point.
struct Operand {
  // May point into slotValues, the caller's arrays or the kept parts; steps only read through it
  // and write their results to slotValues.
  const double* values;
  double scalar;
};

// Room for the values of each place of the stack.
double slotValues[kStackDepth + 1][kMostLinePoints];

}  // namespace

struct FamilyMemory::State {
  bool analysed{false};
  const RpnCode* code{nullptr};
  bool alongX{false};
  int count{0};
  // The parts worth keeping: those that depend on the changing coordinate
  // alone (and are more than the coordinate itself), whose value goes into
  // a step that depends on more, or is left on the stack. For each step:
  // the step that ends the part beginning there, or -1; the place of the
  // part it ends among the kept values, or -1.
  int16_t partBeginningAt[kMostSteps];
  int16_t partEndingAt[kMostSteps];
  int parts{0};
  bool known[kMostSteps];  // its values are kept
  bool fresh[kMostSteps];  // computed by the last evaluation, kept if it went well
  bool anyFresh{false};
  std::vector<double> values;  // `count` for each part

  // Valid only for a step that ends a part. With 50 points, the part numbered 1 starts at offset
  // 50.
  double* ValuesOf(int step) { return values.data() + static_cast<size_t>(partEndingAt[step]) * static_cast<size_t>(count); }

  void Forget() {
    analysed = false;
    std::memset(known, 0, sizeof known);
    std::memset(fresh, 0, sizeof fresh);
    anyFresh = false;
  }

  // A straight program's stack never runs empty or over.
  void Analyse(const RpnCode& program, bool along, int points) {
    Forget();
    code = &program;
    alongX = along;
    count = points;
    analysed = true;
    // Bytes of all ones read as -1 in an int16_t, the mark for no part.
    std::memset(partBeginningAt, -1, sizeof partBeginningAt);
    std::memset(partEndingAt, -1, sizeof partEndingAt);
    // These follow the stack an evaluation would have: for each place, what its value depends on,
    // the step its computation starts at and the step that produced it.
    uint8_t depends[kStackDepth + 1];
    int16_t begins[kStackDepth + 1];
    int16_t producedBy[kStackDepth + 1];
    int16_t beginOf[kMostSteps];
    bool ends[kMostSteps] = {};
    int depth = 0;
    for (int k = 0; k < program.quickCount; ++k) {
      const QuickOp op = program.quick[k].op;
      int consumed = 1;
      uint8_t result = 0;
      switch (op) {
        case QuickOp::PushNumber:
        case QuickOp::PushScaledNumber: consumed = 0; break;
        case QuickOp::PushX: consumed = 0; result = along ? kAlong : kAcross; break;
        case QuickOp::PushY: consumed = 0; result = along ? kAcross : kAlong; break;
        case QuickOp::PushParameter: consumed = 0; result = kParameter; break;
        case QuickOp::Add:
        case QuickOp::Subtract:
        case QuickOp::Multiply:
        case QuickOp::Divide:
        case QuickOp::Power: consumed = 2; break;
        default: break;  // one argument
      }
      int16_t begin = static_cast<int16_t>(k);
      for (int i = depth - consumed; i < depth; ++i) result = static_cast<uint8_t>(result | depends[i]);
      for (int i = depth - consumed; i < depth; ++i) {
        // An operand of the changing coordinate alone ends a part when the result depends on more.
        // For SIN(X)*Y along X, the product has kAlong | kAcross, which marks step 1, the sine. In
        // X*2 the result stays kAlong and the part goes on growing.
        if (depends[i] == kAlong && result != kAlong) ends[producedBy[i]] = true;
      }
      // A result's computation starts where that of its deepest operand does; a push starts at
      // itself.
      if (consumed > 0) begin = begins[depth - consumed];
      depth -= consumed;
      depends[depth] = result;
      begins[depth] = begin;
      producedBy[depth] = static_cast<int16_t>(k);
      beginOf[k] = begin;
      ++depth;
    }
    for (int i = 0; i < depth; ++i) {
      if (depends[i] == kAlong) ends[producedBy[i]] = true;
    }
    parts = 0;
    for (int k = 0; k < program.quickCount; ++k) {
      // A part that begins where it ends is the coordinate itself, whose values the caller
      // supplies. Parts never overlap, since a value that depends on more never returns to kAlong
      // alone, so one entry for each beginning is enough. SIN(X)*Y gives partBeginningAt[0] = 1
      // and partEndingAt[1] = 0.
      if (!ends[k] || beginOf[k] == k) continue;
      partBeginningAt[beginOf[k]] = static_cast<int16_t>(k);
      partEndingAt[k] = static_cast<int16_t>(parts++);
    }
    values.assign(static_cast<size_t>(parts) * static_cast<size_t>(count), 0.0);
  }
};

FamilyMemory::FamilyMemory() : state_(std::make_unique<State>()) {}
FamilyMemory::~FamilyMemory() = default;

void FamilyMemory::Forget() { state_->Forget(); }

void FamilyMemory::Keep() {
  if (!state_->anyFresh) return;
  // A kept part is not computed again, so its exceptions and domain errors do not come again
  // either; only parts of a line that went well may be kept.
  for (int k = 0; k < kMostSteps; ++k) state_->known[k] = state_->known[k] || state_->fresh[k];
  Drop();
}

void FamilyMemory::Drop() {
  // Needed after a refused line too, whose finished parts may already be marked fresh.
  if (!state_->anyFresh) return;
  std::memset(state_->fresh, 0, sizeof state_->fresh);
  state_->anyFresh = false;
}

namespace {

template <typename Function>
void Unary(Operand& a, double* out, int count, Function function) {
  if (a.values == nullptr) {
    a.scalar = function(a.scalar);
    return;
  }
  for (int j = 0; j < count; ++j) out[j] = function(a.values[j]);
  a.values = out;
}

// The result takes the place of a. The array out may be the one a already points to, since each
// point is read before it is written.
template <typename Function>
void Binary(Operand& a, const Operand& b, double* out, int count, Function function) {
  if (a.values == nullptr && b.values == nullptr) {
    a.scalar = function(a.scalar, b.scalar);
  } else if (a.values == nullptr) {
    for (int j = 0; j < count; ++j) out[j] = function(a.scalar, b.values[j]);
    a.values = out;
  } else if (b.values == nullptr) {
    for (int j = 0; j < count; ++j) out[j] = function(a.values[j], b.scalar);
    a.values = out;
  } else {
    for (int j = 0; j < count; ++j) out[j] = function(a.values[j], b.values[j]);
    a.values = out;
  }
}

bool AnyZero(const Operand& a, int count) {
  if (a.values == nullptr) return a.scalar == 0.0;
  bool zero = false;
  // -0.0 counts as zero, a NaN does not.
  for (int j = 0; j < count; ++j) zero |= a.values[j] == 0.0;
  return zero;
}

}  // namespace

bool EvaluateLine(const RpnCode& code, const ParameterTable& parameters, const LineInputs& inputs, double* results,
                  ErrorSet& errors, FamilyMemory* memory) {
  const int count = inputs.count;
  if (!code.straight || count < 1 || count > kMostLinePoints) return false;
  FamilyMemory::State* kept = memory != nullptr ? memory->state_.get() : nullptr;
  if (kept != nullptr) {
    // Only the program's address, the direction and the count are compared. Other coordinates, or
    // a new program at the same address, go unnoticed here and need a Forget first.
    if (!kept->analysed || kept->code != &code || kept->alongX != inputs.alongX || kept->count != count) {
      kept->Analyse(code, inputs.alongX, count);
    }
  }
  Operand stack[kStackDepth + 1];
  int depth = 0;
  // Held back until the line succeeds: a refused line leaves errors and results untouched.
  ErrorSet domainErrors = 0;
  for (int k = 0; k < code.quickCount; ++k) {
    if (kept != nullptr && kept->partBeginningAt[k] >= 0 && kept->known[kept->partBeginningAt[k]]) {
      // The steps of a known part are skipped: with partBeginningAt[0] = 1 its values go on the
      // stack, k becomes 1 and the loop goes on at step 2.
      const int end = kept->partBeginningAt[k];
      stack[depth++] = Operand{kept->ValuesOf(end), 0.0};
      k = end;
      continue;
    }
    const QuickStep& step = code.quick[k];
    // The array of the top place, which a step of one argument overwrites. Pushes do not use it,
    // so index 0 serves for an empty stack; steps of two arguments pick theirs after lowering
    // depth.
    double* const out = slotValues[depth > 0 ? depth - 1 : 0];
    switch (step.op) {
      case QuickOp::PushNumber: stack[depth++] = Operand{nullptr, step.number}; break;
      case QuickOp::PushScaledNumber: stack[depth++] = Operand{nullptr, Scale(step.number, step.detail)}; break;
      case QuickOp::PushX:
        stack[depth++] = inputs.alongX ? Operand{inputs.along, 0.0} : Operand{nullptr, inputs.across};
        break;
      case QuickOp::PushY:
        stack[depth++] = inputs.alongX ? Operand{nullptr, inputs.across} : Operand{inputs.along, 0.0};
        break;
      case QuickOp::PushParameter: {
        // A parameter has one value per point where the caller gives an array, else the single one
        // of the table.
        const double* values = inputs.parameterValues[step.detail];
        stack[depth++] = values != nullptr ? Operand{values, 0.0} : Operand{nullptr, parameters[step.detail].value};
        break;
      }
      case QuickOp::Sin: Unary(stack[depth - 1], out, count, [](double a) { return fp::Sin(a); }); break;
      case QuickOp::Cos: Unary(stack[depth - 1], out, count, [](double a) { return fp::Cos(a); }); break;
      case QuickOp::Tan: Unary(stack[depth - 1], out, count, [](double a) { return fp::Tan(a); }); break;
      case QuickOp::Acos: Unary(stack[depth - 1], out, count, [](double a) { return fp::Acos(a); }); break;
      case QuickOp::Asin: Unary(stack[depth - 1], out, count, [](double a) { return fp::Asin(a); }); break;
      case QuickOp::Atan: Unary(stack[depth - 1], out, count, [](double a) { return fp::Atan(a); }); break;
      case QuickOp::Exp: Unary(stack[depth - 1], out, count, [](double a) { return fp::Exp(a); }); break;
      case QuickOp::Sinh: Unary(stack[depth - 1], out, count, HyperbolicSine); break;
      case QuickOp::Cosh: Unary(stack[depth - 1], out, count, HyperbolicCosine); break;
      case QuickOp::Tanh: Unary(stack[depth - 1], out, count, HyperbolicTangent); break;
      case QuickOp::Sqrt:
        Unary(stack[depth - 1], out, count, [&](double a) { return SquareRoot(a, domainErrors); });
        break;
      case QuickOp::Ln:
      case QuickOp::Log: {
        const Operation operation = step.op == QuickOp::Ln ? Operation::Ln : Operation::Log;
        // One zero among the arguments refuses the whole line before any logarithm is taken.
        if (AnyZero(stack[depth - 1], count)) return false;
        Unary(stack[depth - 1], out, count, [&](double a) {
          double value = 0.0;
          Logarithm(operation, a, value, domainErrors);
          return value;
        });
        break;
      }
      case QuickOp::Erf: {
        if (!ErfTableBuilt()) return false;
        const Operand& a = stack[depth - 1];
        bool negative = a.values == nullptr && fp::Less(a.scalar, 0.0);
        // Every point is compared, with no early end, so that a NaN anywhere raises its invalid
        // flag.
        for (int j = 0; a.values != nullptr && j < count; ++j) negative |= fp::Less(a.values[j], 0.0);
        if (negative) return false;
        Unary(stack[depth - 1], out, count, ErfFromTable);
        break;
      }
      case QuickOp::Add:
        --depth;
        Binary(stack[depth - 1], stack[depth], slotValues[depth - 1], count,
               [](double a, double b) { return fp::Add(a, b); });
        break;
      case QuickOp::Subtract:
        --depth;
        Binary(stack[depth - 1], stack[depth], slotValues[depth - 1], count,
               [](double a, double b) { return fp::Subtract(a, b); });
        break;
      case QuickOp::Multiply:
        --depth;
        Binary(stack[depth - 1], stack[depth], slotValues[depth - 1], count,
               [](double a, double b) { return fp::Multiply(a, b); });
        break;
      case QuickOp::Divide:
        --depth;
        // The message for a division by zero waits for a key at each point concerned, so the line
        // goes back to its points.
        if (AnyZero(stack[depth], count)) return false;
        Binary(stack[depth - 1], stack[depth], slotValues[depth - 1], count, Quotient);
        break;
      case QuickOp::Power: {
        --depth;
        bool usual = true;
        Binary(stack[depth - 1], stack[depth], slotValues[depth - 1], count, [&](double a, double b) {
          int exponent = 0;
          double value = 0.0;
          // After the first unusual point the && skips the work for the rest; their 0.0 is never
          // used, as the line is refused.
          usual = usual && ReadExponent(b, exponent) == Exponent::Whole && WholePower(a, exponent, value);
          return value;
        });
        if (!usual) return false;
        break;
      }
      case QuickOp::PowerBy: {
        bool usual = true;
        const int exponent = step.exponent;
        Operand& base = stack[depth - 1];
        if (base.values != nullptr && (exponent >= kSideBySideFromSteps || exponent <= -kSideBySideFromSteps)) {
          // A long power of every point: the points' products side by side.
          // Whatever they raise sends the line back to its points, as below.
          if (!WholePowers(base.values, out, count, exponent)) return false;
          base.values = out;
          break;
        }
        Unary(stack[depth - 1], out, count, [&](double a) {
          double value = 0.0;
          usual = usual && WholePower(a, exponent, value);
          return value;
        });
        if (!usual) return false;
        break;
      }
      case QuickOp::End: break;
    }
    // Copied out because later steps reuse the slot. The values pointer is set here, since what
    // depends on the changing coordinate is held as an array.
    if (kept != nullptr && kept->partEndingAt[k] >= 0) {
      // A part of the changing coordinate alone: its values are kept.
      std::memcpy(kept->ValuesOf(k), stack[depth - 1].values, sizeof(double) * static_cast<size_t>(count));
      kept->fresh[k] = true;
      kept->anyFresh = true;
    }
  }
  const Operand& top = stack[depth - 1];
  // A formula without per-point values, such as 2+3, ends as one number, repeated for every point.
  if (top.values == nullptr) {
    for (int j = 0; j < count; ++j) results[j] = top.scalar;
  } else {
    std::memcpy(results, top.values, sizeof(double) * static_cast<size_t>(count));
  }
  // Every value computed counts, also those left below the result.
  asm volatile("" : : "r"(stack) : "memory");
  errors = static_cast<ErrorSet>(errors | domainErrors);
  return true;
}

}  // namespace expr
