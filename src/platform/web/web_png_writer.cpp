// The page writes no PNG files: its screen is saved by the page itself (F12
// offers it as a download), and the options that write screenshots are for
// headless runs.

#include "platform/internal/png_writer.h"

namespace png_writer {

bool WriteIndexed(const std::string& path, const uint8_t*, int, int, std::string& error, int) {
  error = "cannot write " + path + ": the page writes no files (F12 downloads the screen)";
  return false;
}

}  // namespace png_writer
