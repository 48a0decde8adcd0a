// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/error_function.h"

#include <cmath>

#include "expr/fp_operations.h"
#include "expr/rpn_program.h"
#include "text/console_text.h"
#include "text/fixed_text.h"

namespace expr {
namespace {

constexpr int kLastEntry = 2000;
constexpr double kEntriesPerUnit = 400.0;
constexpr double kNearlyOne = 0.9999999999;
constexpr int kMessageColumn = 35;
constexpr int kBarRow = 14;
constexpr int kBarLength = 20;

struct ErrorFunctionState {
  double table[kLastEntry + 1]{};
  bool erfTableBuilt{false};
};
ErrorFunctionState state;

double Integrand(double t) { return std::exp(-t * t); }

// Simpson's rule over n sub-steps in pairs; with an odd n the last sub-step
// is left out (its share of erf stays below 1e-8 where that happens).
double SimpsonIntegral(int n, double low, double high) {
  const double h = (high - low) / n;
  double x = low;
  double sum = 0.0;
  for (int i = 0; i < n / 2; ++i) {
    const double part = (4.0 * Integrand(x + h) + Integrand(x) + Integrand(2.0 * h + x)) * (h / 3.0);
    sum = part + sum;
    x = 2.0 * h + x;
  }
  return sum;
}

void BuildErfTable() {
  constexpr int kLineBlanks = 21;
  console_text::Message title = console_text::BeginMessage(kMessageColumn, 12);
  console_text::Beep();
  console_text::WriteMessage(title, Sj("Error Function 計算中"));
  console_text::Message time = console_text::BeginMessage(kMessageColumn, 13);
  console_text::WriteMessage(time, Sj("   DX2/66 で約 1.5sec"));
  console_text::Message bar = console_text::BeginMessage(kMessageColumn, kBarRow);
  console_text::WriteMessage(bar, "====================");
  const double sqrtPai = std::sqrt(kPai);
  double* table = state.table;
  table[0] = 0.0;
  int subSteps = 40;
  for (int k = 1; k <= kLastEntry; ++k) {
    // Fewer sub-steps where the integrand is small.
    if (k > 1000) subSteps = 20;
    if (k > 1500) subSteps = 13;
    const double previous = table[k - 1] / (2.0 / sqrtPai);
    const double step = SimpsonIntegral(subSteps, (k - 1) / kEntriesPerUnit, k / kEntriesPerUnit);
    table[k] = 2.0 * (previous + step) / sqrtPai;
    if (k % 100 == 0) {
      // The bar shrinks from the right, one sign per 100 entries.
      console_text::GotoXY(kMessageColumn + kBarLength - k / 100, kBarRow);
      console_text::WriteText(" ");
    }
  }
  console_text::Beep();
  // The bar is gone by now; what it covered is shown again with the rest.
  console_text::EraseMessage(bar, 0);
  console_text::EraseMessage(title, kLineBlanks);
  console_text::EraseMessage(time, kLineBlanks);
  state.erfTableBuilt = true;
}

}  // namespace

void InitErrorFunction() { state.erfTableBuilt = false; }

bool ErfTableBuilt() { return state.erfTableBuilt; }

double ErfFromTable(double a) {
  if (a == 0.0) return 0.0;
  if (fp::GreaterOrEqual(a, 5.0)) return kNearlyOne;
  // Left over from an invalid operation; no table entry stands for it.
  if (std::isnan(a)) return a;
  const int k = static_cast<int>(std::floor(fp::Add(fp::Multiply(kEntriesPerUnit, a), 0.5)));
  if (k >= kLastEntry - 1) return state.table[kLastEntry];
  const double step = fp::Subtract(state.table[k + 1], state.table[k]);
  const double along = fp::Subtract(fp::Divide(k, kEntriesPerUnit), a);
  return fp::Add(state.table[k], fp::Divide(fp::Multiply(step, along), kEntriesPerUnit));
}

double ErfLookup(double a) {
  // Building the table raises no reported exception.
  if (!state.erfTableBuilt) BuildErfTable();
  if (fp::Less(a, 0.0)) {
    console_text::Beep();
    console_text::WriteText(Sj(" Error Function は正の引数をとるべし "));
    return 0.0;
  }
  return ErfFromTable(a);
}

double ErfTableEntry(int k) { return k >= 0 && k <= kLastEntry ? state.table[k] : 0.0; }

}  // namespace expr
