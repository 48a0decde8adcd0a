// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/operator_table.h"

#include <cstring>

namespace expr {
namespace {

// Maps the spelling of each operator and function to its priority, arity and Operation.
// FindOperator scans this constant table from the top, and the pointer it returns stays valid for
// the whole run.
constexpr OperatorEntry kOperatorTable[] = {
    {"+", 1, true, Operation::Add},       {"-", 1, true, Operation::Subtract},
    {"*", 2, true, Operation::Multiply},  {"/", 2, true, Operation::Divide},
    {"^", 3, true, Operation::Power},     {"SIN", 4, false, Operation::Sin},
    {"COS", 4, false, Operation::Cos},    {"TAN", 4, false, Operation::Tan},
    {"ACOS", 4, false, Operation::Acos},  {"ASIN", 4, false, Operation::Asin},
    {"ATAN", 4, false, Operation::Atan},  {"LOG", 4, false, Operation::Log},
    {"LN", 4, false, Operation::Ln},      {"EXP", 4, false, Operation::Exp},
    {"SQRT", 4, false, Operation::Sqrt},  {"SINH", 4, false, Operation::Sinh},
    {"COSH", 4, false, Operation::Cosh},  {"TANH", 4, false, Operation::Tanh},
    {"ERF", 4, false, Operation::Erf},
};

}  // namespace

const OperatorEntry* FindOperator(const char* text, size_t length) {
  for (const OperatorEntry& entry : kOperatorTable) {
    // The length test comes first, so SIN does not match SINH, memcmp stays within both strings,
    // and the text needs no NUL.
    if (std::strlen(entry.name) == length && std::memcmp(entry.name, text, length) == 0) return &entry;
  }
  return nullptr;
}

}  // namespace expr
