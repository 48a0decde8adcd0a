// SPDX-License-Identifier: GPL-3.0-or-later
#include "definition/definition_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "definition/definition_file.h"
#include "definition/definition_screens.h"
#include "text/fixed_text.h"
#include "text/number_text.h"
#include "screen/cp932.h"
#include "system/files.h"

namespace definition {
namespace {

constexpr const char* kLineEnd = "\r\n";
// What the reader keeps of a label, a parameter name and a parameter
// formula; a name or a formula that reaches one more ends its run.
constexpr size_t kLabelBytes = 22;
constexpr size_t kNameChars = 30;
constexpr size_t kFormulaChars = 80;
constexpr int kMostFileAttempts = 999;
constexpr const char* kAxisNames[3] = {"X", "Y", "Z"};

std::string Text(const char* text, size_t size) { return std::string(text, fixed_text::Length(text, size)); }

// A text of the definition in a message.
std::string Quoted(const std::string& text) { return "\"" + cp932::ToUtf8(text) + "\""; }

// Line ends, the end-of-file mark and the like: the reader would end a line
// or the file there. A tab is kept as it is.
bool HasControlCharacter(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return true;
  }
  return false;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameCharacter(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// The name as the reader takes it from a NAME=FORMULA line (the first letter
// in upper case), or empty when such a line cannot carry it: the reader
// would end the name at its first character that is no letter, digit or "_".
std::string NameAsRead(const std::string& name) {
  if (name.empty() || !IsLetter(name[0])) return "";
  for (char c : name)
    if (!IsNameCharacter(c)) return "";
  std::string read = name;
  if (read[0] >= 'a' && read[0] <= 'z') read[0] = static_cast<char>(read[0] - 'a' + 'A');
  return read;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// The shortest text that reads back to the same double.
bool AppendNumber(std::string& out, double value) {
  char text[32];
  char* end = number_text::WriteShortest(text, text + sizeof text, value);
  if (end == nullptr) return false;
  out.append(text, end);
  return true;
}

bool AppendAxis(std::string& out, const AxisSetting& axis, const char* axisName, std::string& error) {
  const std::string label = Text(axis.label, sizeof axis.label);
  const std::string what = std::string("the ") + axisName + " axis name " + Quoted(label);
  if (label.find_first_of("\"'") != std::string::npos) {
    error = what + " holds a quote, which would end it in the file";
    return false;
  }
  if (HasControlCharacter(label)) {
    error = what + " holds a control character";
    return false;
  }
  if (label.size() > kLabelBytes) {
    error = what + " is " + std::to_string(label.size()) + " bytes long; the file keeps " +
            std::to_string(kLabelBytes);
    return false;
  }
  const double values[3] = {axis.high, axis.low, axis.tick};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) out += ", ";
    if (!AppendNumber(out, values[i])) {
      error = std::string("the ") + axisName + " axis has a number that is not finite";
      return false;
    }
  }
  out += " \"" + label + "\"" + kLineEnd;
  return true;
}

// The formula line: the reader drops leading blanks, so they are left out;
// a formula that starts with ' ; or : gets one, which keeps its line from
// being taken for a comment.
bool AppendFormula(std::string& out, const Definition& d, std::string& error) {
  std::string formula = Text(d.formula, sizeof d.formula);
  formula.erase(0, std::min(formula.size(), formula.find_first_not_of(' ')));
  if (HasControlCharacter(formula)) {
    error = "the formula " + Quoted(formula) + " holds a control character";
    return false;
  }
  if (!formula.empty() && (formula[0] == '\'' || formula[0] == ';' || formula[0] == ':')) out += " ";
  out += formula + kLineEnd;
  return true;
}

struct ParameterLine {
  std::string name;     // as the definition has it
  std::string written;  // as its NAME=FORMULA line has it
  std::string formula;
};

bool CheckParameter(const std::string& name, const std::string& formula, std::string& error) {
  const std::string what = "parameter " + Quoted(name);
  if (name.size() > kNameChars) {
    error = what + ": the name is " + std::to_string(name.size()) + " characters long; the file keeps " +
            std::to_string(kNameChars);
    return false;
  }
  if (name.find(' ') != std::string::npos || HasControlCharacter(name)) {
    error = what + ": the name holds a blank or a control character";
    return false;
  }
  const size_t stop = formula.find_first_of(" ;,");
  if (stop != std::string::npos) {
    const std::string kind = formula[stop] == ' ' ? "a blank" : "\"" + formula.substr(stop, 1) + "\"";
    error = what + ": its formula " + Quoted(formula) + " holds " + kind + ", which would end it in the file";
    return false;
  }
  if (HasControlCharacter(formula)) {
    error = what + ": its formula holds a control character";
    return false;
  }
  if (formula.size() > kFormulaChars) {
    error = what + ": its formula is " + std::to_string(formula.size()) + " characters long; the file keeps " +
            std::to_string(kFormulaChars);
    return false;
  }
  return true;
}

// The parameters in their slots' order, free slots left out. A name that
// its own line cannot carry is written there as P<k>_ (a name no other
// parameter has), and exactly on a ";zerlin name" line.
bool CollectParameters(const Definition& d, std::vector<ParameterLine>& lines, std::string& error) {
  for (const ParameterEntry& parameter : d.parameters) {
    ParameterLine line{Text(parameter.name, sizeof parameter.name), "",
                       Text(parameter.formula, sizeof parameter.formula)};
    if (line.name.empty()) continue;
    if (!CheckParameter(line.name, line.formula, error)) return false;
    line.written = NameAsRead(line.name);
    lines.push_back(line);
  }
  if (lines.empty()) {
    error = "there is no parameter, and a definition file needs one at least";
    return false;
  }
  for (size_t k = 0; k < lines.size(); ++k) {
    if (!lines[k].written.empty()) continue;
    std::string placeholder = "P" + std::to_string(k) + "_";
    for (bool taken = true; taken;) {
      taken = false;
      for (const ParameterLine& other : lines) taken = taken || EqualIgnoringCase(other.written, placeholder);
      if (taken) placeholder += "_";
    }
    lines[k].written = placeholder;
  }
  return true;
}

void AppendSettingLine(std::string& out, const std::string& line) { out += ";zerlin " + line + kLineEnd; }

std::string Number(int value) { return std::to_string(value); }
std::string YesNo(bool value) { return value ? "yes" : "no"; }

}  // namespace

bool FormatDefinitionFile(const Definition& d, const dos::Date& date, const dos::Time& time, std::string& bytes,
                          std::string& error) {
  bytes.clear();
  std::vector<ParameterLine> parameters;
  if (!CollectParameters(d, parameters, error)) return false;

  std::string out;
  std::string tag = VersionTag();
  while (!tag.empty() && tag.back() == ' ') tag.pop_back();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, time.hour,
                time.minute, time.second);
  // The Japanese words also keep the reader from taking the file for UTF-8,
  // which a few Shift-JIS texts are by chance.
  out += "; Zerlin " + tag + Sj(" が保存した定義 ") + stamp + kLineEnd;
  const ViewSetting& view = d.view;
  AppendSettingLine(out, "origin " + Number(view.originX) + " " + Number(view.originY));
  AppendSettingLine(out, "lengths " + Number(view.lengthX) + " " + Number(view.lengthY) + " " + Number(view.lengthZ));
  AppendSettingLine(out, "grid " + Number(view.gridLines));
  AppendSettingLine(out, "scale " + YesNo(view.showScale));
  AppendSettingLine(out, "printer " + Number(d.print.printerOffset) + " " + YesNo(d.print.printerDouble));
  for (size_t k = 0; k < parameters.size(); ++k) {
    if (parameters[k].written != parameters[k].name)
      AppendSettingLine(out, "name " + std::to_string(k) + " " + parameters[k].name);
  }

