// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A record of what was painted on the screen, line by line and character by
// character, from which the screen is made a vector picture.
//
// The framebuffer stays the truth: a picture is built from the record and
// the pixels as they are now. A recorded line shows only where its pixels
// still have its colour (later painting cuts it into pieces), a recorded
// character only the ink pixels that it painted last and that still have its
// colour, and any coloured pixel that nothing recorded explains is drawn as
// it is. So the picture never shows what the screen no longer shows.

#include <cstddef>
#include <cstdint>

#include "pictures/vector_picture.h"

namespace display_list {

namespace detail {
extern bool recording;
}  // namespace detail

// The page writes no vector picture: there nothing is ever recorded, and
// what records is left out where it is called.
#ifdef ZERLIN_NO_VECTOR_PICTURES
inline constexpr bool kMayRecord = false;
#else
inline constexpr bool kMayRecord = true;
#endif

// Recording costs a little memory and time for every line and character, so
// it is on only where a vector picture may be asked for. Switching it on or
// off forgets what was recorded.
void SetRecording(bool on);
inline bool Recording() { return kMayRecord && detail::recording; }

// A line of the graphics operations, as drawn: ends, colour number (0..15)
// and line style.
void AddSegment(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t style);

// A character cell painted opaque at pixel (x, y): 16 rows of `bytesPerRow`
// bytes (1 or 2), most significant bit leftmost; `code` its CP932 code.
void AddCharacter(int x, int y, uint16_t code, const uint8_t* pattern, int bytesPerRow, uint8_t colour);

// The rectangle was painted colour 0 (the console's erase to the end of a
// row): the characters there are gone.
void ForgetRectangle(int x, int y, int widthPx, int heightPx);

// The whole screen was cleared.
void Clear();

// The screen moved up by this many pixel rows.
void ScrollUp(int heightPx);

// How the colour numbers look in a picture. On white paper colour 0 is the
// paper, the greys and white become black, and the light colours that would
// hardly show on white are darkened.
enum class Background { Black, White };
uint32_t ColourRgb(int colour, Background background);

// The screen as it is now as a picture, from what was recorded.
// `unexplainedPixels` (when given) receives how many coloured pixels no
// recorded line or character accounts for (drawn as squares).
vector_picture::Picture BuildPicture(Background background, int* unexplainedPixels = nullptr);

// Tests: how much the record holds now.
size_t SegmentCount();
size_t CharacterCount();

}  // namespace display_list
