// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/batch_answers.h"

#include <cstdio>

#include "screen/cp932.h"
#include "platform/platform.h"
#include "platform/internal/platform_internal.h"

namespace batch_answers {
namespace {

struct ReportState {
  bool any{false};
  std::string lastShown;  // CP932, as the screen showed it
  uint8_t lastAnswer{0};
  std::string lastWhy;
  uint64_t repeats{0};
};
ReportState state;

std::string WithoutOuterBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string KeyName(uint8_t key) {
  if (key == 0x0D) return "Enter";
  if (key == 0x1B) return "Esc";
  if (key > 0x20 && key < 0x7F) return std::string(1, static_cast<char>(key));
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02Xh", key);
  return hex;
}

void WriteRepeats() {
  if (state.repeats > 0) {
    std::fprintf(stderr, "morvat: (the same %llu more times)\n", static_cast<unsigned long long>(state.repeats));
  }
  state.repeats = 0;
}

}  // namespace

bool Active() { return platform::CurrentOptions().Unattended(); }

void Report(const std::string& shown, uint8_t answer, const char* why) {
  const std::string text = WithoutOuterBlanks(shown);
  const std::string reason = why == nullptr ? "" : why;
  // A wait with nothing on the screen that any key ends has nothing to say.
  if (text.empty() && reason.empty()) return;
  if (state.any && text == state.lastShown && answer == state.lastAnswer && reason == state.lastWhy) {
    ++state.repeats;
    return;
  }
  WriteRepeats();
  std::string line = "morvat: " + cp932::ToUtf8(text);
  if (!reason.empty()) line += " [batch run: answered " + KeyName(answer) + ", which " + reason + "]";
  std::fprintf(stderr, "%s\n", line.c_str());
  state.any = true;
  state.lastShown = text;
  state.lastAnswer = answer;
  state.lastWhy = reason;
}

void ReportAgain(uint64_t times, int beepsEach) {
  if (state.any) state.repeats += times;
  platform::CountBeeps(times * static_cast<uint64_t>(beepsEach));
}

void Finish() { WriteRepeats(); }

void EndAtUnansweredWait() {
  Finish();
  std::fprintf(stderr, "morvat: the program waits for a key, and nobody types in a batch run: ended\n");
  platform::EndRun(1);
}

void Reset() { state = ReportState{}; }

}  // namespace batch_answers
