// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen as a vector picture: what the program and the vector writer
// (the module that knows cairo) pass between them. Plain data in screen
// pixels: (0, 0) is the top-left corner of the top-left pixel, so pixel
// (x, y) is the unit square from (x, y) to (x + 1, y + 1).

#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen_size.h"

namespace vector_picture {

struct Point {
  double x{0.0};
  double y{0.0};
  bool operator==(const Point&) const = default;
};

// Drawn in one colour: the polylines stroked one pixel wide (square ends,
// round joins) through the centres of their pixels, and the rectangles
// filled.
struct Layer {
  uint32_t rgb{0};  // 0xRRGGBB
  std::vector<std::vector<Point>> polylines;
  struct Rectangle {
    int x{0};
    int y{0};
    int width{0};
    int height{0};
  };
  std::vector<Rectangle> rectangles;
};

// One character of searchable text: its cell's top-left corner and width
// (8 or 16 pixels; 16 high) and the character as UTF-8.
struct Character {
  int x{0};
  int y{0};
  int widthPx{8};
  std::string utf8;
};

struct Picture {
  int widthPx{screen::kWidthPx};
  int heightPx{screen::kHeightPx};
  uint32_t backgroundRgb{0x000000};
  // In drawing order: later layers lie over earlier ones.
  std::vector<Layer> layers;
  // Text written in a row or in one piece of pixel text, each character at
  // its cell. Invisible: it is there to be selected and searched.
  std::vector<std::vector<Character>> texts;
  // The top row's text: the file's title.
  std::string title;
  std::string creator;
};

enum class Format { Svg, Pdf };

// The entry point of the vector writer module (zerlin-vector.so): the
// picture's file in `bytes`; false with the reason in `error`. The program
// writes the file itself, as it writes every other.
using WriteFunction = bool (*)(const Picture* picture, Format format, std::string* bytes, std::string* error);
constexpr const char* kWriteFunctionName = "ZerlinVectorPictureBytes";

}  // namespace vector_picture
