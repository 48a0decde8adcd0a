#pragma once
// The Draw command: the definition compiled, the view set up, and the
// surface computed and drawn as two families of grid lines (constant y
// along x, then constant x along y), 281 samples each. Computed lines stay
// in a cache until the formula, a parameter or the X or Y range changes, so
// a Draw after a change of the view only redraws.

#include <cstdint>

namespace expr {

constexpr int kGridLineCount = 41;
constexpr int kSamplesPerLine = 281;

// Start-up: the cache, every line invalid. Ends the program when there is
// no memory for it.
void InitSurfaceGrid();

// The whole Draw; reports its own problems on the screen. False when the
// definition did not compile (nothing was drawn).
bool DrawSurface();

// The colour after `colour`: never 0, 1 or 8.
int NextColour(int colour);

// For tests: how many times the surface formula was evaluated since start-up.
uint64_t SurfaceEvaluationCount();

}  // namespace expr
