// SPDX-License-Identifier: GPL-3.0-or-later
// Shows what a 24-pin ESC/P printer would put on paper for the byte stream
// of a hard copy, for those who have no such printer:
//
//   escp2png STREAM OUT.png
//
// It knows the commands the hard copy sends and nothing else: LF, FF, the
// blank, ESC @ (reset), ESC 3 n (line spacing n/180 inch) and the 24-dot bit
// images ESC * 33 / 38 / 39. Any other byte is refused with its offset, so a
// stream the printer would print differently is never shown as if it were
// right.
//
// Every copy in the stream (each starts with ESC @) is one picture: OUT.png,
// OUT-2.png, OUT-3.png ... White paper with black dots at the printer's own
// densities: 180 dots per inch both ways when every bit image of the copy is
// at triple density (mode 39, the one the program sends), else 360 per inch,
// on which the 120 (mode 33) and 90 (mode 38) dots per inch fall on whole
// pixels too. The PNG records its density, so a viewer at actual size shows
// the paper's size. A form feed goes on to the next sheet, 11 inches further
// down, whose top edge is drawn as a grey line.

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "escp/escp_stream.h"
#include "system/files.h"
#include "pictures/png_writer.h"

namespace {

using namespace escp_stream;

// OUT.png for the first copy, OUT-2.png for the second, and so on; a
// device, a pipe or /dev/stdout takes every copy, one after the other.
std::string PictureName(const std::string& first, size_t index) {
  if (index == 0 || files::WrittenInPlace(first)) return first;
  const size_t slash = first.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = first.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) dot = first.size();
  return first.substr(0, dot) + "-" + std::to_string(index + 1) + first.substr(dot);
}

// Each page to its own PNG, written under a temporary name and renamed
// when complete.
class PictureFiles final : public PageSink {
 public:
  explicit PictureFiles(const std::string& firstPath) : firstPath_(firstPath) {}
  ~PictureFiles() override { Abandon(); }

  bool BeginPage(size_t index, const Page& page) override {
    path_ = PictureName(firstPath_, index);
    std::string reason;
    if (!files::BeginReplacement(path_, replacement_, reason)) return Fail(reason);
    if (!png_.Begin(replacement_.file, page.WidthPx(), page.HeightPx(), page.DotsPerInch(), reason))
      return Fail(reason);
    ++written_;
    return true;
  }

  bool WriteRow(const uint8_t* pixels) override {
    std::string reason;
    return png_.Row(pixels, reason) || Fail(reason);
  }

  bool EndPage() override {
    std::string reason;
    if (!png_.End(reason)) return Fail(reason);
    if (!files::EndReplacement(replacement_, true, reason)) return Fail(reason);
    return true;
  }

  const std::string& error() const { return error_; }
  size_t written() const { return written_; }

 private:
  bool Fail(const std::string& reason) {
    error_ = path_ + " cannot be written: " + reason;
    Abandon();
    return false;
  }

  void Abandon() {
    std::string ignored;
    if (replacement_.file != nullptr) files::EndReplacement(replacement_, false, ignored);
  }

  std::string firstPath_;
  std::string path_;
  files::Replacement replacement_;
  png_writer::GreyRows png_;
  std::string error_;
  size_t written_{0};
};

// What comes from a pipe or a device is kept for the second reading up to
// this size; a stream beyond it is no hard copy.
constexpr size_t kMaxCopiedBytes = size_t{1} << 30;

// The stream read from a pipe, each chunk kept in `copy` as it passes: the
// first reading checks it as it comes, so a stream that goes wrong is
// refused at its first wrong byte, not after all of it was kept.
struct Tee {
  std::FILE* source;
  std::FILE* copy;
  size_t copied{0};
  std::string error;
};

ssize_t ReadThrough(void* cookie, char* bytes, size_t size) {
  Tee& tee = *static_cast<Tee*>(cookie);
  const size_t count = std::fread(bytes, 1, size, tee.source);
  if (count == 0) return std::ferror(tee.source) != 0 ? -1 : 0;
  if (tee.copied + count > kMaxCopiedBytes) {
    tee.error = "more than 1 GiB, larger than any hard copy";
    return -1;
  }
  if (std::fwrite(bytes, 1, count, tee.copy) != count) {
    tee.error = std::string("no room for what the pipe brings: ") + std::strerror(errno);
    return -1;
  }
  tee.copied += count;
  return static_cast<ssize_t>(count);
}

// Every copy's picture to be written, when one of them is the stream
// itself (the same device and inode): writing it would destroy the stream.
bool OutputIsInput(const std::string& picturePath, size_t pages, const struct stat& input, std::string& name) {
  for (size_t page = 0; page < pages; ++page) {
    name = PictureName(picturePath, page);
    struct stat info {};
    int descriptor = -1;
    const bool known = files::NamesDescriptor(name, descriptor) ? fstat(descriptor, &info) == 0
                                                                  : stat(name.c_str(), &info) == 0;
    if (known && info.st_dev == input.st_dev && info.st_ino == input.st_ino) return true;
    if (files::WrittenInPlace(picturePath)) break;
  }
  return false;
}

