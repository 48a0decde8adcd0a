#pragma once
// Animated GIFs read back with another decoder than the program's encoder
// (Pillow's, through support/read_gif.py).

#include <cstdint>
#include <string>
#include <vector>

namespace gif_reader {

struct Frame {
  int delayMs{0};
  int left{0}, top{0}, right{0}, bottom{0};  // the rectangle the frame's image covers
  int transparent{-1};                       // the colour number for "unchanged"; -1: none
  std::vector<uint8_t> pixels;               // the whole picture as shown, colour numbers
};

struct Animation {
  int width{0};
  int height{0};
  std::string loop;         // the loop extension's count, "none" without one
  std::string globalTable;  // RRGGBB,RRGGBB,...
  std::vector<Frame> frames;
};

// False with the reader's reason when it refuses the file.
bool Read(const std::string& path, Animation& animation, std::string& reason);

}  // namespace gif_reader
