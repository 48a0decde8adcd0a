// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/animation_reader.h"

#include <cstdio>
#include <sstream>

#include "support/run_program.h"

namespace animation_reader {
namespace {

enum class Kind { Gif, Webp };

// The script writes the pixels to a raw file beside the picture and prints the numbers that
// describe them; this joins the two. After a false result the animation may be partly filled.
bool Read(Kind kind, const std::string& path, Animation& animation, std::string& reason) {
  animation = Animation{};
  const std::string raw = path + ".raw";
  const std::string script = kind == Kind::Gif ? "read_gif.py" : "read_webp.py";
  // Standard error is merged into the output, so a script's error message ends up in reason.
  const std::string command = "/usr/bin/python3 " SUPPORT_DIR "/" + script + " '" + path + "' '" + raw + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    reason = "cannot run the reader";
    return false;
  }
  std::string output;
  char chunk[4096];
  // The output is read to its end before pclose, so the script cannot block on a full pipe.
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
  const int status = pclose(pipe);
  // This is set on success too, so only the return value tells whether reading worked.
  reason = output;
  if (status != 0) return false;
  std::istringstream lines(output);
  size_t count = 0;
  // Fields are split at white space, so the loop count and the colour table must each be one word.
  if (!(lines >> animation.width >> animation.height >> count >> animation.loop)) return false;
  if (kind == Kind::Gif && !(lines >> animation.globalTable)) return false;
  const std::string bytes = test_support::ReadFile(raw);
  std::remove(raw.c_str());
  const size_t size = static_cast<size_t>(animation.width) * static_cast<size_t>(animation.height);
  // One byte per pixel: three frames of 640 by 480 need 921600 bytes. The check also keeps the
  // slices below within the data.
  if (bytes.size() != size * count) return false;
  for (size_t k = 0; k < count; ++k) {
    Frame frame;
    if (!(lines >> frame.delayMs)) return false;
    // WebP frames have no such fields and keep the defaults, an empty rectangle and -1.
    if (kind == Kind::Gif && !(lines >> frame.left >> frame.top >> frame.right >> frame.bottom >> frame.transparent)) {
      return false;
    }
    frame.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(k * size),
                        bytes.begin() + static_cast<std::ptrdiff_t>((k + 1) * size));
    animation.frames.push_back(std::move(frame));
  }
  return true;
}

}  // namespace

bool ReadGif(const std::string& path, Animation& animation, std::string& reason) {
  return Read(Kind::Gif, path, animation, reason);
}

bool ReadWebp(const std::string& path, Animation& animation, std::string& reason) {
  return Read(Kind::Webp, path, animation, reason);
}

}  // namespace animation_reader
