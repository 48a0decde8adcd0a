// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/png_reader.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/palette.h"

namespace png_reader {

namespace {

// What the decoder hands back. The buffers are malloc'd and freed by the
// caller, because a longjmp out of libpng would skip any destructor.
struct Decoded {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  png_color palette[PNG_MAX_PALETTE_LENGTH] = {};
  int paletteSize = 0;
  size_t rowBytes = 0;
  // Null until Decode allocates it, as is `rows`, so Read can free both after a failure at any
  // stage: freeing a null pointer does nothing.
  uint8_t* data = nullptr;
  png_bytep* rows = nullptr;
  char message[256] = {};
};

// libpng needs an error handler that does not return. The text is kept in the Decoded passed in as
// the error pointer, cut to 255 bytes, and the jump lands at the setjmp in Decode.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* decoded = static_cast<Decoded*>(png_get_error_ptr(png));
  std::snprintf(decoded->message, sizeof decoded->message, "%s", message);
  png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints to standard error; decoding goes on after a
// warning.
void OnPngWarning(png_structp, png_const_charp) {}

// Decodes to one byte per pixel (palette index) for indexed files and to
// 8-bit RGB for every other kind.
bool Decode(FILE* file, Decoded& decoded) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoded, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(decoded.message, sizeof decoded.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(decoded.message, sizeof decoded.message, "out of memory");
    return false;
  }
  // Errors raised in the calls below come back here a second time, with a nonzero value. `png` and
  // `info` are set before this point and not changed after it, so they still hold good for the
  // clean-up; the buffers stay in `decoded` for Read to free.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }

  png_init_io(png, file);
  png_read_info(png, info);
  decoded.width = png_get_image_width(png, info);
  decoded.height = png_get_image_height(png, info);
  decoded.bitDepth = png_get_bit_depth(png, info);
  decoded.colourType = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int paletteSize = 0;
  // The palette pointer belongs to `info` and dies with it, hence the copy. A true-colour file may
  // carry a PLTE chunk too, so this is not limited to indexed files.
  if (png_get_PLTE(png, info, &palette, &paletteSize) == PNG_INFO_PLTE) {
    decoded.paletteSize = paletteSize;
    std::memcpy(decoded.palette, palette, sizeof(png_color) * static_cast<size_t>(paletteSize));
  }

  // Packing spreads 1, 2 and 4-bit indices to a byte each without scaling their values. The other
  // branch brings grey, 16-bit and transparent files to the same three bytes per pixel, which Read
  // relies on when it steps by 3.
  if (decoded.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(png);
  } else {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  // Right only after png_read_update_info, which takes the conversions into account: a row of 640
  // one-bit pixels is 80 bytes in the file but 640 here.
  decoded.rowBytes = png_get_rowbytes(png, info);
  decoded.data = static_cast<uint8_t*>(std::malloc(decoded.rowBytes * decoded.height));
  decoded.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * decoded.height));
  // Raising a libpng error takes the same way out as a damaged file, through the setjmp above.
  if (!decoded.data || !decoded.rows) png_error(png, "out of memory");
  for (png_uint_32 row = 0; row < decoded.height; ++row) {
    decoded.rows[row] = decoded.data + decoded.rowBytes * row;
  }
  png_read_image(png, decoded.rows);
  // Reads on to the end chunk, so a file cut short after its pixels fails as well.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

uint32_t Rgb(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

// Takes exact matches only: a channel that is off by one gives kNotAScreenColour, which cannot be
// mistaken for a number from 0 to 15. Where two entries are equal, the lower number wins.
uint8_t ScreenColourNumber(uint32_t rgb) {
  for (int index = 0; index < 16; ++index) {
    if (palette::kColours[index] == rgb) return static_cast<uint8_t>(index);
  }
  return kNotAScreenColour;
}

}  // namespace

// On failure `image` keeps what it held before, since it is first touched after decoding has
// succeeded.
bool Read(const std::string& path, Image& image, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  png_byte signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    std::fclose(file);
    error = "cannot read " + path + ": not a PNG file";
    return false;
  }
  // Decode has libpng check the signature itself, so it must start again from the first byte.
  std::rewind(file);

  Decoded decoded;
  const bool ok = Decode(file, decoded);
  std::fclose(file);
  if (!ok) {
    std::free(decoded.data);
    std::free(decoded.rows);
    error = "cannot read " + path + ": " + decoded.message;
    return false;
  }

  // Clears what an earlier read left, as the loops below append to the vectors.
  image = Image{};
  image.width = static_cast<int>(decoded.width);
  image.height = static_cast<int>(decoded.height);
  image.bitDepth = decoded.bitDepth;
  image.colourType = decoded.colourType;
  for (int index = 0; index < decoded.paletteSize; ++index) {
    const png_color& colour = decoded.palette[index];
    image.palette.push_back(Rgb(colour.red, colour.green, colour.blue));
  }
  const size_t pixelCount = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  image.indices.reserve(pixelCount);
  image.rgb.reserve(pixelCount);
  const bool indexed = decoded.colourType == PNG_COLOR_TYPE_PALETTE;
  for (png_uint_32 row = 0; row < decoded.height; ++row) {
    const uint8_t* cursor = decoded.rows[row];
    for (png_uint_32 column = 0; column < decoded.width; ++column) {
      if (indexed) {
        const uint8_t index = *cursor++;
        image.indices.push_back(index);
        // An index past the end of the palette reads as black here but stays as stored in
        // `indices`.
        image.rgb.push_back(index < image.palette.size() ? image.palette[index] : 0);
      } else {
        const uint32_t rgb = Rgb(cursor[0], cursor[1], cursor[2]);
        cursor += 3;
        image.rgb.push_back(rgb);
        image.indices.push_back(ScreenColourNumber(rgb));
      }
    }
  }
  std::free(decoded.data);
  std::free(decoded.rows);
  return true;
}

}  // namespace png_reader
