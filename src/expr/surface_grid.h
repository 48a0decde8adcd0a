// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The surface grid: the z values of the two families of grid lines (lines
// of constant y along x, and of constant x along y), 41 lines of 281
// samples each. A line is computed when it is first wanted and kept until
// the formula, a parameter or the X or Y range changes, so a Draw after a
// change of the view only redraws.

#include <cstdint>

#include "definition/definition.h"
#include "expr/rpn_evaluation.h"

namespace expr {

constexpr int kGridLineCount = 41;
constexpr int kSamplesPerLine = 281;

enum class Family { AlongX, AlongY };

// Whether computed lines are kept for the Draws to come, or only the line
// being drawn is (a picture drawn once, never drawn again): then one line's
// room serves every line in turn, and a line wanted again is computed
// again.
enum class LineKeeping { ForLaterDraws, DrawnLineOnly };

// Start-up: the cache, every line invalid. Ends the program when there is
// no memory for it.
void InitSurfaceGrid(LineKeeping keeping = LineKeeping::ForLaterDraws);

// Compiles the definition for the grid (its problems are shown on the
// screen) and takes the sample steps from its X and Y ranges. False when it
// does not compile. The calculation problems of the coming computations
// start empty.
bool PrepareSurface(definition::Definition& d);

// After PrepareSurface: marks every line to be computed again when the
// prepared definition's compiled formula, parameter lines (and the values
// they start from) or X and Y ranges are not those the lines were computed
// from, when one of them was edited (`changed`), or before the first Draw.
// True when it did.
bool ForgetLinesIfChanged(const definition::Definition& d);

// The world position of sample j of line i of a family.
double SampleX(Family family, int i, int j);
double SampleY(Family family, int i, int j);
// The same for all the samples of the line.
void LineCoordinates(Family family, int i, double (&x)[kSamplesPerLine], double (&y)[kSamplesPerLine]);

enum class LineEnd { Done, Stopped };

// The samples of line i, computed first when the line is not valid. A
// parameter that fails leaves the line invalid (its samples are what they
// were); E or Esc typed at a wait of an evaluation stops the computing:
// `Stopped`, and the line stays invalid.
LineEnd LineSamples(Family family, int i, const double*& z);

// The calculation problems met since PrepareSurface.
ErrorSet SurfaceErrors();

// For tests: lines computed whole where they can be (the start-up way), or
// always point by point; both give the same values.
void ComputeWholeLines(bool whole);

// For tests: how many times the surface formula was evaluated since start-up.
uint64_t SurfaceEvaluationCount();

}  // namespace expr
