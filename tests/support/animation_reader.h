// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Animations read back with other decoders than the program's encoders:
// GIFs with Pillow's (support/read_gif.py), WebPs with the webp package's
// tools (support/read_webp.py).

#include <cstdint>
#include <string>
#include <vector>

namespace animation_reader {

struct Frame {
  int delayMs{0};
  std::vector<uint8_t> pixels;  // the whole picture as shown, colour numbers
  // GIF only: the rectangle the frame's image covers, and the colour number
  // that stands for "unchanged" in it (-1: none).
  int left{0}, top{0}, right{0}, bottom{0};
  int transparent{-1};
};

struct Animation {
  int width{0};
  int height{0};
  std::string loop;         // the loop count the file holds; "none" in a GIF without one
  std::string globalTable;  // GIF only: RRGGBB,RRGGBB,...
  std::vector<Frame> frames;
};

// False with the reader's reason when it refuses the file.
bool ReadGif(const std::string& path, Animation& animation, std::string& reason);
bool ReadWebp(const std::string& path, Animation& animation, std::string& reason);

}  // namespace animation_reader
