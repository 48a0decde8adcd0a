// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first half of a Draw: the definition is checked and its formulas are
// compiled; every problem is shown with ShowMessage and ends the Draw. Also
// the two operations on parameters that the surface computation uses at
// every point: bringing their values up to date, and finding out which of
// them change with X or Y.

#include "definition/definition.h"
#include "expr/rpn_code.h"
#include "expr/rpn_program.h"

namespace expr {

// Start-up (through InitExpressionEngine): no parameter program decoded.
void InitDefinitionCompiler();

// Checks the parameter names, compiles the surface formula into
// `surfaceRpn` and every named parameter's formula into its `rpn`, checks
// the three axes and evaluates the parameters once at (X high, Y high).
// False after the message of the first problem.
bool CompileDefinition(definition::Definition& definition, char (&surfaceRpn)[kSurfaceRpnSize], ErrorSet& errors);

// Evaluates the named parameters, entry 0 first, each with the values just
// computed above it: all of them at the first point of a line, otherwise
// only those that depend on the axis the line walks along ('X' or 'Y') or
// on both. A failure shows its messages and stops at that entry. Along a
// line, names, programs and dependencies are taken as they were at its
// first point (AnalyseDependencies may come in between).
bool EvaluateParameters(definition::Definition& definition, double x, double y, char walkAxis, bool firstPoint,
                        ErrorSet& errors);

// The same for the later points of a line as a whole: the entries due
// there (bit i for entry i), once EvaluateParameters evaluated its first
// point, and the program each was decoded into then.
uint32_t EntriesDueAlongLine(const definition::Definition& definition, char walkAxis);
const RpnCode& ParameterProgram(int entry);

// Sets every entry's `dependency` from the words of its formula: X, Y, and
// the names of the entries above it.
void AnalyseDependencies(definition::Definition& definition);

}  // namespace expr
