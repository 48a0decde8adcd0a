// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the expression engine's tests share: the headless screen with the
// engine started, parameter tables, and texts of fixed arrays as UTF-8.

#include <cstring>
#include <initializer_list>
#include <string>

#include "definition/definition.h"
#include "expr/expression_engine.h"
#include "text/console_text.h"
#include "text/fixed_text.h"
#include "screen/cp932.h"
#include "support/in_process.h"

namespace engine_test {

// The headless screen with the keys, the engine started and the message
// position where the shell puts it.
inline void StartEngine(const std::string& keys = "") {
  test_support::StartHeadless(keys);
  expr::InitExpressionEngine();
  console_text::SetMessagePosition(5, 25);
}

struct NamedValue {
  const char* name;
  double value;
};

// Parameters with these names and values from entry 0 on; the other
// entries have no name.
inline void SetParameters(definition::ParameterEntry (&parameters)[definition::kParameterCount],
                          std::initializer_list<NamedValue> named) {
  for (definition::ParameterEntry& entry : parameters) entry = definition::ParameterEntry{};
  int k = 0;
  for (const NamedValue& n : named) {
    fixed_text::Copy(parameters[k].name, n.name);
    parameters[k].value = n.value;
    ++k;
  }
}

// A fixed array's text as UTF-8.
template <size_t N>
std::string Utf8(const char (&text)[N]) {
  return cp932::ToUtf8(std::string(text, fixed_text::Length(text)));
}

}  // namespace engine_test
