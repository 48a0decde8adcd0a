#include "platform/internal/png_writer.h"

#include <csetjmp>
#include <cstdio>

#include "platform/files.h"
#include "platform/internal/palette.h"
#include "platform/internal/png_support.h"

namespace png_writer {

namespace {

constexpr int kColourCount = 16;

using png_support::ErrorReport;

// Everything between setjmp and a possible longjmp lives here, with no
// object that has a destructor, since the jump would skip it.
bool Encode(FILE* file, const uint8_t* pixels, int width, int height, ErrorReport& report) {
  png_structp png = png_support::CreateWriter(report);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(report.message, sizeof report.message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }

  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color colours[kColourCount];
  for (int index = 0; index < kColourCount; ++index) {
    colours[index].red = static_cast<png_byte>(palette::kColours[index] >> 16);
    colours[index].green = static_cast<png_byte>(palette::kColours[index] >> 8);
    colours[index].blue = static_cast<png_byte>(palette::kColours[index]);
  }
  png_set_PLTE(png, info, colours, kColourCount);
  png_support::UseFastCompression(png);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row) {
    png_write_row(png, pixels + static_cast<size_t>(row) * static_cast<size_t>(width));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteIndexed(const std::string& path, const uint8_t* pixels, int width, int height,
                  std::string& error) {
  if (!pixels || width <= 0 || height <= 0) {
    error = "cannot write " + path + ": no image to write";
    return false;
  }
  const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t index = 0; index < pixelCount; ++index) {
    if (pixels[index] >= kColourCount) {
      error = "cannot write " + path + ": colour number " + std::to_string(pixels[index]) +
              " is outside the palette";
      return false;
    }
  }

  // Written under a temporary name and renamed: a run that ends half-way
  // leaves the earlier picture, never a cut one.
  files::Replacement replacement;
  std::string reason;
  if (!files::BeginReplacement(path, replacement, reason)) {
    error = "cannot write " + path + ": " + reason;
    return false;
  }
  ErrorReport report{};
  const bool encoded = Encode(replacement.file, pixels, width, height, report);
  // Closing flushes the last of the data, so its failure is a write failure.
  if (!files::EndReplacement(replacement, encoded, reason) || !encoded) {
    error = "cannot write " + path + ": " + (!encoded ? std::string(report.message) : reason);
    return false;
  }
  return true;
}

}  // namespace png_writer
