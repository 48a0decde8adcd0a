// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/definition_compiler.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "expr/evaluation_waits.h"
#include "expr/formula_text.h"
#include "expr/rpn_code.h"
#include "expr/rpn_conversion.h"
#include "expr/rpn_evaluation.h"
#include "text/console_text.h"
#include "text/fixed_text.h"

namespace expr {
namespace {

using definition::Definition;
using definition::kParameterCount;
using definition::ParameterEntry;

constexpr size_t kNameSize = sizeof ParameterEntry::name;
constexpr size_t kRpnSize = sizeof ParameterEntry::rpn;
constexpr size_t kSurfaceMessageSize = 81;
constexpr size_t kParameterMessageSize = 89;

// The parameter programs decoded for the surface computation, with the
// names and program texts they were decoded from.
struct CompilerState {
  RpnCode codes[kParameterCount];
  char names[kParameterCount][kNameSize]{};
  char rpns[kParameterCount][kRpnSize]{};
  bool decoded[kParameterCount]{};
  // The entries due at the later points of the current line.
  const Definition* laterPointsOf{nullptr};
  char laterPointsAxis{0};
  uint32_t dueAtLaterPoints{0};
};
CompilerState state;

std::string Text(const char* text, size_t size) { return std::string(text, fixed_text::Length(text, size)); }

void ShowCut(const std::string& text, size_t size) {
  char message[kParameterMessageSize];
  fixed_text::Copy(message, size, text.data(), text.size());
  console_text::ShowMessage(message, size);
}

// X, Y, Z and PAI, and the function names: the scanner would find these
// before, or instead of, a parameter of that name.
bool IsReservedName(const char* name, size_t length) {
  if (length == 1) {
    const char first = name[0] >= 'a' && name[0] <= 'z' ? static_cast<char>(name[0] - 'a' + 'A') : name[0];
    if (first == 'X' || first == 'Y' || first == 'Z') return true;
  }
  static const char* const kReserved[] = {"PAI",  "ERF",  "SIN", "COS", "TAN",  "EXP",  "SQRT", "ATAN",
                                          "ASIN", "ACOS", "LOG", "LN",  "SINH", "COSH", "TANH"};
  for (const char* reserved : kReserved) {
    if (EqualIgnoringCase(name, length, reserved, std::strlen(reserved))) return true;
  }
  return false;
}

bool ValidateParameterNames(const Definition& d) {
  for (const ParameterEntry& entry : d.parameters) {
    if (IsReservedName(entry.name, fixed_text::Length(entry.name))) {
      console_text::ShowMessage(Sj("Param Name Error: X,Y,Z,PAI や 組込関数名 は使えない"));
      return false;
    }
  }
  return true;
}

bool CompileSurfaceFormula(const Definition& d, char (&surfaceRpn)[kSurfaceRpnSize]) {
  char errorText[81];
  if (ConvertToRpn(d.formula, d.parameters, errorText, surfaceRpn)) return true;
  std::string message = Sj(" RPN 変換エラー、計算式が間違っているのでは？  ");
  message += "\"" + Text(d.formula, sizeof d.formula) + "\",\"" + Text(surfaceRpn, sizeof surfaceRpn) + "\",\"" +
             Text(errorText, sizeof errorText) + "\"";
  ShowCut(message, kSurfaceMessageSize);
  return false;
}

bool CheckAxes(const Definition& d) {
  static const char* const kMessages[3] = {" X 軸設定ミス", " Y 軸設定ミス", " Z 軸設定ミス"};
  for (int axis = 0; axis < 3; ++axis) {
    const definition::AxisSetting& a = d.axes[axis];
    // At most 100 ticks; a negative tick passes that test.
    if (!(a.low < a.high) || a.tick == 0.0 || !((a.high - a.low) / a.tick <= 100.0)) {
      console_text::ShowMessage(Sj(kMessages[axis]));
      return false;
    }
  }
  return true;
}

bool CompileParameters(Definition& d) {
  for (int i = 0; i < kParameterCount; ++i) {
    ParameterEntry& entry = d.parameters[i];
    if (fixed_text::Length(entry.name) == 0) continue;
    char errorText[kParameterMessageSize];
    char rpn[kRpnSize];
    // A program longer than the entry's field is refused, not cut.
    if (ConvertToRpn(entry.formula, d.parameters, errorText, rpn)) {
      fixed_text::Copy(entry.rpn, rpn, sizeof rpn);
      continue;
    }
    char number[8];
    std::snprintf(number, sizeof number, "%02d", i);
    std::string message = std::string(" No=") + number + Sj(" 係数がおかしい ") + Sj("RPN に変換不可 ") +
                          Text(entry.formula, sizeof entry.formula) + "' " + Text(errorText, sizeof errorText);
    ShowCut(message, kParameterMessageSize);
    return false;
  }
  return true;
}

// Which dependency codes make an entry due at this point.
struct DueDependencies {
  bool byCode[4];
  bool otherwise;  // a code outside the four
};

DueDependencies DueAt(char walkAxis, bool firstPoint) {
  DueDependencies due{};
  due.byCode[definition::DependsOnX] = firstPoint || walkAxis == 'X';
  due.byCode[definition::DependsOnY] = firstPoint || walkAxis == 'Y';
  due.byCode[definition::DependsOnBoth] = true;
  due.byCode[definition::DependsOnNone] = firstPoint;
  due.otherwise = firstPoint;
  return due;
}

// The entries to evaluate, one bit each.
uint32_t FindEntriesDue(const Definition& d, char walkAxis, bool firstPoint) {
  const DueDependencies due = DueAt(walkAxis, firstPoint);
  uint32_t entries = 0;
  for (int i = 0; i < kParameterCount; ++i) {
    const ParameterEntry& entry = d.parameters[i];
    const bool byDependency = entry.dependency < 4 ? due.byCode[entry.dependency] : due.otherwise;
    if (entry.name[0] != '\0' && byDependency) entries |= 1u << i;
  }
  return entries;
}

// The same, for every point of a surface: the entries due at the later
// points of a line are found at its first point (or at the first call after
// the dependencies were analysed) and kept for the rest of the line, along
// which no name or dependency changes.
uint32_t EntriesDue(const Definition& d, char walkAxis, bool firstPoint) {
  if (firstPoint || state.laterPointsOf != &d || state.laterPointsAxis != walkAxis) {
    state.laterPointsOf = &d;
    state.laterPointsAxis = walkAxis;
    state.dueAtLaterPoints = FindEntriesDue(d, walkAxis, false);
  }
  return firstPoint ? FindEntriesDue(d, walkAxis, true) : state.dueAtLaterPoints;
}

// The decoded program of entry i. At the first point of a line it is
// decoded again if its text or any parameter name changed since; along the
// line nothing changes them.
const RpnCode& ParameterCode(const Definition& d, int i, bool firstPoint, bool& namesChecked) {
  if (firstPoint && !namesChecked) {
    bool same = true;
    for (int k = 0; k < kParameterCount && same; ++k) {
      same = std::memcmp(state.names[k], d.parameters[k].name, kNameSize) == 0;
    }
    if (!same) {
      for (int k = 0; k < kParameterCount; ++k) {
        std::memcpy(state.names[k], d.parameters[k].name, kNameSize);
        state.decoded[k] = false;
      }
    }
    namesChecked = true;
  }
  const ParameterEntry& entry = d.parameters[i];
  if (!state.decoded[i] || (firstPoint && std::memcmp(state.rpns[i], entry.rpn, kRpnSize) != 0)) {
    DecodeRpn(entry.rpn, kRpnSize, d.parameters, state.codes[i]);
    std::memcpy(state.rpns[i], entry.rpn, kRpnSize);
    state.decoded[i] = true;
  }
  return state.codes[i];
}

void ShowParameterFailure(const ParameterEntry& entry, int index) {
  const char* wording = entry.evalFlag ? Sj("計算できない  '") : Sj("RPN を計算できない '");
  ShowCut(std::string(Sj(" 係数がおかしい ")) + wording + Text(entry.rpn, sizeof entry.rpn) + "'",
          kParameterMessageSize);
  char number[8];
  std::snprintf(number, sizeof number, "%3d", index);
  console_text::WriteText(number);
  console_text::ShowMessage(entry.rpn, sizeof entry.rpn);
}

definition::Dependency Combine(uint8_t code, definition::Dependency axis) {
  if (code == definition::DependsOnNone) return axis;
  const auto other = axis == definition::DependsOnX ? definition::DependsOnY : definition::DependsOnX;
  if (code == other) return definition::DependsOnBoth;
  return static_cast<definition::Dependency>(code);
}

bool IsWordDelimiter(char c) { return c != '\0' && std::strchr("}{][()^*/-+ ", c) != nullptr; }

}  // namespace

void InitDefinitionCompiler() { state = CompilerState{}; }

bool CompileDefinition(Definition& definition, char (&surfaceRpn)[kSurfaceRpnSize], ErrorSet& errors) {
  if (!ValidateParameterNames(definition)) return false;
  if (!CompileSurfaceFormula(definition, surfaceRpn)) return false;
  if (!CheckAxes(definition)) return false;
  if (!CompileParameters(definition)) return false;
  return EvaluateParameters(definition, definition.axes[definition::kAxisX].high,
                            definition.axes[definition::kAxisY].high, 'X', true, errors);
}

bool EvaluateParameters(Definition& definition, double x, double y, char walkAxis, bool firstPoint,
                        ErrorSet& errors) {
  bool namesChecked = false;
  for (uint32_t due = EntriesDue(definition, walkAxis, firstPoint); due != 0; due &= due - 1) {
    const int i = __builtin_ctz(due);  // top-down: the lowest entry first
    ParameterEntry& entry = definition.parameters[i];
    const RpnCode& code = ParameterCode(definition, i, firstPoint, namesChecked);
    // Entry 0 always takes the first of the two ways; the others follow it.
    entry.evalFlag = i >= 1 && definition.parameters[0].evalFlag;
    double result = 0.0;
    if (!EvaluateRpnCode(code, definition.parameters, x, y, result, errors)) {
      // Stopped by E or Esc at a wait: the drawing ends, nothing failed.
      if (!StopAtWaitRequested()) ShowParameterFailure(entry, i);
      return false;
    }
    entry.value = result;
  }
  return true;
}

uint32_t EntriesDueAlongLine(const Definition& definition, char walkAxis) {
  return EntriesDue(definition, walkAxis, false);
}

const RpnCode& ParameterProgram(int entry) { return state.codes[entry]; }

void AnalyseDependencies(Definition& definition) {
  state.laterPointsOf = nullptr;
  for (ParameterEntry& entry : definition.parameters) entry.dependency = definition::DependsOnNone;
  for (int i = 0; i < kParameterCount; ++i) {
    ParameterEntry& entry = definition.parameters[i];
    const size_t length = fixed_text::Length(entry.formula);
    size_t position = 0;
    while (position < length) {
      while (position < length && IsWordDelimiter(entry.formula[position])) ++position;
      const size_t begin = position;
      while (position < length && !IsWordDelimiter(entry.formula[position])) ++position;
      const char* word = entry.formula + begin;
      const size_t wordLength = position - begin;
      if (wordLength == 0) continue;
      if (EqualIgnoringCase(word, wordLength, "X", 1)) {
        entry.dependency = Combine(entry.dependency, definition::DependsOnX);
      }
      if (EqualIgnoringCase(word, wordLength, "Y", 1)) {
        entry.dependency = Combine(entry.dependency, definition::DependsOnY);
      }
      // Only entries above count: their dependency is already known.
      for (int k = 0; k < i; ++k) {
        const ParameterEntry& above = definition.parameters[k];
        if (!EqualIgnoringCase(word, wordLength, above.name, fixed_text::Length(above.name))) continue;
        if (above.dependency == definition::DependsOnX || above.dependency == definition::DependsOnY) {
          entry.dependency = Combine(entry.dependency, static_cast<definition::Dependency>(above.dependency));
        } else if (above.dependency == definition::DependsOnBoth) {
          entry.dependency = definition::DependsOnBoth;
        }
      }
    }
  }
}

}  // namespace expr
