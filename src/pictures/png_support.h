#pragma once
// What a tool that writes its PNGs with libpng (escp2png) needs beside it: the
// error report that libpng's callbacks leave before they jump back, and the
// compression made for pictures that are mostly one colour. The program's
// own screen PNGs come from its own encoder (png_writer.h), not libpng.

#include <png.h>
#include <zlib.h>

#include <cstdio>

namespace png_support {

// What libpng's error callback leaves for the caller before it jumps back.
struct ErrorReport {
  char message[256];
};

[[noreturn]] inline void OnError(png_structp png, png_const_charp message) {
  auto* report = static_cast<ErrorReport*>(png_get_error_ptr(png));
  std::snprintf(report->message, sizeof report->message, "%s", message);
  png_longjmp(png, 1);
}

inline void OnWarning(png_structp, png_const_charp) {}

// A write structure whose errors land in `report`; null when there is no
// memory for it (the report says so).
inline png_structp CreateWriter(ErrorReport& report) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &report, OnError, OnWarning);
  if (png == nullptr) std::snprintf(report.message, sizeof report.message, "out of memory");
  return png;
}

// Screens and pages are mostly one colour: no filter (it seldom pays for
// indexed and grey pictures) and the fastest compression, which is nearly
// as small and takes a fraction of the time.
inline void UseFastCompression(png_structp png) {
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
}

}  // namespace png_support
