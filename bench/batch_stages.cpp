// SPDX-License-Identifier: GPL-3.0-or-later
// The stages of a batch picture (`morvat --render PATH --grid 40` of the
// built-in definition), each timed in a fresh process as the program runs
// it: the start-up screens, the menus and the definition; the surface's
// samples; the frame and the hidden-line drawing; the PNG. The PNG of the
// same screen is also made the way the program made it before (libpng,
// fastest compression, RLE), for its time and size against the program's
// own encoder, at the picture's size and enlarged 16 times.
//
//   batch_stages OUTPUT_FOLDER     (one run; bench/batch_stages.sh takes medians)
//
// Prints one line "stage microseconds [bytes]" per stage.

#include <png.h>
#include <zlib.h>

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "front_ends/front_ends.h"
#include "definition/definition.h"
#include "expr/definition_compiler.h"
#include "expr/surface_grid.h"
#include "platform/graphics.h"
#include "screen/framebuffer.h"
#include "pictures/png_writer.h"
#include "platform/platform.h"
#include "shell/batch_render.h"
#include "shell/draw_command.h"
#include "shell/shell.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct RunEnded {};
[[noreturn]] void OnRunEnd(int) { throw RunEnded{}; }

long FileBytes(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size;
}

// The screen written as the program wrote it with libpng: the whole
// (enlarged) picture in memory, no filter, level 1, RLE.
bool WriteWithLibpng(const std::string& path, int scale) {
  const int width = framebuffer::kWidthPx * scale;
  const int height = framebuffer::kHeightPx * scale;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = framebuffer::Pixels() + (y / scale) * framebuffer::kWidthPx;
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = source[x / scale];
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  constexpr uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  png_color colours[16];
  for (int k = 0; k < 16; ++k) {
    colours[k] = png_color{static_cast<png_byte>(kColours[k] >> 16), static_cast<png_byte>(kColours[k] >> 8),
                           static_cast<png_byte>(kColours[k])};
  }
  png_set_PLTE(png, info, colours, 16);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, pixels.data() + static_cast<size_t>(y) * width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const std::string picture = folder + "/stages.png";
  platform::Options options;
  options.headless = true;
  options.picturePath = picture;
  options.clock = "2026-12-19 06:08";
  shell::BatchRender render;
  render.gridLines = 40;

  // The run as the program makes it, up to the end of its Draw.
  const Clock::time_point start = Clock::now();
  front_ends::Install();
  platform::StartWithOptions(options, 0, nullptr);
  shell::SetBatchRender(render);
  platform::SetRunEndHandler(OnRunEnd);
  try {
    shell::RunProgram();
  } catch (const RunEnded&) {
  }
  const double wholeRun = MicrosecondsSince(start);

  Clock::time_point mark = Clock::now();
  std::string error;
  if (!png_writer::WriteIndexed(picture, framebuffer::Pixels(), framebuffer::kWidthPx, framebuffer::kHeightPx, error)) {
    std::fprintf(stderr, "batch_stages: %s\n", error.c_str());
    return 1;
  }
  const double ownPng = MicrosecondsSince(mark);

  // The surface's lines computed again, all of them; then the same Draw
  // with the lines kept (the drawing alone).
  definition::Definition& d = definition::TheDefinition();
  expr::InitSurfaceGrid();
  mark = Clock::now();
  expr::PrepareSurface(d);
  expr::ForgetLinesIfChanged(d);
  expr::AnalyseDependencies(d);
  for (const expr::Family family : {expr::Family::AlongX, expr::Family::AlongY}) {
    for (int i = 0; i < expr::kGridLineCount; ++i) {
      const double* z = nullptr;
      expr::LineSamples(family, i, z);
    }
  }
  const double compute = MicrosecondsSince(mark);
  mark = Clock::now();
  shell::DrawSurface();
  const double drawOnly = MicrosecondsSince(mark);

  const std::string libpngPicture = folder + "/stages-libpng.png";
  mark = Clock::now();
  if (!WriteWithLibpng(libpngPicture, 1)) return 1;
  const double libpng = MicrosecondsSince(mark);

  const std::string bigPicture = folder + "/stages-16.png";
  mark = Clock::now();
  if (!png_writer::WriteIndexed(bigPicture, framebuffer::Pixels(), framebuffer::kWidthPx, framebuffer::kHeightPx, error,
                                16)) {
    return 1;
  }
  const double ownPng16 = MicrosecondsSince(mark);
  const std::string bigLibpngPicture = folder + "/stages-16-libpng.png";
  mark = Clock::now();
  if (!WriteWithLibpng(bigLibpngPicture, 16)) return 1;
  const double libpng16 = MicrosecondsSince(mark);

  std::printf("start-up-menus-definition %.0f\n", wholeRun - compute - drawOnly);
  std::printf("surface-samples %.0f\n", compute);
  std::printf("frame-and-hidden-lines %.0f\n", drawOnly);
  std::printf("png %.0f %ld\n", ownPng, FileBytes(picture));
  std::printf("png-by-libpng %.0f %ld\n", libpng, FileBytes(libpngPicture));
  std::printf("png-scale-16 %.0f %ld\n", ownPng16, FileBytes(bigPicture));
  std::printf("png-scale-16-by-libpng %.0f %ld\n", libpng16, FileBytes(bigLibpngPicture));
  return 0;
}
