// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Formulas turned into reverse Polish programs. The conversion finds every
// syntax error; its result is a complete program or a failure with a short
// error text for the caller to show.
//
// The language: numbers (with the unit suffixes u, m, k, M), X, Y, PAI,
// parameter names, + - * / ^ (all left-associative), fourteen functions
// written as the name followed by "(", and brackets of the shapes ( [ {
// that close one another. Letters are case-insensitive. A unary minus
// exists only at the start of the formula or right after "(".

#include <cstddef>

#include "definition/definition.h"
#include "expr/rpn_program.h"

namespace expr {

using ParameterTable = definition::ParameterEntry[definition::kParameterCount];

// Inserts "0" before every "-" that starts the text or follows "(", over
// the positions of the text as it was; a character pushed past the end of
// the array is lost. -X becomes 0-X, SIN(-X) becomes SIN(0-X).
void InsertUnaryZero(char* text, size_t capacity);

// Converts the formula (up to its NUL or `formulaSize` bytes) into `rpn`.
// Only the parameters' names are used. On entry `errorText` and `rpn` are
// made empty. True with the whole program in `rpn`; false with the fields
// emitted so far in `rpn` and what went wrong in `errorText` (possibly
// empty). Texts are cut where their arrays end. Some failures also write
// the offending token on the console at the cursor.
bool ConvertToRpn(const char* formula, size_t formulaSize, const ParameterTable& parameters, char* errorText,
                  size_t errorTextSize, char* rpn, size_t rpnSize);

template <size_t FormulaSize, size_t ErrorSize, size_t RpnSize>
bool ConvertToRpn(const char (&formula)[FormulaSize], const ParameterTable& parameters,
                  char (&errorText)[ErrorSize], char (&rpn)[RpnSize]) {
  return ConvertToRpn(formula, FormulaSize, parameters, errorText, ErrorSize, rpn, RpnSize);
}

}  // namespace expr
