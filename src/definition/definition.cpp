// SPDX-License-Identifier: GPL-3.0-or-later
#include "definition/definition.h"

#include "text/fixed_text.h"

namespace definition {
namespace {

// Filled by the definition screens at start-up.
Definition theDefinition;

// The label goes through Sj because texts are kept in Shift-JIS; the source literals are UTF-8.
void SetAxis(AxisSetting& axis, double high, double low, double tick, const char* labelUtf8) {
  axis.high = high;
  axis.low = low;
  axis.tick = tick;
  fixed_text::Copy(axis.label, Sj(labelUtf8));
}

}  // namespace

Definition& TheDefinition() { return theDefinition; }

static Definition MakeBuiltInDefinition() {
  Definition d;
  fixed_text::Copy(d.formula, "2*Sin(x)*Cos(y)^2");
  SetAxis(d.axes[kAxisX], 2.8, 0.0, 1.0, "Ｘ");
  SetAxis(d.axes[kAxisY], 4.0, -2.0, 1.0, "Ｙ");
  SetAxis(d.axes[kAxisZ], 2.2, -1.1, 1.0, "Ｚ");
  d.view = ViewSetting{300, 250, -60.0, 60.0, 160, 160, 300, 10, true};
  d.print = PrintSetting{5, true};
  d.changed = true;
  for (int k = 0; k < kParameterCount; ++k) {
    ParameterEntry& parameter = d.parameters[k];
    parameter.name[0] = 'C';
    // The digit is counted up by character code, so the names run C0 to C9 and then C:, C;, C< and
    // C= for slots 10 to 13. The rest of the name is already zero and ends it.
    parameter.name[1] = static_cast<char>('0' + k);
    fixed_text::Copy(parameter.formula, "2.0");
    parameter.value = k;
  }
  return d;
}

const Definition& BuiltInDefinition() {
  // Made once, on the first call; edits to TheDefinition() never reach it.
  static const Definition builtIn = MakeBuiltInDefinition();
  return builtIn;
}

}  // namespace definition