// A signal takes the picture being written with it: no temporary file is
// left, and the earlier picture stays.
void EndBySignal(int signalNumber) {
  files::RemovePendingTemporary();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

constexpr const char* kUsage =
    "Usage: escp2png STREAM OUT.png\n"
    "Writes the pages a 24-pin ESC/P printer would print for STREAM, the bytes of hard copies\n"
    "(morvat --printer STREAM), as grey PNGs at the printer's dot densities: one for each copy,\n"
    "OUT.png, OUT-2.png, ...\n"
    "\n"
    "Options:\n"
    "  --help    this text\n";

}  // namespace

int main(int argc, char** argv) {
  // Asked for, the usage goes to standard output and the run succeeds.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string streamPath = argv[1];
  const std::string picturePath = argv[2];
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) signal(signalNumber, EndBySignal);
  std::string error;
  std::FILE* file = std::fopen(streamPath.c_str(), "rb");
  struct stat input {};
  if (file == nullptr || fstat(fileno(file), &input) != 0 || S_ISDIR(input.st_mode)) {
    error = std::strerror(file == nullptr ? errno : EISDIR);
    if (file != nullptr) std::fclose(file);
    std::fprintf(stderr, "escp2png: %s cannot be read: %s\n", streamPath.c_str(), error.c_str());
    return 1;
  }
  // The stream is read twice. A pipe cannot go back, so what comes from one
  // is kept in a temporary file as the first reading takes it.
  std::FILE* copy = nullptr;
  Tee tee{file, nullptr, 0, {}};
  std::FILE* firstReading = file;
  if (!S_ISREG(input.st_mode)) {
    copy = std::tmpfile();
    tee.copy = copy;
    firstReading =
        copy != nullptr ? fopencookie(&tee, "rb", cookie_io_functions_t{ReadThrough, nullptr, nullptr, nullptr}) : nullptr;
    if (firstReading == nullptr) {
      if (copy != nullptr) std::fclose(copy);
      std::fprintf(stderr, "escp2png: %s cannot be read: no temporary file for what the pipe brings: %s\n",
                   streamPath.c_str(), std::strerror(errno));
      std::fclose(file);
      return 1;
    }
  }
  Layout layout;
  size_t faultOffset = 0;
  bool laidOut = false;
  {
    StreamReader reader(firstReading);
    laidOut = LayOut(reader, layout, faultOffset, error);
  }
  if (copy != nullptr) {
    std::fclose(firstReading);
    std::fclose(file);
    file = copy;
    std::rewind(file);
  }
  if (!tee.error.empty()) {
    std::fclose(file);
    std::fprintf(stderr, "escp2png: %s cannot be read: %s\n", streamPath.c_str(), tee.error.c_str());
    return 1;
  }
  if (!laidOut) {
    std::fclose(file);
    std::fprintf(stderr, "escp2png: %s: offset %zu (%s): %s\n", streamPath.c_str(), faultOffset,
                 Hex(static_cast<unsigned>(faultOffset)).c_str(), error.c_str());
    return 1;
  }
  if (layout.pages.empty()) {
    std::fclose(file);
    std::fprintf(stderr, "escp2png: %s: %s, so nothing would be printed\n", streamPath.c_str(),
                 layout.streamBytes == 0 ? "the stream is empty" : "the stream holds no band of dots");
    return 1;
  }
  std::string same;
  if (OutputIsInput(picturePath, layout.pages.size(), input, same)) {
    std::fclose(file);
    std::fprintf(stderr, "escp2png: %s is the stream %s itself: writing it would destroy the stream\n",
                 same.c_str(), streamPath.c_str());
    return 1;
  }
  StreamReader reader(file);
  PictureFiles pictures(picturePath);
  const bool drawn = Draw(reader, layout, pictures, error);
  std::fclose(file);
  if (!drawn) {
    std::fprintf(stderr, "escp2png: %s\n", !pictures.error().empty() ? pictures.error().c_str()
                                                                         : (streamPath + ": " + error).c_str());
    return 1;
  }
  // Pictures that go to standard output leave it to them alone.
  if (pictures.written() > 1 && files::WrittenInPlace(picturePath))
    std::fprintf(stderr, "escp2png: %zu copies, one after another, to %s\n", pictures.written(), picturePath.c_str());
  else if (pictures.written() > 1)
    std::printf("escp2png: %zu copies: %s to %s\n", pictures.written(), picturePath.c_str(),
                PictureName(picturePath, pictures.written() - 1).c_str());
  // The pictures of an earlier run of a longer stream are not this one's.
  const std::string next = PictureName(picturePath, pictures.written());
  struct stat left {};
  if (next != picturePath && lstat(next.c_str(), &left) == 0)
    std::fprintf(stderr, "escp2png: %s is left from an earlier run: this stream has %zu cop%s\n", next.c_str(),
                 pictures.written(), pictures.written() == 1 ? "y" : "ies");
  return 0;
}
