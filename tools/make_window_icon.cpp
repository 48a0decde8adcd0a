// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: turns one of the program's PNG icons into the picture the
// window module shows as the window's icon.
//
//   make_window_icon <icon.png> <out.cpp>
//
// The generated source defines, in namespace window_icon, kWidthPx,
// kHeightPx and kPixels: the icon's pixels row by row from the top, four
// bytes each (red, green, blue, alpha).

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_window_icon <icon.png> <out.cpp>\n";
    return 2;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, argv[1]) == 0) {
    std::cerr << "make_window_icon: " << argv[1] << ": " << image.message << "\n";
    return 1;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    std::cerr << "make_window_icon: " << argv[1] << ": " << image.message << "\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << "// Made by make_window_icon from " << argv[1] << ".\n"
      << "#include \"front_ends/window/window_icon.h\"\n\n"
      << "namespace window_icon {\n\n"
      << "const int kWidthPx = " << image.width << ";\n"
      << "const int kHeightPx = " << image.height << ";\n"
      << "const unsigned char kPixels[] = {";
  for (size_t i = 0; i < pixels.size(); ++i) {
    out << (i % 16 == 0 ? "\n   " : "") << " " << static_cast<int>(pixels[i]) << ",";
  }
  out << "\n};\n\n}  // namespace window_icon\n";
  out.close();
  if (!out) {
    std::cerr << "make_window_icon: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
