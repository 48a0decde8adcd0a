// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/rpn_code.h"

#include <cmath>
#include <cstring>

#include "expr/formula_text.h"
#include "expr/fp_operations.h"
#include "text/fixed_text.h"

namespace expr {
namespace {

// Turns the comma-separated text of a reverse Polish program into instructions that can be run
// many times without reading the text again. DecodeRpn cuts the text into fields and DecodeField
// makes one instruction of each. IsStraight then walks the result, counting stack depth, and only
// a program that passes gets its quick form from BuildQuickForm. ReadExponent supplies the rule
// that decides which constant powers are folded there.
bool FieldIs(const char* field, size_t length, const char* text) {
  return length == std::strlen(text) && std::memcmp(field, text, length) == 0;
}

// The tests run in a fixed order: X, Y and PAI hide a parameter of the same name, and a parameter
// hides a function, such as one named SIN. An instruction starts as Fail, so a field that matches
// nothing is returned as a failure.
RpnInstruction DecodeField(const char* field, size_t length, const ParameterTable& parameters) {
  RpnInstruction instruction;
  if (length == 0 || length > kFieldChars) return instruction;
  if (field[0] >= '0' && field[0] <= '9') {
    double value = 0.0;
    if (ReadFormulaNumber(field, length, value)) {
      instruction.step = RpnStep::PushNumber;
    } else if (IsUnitSuffix(field[length - 1]) && ReadFormulaNumber(field, length - 1, value)) {
      instruction.step = RpnStep::PushScaledNumber;
      instruction.detail = static_cast<uint8_t>(field[length - 1]);
    }
    instruction.number = value;
    return instruction;
  }
  if (FieldIs(field, length, "X")) {
    instruction.step = RpnStep::PushX;
    return instruction;
  }
  if (FieldIs(field, length, "Y")) {
    instruction.step = RpnStep::PushY;
    return instruction;
  }
  if (FieldIs(field, length, "PAI")) {
    instruction.step = RpnStep::PushNumber;
    instruction.number = kPai;
    return instruction;
  }
  for (int k = 0; k < definition::kParameterCount; ++k) {
    const char* name = parameters[k].name;
    if (EqualIgnoringCase(field, length, name, fixed_text::Length(name, sizeof parameters[k].name))) {
      instruction.step = RpnStep::PushParameter;
      instruction.detail = static_cast<uint8_t>(k);
      return instruction;
    }
  }
  if (const OperatorEntry* entry = FindOperator(field, length)) {
    instruction.step = RpnStep::Apply;
    instruction.operation = entry->operation;
  }
  return instruction;
}

// Whether the stack stays within its depth and never runs empty.
bool IsStraight(const RpnCode& code) {
  size_t depth = 0;
  for (size_t i = 0; i < code.count; ++i) {
    const RpnInstruction& instruction = code.instructions[i];
    switch (instruction.step) {
      case RpnStep::Fail: return false;
      case RpnStep::Apply: {
        const bool binary = IsBinaryOperation(instruction.operation);
        // A binary step takes two values and leaves one; a function replaces the top. X,Y,+ goes
        // through depths 1, 2, 1, while X,+ fails here at depth 1.
        if (depth < (binary ? 2u : 1u)) return false;
        if (binary) --depth;
        break;
      }
      default:
        if (++depth > kStackDepth) return false;
        break;
    }
  }
  return depth > 0;
}

// The two enums order their members differently, so a cast would pick wrong steps. Erf leaves the
// switch for the final return, which gives every path a value.
QuickOp QuickOpOf(Operation operation) {
  switch (operation) {
    case Operation::Add: return QuickOp::Add;
    case Operation::Subtract: return QuickOp::Subtract;
    case Operation::Multiply: return QuickOp::Multiply;
    case Operation::Divide: return QuickOp::Divide;
    case Operation::Power: return QuickOp::Power;
    case Operation::Sin: return QuickOp::Sin;
    case Operation::Cos: return QuickOp::Cos;
    case Operation::Tan: return QuickOp::Tan;
    case Operation::Acos: return QuickOp::Acos;
    case Operation::Asin: return QuickOp::Asin;
    case Operation::Atan: return QuickOp::Atan;
    case Operation::Log: return QuickOp::Log;
    case Operation::Ln: return QuickOp::Ln;
    case Operation::Exp: return QuickOp::Exp;
    case Operation::Sqrt: return QuickOp::Sqrt;
    case Operation::Sinh: return QuickOp::Sinh;
    case Operation::Cosh: return QuickOp::Cosh;
    case Operation::Tanh: return QuickOp::Tanh;
    case Operation::Erf: break;
  }
  return QuickOp::Erf;
}

void BuildQuickForm(RpnCode& code) {
  code.quickCount = 0;
  for (size_t i = 0; i < code.count; ++i) {
    const RpnInstruction& instruction = code.instructions[i];
    QuickStep step;
    step.detail = instruction.detail;
    step.number = instruction.number;
    switch (instruction.step) {
      case RpnStep::PushNumber: {
        int exponent = 0;
        // The number just before ^ is its exponent, so X,2,^ becomes PushX and PowerBy with
        // exponent 2. An exponent of 2.005 is only nearly whole and stays as PushNumber followed
        // by Power.
        const bool nextIsPower = i + 1 < code.count && code.instructions[i + 1].step == RpnStep::Apply &&
                                 code.instructions[i + 1].operation == Operation::Power;
        if (nextIsPower && ReadExponent(instruction.number, exponent) == Exponent::Whole) {
          step.op = QuickOp::PowerBy;
          step.exponent = exponent;
          ++i;
        } else {
          step.op = QuickOp::PushNumber;
        }
        break;
      }
      case RpnStep::PushScaledNumber: step.op = QuickOp::PushScaledNumber; break;
      case RpnStep::PushX: step.op = QuickOp::PushX; break;
      case RpnStep::PushY: step.op = QuickOp::PushY; break;
      case RpnStep::PushParameter: step.op = QuickOp::PushParameter; break;
      case RpnStep::Apply: step.op = QuickOpOf(instruction.operation); break;
      case RpnStep::Fail: break;  // a straight program has none
    }
    // Copying the whole step also clears the memo fields left by a program decoded earlier into
    // the same RpnCode.
    code.quick[code.quickCount++] = step;
  }
  // There is always room: quickCount is at most count, and `quick` has one slot more than
  // `instructions`.
  code.quick[code.quickCount].op = QuickOp::End;
}

}  // namespace

Exponent ReadExponent(double b, int& exponent) {
  // The range test comes before the cast, which is undefined for values an int cannot hold;
  // `exponent` is not written in that case.
  if (!(fp::GreaterOrEqual(b, -32768.0) && fp::LessOrEqual(b, 32767.0))) return Exponent::OutOfRange;
  exponent = static_cast<int>(b);  // toward zero
  const double whole = exponent;
  // The distance is measured from the truncated value: 2.005 gives 2 and NearlyWhole, 2.5 gives 2
  // and NotWhole.
  if (fp::Greater(std::fabs(fp::Subtract(b, whole)), 0.01)) return Exponent::NotWhole;
  return whole == b ? Exponent::Whole : Exponent::NearlyWhole;
}

void DecodeRpn(const char* rpn, size_t rpnSize, const ParameterTable& parameters, RpnCode& code) {
  code.count = 0;
  code.straight = false;
  code.quickCount = 0;
  const size_t length = fixed_text::Length(rpn, rpnSize);
  code.empty = length == 0;
  if (length > kSurfaceRpnSize) {
    code.instructions[code.count++] = RpnInstruction{};
    return;
  }
  size_t position = 0;
  while (position < length && code.count < kMaxRpnInstructions) {
    const char* comma = static_cast<const char*>(std::memchr(rpn + position, ',', length - position));
    const size_t end = comma == nullptr ? length : static_cast<size_t>(comma - rpn);
    const RpnInstruction instruction = DecodeField(rpn + position, end - position, parameters);
    code.instructions[code.count++] = instruction;
    // A comma as the last character ends the loop without adding an empty field; two commas in a
    // row give an empty field, which decodes to Fail.
    position = comma == nullptr ? length : end + 1;
    // Nothing after a failing field is ever reached.
    if (instruction.step == RpnStep::Fail) break;
  }
  // Fields beyond what the instructions hold cannot come from a program
  // text of 101 bytes; should they, the program fails where it is cut.
  if (position < length && code.instructions[code.count - 1].step != RpnStep::Fail) {
    code.instructions[code.count - 1] = RpnInstruction{};
  }
  code.straight = IsStraight(code);
  if (code.straight) BuildQuickForm(code);
}

}  // namespace expr