  if (!AppendFormula(out, d, error)) return false;
  for (int axis = 0; axis < 3; ++axis) {
    if (!AppendAxis(out, d.axes[axis], kAxisNames[axis], error)) return false;
  }
  if (!std::isfinite(view.angleX) || !std::isfinite(view.angleZ)) {
    error = "a view angle is not a finite number";
    return false;
  }
  AppendNumber(out, view.angleX);
  out += " ";
  AppendNumber(out, view.angleZ);
  out += kLineEnd;
  for (const ParameterLine& parameter : parameters) out += parameter.written + "=" + parameter.formula + kLineEnd;
  bytes = std::move(out);
  return true;
}

std::string DefinitionFileStem(const char* name, size_t size) {
  std::string text(name, fixed_text::Length(name, size));
  const size_t first = text.find_first_not_of(' ');
  text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
  const std::string utf8 = cp932::ToUtf8(text);
  std::string stem;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    if (lead >= 0x80) {
      const size_t length = std::max<size_t>(1, cp932::Utf8SequenceLength(utf8, i));
      const std::string character = utf8.substr(i, length);
      // A byte that had no character (U+FFFD) is no character to keep.
      stem += character == "\xEF\xBF\xBD" ? "_" : character;
      i += length;
      continue;
    }
    const char c = utf8[i++];
    const bool keep = IsLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '+';
    stem += keep ? c : '_';
  }
  // Not hidden, and not taken for an option.
  if (!stem.empty() && (stem[0] == '.' || stem[0] == '-')) stem[0] = '_';
  return stem.empty() ? "zerlin" : stem;
}

bool SaveMenuDefinition(const std::string& path, std::string& report) {
  const Definition d = MenuDefinition();
  std::string bytes;
  if (!FormatDefinitionFile(d, dos::GetDate(), dos::GetTime(), bytes, report)) return false;
  if (!path.empty()) {
    if (!files::ReplaceFile(path, bytes, report)) {
      report = path + ": " + report;
      return false;
    }
    report = path;
    return true;
  }
  const std::string stem = DefinitionFileStem(d.name, sizeof d.name);
  for (int attempt = 1; attempt <= kMostFileAttempts; ++attempt) {
    const std::string name = stem + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".fx";
    std::string error;
    switch (files::WriteNewFile(name, bytes, error)) {
      case files::NewFile::Written:
        report = files::FullPath(name);
        return true;
      case files::NewFile::Exists:
        continue;
      case files::NewFile::Failed:
        report = files::FullPath(name) + ": " + error;
        return false;
    }
  }
  report = "every name from " + stem + ".fx to " + stem + "-" + std::to_string(kMostFileAttempts) + ".fx is taken";
  return false;
}

}  // namespace definition
