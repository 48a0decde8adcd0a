// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/internal/failure_notice.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/graphics.h"
#include "screen/console_device.h"
#include "screen/cp932.h"

namespace failure_notice {
namespace {

// Enough for any start-up failure's few lines; more is left out.
constexpr size_t kKeptBytes = 4096;

struct NoticeState {
  bool armed{false};
  std::string terminalText;  // CP932
  std::string errorText;     // as written
  std::FILE* originalErrorStream{nullptr};
  std::FILE* copyingErrorStream{nullptr};
};
NoticeState state;

void Keep(std::string& kept, const char* bytes, size_t count) {
  if (kept.size() < kKeptBytes) kept.append(bytes, std::min(count, kKeptBytes - kept.size()));
}

#if defined(__GLIBC__)
// Standard error as a stream that writes to handle 2 as before and keeps a
// copy. (The C library lets `stderr` be set, as it does here.)
ssize_t WriteAndKeep(void*, const char* bytes, size_t count) {
  Keep(state.errorText, bytes, count);
  size_t written = 0;
  while (written < count) {
    const ssize_t n = write(STDERR_FILENO, bytes + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // What the program writes to standard error is never its concern if the
  // handle is closed: it counts as written.
  return static_cast<ssize_t>(count);
}

void CopyErrorStream() {
  static char line[4096];
  std::fflush(stderr);
  std::FILE* copying = fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, WriteAndKeep, nullptr, nullptr});
  if (copying == nullptr) return;
  std::setvbuf(copying, line, _IOLBF, sizeof line);
  state.originalErrorStream = stderr;
  state.copyingErrorStream = copying;
  stderr = copying;
}

void RestoreErrorStream() {
  if (state.copyingErrorStream == nullptr) return;
  std::fflush(stderr);
  stderr = state.originalErrorStream;
  std::fclose(state.copyingErrorStream);
  state.copyingErrorStream = nullptr;
}
#else
void CopyErrorStream() {}
void RestoreErrorStream() {}
#endif

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  auto finish = [&] {
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) lines.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
    line.clear();
  };
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      finish();
    } else {
      line.push_back(c);
    }
  }
  finish();
  return lines;
}

// What the screen shows, its rows one a line.
std::string ScreenText() {
  std::string text;
  for (int row = 0; row < console_device::kRows; ++row) text += console_device::RowText(row) + "\n";
  return text;
}

}  // namespace

bool WithoutTerminal() {
  if (isatty(STDERR_FILENO)) return false;
  const int terminal = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return true;
  close(terminal);
  return false;
}

void Arm(const platform::Options& options, bool withoutTerminal) {
  Disarm();
  state.terminalText.clear();
  state.errorText.clear();
  state.armed = withoutTerminal && !options.headless && !options.Unattended();
  if (state.armed) CopyErrorStream();
}

void Disarm() {
  state.armed = false;
  RestoreErrorStream();
}

void NoteTerminalByte(uint8_t byte) {
  if (!state.armed) return;
  const char c = static_cast<char>(byte);
  Keep(state.terminalText, &c, 1);
}

bool Take(int status, std::string& title, std::string& text) {
  // A run ended by a signal (128 + its number) was ended, it did not fail.
  if (!state.armed || status == 0 || status >= 128) return false;
  std::fflush(stderr);
  Compose(graphics::IsGraphicsMode() ? ScreenText() : state.terminalText, state.errorText, title, text);
  Disarm();
  return true;
}

void Compose(const std::string& said, const std::string& errors, std::string& title, std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines(said)) lines.push_back(cp932::ToUtf8(line));
  const size_t saidLines = lines.size();
  for (const std::string& line : Lines(errors)) lines.push_back(line);
  title = "Zerlin";
  text.clear();
  if (lines.empty()) {
    text = "morvat ended before it was up.";
    return;
  }
  // What the program said last is what ended it; of its errors the first
  // says what went wrong, and "morvat: " begins every one.
  std::string head = saidLines > 0 ? lines[saidLines - 1] : lines.front();
  if (saidLines == 0 && head.rfind("morvat: ", 0) == 0) head.erase(0, 8);
  title = head.rfind("Zerlin", 0) == 0 ? head : "Zerlin: " + head;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += i == saidLines ? "\n\n" : "\n";
    text += lines[i];
  }
}

}  // namespace failure_notice
