// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/batch_answers.h"

#include <cstdio>
#include <vector>

#include "screen/cp932.h"
#include "platform/platform.h"
#include "platform/internal/platform_internal.h"

namespace batch_answers {
namespace {

// A wait reported in an animation, and how many more times it came.
struct Said {
  std::string shown;
  uint8_t answer{0};
  std::string why;
  uint64_t repeats{0};
};

struct ReportState {
  bool any{false};
  std::string lastShown;  // CP932, as the screen showed it
  uint8_t lastAnswer{0};
  std::string lastWhy;
  uint64_t repeats{0};
  // An animation draws its waits again in every frame: each is written
  // once, when it first comes, and its repeats in all at the end.
  std::vector<Said> said;
  size_t lastSaid{0};
};
ReportState state;

std::string WithoutOuterBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A blank is not above 20h, so it comes out as "20h" and not as an invisible character.
std::string KeyName(uint8_t key) {
  if (key == 0x0D) return "Enter";
  if (key == 0x1B) return "Esc";
  if (key > 0x20 && key < 0x7F) return std::string(1, static_cast<char>(key));
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02Xh", key);
  return hex;
}

void WriteWait(const std::string& text, uint8_t answer, const std::string& reason) {
  std::string line = "morvat: " + cp932::ToUtf8(text);
  if (!reason.empty()) line += " [batch run: answered " + KeyName(answer) + ", which " + reason + "]";
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Once per run: an animation's.
bool OncePerRun() { return platform::CurrentOptions().animation; }

void WriteRepeats() {
  if (OncePerRun()) {
    for (Said& said : state.said) {
      if (said.repeats == 0) continue;
      std::fprintf(stderr, "morvat: (the same %llu more times in all: %s)\n",
                   static_cast<unsigned long long>(said.repeats), cp932::ToUtf8(said.shown).c_str());
      said.repeats = 0;
    }
    return;
  }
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
  if (OncePerRun()) {
    for (size_t k = 0; k < state.said.size(); ++k) {
      Said& said = state.said[k];
      if (said.shown == text && said.answer == answer && said.why == reason) {
        ++said.repeats;
        state.lastSaid = k;
        return;
      }
    }
    state.said.push_back(Said{text, answer, reason, 0});
    state.lastSaid = state.said.size() - 1;
    state.any = true;
    WriteWait(text, answer, reason);
    return;
  }
  if (state.any && text == state.lastShown && answer == state.lastAnswer && reason == state.lastWhy) {
    ++state.repeats;
    return;
  }
  WriteRepeats();
  WriteWait(text, answer, reason);
  state.any = true;
  state.lastShown = text;
  state.lastAnswer = answer;
  state.lastWhy = reason;
}

void ReportAgain(uint64_t times, int beepsEach) {
  if (state.any && OncePerRun()) {
    state.said[state.lastSaid].repeats += times;
  } else if (state.any) {
    state.repeats += times;
  }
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
