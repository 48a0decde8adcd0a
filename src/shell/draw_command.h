// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Draw command: the definition compiled, the view set up with its frame,
// and the surface drawn as two families of grid lines with hidden lines
// removed, each family followed by the summary of its calculation problems.

namespace shell {

// Whether a Draw beeps where it is done (a new surface, the end of each
// family): the picture turned with the mouse is drawn again and again, in
// silence. Messages are shown either way.
enum class DrawSound { Beeps, Silent };

// The whole Draw; reports its own problems on the screen. A Draw that drew
// clears the edited marks; false when the definition did not compile
// (nothing was drawn, the marks stay).
bool DrawSurface(DrawSound sound = DrawSound::Beeps);

// The colour of the next line after `colour`: never 0, 1 or 8.
int NextColour(int colour);

}  // namespace shell
